/*
 * Implements an editable one-line field over a fixed, zeroed buffer. firstPos is the first
 * character shown, and the visible text sits between arrow cells at both ends. handleEvent turns
 * keys and mouse drags into changes of curPos and of the selection selStart..selEnd. After each
 * change it keeps the cursor in view and redraws. Streaming saves maxLen, the positions and the
 * text, and reading clamps the positions back into the text.
 */
#include "tv/inputline.h"

#include "tv/keys.h"
#include "tv/util.h"

#include <algorithm>
#include <cstring>

namespace {
const char leftArrow = '\x11';
const char rightArrow = '\x10';
} // namespace

// An aMaxLen below 1 becomes 1, giving a one-byte buffer holding only the NUL, and maxLen 0.
TInputLine::TInputLine(const TRect& bounds, int aMaxLen)
    : TView(bounds), data(new char[static_cast<size_t>(std::max(aMaxLen, 1))]()), maxLen(std::max(aMaxLen, 1) - 1)
{
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

TInputLine::~TInputLine()
{
    delete[] data;
}

int TInputLine::length() const
{
    return static_cast<int>(std::strlen(data));
}

Boolean TInputLine::canScroll(int delta)
{
    if (delta < 0)
        return firstPos > 0;
    // Text fits in size.x - 2 columns; with size.x 10, length 12 and firstPos 3, 12 - 3 + 2 = 11 >
    // 10, so it can scroll right.
    if (delta > 0)
        return length() - firstPos + 2 > size.x;
    return False;
}

ushort TInputLine::dataSize()
{
    return static_cast<ushort>(maxLen + 1);
}

void TInputLine::draw()
{
    const uchar color = static_cast<uchar>((state & sfFocused) ? getColor(2) : getColor(1));
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    // Text occupies columns 1 to size.x - 2; columns 0 and size.x - 1 hold the scroll arrows.
    const int shown = std::max(size.x - 2, 0);
    const int avail = std::max(length() - firstPos, 0);
    b.moveBuf(1, data + std::min(firstPos, length()), color, std::min(shown, avail));
    if (canScroll(1))
        b.moveChar(size.x - 1, rightArrow, getColor(4), 1);
    if (state & sfSelected) {
        if (canScroll(-1))
            b.moveChar(0, leftArrow, getColor(4), 1);
        // The selection is clipped to the visible window before painting.
        const int l = std::max(0, selStart - firstPos);
        const int r = std::min(shown, selEnd - firstPos);
        if (l < r)
            b.moveChar(l + 1, 0, getColor(3), r - l);
    }
    writeLine(0, 0, size.x, size.y, b);
    // +1 skips the left arrow cell.
    setCursor(curPos - firstPos + 1, 0);
}

void TInputLine::getData(void* rec)
{
    std::memcpy(rec, data, dataSize());
}

void TInputLine::setData(void* rec)
{
    // Copies maxLen bytes and then forces the terminator, so a record without a NUL still ends
    // inside the buffer.
    std::memcpy(data, rec, dataSize() - 1u);
    data[dataSize() - 1] = 0;
    selectAll(True);
}

TPalette& TInputLine::getPalette() const
{
    static TPalette palette("\x13\x13\x14\x15", 4);
    return palette;
}

int TInputLine::mouseDelta(TEvent& event)
{
    const TPoint mouse = makeLocal(event.mouse.where);
    if (mouse.x <= 0)
        return -1;
    if (mouse.x >= size.x - 1)
        return 1;
    return 0;
}

int TInputLine::mousePos(TEvent& event)
{
    const TPoint mouse = makeLocal(event.mouse.where);
    // Clicking the arrow column counts as column 1; with firstPos 5, x = 3 gives 7, clamped to the
    // text length.
    const int pos = std::max(mouse.x, 1) + firstPos - 1;
    return std::clamp(pos, 0, length());
}

void TInputLine::deleteSelect()
{
    if (selStart >= selEnd)
        return;
    // The +1 moves the NUL too.
    std::memmove(data + selStart, data + selEnd, static_cast<size_t>(length() - selEnd + 1));
    curPos = selStart;
    selEnd = selStart;
}

void TInputLine::adjustSelectBlock(int anchor)
{
    selStart = std::min(curPos, anchor);
    selEnd = std::max(curPos, anchor);
}

void TInputLine::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    if (!(state & sfSelected))
        return;
    if (event.what == evMouseDown) {
        int delta = mouseDelta(event);
        // A press on an arrow cell scrolls while held, a double click selects all, and any other
        // press drags a selection from the press point.
        if (canScroll(delta)) {
            do {
                if (canScroll(delta)) {
                    firstPos += delta;
                    drawView();
                }
            } while (mouseEvent(event, evMouseAuto));
        } else if (event.mouse.eventFlags & meDoubleClick) {
            selectAll(True);
        } else {
            const int anchor = mousePos(event);
            do {
                if (event.what == evMouseAuto) {
                    delta = mouseDelta(event);
                    if (canScroll(delta))
                        firstPos += delta;
                }
                curPos = mousePos(event);
                adjustSelectBlock(anchor);
                drawView();
            } while (mouseEvent(event, evMouseMove | evMouseAuto));
        }
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown)
        return;

    const ushort key = ctrlToArrow(event.keyDown.keyCode);
    const bool extend = (event.keyDown.controlKeyState & kbShift) &&
                        (key == kbLeft || key == kbRight || key == kbHome || key == kbEnd ||
                         key == kbCtrlLeft || key == kbCtrlRight);
    // The anchor is the end of the selection away from the cursor; with selection 2..6 and cursor
    // at 6 it is 2.
    const int anchor = selStart == selEnd ? curPos : (curPos == selEnd ? selStart : selEnd);
    switch (key) {
    case kbLeft:
        if (curPos > 0)
            --curPos;
        break;
    case kbRight:
        if (curPos < length())
            ++curPos;
        break;
    case kbCtrlLeft: // to the start of this word or the one before
        while (curPos > 0 && data[curPos - 1] == ' ')
            --curPos;
        while (curPos > 0 && data[curPos - 1] != ' ')
            --curPos;
        break;
    case kbCtrlRight: // to the start of the next word
        while (curPos < length() && data[curPos] != ' ')
            ++curPos;
        while (curPos < length() && data[curPos] == ' ')
            ++curPos;
        break;
    case kbHome:
        curPos = 0;
        break;
    case kbEnd:
        curPos = length();
        break;
    case kbBack:
        if (selStart < selEnd) {
            deleteSelect();
        } else if (curPos > 0) {
            std::memmove(data + curPos - 1, data + curPos, static_cast<size_t>(length() - curPos + 1));
            --curPos;
            // firstPos follows the deletion left so the text does not jump.
            if (firstPos > 0)
                --firstPos;
        }
        break;
    case kbDel:
        // With no selection, Del selects the one character under the cursor and deletes it through
        // deleteSelect.
        if (selStart == selEnd && curPos < length()) {
            selStart = curPos;
            selEnd = curPos + 1;
        }
        deleteSelect();
        break;
    case kbIns:
        setState(sfCursorIns, Boolean(!(state & sfCursorIns)));
        break;
    default: {
        const uchar ch = typedChar(event.keyDown.keyCode, event.keyDown.controlKeyState);
        if (ch != 0) {
            deleteSelect();
            // In overwrite mode the character under the cursor is removed first; when the text is
            // full at maxLen, the typed character is dropped.
            if ((state & sfCursorIns) && curPos < length())
                std::memmove(data + curPos, data + curPos + 1, static_cast<size_t>(length() - curPos));
            if (length() < maxLen) {
                if (firstPos > curPos)
                    firstPos = curPos;
                std::memmove(data + curPos + 1, data + curPos, static_cast<size_t>(length() - curPos + 1));
                data[curPos++] = static_cast<char>(ch);
            }
        } else if (event.keyDown.keyCode == kbCtrlY) {
            *data = 0;
            curPos = 0;
        } else {
            // Unknown keys return uncleared, so other views can still handle them.
            return;
        }
    }
    }
    if (extend) {
        adjustSelectBlock(anchor);
    } else {
        selStart = 0;
        selEnd = 0;
    }
    if (firstPos > curPos)
        firstPos = curPos;
    // Keeps the cursor in view; with size.x 10 and curPos 15, firstPos becomes at least 7.
    firstPos = std::max(firstPos, curPos - size.x + 2);
    drawView();
    clearEvent(event);
}

void TInputLine::selectAll(Boolean enable)
{
    selStart = 0;
    curPos = selEnd = enable ? length() : 0;
    firstPos = std::max(0, curPos - size.x + 2);
    drawView();
}

void TInputLine::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    // Gaining or losing selection, or activity while selected, selects the whole text or clears
    // the selection.
    if (aState == sfSelected || (aState == sfActive && (state & sfSelected)))
        selectAll(enable);
}

// ---- streaming ----

const char* const TInputLine::name = "TInputLine";

TStreamable* TInputLine::build()
{
    return new TInputLine(streamableInit);
}

TInputLine::TInputLine(StreamableInit) : TView(streamableInit), data(new char[1]()), maxLen(0) {}

TStreamableClass RInputLine(TInputLine::name, TInputLine::build);

void TInputLine::write(opstream& os)
{
    TView::write(os);
    os << static_cast<ushort>(maxLen) << static_cast<ushort>(curPos) << static_cast<ushort>(firstPos)
       << static_cast<ushort>(selStart) << static_cast<ushort>(selEnd);
    writeText(os, data);
}

void* TInputLine::read(ipstream& is)
{
    TView::read(is);
    ushort v[5];
    for (ushort& x : v)
        is >> x;
    // Capped so that maxLen + 1, the record size, still fits in a ushort.
    maxLen = std::min<int>(v[0], 0xFFFE);
    delete[] data;
    data = new char[static_cast<size_t>(maxLen) + 1]();
    if (char* text = readText(is)) {
        // The new buffer is zeroed, so the text stays terminated even when strncpy stops at
        // maxLen.
        std::strncpy(data, text, static_cast<size_t>(maxLen));
        delete[] text;
    }
    // Positions kept inside the text read, whatever the stream said.
    const int len = length();
    curPos = std::min<int>(v[1], len);
    firstPos = std::min<int>(v[2], curPos);
    selStart = std::min<int>(v[3], len);
    selEnd = std::clamp<int>(v[4], selStart, len);
    return this;
}
