#pragma once
// The two stored records, byte for byte as the DOS program keeps them in
// its keyed tables. Numbers are little-endian two's complement; texts are
// TextFields (NUL-terminated CP437, the bytes after the NUL kept as read).
//
// ConferenceRecord, 148 bytes, table "CRIERBOX", key confNumber:
//   offset width field
//        0     2 confNumber   int16, the key
//        2    30 confName     text, at most 29 characters
//       32    30 hostName     text, at most 29 characters
//       62    65 newsPath     text, at most 64 characters
//      127     9 ansiName     text, at most 8 characters (the ANSI name
//      136     9 asciiName    text, at most 8 characters  comes first)
//      145     2 nextSeq      int16, sequence number of the next item
//      147     1 layout       '1'..'4', see the layout constants
//
// NewsItemRecord, 3412 bytes, table "CBTEXT", key itemKey:
//   offset width field
//        0     9 itemKey      8 characters and a NUL, see makeItemKey
//        9     2 conference   int16
//       11    20 createdDate  date text, the rest NUL; 20 characters leave
//                             no NUL
//       31     1 reserved     never written by the DOS program; kept
//       32    51 title        text, at most 50 characters
//       83    12 createdTime  time text, at most 11 characters and a NUL
//       95     1 createdMark  1 once the item is stored
//       96     4 createdDay   int32, the creation date's day count
//      100     2 retainDays   int16, 0: the options' expirationDays
//      102  3310 newsText     lines ended by LF (CR LF from the internal
//                             editor), the rest NUL
#include "data/textfield.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Bulletin layouts as stored in ConferenceRecord::layout; any other
// character gets no bulletin.
constexpr char layoutSimple = '1';
constexpr char layoutPrinterPaper = '2';
constexpr char layoutHeader = '3';
constexpr char layoutModifiedHeader = '4';

struct ConferenceRecord {
    static constexpr std::size_t size = 148;

    int16_t confNumber = 0;
    TextField<30> confName;
    TextField<30> hostName;
    TextField<65> newsPath;
    TextField<9> ansiName;
    TextField<9> asciiName;
    int16_t nextSeq = 0;
    char layout = 0;

    // `in` and `out` hold size bytes: the record bytes of an engine buffer.
    void decode(const char* in);
    void encode(char* out) const;
    bool operator==(const ConferenceRecord&) const = default;
};

struct NewsItemRecord {
    static constexpr std::size_t size = 3412;

    TextField<9> itemKey;
    int16_t conference = 0;
    TextField<20> createdDate;
    char reserved = 0;
    TextField<51> title;
    TextField<12> createdTime;
    uint8_t createdMark = 0;
    int32_t createdDay = 0;
    int16_t retainDays = 0;
    TextField<3310> newsText;

    void decode(const char* in);
    void encode(char* out) const;
    bool operator==(const NewsItemRecord&) const = default;
};

using ItemKey = TextField<9>;

// The key of a news item: conference and sequence number, each printed
// right-aligned in 4 columns, cut after 8 characters, then NUL. Items of a
// conference sort together and in sequence order while sequence numbers
// stay below 10000; wider numbers take more room and may collide.
ItemKey makeItemKey(int16_t conference, int16_t sequence);

// The key that sorts just before the first item of a conference: the
// conference as in makeItemKey, then four blanks (a blank sorts before
// every digit), then NUL.
ItemKey makeConferenceSearchKey(int16_t conference);

// Key descriptions handed to the engine when a table is created: (offset,
// length, key type) per key, ended by -1. Conferences: the 16-bit integer
// at 0; news items: the 9-byte text at 0, compared without regard to case.
// Both keys are unique and ascending.
constexpr std::array<int16_t, 4> conferenceKeyDescription{0, 2, 3, -1};
constexpr std::array<int16_t, 4> newsKeyDescription{0, 9, 1, -1};
