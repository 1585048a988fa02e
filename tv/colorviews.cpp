/*
 * Implements the colour dialog's views, which never call one another but pass broadcasts through
 * their owner. Focusing a group in TColorGroupList broadcasts the group itself. TColorItemList
 * then swaps in that group's items and refocuses the item the group remembers, which sends
 * cmSaveColorIndex back to the group list and cmNewColorIndex with the palette entry.
 * TColorDisplay, given that entry's byte, broadcasts it so both TColorSelectors show its colours,
 * and it edits the byte in place as they report changes. Groups and items are found by walking
 * their chains by position on each lookup.
 */
#include "tv/colorviews.h"

#include "tv/group.h"
#include "tv/keys.h"
#include "tv/scrollbar.h"
#include "tv/util.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs a small number into a broadcast's infoPtr; infoNumber reads it back.
void* asInfo(unsigned n)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(n));
}

// Counts the nodes of a next-linked chain; a null chain counts zero.
template <class T> int chainLength(const T* p)
{
    int n = 0;
    for (; p; p = p->next)
        ++n;
    return n;
}

// Node n of a chain counted from 0, or null when n is negative or past the end: with 3 nodes and n
// 3 the walk ends on null.
template <class T> T* chainAt(T* p, int n)
{
    for (; p && n > 0; --n)
        p = p->next;
    return n == 0 ? p : nullptr;
}

// Fills a list viewer's text slot. dest must hold maxLen + 1 bytes, since up to maxLen are copied
// and the terminator goes at dest[maxLen]. A null name or a non-positive maxLen leaves an empty
// string.
void copyName(char* dest, const char* name, short maxLen)
{
    *dest = 0;
    if (!name || maxLen <= 0)
        return;
    std::strncpy(dest, name, static_cast<size_t>(maxLen));
    dest[maxLen] = 0;
}

} // namespace

// ---- TColorSelector ----

const char TColorSelector::icon = '\xDB';
const char TColorSelector::mark = '\x08';

TColorSelector::TColorSelector(const TRect& bounds, ColorSel aSelType) : TView(bounds), selType(aSelType)
{
    options |= ofSelectable | ofFirstClick | ofFramed;
    // Broadcasts are enabled so cmColorSet from the display reaches the selector.
    eventMask |= evBroadcast;
    // On a terminal the label's highlight alone is easily missed: the
    // cursor shows which selector the arrows move, and where.
    showCursor();
}

// Each row holds four colours at three cells apiece, so colour c sits in row c / 4 from column (c
// % 4) * 3. Rows past the last colour stay filled in 0x70. The cursor goes to the middle cell of
// the chosen block: colour 6 puts it at column 7, row 1.
void TColorSelector::draw()
{
    for (int y = 0; y < size.y; ++y) {
        TDrawBuffer b;
        b.moveChar(0, ' ', 0x70, size.x);
        for (int x = 0; x < 4; ++x) {
            const int c = y * 4 + x;
            if (c >= colorCount())
                break;
            // The blocks show the colours themselves, not palette entries.
            b.moveChar(x * 3, icon, static_cast<ushort>(c), 3);
            if (c == color) {
                b.putChar(x * 3 + 1, mark);
                if (c == 0)
                    b.putAttribute(x * 3 + 1, 0x70);
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
    setCursor((color % 4) * 3 + 1, color / 4);
}

void TColorSelector::colorChanged()
{
    message(owner, evBroadcast, selType == csForeground ? cmColorForegroundChanged : cmColorBackgroundChanged,
            asInfo(color));
}

void TColorSelector::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    const int n = colorCount();
    switch (event.what) {
    // Tracks a drag. The cell under the mouse picks row * 4 + block, with the block capped at 3
    // and the result capped at the last colour. Column 10 of row 1 gives 7, and row 2 of the
    // eight-colour selector gives 7 as well. Leaving the view goes back to the colour held before
    // the press. Each change is broadcast at once, so the display follows the drag.
    case evMouseDown: {
        const uchar oldColor = color;
        do {
            if (mouseInView(event.mouse.where)) {
                const TPoint m = makeLocal(event.mouse.where);
                color = static_cast<uchar>(std::clamp(m.y * 4 + std::min(m.x / 3, 3), 0, n - 1));
            } else {
                color = oldColor;
            }
            colorChanged();
            drawView();
        } while (mouseEvent(event, evMouseMove));
        clearEvent(event);
        break;
    }
    // Arrows wrap over all colours rather than per row. With 16 colours, Left from 0 gives 15, Up
    // from 1 gives 13 and Down from 14 gives 2. Any other key returns with the event left for
    // other views.
    case evKeyDown: {
        int c = color;
        switch (ctrlToArrow(event.keyDown.keyCode)) {
        case kbLeft: c = (c + n - 1) % n; break;
        case kbRight: c = (c + 1) % n; break;
        case kbUp: c = (c + n - 4) % n; break;
        case kbDown: c = (c + 4) % n; break;
        default: return;
        }
        color = static_cast<uchar>(c);
        colorChanged();
        drawView();
        clearEvent(event);
        break;
    }
    case evBroadcast:
        // Takes only its own part of the attribute the display broadcast: for 0x1E the background
        // selector shows 1 and the foreground one 14. Nothing is broadcast back from here.
        if (event.message.command == cmColorSet) {
            const unsigned attr = infoNumber(event);
            color = static_cast<uchar>(selType == csBackground ? (attr >> 4) & 0x07 : attr & 0x0F);
            drawView();
        }
        break;
    }
}

// ---- TColorDisplay ----

TColorDisplay::TColorDisplay(const TRect& bounds, const char* aText) : TView(bounds), text(newStr(aText))
{
    eventMask |= evBroadcast;
}

TColorDisplay::~TColorDisplay()
{
    delete[] text;
}

void TColorDisplay::draw()
{
    // With no entry to point at, the sample shows in errorAttr. The text repeats every len cells
    // across the width, and writeLine uses the one buffer for every row.
    const ushort c = color ? *color : errorAttr;
    const int len = text ? static_cast<int>(std::strlen(text)) : 0;
    TDrawBuffer b;
    b.moveChar(0, ' ', c, size.x);
    for (int x = 0; len > 0 && x < size.x; x += len)
        b.moveStr(x, text, c);
    writeLine(0, 0, size.x, size.y, b);
}

void TColorDisplay::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    // Colour reports are ignored while no entry is set, so moving a selector then edits nothing.
    if (event.what != evBroadcast || !color)
        return;
    const unsigned n = infoNumber(event);
    switch (event.message.command) {
    case cmColorBackgroundChanged:
        *color = static_cast<uchar>((*color & 0x0F) | ((n << 4) & 0x70));
        break;
    case cmColorForegroundChanged:
        *color = static_cast<uchar>((*color & 0xF0) | (n & 0x0F));
        break;
    default:
        return;
    }
    drawView();
}

void TColorDisplay::setColor(uchar* aColor)
{
    color = aColor;
    // Broadcasting the entry's byte moves both selectors to its colours. With null nothing is
    // sent, so the selectors keep their last colours while the sample shows errorAttr.
    if (color)
        message(owner, evBroadcast, cmColorSet, asInfo(*color));
    drawView();
}

// ---- TColorGroupList ----

TColorGroupList::TColorGroupList(const TRect& bounds, TScrollBar* aScrollBar, TColorGroup* aGroups)
    : TListViewer(bounds, 1, nullptr, aScrollBar), groups(aGroups)
{
    // The groups are counted once here; the range is not updated afterwards.
    setRange(static_cast<short>(chainLength(groups)));
}

TColorGroupList::~TColorGroupList()
{
    // Each group is unlinked before it is deleted. A group's destructor frees only its own items,
    // so every group needs its own delete.
    while (TColorGroup* g = groups) {
        groups = g->next;
        delete g;
    }
}

TColorGroup* TColorGroupList::group(int n)
{
    return chainAt(groups, n);
}

void TColorGroupList::focusItem(short item)
{
    // The base call runs first so that focused already names the new group. The item list reacts
    // to cmNewColorItem by sending cmSaveColorIndex back, and the remembered index then lands in
    // the new group rather than the old one.
    TListViewer::focusItem(item);
    if (TColorGroup* g = group(item))
        message(owner, evBroadcast, cmNewColorItem, g);
}

void TColorGroupList::getText(char* dest, short item, short maxLen)
{
    const TColorGroup* g = group(item);
    copyName(dest, g ? g->name : nullptr, maxLen);
}

void TColorGroupList::handleEvent(TEvent& event)
{
    TListViewer::handleEvent(event);
    // The item list sends this on every focus change, so the focused group's index always follows
    // the item last focused.
    if (event.what == evBroadcast && event.message.command == cmSaveColorIndex)
        setGroupIndex(static_cast<uchar>(focused), static_cast<uchar>(infoNumber(event)));
}

void TColorGroupList::setGroupIndex(uchar groupNum, uchar itemNum)
{
    if (TColorGroup* g = group(groupNum))
        g->index = itemNum;
}

uchar TColorGroupList::getGroupIndex(uchar groupNum)
{
    const TColorGroup* g = group(groupNum);
    // A group number out of range reads as 0.
    return g ? g->index : 0;
}

uchar TColorGroupList::getNumGroups()
{
    return static_cast<uchar>(chainLength(groups));
}

// ---- TColorItemList ----

TColorItemList::TColorItemList(const TRect& bounds, TScrollBar* aScrollBar, TColorItem* aItems)
    : TListViewer(bounds, 1, nullptr, aScrollBar), items(aItems)
{
    eventMask |= evBroadcast;
    // The first item chain may be null, which gives an empty list until a group is chosen.
    setRange(static_cast<short>(chainLength(items)));
}

TColorItem* TColorItemList::item(int n)
{
    return chainAt(items, n);
}

void TColorItemList::focusItem(short item)
{
    TListViewer::focusItem(item);
    // cmSaveColorIndex goes out for any position, even past the end. cmNewColorIndex follows only
    // when the item exists, and it carries the item's palette entry rather than its position.
    message(owner, evBroadcast, cmSaveColorIndex, asInfo(static_cast<unsigned>(item)));
    if (const TColorItem* i = this->item(item))
        message(owner, evBroadcast, cmNewColorIndex, asInfo(i->index));
}

void TColorItemList::getText(char* dest, short item, short maxLen)
{
    const TColorItem* i = this->item(item);
    copyName(dest, i ? i->name : nullptr, maxLen);
}

void TColorItemList::handleEvent(TEvent& event)
{
    TListViewer::handleEvent(event);
    if (event.what != evBroadcast || event.message.command != cmNewColorItem)
        return;
    // cmNewColorItem must carry a non-null group, since it is read straight away.
    const auto* g = static_cast<const TColorGroup*>(event.message.infoPtr);
    items = g->items;
    setRange(static_cast<short>(chainLength(items)));
    // The remembered index is capped at the last item: 5 in a group of three focuses 2. An empty
    // group focuses 0, which finds no item and so sends no cmNewColorIndex.
    focusItem(std::min<short>(g->index, static_cast<short>(std::max(range - 1, 0))));
    drawView();
}
