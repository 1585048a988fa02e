/*
 * Builds the preview path of the news menu. previewBulletin loads every conference into a
 * collection and runs TPreviewSelection over it. Each preview request there calls
 * previewConference, which runs a TPreviewWindow modally on top of the list. The window keeps the
 * PreviewSource and reads and renders one of its paths at a time into a TBulletinView. That view
 * holds either rendered lines or a single message, and each setter clears the other, so draw can
 * tell which to show.
 */
#include "app/previewwindow.h"

#include "data/conferencetable.h"
#include "forms/modal.h"
#include "tv/desktop.h"
#include "tv/frame.h"
#include "tv/keys.h"
#include "tv/listbox.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/scrollbar.h"
#include "tv/util.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace {

// Every conference by name, as the news manager lists them.
std::unique_ptr<TDataCollection> conferenceList()
{
    ConferenceTable table;
    if (table.openFailed())
        return nullptr;
    // An empty table gets an information box and a null result, so no selection dialog opens.
    if (table.recordCount() == 0) {
        messageBox("No Conferences have been defined", mfInformation | mfOKButton);
        return nullptr;
    }
    auto list = std::make_unique<TDataCollection>(table.recordCount(), 1, conferenceEntrySize, false);
    // Two conferences with the same name are both kept in the list.
    list->duplicates = True;
    while (true) {
        // The record where the freshly opened table stands is inserted before the first readNext,
        // so the first conference is listed. The loop ends once readNext leaves the table at its
        // end.
        list->insertEntry(makeConferenceEntry(table.record.confName.view(), table.record.confNumber));
        table.readNext();
        if (table.atEnd())
            return list;
    }
}

} // namespace

void previewBulletin()
{
    std::unique_ptr<TDataCollection> conferences = conferenceList();
    // The collection belongs to this function and is freed only after the modal dialog has
    // returned.
    if (conferences)
        runModal(new TPreviewSelection("Preview", conferences.get()));
}

void previewConference(int16_t number)
{
    std::optional<PreviewSource> source = conferencePreview(number);
    if (source)
        runModal(new TPreviewWindow(TProgram::deskTop->getExtent(), std::move(*source)));
}

TBulletinView::TBulletinView(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TScroller(bounds, aHScrollBar, aVScrollBar)
{
    growMode = gfGrowHiX | gfGrowHiY;
}

void TBulletinView::setLines(std::vector<RenderedLine> lines)
{
    lines_ = std::move(lines);
    message_.clear();
    scrollTo(0, 0);
    // Scrolling to the top comes before the new limit. The width is always the rendered screen
    // width, and the height is the number of lines.
    setLimit(renderWidth, static_cast<int>(lines_.size()));
    drawView();
}

void TBulletinView::setMessage(std::string message)
{
    lines_.clear();
    message_ = std::move(message);
    scrollTo(0, 0);
    // The horizontal limit is the message's length, so scrolling right can reach its last
    // character.
    setLimit(static_cast<int>(message_.size()), 1);
    drawView();
}

// The lines are the caller's screen: their cells carry the bulletin's own
// attributes, and the screen around them is the terminal's light grey on
// black, not a colour of the program's palette.
void TBulletinView::draw()
{
    // The view's own palette colour is used only for a message. Bulletin lines use their cells'
    // attributes.
    const uchar normal = static_cast<uchar>(getColor(1));
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        const auto row = static_cast<std::size_t>(delta.y + y);
        if (!message_.empty()) {
            b.moveChar(0, ' ', normal, size.x);
            if (row == 0)
                b.moveStr(0, message_.c_str() + std::min<std::size_t>(delta.x, message_.size()), normal);
        } else {
            b.moveChar(0, ' ', renderDefaultAttribute, size.x);
            if (row < lines_.size()) {
                const RenderedLine& line = lines_[row];
                // This stops at the view's width or the line's end, whichever comes first. With
                // delta.x 20 and 60 columns, columns 20 to 79 are shown.
                for (int x = 0; x < size.x && delta.x + x < static_cast<int>(line.size()); ++x) {
                    const RenderedCell& cell = line[static_cast<std::size_t>(delta.x + x)];
                    b.putChar(x, static_cast<char>(cell.character));
                    b.putAttribute(x, cell.attribute);
                }
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

void TBulletinView::handleEvent(TEvent& event)
{
    // Keys the scroller or its keyboard-handling bars consume arrive here cleared, so only keys
    // they left over reach the switch.
    TScroller::handleEvent(event);
    if (event.what != evKeyDown)
        return;
    switch (event.keyDown.keyCode) {
    case kbHome:
        scrollTo(delta.x, 0);
        break;
    case kbEnd:
        // End puts the last line on the bottom row: 100 lines in a 20-row view scroll to delta.y
        // 80.
        scrollTo(delta.x, limit.y - size.y);
        break;
    default:
        // Other keys stay unconsumed so the window can see them.
        return;
    }
    clearEvent(event);
}

TPreviewWindow::TPreviewWindow(const TRect& bounds, PreviewSource source)
    : TWindowInit(&TWindow::initFrame), TWindow(bounds, "", wnNoNumber), source_(std::move(source))
{
    // Built over the whole desktop, it follows the terminal's size.
    growMode = gfGrowHiX | gfGrowHiY;
    TScrollBar* hBar = standardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* vBar = standardScrollBar(sbVertical | sbHandleKeyboard);
    TRect r = getExtent();
    // The scroller sits inside the frame, one cell in from each edge.
    r.grow(-1, -1);
    view_ = new TBulletinView(r, hBar, vBar);
    insert(view_);
    showFile(0);
}

void TPreviewWindow::showFile(std::size_t index)
{
    if (index >= source_.paths.size())
        return;
    shown_ = index;
    const std::string& path = source_.paths[index];
    // The old title string is freed and replaced by a copy of the path. The frame is redrawn so
    // the new title shows at once.
    delete[] title;
    title = newStr(path.c_str());
    if (frame)
        frame->drawView();
    std::string reason;
    // There are three outcomes: rendered lines, the export hint when the file is absent, or the
    // read error when the file exists but failed.
    if (const std::optional<std::string> bytes = readBulletinFile(path, reason))
        view_->setLines(renderBulletin(*bytes, source_.settings));
    else if (!std::filesystem::exists(path))
        view_->setMessage(noBulletinText);
    else
        view_->setMessage("The bulletin file cannot be read: " + reason);
}

void TPreviewWindow::handleEvent(TEvent& event)
{
    if (event.what == evKeyDown && (event.keyDown.keyCode == kbTab || event.keyDown.keyCode == kbShiftTab)) {
        // Tab and Shift-Tab both step forward and wrap around: with two paths, index 1 goes back
        // to 0. They are caught before TWindow, so focus does not move.
        showFile((shown_ + 1) % source_.paths.size());
        clearEvent(event);
        return;
    }
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEsc && (state & sfModal)) {
        endModal(cmCancel);
        clearEvent(event);
        return;
    }
    TWindow::handleEvent(event);
    // The close box of a modal window asks for cmCancel.
    if (event.what == evCommand && event.message.command == cmCancel && (state & sfModal)) {
        endModal(cmCancel);
        clearEvent(event);
    }
}

TPreviewSelection::TPreviewSelection(const char* aTitle, TDataCollection* aCollection)
    : TWindowInit(&TDialog::initFrame), TConferenceSelection(aTitle, aCollection, Purpose::choose, "~P~review"),
      conferences_(aCollection)
{
}

void TPreviewSelection::handleEvent(TEvent& event)
{
    // A cmListNewsItems command (the button) or a cmListItemSelected broadcast (a double click) is
    // a preview request. Anything else goes to the selection dialog.
    const bool preview = (event.what == evCommand && event.message.command == cmListNewsItems) ||
                         (event.what == evBroadcast && event.message.command == cmListItemSelected);
    if (!preview) {
        TConferenceSelection::handleEvent(event);
        return;
    }
    int16_t number = 0;
    if (focusedConference(number))
        previewConference(number);
    // The event is consumed even when no conference could be found.
    clearEvent(event);
}

bool TPreviewSelection::focusedConference(int16_t& number)
{
    TListBoxRec list{};
    // The dialog's data is read only when its record is exactly one list box record.
    if (!conferences_ || dataSize() != sizeof list)
        return false;
    getData(&list);
    // An empty list reports selection 0 with count 0, and is rejected here.
    if (list.selection >= conferences_->getCount())
        return false;
    number = conferenceEntryNumber(conferences_->at(list.selection));
    return true;
}
