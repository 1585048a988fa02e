/*
 * Keeps the text in a fixed byte vector and makes every edit by shifting the tail with memmove,
 * then calls update(), which rescans the whole buffer to recompute the cursor's column and line,
 * the scroll limits, the bars, the indicator and the view. The position helpers walk bytes, taking
 * CR LF as one character and a tab as reaching the next multiple-of-eight column. The key, mouse
 * and command handlers are built from these helpers, setCurPtr and insertText. Scrolling goes
 * through scrollTo, which clamps delta to the text's extent, except when a bar reports its own
 * change.
 */
#include "tv/editor.h"

#include "tv/commands.h"
#include "tv/indicator.h"
#include "tv/keys.h"
#include "tv/screen.h"
#include "tv/scrollbar.h"
#include "tv/util.h"

#include <algorithm>
#include <cstring>

// Shared by every editor and holding its own copy of the bytes, so text cut in one editor can be
// pasted in another after the first is gone.
std::string TEditor::clipboard;

namespace {

// Enter inserts these two bytes, which the position helpers then treat as one character.
constexpr char lineBreak[] = "\r\n";
constexpr int wheelLines = 3;

bool isBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool isWordChar(char c)
{
    // ASCII letters, digits and underscore only; every other byte, including those above 127,
    // separates words.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The next tab stop after a tab in column pos, less one.
int tabStop(int pos)
{
    // Setting the low three bits gives the last column a tab covers: from column 3 it is 7, so the
    // next character lands in 8; from column 8 it is 15.
    return pos | 7;
}

} // namespace

// The buffer starts as bufSize zero bytes with bufLen 0, and update() at the end already sizes the
// bars and the indicator for that empty text, so they must exist or be null here.
TEditor::TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
                 ushort aBufSize)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar), indicator(aIndicator),
      buffer(aBufSize), bufSize(aBufSize)
{
    growMode = gfGrowHiX | gfGrowHiY;
    options |= ofSelectable;
    eventMask = evMouseDown | evMouseWheel | evKeyDown | evCommand | evBroadcast;
    showCursor();
    update();
}

void TEditor::shutDown()
{
    // The bars and the indicator belong to the owner, which may destroy
    // them first.
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    indicator = nullptr;
    TView::shutDown();
}

// ---- positions ----

ushort TEditor::lineStart(ushort p) const
{
    // Walks back to just after the nearest CR or LF, or to 0; a p already at its line's start
    // stays put.
    while (p > 0 && !isBreak(buffer[p - 1u]))
        --p;
    return p;
}

ushort TEditor::lineEnd(ushort p) const
{
    // Stops on the line end's first byte, or on bufLen for the last line.
    while (p < bufLen && !isBreak(buffer[p]))
        ++p;
    return p;
}

ushort TEditor::nextChar(ushort p) const
{
    if (p >= bufLen)
        return bufLen;
    // A CR followed by LF is stepped over as one character; a lone CR or LF is one byte.
    if (buffer[p] == '\r' && p + 1 < bufLen && buffer[p + 1u] == '\n')
        return static_cast<ushort>(p + 2);
    return static_cast<ushort>(p + 1);
}

ushort TEditor::prevChar(ushort p) const
{
    if (p == 0)
        return 0;
    // Mirrors nextChar, so moving left never lands between a CR and its LF.
    if (p >= 2 && buffer[p - 2u] == '\r' && buffer[p - 1u] == '\n')
        return static_cast<ushort>(p - 2);
    return static_cast<ushort>(p - 1);
}

ushort TEditor::nextLine(ushort p) const
{
    // On the last line lineEnd gives bufLen and nextChar keeps it there, so this never passes the
    // text's end.
    return nextChar(lineEnd(p));
}

ushort TEditor::prevLine(ushort p) const
{
    // prevChar steps back over the previous line end, CR LF as one, into the line above; on the
    // first line everything stays at 0.
    return lineStart(prevChar(lineStart(p)));
}

ushort TEditor::nextWord(ushort p) const
{
    // Finishes the word under p, then skips separators, giving the next word's start or bufLen.
    while (p < bufLen && isWordChar(buffer[p]))
        p = nextChar(p);
    while (p < bufLen && !isWordChar(buffer[p]))
        p = nextChar(p);
    return p;
}

ushort TEditor::prevWord(ushort p) const
{
    // Mirrors nextWord: skips separators before p, then the word, landing on its first byte.
    while (p > 0 && !isWordChar(buffer[prevChar(p)]))
        p = prevChar(p);
    while (p > 0 && isWordChar(buffer[prevChar(p)]))
        p = prevChar(p);
    return p;
}

int TEditor::charPos(ushort p, ushort target) const
{
    int pos = 0;
    // Counts columns byte by byte from the line start: in a line of a tab then x, x is at column
    // 8.
    for (; p < target; ++p) {
        if (buffer[p] == '\t')
            pos = tabStop(pos);
        ++pos;
    }
    return pos;
}

ushort TEditor::charPtr(ushort p, int target) const
{
    const ushort end = lineEnd(p);
    int pos = 0;
    // Walks until the column reaches target or the line ends, so a column past the end gives the
    // line end; in a line of a tab then x, target 4 overshoots to 8 and the tab's position is
    // returned.
    for (; p < end && pos < target; ++p) {
        if (buffer[p] == '\t')
            pos = tabStop(pos);
        ++pos;
    }
    // A column inside a tab's blanks stands on the tab.
    return pos > target ? static_cast<ushort>(p - 1) : p;
}

// After inserting a CR just before an LF, p lands between them and is moved past the LF.
ushort TEditor::offBreak(ushort p) const
{
    // A lone CR and a lone LF brought together by an edit become one line end.
    if (p > 0 && p < bufLen && buffer[p - 1u] == '\r' && buffer[p] == '\n')
        return static_cast<ushort>(p + 1);
    return p;
}

ushort TEditor::lineMove(ushort p, int count) const
{
    // Keeps the screen column while stepping whole lines and stops at the first or last line; on a
    // shorter line the cursor lands on its end, and a column inside a tab lands on the tab.
    ushort start = lineStart(p);
    const int pos = charPos(start, p);
    for (; count < 0 && start > 0; ++count)
        start = prevLine(start);
    for (; count > 0 && lineEnd(start) < bufLen; --count)
        start = nextLine(start);
    return charPtr(start, pos);
}

// ---- state kept up to date ----

void TEditor::update()
{
    // Lines before the cursor's line are those ending before start. For ab CR LF cd with the
    // cursor after c, the first line ends at 2, before start 4, so curPos is (1, 1) and limit.y is
    // 2.
    const ushort start = lineStart(curPtr);
    int line = 0;
    int lines = 1;
    int longest = 0;
    for (ushort p = 0;; p = nextChar(lineEnd(p))) {
        const ushort end = lineEnd(p);
        longest = std::max(longest, charPos(p, end));
        if (end >= bufLen)
            break;
        ++lines;
        if (end < start)
            ++line;
    }
    curPos = {charPos(start, curPtr), line};
    // One column beyond the longest line lets the cursor stand after that line's last character
    // and still be scrolled into view.
    limit = {std::max(maxLineLength, longest + 1), lines};
    trackCursor(False);
    // Called even when trackCursor did not scroll, since limit may have changed.
    updateBars();
    if (indicator)
        indicator->setValue(curPos, modified);
    drawView();
}

void TEditor::updateBars()
{
    // The range runs to limit less the view's size, the same bound scrollTo clamps delta to.
    if (hScrollBar)
        hScrollBar->setParams(delta.x, 0, limit.x - size.x, size.x / 2, 1);
    if (vScrollBar)
        vScrollBar->setParams(delta.y, 0, limit.y - size.y, size.y - 1, 1);
}

void TEditor::scrollTo(int x, int y)
{
    // With 10 lines and a 4-row view y stays within 0 to 6; a text shorter than the view pins it
    // to 0.
    x = std::clamp(x, 0, std::max(0, limit.x - size.x));
    y = std::clamp(y, 0, std::max(0, limit.y - size.y));
    // An unchanged position neither touches the bars nor redraws.
    if (x == delta.x && y == delta.y)
        return;
    delta = {x, y};
    updateBars();
    drawView();
}

void TEditor::trackCursor(Boolean center)
{
    if (center)
        scrollTo(curPos.x - size.x + 1, curPos.y - size.y / 2);
    else
        scrollTo(std::max(curPos.x - size.x + 1, std::min(delta.x, curPos.x)),
                 std::max(curPos.y - size.y + 1, std::min(delta.y, curPos.y)));
}

void TEditor::changeBounds(const TRect& bounds)
{
    // update() after the new size, so the bars' ranges and the cursor's visibility follow it.
    setBounds(bounds);
    update();
}

// ---- text changes ----

Boolean TEditor::insertText(const void* text, ushort length, Boolean selectText)
{
    // Counted first so replacing a selection needs room only for the difference: bufLen 10, a
    // 3-byte selection and 1 new byte give 8.
    const ushort removed = static_cast<ushort>(selEnd - selStart);
    if (static_cast<long>(bufLen) - removed + length > bufSize) {
        TScreen::beep();
        return False;
    }
    // With a selection the text goes where it starts, whichever end the cursor is on.
    const ushort at = hasSelection() ? selStart : curPtr;
    char* b = buffer.data();
    // First closes the selection's gap, then opens one of length bytes at at; the check above
    // keeps the moved tail within bufSize.
    std::memmove(b + at, b + at + removed, static_cast<size_t>(bufLen - at - removed));
    bufLen = static_cast<ushort>(bufLen - removed);
    std::memmove(b + at + length, b + at, static_cast<size_t>(bufLen - at));
    std::memcpy(b + at, text, length);
    bufLen = static_cast<ushort>(bufLen + length);
    modified = True;
    // When the new text ends in CR and the next byte is LF, the cursor is moved past the LF rather
    // than left inside the line end.
    const ushort end = offBreak(static_cast<ushort>(at + length));
    // selectText leaves the new text selected from at to end; otherwise the selection collapses at
    // the cursor.
    selStart = selectText ? at : end;
    selEnd = end;
    curPtr = end;
    update();
    return True;
}

void TEditor::deleteRange(ushort from, ushort to)
{
    // An empty or reversed range changes nothing, not even modified; Backspace at 0 and Del at
    // bufLen arrive here as empty ranges.
    if (from >= to)
        return;
    char* b = buffer.data();
    std::memmove(b + from, b + to, static_cast<size_t>(bufLen - to));
    bufLen = static_cast<ushort>(bufLen - (to - from));
    // Deleting the only byte between a CR and an LF joins them into one line end, and offBreak
    // moves the cursor past it.
    curPtr = selStart = selEnd = offBreak(from);
    modified = True;
    update();
}

void TEditor::deleteSelect()
{
    deleteRange(selStart, selEnd);
}

void TEditor::typeChar(char c)
{
    // Overwriting replaces the character under the cursor but never the
    // line end: at a line's end the character is inserted.
    if (overwrite && !hasSelection() && curPtr < lineEnd(curPtr)) {
        selStart = curPtr;
        selEnd = nextChar(curPtr);
    }
    // In overwrite mode the size check sees one byte removed and one added, so overwriting
    // succeeds even in a full buffer.
    insertText(&c, 1, False);
}

Boolean TEditor::clipCopy()
{
    // Nothing selected leaves the clipboard as it was and returns False, which also keeps clipCut
    // from deleting.
    if (!hasSelection())
        return False;
    clipboard.assign(buffer.data() + selStart, selEnd - selStart);
    return True;
}

void TEditor::clipCut()
{
    if (clipCopy())
        deleteSelect();
}

void TEditor::clipPaste()
{
    if (clipboard.empty())
        return;
    // A clipboard larger than the whole buffer can never fit, and this check also keeps its size
    // within ushort for the cast below; insertText may still refuse when the current text leaves
    // too little room.
    if (clipboard.size() > bufSize) {
        TScreen::beep();
        return;
    }
    insertText(clipboard.data(), static_cast<ushort>(clipboard.size()), False);
}

void TEditor::setBufLen(ushort length)
{
    bufLen = std::min(length, bufSize);
    curPtr = selStart = selEnd = 0;
    // delta is reset before update() so the new text is shown from its top-left corner.
    delta = {0, 0};
    modified = False;
    update();
}

void TEditor::setSelect(ushort newStart, ushort newEnd, Boolean curStart)
{
    // Both ends are pulled into the text and off the middle of a CR LF; selEnd is held at or after
    // selStart, so a reversed pair gives an empty selection at newStart.
    selStart = offBreak(std::min(newStart, bufLen));
    selEnd = offBreak(std::clamp(newEnd, selStart, bufLen));
    curPtr = curStart ? selStart : selEnd;
    update();
}

void TEditor::setCurPtr(ushort p, Boolean extend)
{
    // Without extend the anchor is p, which empties the selection. With extend it is the old
    // cursor when nothing was selected, else the far end: with 4 to 9 selected and the cursor at
    // 9, moving to 2 selects 2 to 4.
    ushort anchor = p;
    if (extend)
        anchor = !hasSelection() ? curPtr : (curPtr == selStart ? selEnd : selStart);
    selStart = std::min(anchor, p);
    selEnd = std::max(anchor, p);
    curPtr = p;
    update();
}

void TEditor::toggleInsMode()
{
    overwrite = Boolean(!overwrite);
    setState(sfCursorIns, overwrite);
    drawView();
}

// ---- drawing ----

TPalette& TEditor::getPalette() const
{
    // Two entries: getColor(1) for text and getColor(2) for the selection, as draw uses them.
    static TPalette palette("\x06\x07", 2);
    return palette;
}

// One line from p: its characters from column delta.x, tabs as blanks,
// the selection in its colour (to the row's end when the line end is
// selected too).
void TEditor::formatLine(TDrawBuffer& b, ushort p, ushort normal, ushort selected) const
{
    // The whole row starts blank in the normal colour, so text ending early or scrolled off leaves
    // blanks.
    b.moveChar(0, ' ', normal, size.x);
    const ushort end = lineEnd(p);
    int col = 0;
    // Columns left of delta.x are skipped but still counted, so a tab scrolled halfway off shows
    // only its remaining blanks; a tab at column 3 fills columns 3 to 7.
    for (; p < end && col - delta.x < size.x; ++p) {
        const ushort color = (p >= selStart && p < selEnd) ? selected : normal;
        const int last = buffer[p] == '\t' ? tabStop(col) : col;
        for (; col <= last; ++col)
            if (col >= delta.x)
                b.moveChar(col - delta.x, buffer[p] == '\t' ? ' ' : buffer[p], color, 1);
    }
    // On the last line end equals bufLen, so no fill is drawn there.
    if (end < bufLen && end >= selStart && end < selEnd)
        b.moveChar(std::max(col - delta.x, 0), ' ', selected, std::max(size.x - (col - delta.x), 0));
}

void TEditor::draw()
{
    const ushort normal = getColor(1);
    const ushort selected = getColor(2);
    ushort p = 0;
    int line = 0;
    // Skips delta.y lines; when the text has fewer, more stays false and every row is drawn blank.
    for (; line < delta.y && lineEnd(p) < bufLen; ++line)
        p = nextLine(p);
    bool more = line == delta.y;
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        if (more) {
            formatLine(b, p, normal, selected);
            more = lineEnd(p) < bufLen;
            p = nextLine(p);
        } else {
            b.moveChar(0, ' ', normal, size.x);
        }
        writeLine(0, y, size.x, 1, b);
    }
    // curPos is in text coordinates, so delta is subtracted to place the cursor in the view.
    setCursor(curPos.x - delta.x, curPos.y - delta.y);
}

void TEditor::showPart(TView* part)
{
    if (!part)
        return;
    if (state & sfActive)
        part->show();
    else
        part->hide();
}

void TEditor::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    // Only a change of exactly sfActive reaches the parts; any other state goes to TView alone.
    if (aState == sfActive) {
        // The bars and the indicator show while the editor's window is active.
        showPart(hScrollBar);
        showPart(vScrollBar);
        showPart(indicator);
    }
}

// ---- events ----

ushort TEditor::getMousePtr(TPoint where)
{
    // A point outside the view is first pulled to its nearest edge, so dragging past an edge still
    // gives a text position; rows below the text give its last line, and columns past a line's end
    // give that end.
    TPoint m = makeLocal(where);
    m.x = std::clamp(m.x, 0, std::max(size.x - 1, 0)) + delta.x;
    m.y = std::clamp(m.y, 0, std::max(size.y - 1, 0)) + delta.y;
    ushort p = 0;
    for (int line = 0; line < m.y && lineEnd(p) < bufLen; ++line)
        p = nextLine(p);
    return charPtr(p, m.x);
}

void TEditor::selectWordAt(ushort p)
{
    // Grows byte by byte both ways over word characters; on a separator with none next to it the
    // selection is empty at p, and the cursor goes to the word's end.
    ushort start = p;
    while (start > 0 && isWordChar(buffer[start - 1u]))
        --start;
    ushort end = p;
    while (end < bufLen && isWordChar(buffer[end]))
        ++end;
    setSelect(start, end, False);
}

void TEditor::handleMouse(TEvent& event)
{
    if (event.mouse.eventFlags & meDoubleClick) {
        // After selecting the word, moves are swallowed until mouseEvent returns false, so the
        // held button does not undo the selection.
        selectWordAt(getMousePtr(event.mouse.where));
        while (mouseEvent(event, evMouseMove)) {
        }
        return;
    }
    // Only the first position honours Shift; after it extend is set, so every later position
    // stretches the selection from where the press began.
    Boolean extend = Boolean((event.mouse.controlKeyState & kbShift) != 0);
    do {
        if (event.what == evMouseAuto) {
            // Held beyond the text: it scrolls towards the mouse.
            const TPoint m = makeLocal(event.mouse.where);
            TPoint d = delta;
            // One column or line per auto event, and only in the directions where the mouse is
            // outside.
            d.x += m.x < 0 ? -1 : (m.x >= size.x ? 1 : 0);
            d.y += m.y < 0 ? -1 : (m.y >= size.y ? 1 : 0);
            scrollTo(d.x, d.y);
        }
        setCurPtr(getMousePtr(event.mouse.where), extend);
        extend = True;
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
}

// The keys of the editor; false for a key it leaves to others. Ctrl-X,
// Ctrl-C and Ctrl-V are the clipboard's here, so they are looked at
// before the WordStar keys become cursor keys.
bool TEditor::handleKey(const TEvent& event)
{
    const ushort code = event.keyDown.keyCode;
    const Boolean shift = Boolean((event.keyDown.controlKeyState & kbShift) != 0);
    switch (code) {
    case kbShiftDel:
    case kbCtrlX: clipCut(); return true;
    case kbCtrlIns:
    case kbCtrlC: clipCopy(); return true;
    case kbShiftIns:
    case kbCtrlV: clipPaste(); return true;
    case kbCtrlDel: deleteSelect(); return true;
    case kbCtrlHome: setCurPtr(0, shift); return true;
    case kbCtrlEnd: setCurPtr(bufLen, shift); return true;
    // Through insertText rather than typeChar, so Enter inserts even in overwrite mode and
    // replaces any selection.
    case kbEnter: insertText(lineBreak, 2, False); return true;
    // Through typeChar, so in overwrite mode a tab replaces the character under the cursor.
    case kbTab: typeChar('\t'); return true;
    }
    switch (ctrlToArrow(code)) {
    case kbLeft: setCurPtr(prevChar(curPtr), shift); return true;
    case kbRight: setCurPtr(nextChar(curPtr), shift); return true;
    case kbCtrlLeft: setCurPtr(prevWord(curPtr), shift); return true;
    case kbCtrlRight: setCurPtr(nextWord(curPtr), shift); return true;
    case kbHome: setCurPtr(lineStart(curPtr), shift); return true;
    case kbEnd: setCurPtr(lineEnd(curPtr), shift); return true;
    case kbUp: setCurPtr(lineMove(curPtr, -1), shift); return true;
    case kbDown: setCurPtr(lineMove(curPtr, 1), shift); return true;
    case kbPgUp:
        // The view moves a page first; update() inside setCurPtr scrolls again only if the moved
        // cursor is not visible, so the cursor keeps its screen row when neither move is cut
        // short.
        scrollTo(delta.x, delta.y - (size.y - 1));
        setCurPtr(lineMove(curPtr, -(size.y - 1)), shift);
        return true;
    case kbPgDn:
        scrollTo(delta.x, delta.y + (size.y - 1));
        setCurPtr(lineMove(curPtr, size.y - 1), shift);
        return true;
    case kbCtrlPgUp: setCurPtr(0, shift); return true;
    case kbCtrlPgDn: setCurPtr(bufLen, shift); return true;
    case kbIns: toggleInsMode(); return true;
    case kbBack:
        // With nothing selected, prevChar takes a whole CR LF, so Backspace at a line's start
        // joins it to the line above.
        if (hasSelection())
            deleteSelect();
        else
            deleteRange(prevChar(curPtr), curPtr);
        return true;
    case kbDel:
        if (hasSelection())
            deleteSelect();
        else
            deleteRange(curPtr, nextChar(curPtr));
        return true;
    }
    // Any other key is typed only when typedChar gives a non-zero byte; otherwise it is left for
    // other views.
    const uchar ch = typedChar(code, event.keyDown.controlKeyState);
    if (ch == 0)
        return false;
    typeChar(static_cast<char>(ch));
    return true;
}

void TEditor::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    switch (event.what) {
    case evMouseDown:
        handleMouse(event);
        clearEvent(event);
        break;
    case evMouseWheel:
        // Only up and down scroll, three lines each; other wheel events are left uncleared.
        if (event.mouse.wheel & (mwUp | mwDown)) {
            scrollTo(delta.x, delta.y + ((event.mouse.wheel & mwUp) ? -wheelLines : wheelLines));
            clearEvent(event);
        }
        break;
    case evKeyDown:
        if (handleKey(event))
            clearEvent(event);
        break;
    case evCommand:
        switch (event.message.command) {
        case cmCut: clipCut(); break;
        case cmCopy: clipCopy(); break;
        case cmPaste: clipPaste(); break;
        case cmClear: deleteSelect(); break;
        // Unknown commands return without clearing, so other views still receive them.
        default: return;
        }
        clearEvent(event);
        break;
    case evBroadcast:
        // Only the bar that moved changes its coordinate: the other may
        // not be up to date yet while update() sets both.
        if (event.message.command != cmScrollBarChanged)
            break;
        // A bar value equal to delta changes nothing and draws nothing.
        if (hScrollBar && event.message.infoPtr == hScrollBar && hScrollBar->value != delta.x) {
            delta.x = hScrollBar->value;
            drawView();
        } else if (vScrollBar && event.message.infoPtr == vScrollBar && vScrollBar->value != delta.y) {
            delta.y = vScrollBar->value;
            drawView();
        }
        break;
    }
}

// ---- streaming ----

const char* const TEditor::name = "TEditor";

TStreamable* TEditor::build()
{
    // Makes an empty editor for the stream registry, which read() then fills.
    return new TEditor(streamableInit);
}

TEditor::TEditor(StreamableInit) : TView(streamableInit), hScrollBar(nullptr), vScrollBar(nullptr), indicator(nullptr), bufSize(0) {}

// Registers build under TEditor::name so streams can recreate editors.
TStreamableClass REditor(TEditor::name, TEditor::build);

void TEditor::write(opstream& os)
{
    // Stores only the peer pointers and bufSize, not the text; read() takes them back in this same
    // order.
    TView::write(os);
    putPeerViewPtr(os, hScrollBar);
    putPeerViewPtr(os, vScrollBar);
    putPeerViewPtr(os, indicator);
    os << bufSize;
}

void* TEditor::read(ipstream& is)
{
    TView::read(is);
    getPeerViewPtr(is, hScrollBar);
    getPeerViewPtr(is, vScrollBar);
    getPeerViewPtr(is, indicator);
    is >> bufSize;
    // The buffer is rebuilt as bufSize zero bytes and emptied, so a read editor starts with no
    // text, unmodified, cursor at 0.
    buffer.assign(bufSize, 0);
    setBufLen(0);
    return this;
}
