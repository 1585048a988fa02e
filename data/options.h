#pragma once
// The system-wide settings, kept in "CRIERBOX.OPT" in the working directory
// as one 168-byte record with no header and no padding. Every user loads it
// afresh and discards it when done; the two settings dialogs save it whole.
// A file is used as whatever 168 bytes it starts with; a shorter one as far
// as it goes, the rest zero. Unused and reserved bytes are written back
// exactly as they were read.
//
//   offset width field            default
//        0     2 stamp            300 (nothing reads it)
//        2    40 bbsName          empty, at most 39 characters
//       42    30 sysopName        empty, at most 29 characters
//       72     2 colorCodes       0, see ColorCodes
//       74     2 dateFormat       0: month/day/year, 1: day month year
//       76     2 timeFormat       0, the TimeFormat for new items
//       78     9 newsColors       7 each: text attributes of the nine news
//                                 colours, in the order of NewsColor
//       87     3 unused87         not set, not read
//       90     2 useOptions       12 (uoBbsName | uoSysopName), UseOption bits;
//                                 the other bits are kept
//       92    13 moreCode         empty, at most 12 characters
//      105     2 dateOptions      3 (noCenturyBit | abbreviateBit)
//      107    13 clearCode        empty, at most 12 characters
//      120     2 expirationDays   30, signed; 0 makes the purge refuse to run
//      122     2 reserved122      1, not read
//      124     2 swapMode         0: auto, 1: EMS, 2: XMS, 3: disk
//      126     6 reserved126      zero, not read
//      132     5 reserved132      five blanks, not read
//      137    31 externalEditor   empty (internal editor), at most 30
//                                 characters, upper case
// 16-bit values are little-endian; only expirationDays is signed on disk,
// the others are small and read the same either way.
#include "data/textfield.h"
#include "support/date.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr const char* optionsFileName = "CRIERBOX.OPT";

enum ColorCodes : int16_t { ccPCBoard = 0, ccWildcat = 1, ccAnsi = 2 };

enum UseOption : uint16_t {
    uoMoreCodes = 0x0001, // moreCode after each item
    uoClearCode = 0x0002, // clearCode before each item
    uoBbsName = 0x0004,   // "Bulletin Board News from: " line
    uoSysopName = 0x0008, // sign-off line
    uoFinalMore = 0x0010, // stored and edited only
};

// Index into newsColors.
enum NewsColor {
    ncBbsName, ncSysopName, ncNewsTitle, ncDateTime, ncNewsText,
    ncSeparator, ncConstants, ncSecondText, ncPaperEdge,
};

struct BbsOptions {
    static constexpr std::size_t size = 168;
    // dateOptions bits; CalendarDate's own option values differ.
    static constexpr uint16_t noCenturyBit = 0x0001;
    static constexpr uint16_t abbreviateBit = 0x0002;

    uint16_t stamp = 300;
    TextField<40> bbsName;
    TextField<30> sysopName;
    int16_t colorCodes = ccPCBoard;
    int16_t dateFormat = 0;
    int16_t timeFormat = 0;
    std::array<uint8_t, 9> newsColors{7, 7, 7, 7, 7, 7, 7, 7, 7};
    std::array<char, 3> unused87{};
    uint16_t useOptions = uoBbsName | uoSysopName;
    TextField<13> moreCode;
    uint16_t dateOptions = noCenturyBit | abbreviateBit;
    TextField<13> clearCode;
    int16_t expirationDays = 30;
    int16_t reserved122 = 1;
    int16_t swapMode = 0;
    std::array<char, 6> reserved126{};
    std::array<char, 5> reserved132{' ', ' ', ' ', ' ', ' '};
    TextField<31> externalEditor;

    // Not stored: the DateFormat for stamping new items, derived from
    // dateFormat by loadOptions.
    int16_t dateDisplayFormat = dfNumeric;

    void decode(const char* in);
    void encode(char* out) const;
};

// The options from the file; a missing file is created from the defaults.
BbsOptions loadOptions();
// Writes the whole record; false when it could not be written (the old
// file then stays whole). The callers say so: the dialogs in a box.
bool saveOptions(const BbsOptions& options);
// Resets every field to its default and saves.
void setDefaultOptions(BbsOptions& options);
