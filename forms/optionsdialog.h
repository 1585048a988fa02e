#pragma once
// The "BBS Options" dialog behind Configure -> BBS Common: the system-wide
// settings of BbsOptions. It loads "CRIERBOX.OPT" afresh, and OK writes the
// whole record back; Cancel (or Esc) writes nothing. Fields the dialog does
// not show (stamp, reserved bytes, the news colours) and the bytes after a
// text's NUL are written back as they were loaded.
//
// Transfer record, 141 bytes, the controls' data in tab order (16-bit
// values in the machine's order, as the controls copy them):
//   offset width
//        0    40 bbsName
//       40    30 sysopName
//       70     2 colorCodes       radio value 0..2
//       72     2 useOptions       check box bits 0..4
//       74    13 moreCode
//       87    13 clearCode
//      100     2 expirationDays   signed
//      102     2 timeFormat       radio value 0..5
//      104     2 dateFormat       radio value 0..1
//      106     2 dateOptions      check box bits 0..1
//      108    31 externalEditor
//      139     2 swapMode         radio value 0..3
#include "data/options.h"
#include "tv/dialog.h"

#include <array>
#include <cstddef>

class TBbsOptionsDialog : public TDialog {
public:
    static constexpr std::size_t recordSize = 141;
    using Record = std::array<char, recordSize>;

    TBbsOptionsDialog();

    static Record toRecord(const BbsOptions& options);
    // Every value of the record into its field of options; the rest of
    // options stays as it is.
    static void fromRecord(const Record& record, BbsOptions& options);
};

// Loads the options, runs the dialog and saves the options unless it was
// cancelled; a failed write is reported in an error box.
void showBbsOptions();
