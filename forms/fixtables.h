#pragma once
// File > Fix Tables: the repair of `crierbox --repair` (batch/repair.h),
// run from the desktop. Its report (the block it also appends to
// CBEVENT.PRC, and anything that went wrong beside the tables) is shown in
// the "Fix Tables" dialog, one line a row, scrolled with the keys, the
// mouse and the two scroll bars, and closed with OK or Esc. When another
// CrierBox run has a table open, the box "The tables are in use by another
// CrierBox run -- try again in a moment" is shown instead and nothing is
// changed.
#include "tv/dialog.h"
#include "tv/listviewer.h"

#include <string>
#include <vector>

// The lines of a report, one a row.
class TReportList : public TListViewer {
public:
    TReportList(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                std::vector<std::string> lines);

    void getText(char* dest, short item, short maxLen) override;

private:
    std::vector<std::string> lines_;
};

// 76 by 18 before centring: the report above an OK button.
class TFixTablesDialog : public TDialog {
public:
    explicit TFixTablesDialog(std::vector<std::string> lines);
};

// Runs the repair and shows its report (or the box of tables in use).
void fixTables();
