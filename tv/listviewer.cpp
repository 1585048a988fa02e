/*
 * Lays range items out top to bottom in numCols equal columns and draws them, with the focused and
 * selected items in their own colors. Keys, the wheel, mouse drags and vertical scroll-bar changes
 * all reach a new focus through focusItemNum, which clamps to the range and calls focusItem.
 * focusItem then moves topItem so the item is on screen and makes the item the vertical bar's
 * value. setRange restores the focus and topItem bounds when the item count changes, and read
 * applies the same bounds to streamed values. Item texts come from getText, which derived classes
 * supply.
 */
#include "tv/listviewer.h"

#include "tv/commands.h"
#include "tv/group.h"
#include "tv/keys.h"
#include "tv/scrollbar.h"
#include "tv/util.h"

#include <algorithm>
#include <cstring>

const char* const TListViewer::emptyText = "<empty>";

TListViewer::TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar),
      numCols(static_cast<short>(std::max<ushort>(aNumCols, 1)))
{
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast | evMouseWheel;
    if (vScrollBar) {
        // One column pages by a screen less a line; several by whole columns.
        if (numCols == 1)
            vScrollBar->setStep(size.y - 1, 1);
        else
            vScrollBar->setStep(size.y * numCols, size.y);
    }
    // The horizontal bar scrolls one character per arrow and one column width per page.
    if (hScrollBar)
        hScrollBar->setStep(size.x / numCols, 1);
}

void TListViewer::shutDown()
{
    // The bars belong to the owner, which may destroy them first.
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    TView::shutDown();
}

int TListViewer::colWidth() const
{
    // Each column takes an equal share of the width plus one cell, and its last cell holds the
    // separator. Example: 40 wide, 2 columns: 20 + 1 = 21 cells per column.
    return size.x / numCols + 1;
}

void TListViewer::changeBounds(const TRect& bounds)
{
    TView::changeBounds(bounds);
    // Resizing re-derives the page steps from the new size and keeps each bar's arrow step.
    if (hScrollBar)
        hScrollBar->setStep(size.x / numCols, hScrollBar->arStep);
    if (vScrollBar)
        vScrollBar->setStep(size.y, vScrollBar->arStep);
}

void TListViewer::draw()
{
    // active decides the normal color and whether the focused item is highlighted and gets the
    // cursor.
    const bool active = getState(sfSelected | sfActive);
    const ushort normalColor = active ? getColor(1) : getColor(2);
    const ushort focusedColor = getColor(3);
    const ushort selectedColor = getColor(4);
    const int indent = hScrollBar ? hScrollBar->value : 0;
    const int width = colWidth();
    char text[maxViewWidth + 1];

    for (int i = 0; i < size.y; ++i) {
        TDrawBuffer b;
        for (int j = 0; j < numCols; ++j) {
            // Items run down a column and then on to the next. Example: 10 rows, topItem 5, column
            // 1, row 2: 1 * 10 + 2 + 5 = 17.
            const int item = j * size.y + i + topItem;
            const int curCol = j * width;
            ushort color = normalColor;
            // scOff picks a pair of marker characters in specialChars (0 focused, 2 selected, 4
            // normal): the left marker is at scOff and the right one at scOff + 1.
            int scOff = 4;
            // focused is 0 even for an empty list, so without range > 0 the blank first cell would
            // be drawn as focused.
            if (active && focused == item && range > 0) {
                color = focusedColor;
                setCursor(curCol + 1, i);
                scOff = 0;
            } else if (item < range && isSelected(static_cast<short>(item))) {
                color = selectedColor;
                scOff = 2;
            }
            b.moveChar(curCol, ' ', color, width);
            if (item < range) {
                // Asks for indent more characters than fit, so that after skipping indent a full
                // column remains. The request is capped by the size of text, which holds
                // maxViewWidth + 1 bytes.
                const int want = std::min(width + indent, maxViewWidth);
                getText(text, static_cast<short>(item), static_cast<short>(want));
                // Terminated here too, so an override that fills want characters without a
                // terminator still stops at want.
                text[want] = 0;
                const int len = static_cast<int>(std::strlen(text));
                // A text no longer than the indent leaves the column blank.
                if (indent < len)
                    b.moveStr(curCol + 1, text + indent, color, width - 1);
                if (showMarkers) {
                    b.putChar(curCol, specialChars[scOff]);
                    b.putChar(curCol + width - 2, specialChars[scOff + 1]);
                }
            } else if (i == 0 && j == 0) {
                b.moveStr(curCol + 1, emptyText, getColor(1));
            }
            // The separator goes in each column's last cell, drawn with palette entry 5.
            b.moveChar(curCol + width - 1, '\xB3', getColor(5), 1);
        }
        writeLine(0, i, size.x, 1, b);
    }
}

void TListViewer::focusItem(short item)
{
    focused = item;
    const int page = size.y * numCols;
    // An item above the view becomes the top line: in one column directly, in several columns at
    // the start of its column. Example with 10 rows: item 13 gives topItem 10.
    if (item < topItem)
        topItem = numCols == 1 ? item : static_cast<short>(item - item % size.y);
    else if (item >= topItem + page)
        topItem = numCols == 1 ? static_cast<short>(item - size.y + 1)
                               : static_cast<short>(item - item % size.y - size.y * (numCols - 1));
    // A negative item passed straight to focusItem would make topItem negative; it stops at 0.
    topItem = std::max<short>(topItem, 0);
    // The vertical bar's value is the focused item, not the top line.
    if (vScrollBar)
        vScrollBar->setValue(item);
    drawView();
}

void TListViewer::focusItemNum(short item)
{
    if (range <= 0)
        return;
    // Example with range 5: item 9 focuses 4 and item -3 focuses 0.
    focusItem(std::clamp<short>(item, 0, static_cast<short>(range - 1)));
}

TPalette& TListViewer::getPalette() const
{
    static TPalette palette("\x1A\x1A\x1B\x1C\x1D", 5);
    return palette;
}

// The base viewer has no texts, so every item draws blank.
void TListViewer::getText(char* dest, short, short)
{
    *dest = 0;
}

Boolean TListViewer::isSelected(short item)
{
    // By default only the focused item counts as selected.
    return Boolean(item == focused);
}

short TListViewer::itemAt(TPoint local) const
{
    // Inverts draw's column-major layout. Example: 10 rows, columns 21 wide, topItem 0, point (25,
    // 3): column 1, so 3 + 10 = 13. The result can lie outside the range; callers clamp it through
    // focusItemNum.
    return static_cast<short>(local.y + size.y * (local.x / colWidth()) + topItem);
}

void TListViewer::trackMouse(TEvent& event)
{
    // Read before the loop, because mouseEvent overwrites event with the later move and auto
    // events.
    const bool doubleClick = (event.mouse.eventFlags & meDoubleClick) != 0;
    short newItem = itemAt(makeLocal(event.mouse.where));
    // Each move or auto-repeat event refocuses under the pointer. Outside the view only
    // auto-repeat events move the focus, one step past the edge per event.
    do {
        if (newItem != focused)
            focusItemNum(newItem);
        const TPoint mouse = makeLocal(event.mouse.where);
        if (mouseInView(event.mouse.where)) {
            newItem = itemAt(mouse);
        } else if (event.what == evMouseAuto) {
            // Held beyond the list: it scrolls one item at a time.
            if (numCols == 1 && mouse.y < 0)
                newItem = static_cast<short>(focused - 1);
            else if (numCols == 1 && mouse.y >= size.y)
                newItem = static_cast<short>(focused + 1);
            else if (numCols > 1 && mouse.x < 0)
                newItem = static_cast<short>(focused - size.y);
            else if (numCols > 1 && mouse.x >= size.x)
                newItem = static_cast<short>(focused + size.y);
        }
    } while (mouseEvent(event, evMouseMove | evMouseAuto));
    // The last item computed is clamped once more after the button is released.
    focusItemNum(newItem);
    // Only a double click on an item selects it: below the last one the
    // focus was moved to the last item, which nobody clicked.
    if (doubleClick && newItem >= 0 && newItem < range)
        selectItem(focused);
}

void TListViewer::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    switch (event.what) {
    case evMouseDown:
        trackMouse(event);
        clearEvent(event);
        break;
    case evMouseWheel:
        if (event.mouse.wheel & (mwUp | mwDown)) {
            // Each wheel notch moves the focus three items; focusItemNum clamps at the ends.
            focusItemNum(static_cast<short>(focused + ((event.mouse.wheel & mwUp) ? -3 : 3)));
            clearEvent(event);
        }
        break;
    case evKeyDown: {
        short newItem = focused;
        if (event.keyDown.charScan.charCode == ' ') {
            // With an empty list focused is 0 and range 0, so the space bar selects nothing.
            if (focused < range)
                selectItem(focused);
        } else {
            const int page = size.y * numCols;
            switch (ctrlToArrow(event.keyDown.keyCode)) {
            case kbUp: newItem = static_cast<short>(focused - 1); break;
            case kbDown: newItem = static_cast<short>(focused + 1); break;
            case kbRight:
                // Returns without clearing, so in a single column Left and Right stay available to
                // other views.
                if (numCols == 1)
                    return;
                newItem = static_cast<short>(focused + size.y);
                break;
            case kbLeft:
                if (numCols == 1)
                    return;
                newItem = static_cast<short>(focused - size.y);
                break;
            case kbPgDn: newItem = static_cast<short>(focused + page); break;
            case kbPgUp: newItem = static_cast<short>(focused - page); break;
            // Home and End stay within the visible page, while Ctrl-PgUp and Ctrl-PgDn go to the
            // ends of the list. Example: 10 rows, one column, topItem 20: End asks for 29, clamped
            // if the list is shorter.
            case kbHome: newItem = topItem; break;
            case kbEnd: newItem = static_cast<short>(topItem + page - 1); break;
            case kbCtrlPgDn: newItem = static_cast<short>(range - 1); break;
            case kbCtrlPgUp: newItem = 0; break;
            // Other keys are left uncleared for the owner and other views.
            default: return;
            }
        }
        focusItemNum(newItem);
        clearEvent(event);
        break;
    }
    case evBroadcast:
        // Broadcasts are ignored while the viewer can't be selected or when they name no sender.
        if (!(options & ofSelectable) || !event.message.infoPtr)
            break;
        if (event.message.command == cmScrollBarClicked &&
            (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
            focus();
        } else if (event.message.command == cmScrollBarChanged) {
            // Skipped when the bar already shows the focused item, as after focusItem has set its
            // value.
            if (event.message.infoPtr == vScrollBar && vScrollBar->value != focused)
                focusItemNum(static_cast<short>(vScrollBar->value));
            else if (event.message.infoPtr == hScrollBar)
                drawView();
        }
        break;
    }
}

void TListViewer::selectItem(short)
{
    // The item argument is unused; receivers get the viewer as infoPtr and can read focused.
    message(owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::setRange(short aRange)
{
    range = std::max<short>(aRange, 0);
    // Example: range drops from 10 to 4 with focused 7: focused becomes 3, and topItem is then at
    // most 3. Range 0 gives focused 0.
    if (focused >= range)
        focused = static_cast<short>(std::max(range - 1, 0));
    if (topItem > focused)
        topItem = focused;
    if (vScrollBar)
        vScrollBar->setParams(focused, 0, range - 1, vScrollBar->pgStep, vScrollBar->arStep);
    drawView();
}

void TListViewer::showScrollBar(TScrollBar* bar)
{
    if (!bar)
        return;
    // Bars are shown only while the viewer's state includes both sfActive and sfVisible in
    // getState's sense, and hidden otherwise.
    if (getState(sfActive | sfVisible))
        bar->show();
    else
        bar->hide();
}

void TListViewer::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    // Only selection, activation and visibility changes affect the bars and the highlight, so only
    // they redraw.
    if (aState & (sfSelected | sfActive | sfVisible)) {
        showScrollBar(hScrollBar);
        showScrollBar(vScrollBar);
        drawView();
    }
}

// ---- streaming ----

const char* const TListViewer::name = "TListViewer";

TStreamable* TListViewer::build()
{
    return new TListViewer(streamableInit);
}

// Neutral values until read fills them from the stream.
TListViewer::TListViewer(StreamableInit) : TView(streamableInit), hScrollBar(nullptr), vScrollBar(nullptr), numCols(1) {}

TStreamableClass RListViewer(TListViewer::name, TListViewer::build);

void TListViewer::write(opstream& os)
{
    TView::write(os);
    putPeerViewPtr(os, hScrollBar);
    putPeerViewPtr(os, vScrollBar);
    // read takes these four fields back in this same order.
    os << numCols << topItem << focused << range;
}

void* TListViewer::read(ipstream& is)
{
    TView::read(is);
    getPeerViewPtr(is, hScrollBar);
    getPeerViewPtr(is, vScrollBar);
    is >> numCols >> topItem >> focused >> range;
    // Streamed values are forced back into the invariants. Example: focused 12 with range 5
    // becomes 4, and topItem is then brought into 0..4.
    numCols = std::max<short>(numCols, 1);
    range = std::max<short>(range, 0);
    focused = range > 0 ? std::clamp<short>(focused, 0, static_cast<short>(range - 1)) : 0;
    topItem = std::clamp<short>(topItem, 0, focused);
    return this;
}
