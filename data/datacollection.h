#pragma once
// TDataCollection: the sorted collection of small fixed-size entries behind
// the list dialogs and the export job's set of conferences. Entries are
// char blocks of entrySize bytes from new[], handed over on insertion; the
// collection owns them (atFree frees one at once, destruction frees all).
// Duplicate keys are refused: an entry whose key is present is not stored.
// With duplicates switched on (the list dialogs, where two conferences or
// items may share a name) every entry is kept, and entries with equal
// texts stand in the order of their numbers (conference or record number);
// a search still lands on the first of them.
//
// Entry layouts (in memory only; numbers little-endian as on the DOS
// program's machine):
//   conference entry, 32 bytes: 0 name (NUL-terminated, at most 29
//       characters), 30 conference number (int16)
//   news entry, 55 bytes: 0 title (NUL-terminated, at most 50
//       characters), 51 record number (int32)
//
// Order: with number keys, conference entries by their conference number
// (signed); otherwise by the leading text, letters a to z raised to A to Z,
// every other character (accented letters too) by its code.
#include "tv/collection.h"

#include <cstdint>
#include <memory>
#include <string_view>

constexpr int16_t conferenceEntrySize = 32;
constexpr int16_t newsEntrySize = 55;

std::unique_ptr<char[]> makeConferenceEntry(std::string_view name, int16_t number);
std::unique_ptr<char[]> makeNewsEntry(std::string_view title, int32_t recordNumber);
int16_t conferenceEntryNumber(const void* entry);
int32_t newsEntryRecordNumber(const void* entry);

class TDataCollection : public TStringCollection {
public:
    static constexpr const char* name = "TDataCollection";

    TDataCollection(ccIndex aLimit, ccIndex aDelta, int16_t anEntrySize, bool numberKeys);
    ~TDataCollection() override;

    int compare(void* key1, void* key2) override;
    void freeItem(void* item) override;
    ccIndex insert(void* item) override;

    // Inserts the entry at its sorted place and answers true, or frees it
    // and answers false when its key is present or the collection is full.
    bool insertEntry(std::unique_ptr<char[]> entry);

    int16_t entrySize() const { return entrySize_; }
    bool numberKeys() const { return numberKeys_; }

private:
    int32_t entryNumber(const void* entry) const;

    int16_t entrySize_;
    bool numberKeys_;
};
