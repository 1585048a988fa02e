#pragma once
// The conference table "CRIERBOX" (files CRIERBOX.dt and CRIERBOX.nx): one
// ConferenceRecord per conference, keyed by confNumber (unique, ascending),
// record length 148. Each user opens its own ConferenceTable for one action
// and destroys it afterwards; the destructor closes the table.
//
// After construction the table is positioned on the first conference,
// which is in `record`. Walking all conferences: when recordCount() is
// above 0, use `record` and call readNext() until atEnd(); the step past the
// last conference reads it again and raises atEnd().
//
// Opening problems are shown in error boxes by the constructor itself;
// callers test openFailed() and stop (damaged() tells a damaged table from
// a missing one). With createIfMissing only a missing table is created; a
// damaged one gets "Conference File corrupted -- run [F]ile F[i]x".
#include "data/keyedtable.h"
#include "data/records.h"

#include <cstdint>
#include <optional>

class ConferenceTable : public KeyedTable<ConferenceRecord> {
public:
    static constexpr const char* tableName = "CRIERBOX";

    // Opens the table; with createIfMissing a missing table is created.
    explicit ConferenceTable(bool createIfMissing = false);

    // true: the next saveCurrent adds `record` as a new conference; false:
    // it rewrites the current one.
    bool isNew = false;

    bool openFailed() const { return !isOpen(); }

    // The engine's results: the record length, 0 when nothing was read.
    int readFirst();
    int readNext();
    int readPrev();
    // The last readNext found no further conference.
    bool atEnd() const;

    // The record length when conference `number` was found (it is then in
    // `record` and current); 0 when there is none.
    int findConference(int16_t number);
    // Adds or rewrites `record` as isNew says; 0 for a conference number
    // already present (nothing stored), -1 on failure.
    int saveCurrent();
    int deleteCurrent();

    // The conference's nextSeq, which is raised by one and stored; nothing
    // when the conference is not on file or the raised number could not be
    // stored, so no item is ever numbered with a number that was not taken.
    std::optional<int16_t> takeNextSeq(int16_t number);

private:
    bool open(bool createIfMissing);
};
