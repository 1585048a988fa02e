/*
 * Runs the table repair and, unless another run holds the tables, shows its report in a modal
 * dialog. fixTables joins the repair's block and its errors into one list of lines.
 * TFixTablesDialog hands those lines to a TReportList, which draws each row through getText and
 * scrolls sideways as far as the longest line.
 */
#include "forms/fixtables.h"

#include "batch/repair.h"
#include "data/keyedtable.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int dialogWidth = 76;
constexpr int dialogHeight = 18;

int longest(const std::vector<std::string>& lines)
{
    size_t most = 0;
    for (const std::string& line : lines)
        most = std::max(most, line.size());
    return static_cast<int>(most);
}

} // namespace

TReportList::TReportList(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                         std::vector<std::string> lines)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), lines_(std::move(lines))
{
    // The list's range is a short, so a report longer than 32767 lines shows only its first 32767.
    setRange(static_cast<short>(std::min<size_t>(lines_.size(), 0x7FFF)));
    // The horizontal range lets the end of the longest line be scrolled into view: a 100-character
    // line in the 74-column list gives a range of 0 to 27.
    if (hScrollBar)
        hScrollBar->setRange(0, std::max(0, longest(lines_) - size.x + 1));
}

void TReportList::getText(char* dest, short item, short maxLen)
{
    // An item outside the lines, or a buffer with no room, gives an empty row.
    if (item < 0 || static_cast<size_t>(item) >= lines_.size() || maxLen <= 0) {
        *dest = '\0';
        return;
    }
    const std::string& line = lines_[static_cast<size_t>(item)];
    const size_t n = std::min(line.size(), static_cast<size_t>(maxLen));
    std::memcpy(dest, line.data(), n);
    dest[n] = '\0';
}

TFixTablesDialog::TFixTablesDialog(std::vector<std::string> lines)
    : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, dialogWidth, dialogHeight), "Fix Tables")
{
    options |= ofCentered;
    TScrollBar* vScrollBar = standardScrollBar(sbVertical | sbHandleKeyboard);
    TScrollBar* hScrollBar = standardScrollBar(sbHorizontal | sbHandleKeyboard);
    auto* list = new TReportList(TRect(1, 1, dialogWidth - 1, dialogHeight - 4), hScrollBar, vScrollBar,
                                 std::move(lines));
    insert(list);
    insert(new TButton(TRect(32, dialogHeight - 3, 44, dialogHeight - 1), "O~K~", cmOK, bfDefault));
    list->select();
}

void fixTables()
{
    RepairRun run = repairTables(0);
    if (run.inUse) {
        messageBox(tablesInUseText, mfError | mfOKButton);
        return;
    }
    // The repair's own block comes first, then each error, one a row.
    std::vector<std::string> lines = std::move(run.block);
    lines.insert(lines.end(), run.errors.begin(), run.errors.end());
    TProgram::application->executeDialog(new TFixTablesDialog(std::move(lines)), nullptr);
}
