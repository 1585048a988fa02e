/*
 * Implements the clusters declared in cluster.h. The constructor copies the TSItem chain into a
 * string collection, and drawBox lays the items out column-wise: item i sits in row i % size.y of
 * column i / size.y, and each column starts after the widest text of the one before it.
 * handleEvent turns mouse and keys into a new sel and calls the virtual hooks movedTo and press,
 * which TRadioButtons and TCheckBoxes fill in to change value. value is the transferred data, and
 * streaming writes it together with sel, enableMask and the item texts.
 */
#include "tv/cluster.h"

#include "tv/group.h"
#include "tv/keys.h"
#include "tv/util.h"

#include <algorithm>
#include <cstring>

// value is a copy made by newStr, which the destructor releases with delete[].
TSItem::TSItem(const char* aValue, TSItem* aNext) : value(newStr(aValue)), next(aNext) {}

TSItem::~TSItem()
{
    delete[] value;
}

// The chain is walked once just to count it, so the collection is created with exactly n slots.
TCluster::TCluster(const TRect& bounds, TSItem* aStrings) : TView(bounds)
{
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    int n = 0;
    for (TSItem* p = aStrings; p; p = p->next)
        ++n;
    // The items keep their order: appended, never sorted in.
    strings = new TStringCollection(n, 0);
    while (aStrings) {
        TSItem* p = aStrings;
        // The text is copied rather than the pointer kept, because deleting the node frees its own
        // value.
        strings->atInsert(strings->getCount(), newStr(p->value));
        aStrings = p->next;
        // Each node is deleted once its text is copied, so the cluster consumes the whole chain
        // and the caller must not touch it again.
        delete p;
    }
    // Column 2 falls inside the brackets of the first item's icon, where the mark is drawn.
    setCursor(2, 0);
    showCursor();
}

TCluster::~TCluster()
{
    TObject::destroy(strings);
}

ushort TCluster::dataSize()
{
    // The data is the single ushort value, for both the radio-button index and the check-box bits.
    return sizeof value;
}

void TCluster::drawBox(const char* icon, char marker)
{
    const ushort cNorm = getColor(0x0301);
    const ushort cSel = getColor(0x0402);
    const ushort cDis = getColor(0x0505);
    const int count = strings->getCount();
    TDrawBuffer b;
    for (int i = 0; i < size.y; ++i) {
        b.moveChar(0, ' ', cNorm, size.x);
        // This runs one column past the last one needed; the cur >= count test skips the extra
        // slots. Example: with 5 items and size.y 2, j goes 0..3, and in row 0 cur 6 is skipped.
        for (int j = 0; j <= (count - 1) / size.y + 1; ++j) {
            const int cur = j * size.y + i;
            if (cur >= count)
                continue;
            const int col = column(cur);
            const char* text = static_cast<const char*>(strings->at(cur));
            // An item whose column starts beyond the view, or whose text would run past
            // maxViewWidth, is left undrawn.
            if (col + cstrlen(text) + 5 >= maxViewWidth || col >= size.x)
                continue;
            ushort color = cNorm;
            if (!buttonState(cur))
                color = cDis;
            else if (cur == sel && (state & sfFocused))
                color = cSel;
            // The rest of the row is painted in the item's colour first, so the icon and text sit
            // on that colour.
            b.moveChar(col, ' ', color, size.x - col);
            b.moveCStr(col, icon, color);
            // The mark goes at col + 2, the middle of the five-character icon, and the text starts
            // at col + 5.
            if (mark(cur))
                b.putChar(col + 2, marker);
            b.moveCStr(col + 5, text, color);
            if (showMarkers && (state & sfFocused) && cur == sel) {
                b.putChar(col, specialChars[0]);
                // The closing marker sits one cell before the start of the next column.
                b.putChar(column(cur + size.y) - 1, specialChars[1]);
            }
        }
        writeBuf(0, i, size.x, 1, b);
    }
    // The cursor is placed on the mark of the selected item.
    setCursor(column(sel) + 2, row(sel));
}

void TCluster::getData(void* rec)
{
    std::memcpy(rec, &value, sizeof value);
}

ushort TCluster::getHelpCtx()
{
    // Each item gets its own context, the base plus sel, while hcNoContext is kept unchanged.
    return helpCtx == hcNoContext ? hcNoContext : static_cast<ushort>(helpCtx + sel);
}

TPalette& TCluster::getPalette() const
{
    static TPalette palette("\x10\x11\x12\x12\x1F", 5);
    return palette;
}

void TCluster::moveSel(int i, int s)
{
    // i is the number of steps handleEvent's move took; more than count means no choosable item
    // was found, so sel stays put.
    if (i <= strings->getCount()) {
        sel = s;
        movedTo(sel);
        drawView();
    }
}

void TCluster::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    // A view that can't be selected ignores every event after the base handling.
    if (!(options & ofSelectable))
        return;
    const int count = strings->getCount();
    if (event.what == evMouseDown) {
        const int i = findSel(makeLocal(event.mouse.where));
        // Clicking an item that can't be chosen redraws but keeps the old sel.
        if (i != -1 && buttonState(i))
            sel = i;
        drawView();
        // The item is pressed when the button is let go over it.
        while (mouseEvent(event, evMouseMove)) {
        }
        // Releasing over a different item, or outside the items (findSel gives -1), presses
        // nothing.
        if (event.what == evMouseUp && findSel(makeLocal(event.mouse.where)) == sel && buttonState(sel)) {
            press(sel);
            drawView();
        }
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown || count == 0)
        return;

    const bool focused = (state & sfFocused) != 0;
    // Steps from sel to the next item that can be chosen, wrapping.
    auto move = [&](auto next) {
        int s = sel;
        int i = 0;
        do {
            ++i;
            s = next(s);
        } while (!(buttonState(s) || i > count));
        moveSel(i, s);
        clearEvent(event);
    };
    const int rows = size.y;
    switch (ctrlToArrow(event.keyDown.keyCode)) {
    case kbUp:
        if (focused)
            move([&](int s) { return s > 0 ? s - 1 : count - 1; });
        return;
    case kbDown:
        if (focused)
            move([&](int s) { return s + 1 < count ? s + 1 : 0; });
        return;
    case kbRight:
        // The same row of the next column, or the next row of the first.
        if (focused)
            move([&](int s) {
                s += rows;
                if (s >= count) {
                    // Example with rows 3 and count 7: from item 4, s becomes 7, then (7 + 1) % 3
                    // = 2, the next row of the first column.
                    s = (s + 1) % rows;
                    if (s >= count)
                        s = 0;
                }
                return s;
            });
        return;
    case kbLeft:
        if (focused)
            move([&](int s) {
                if (s <= 0)
                    return count - 1;
                s -= rows;
                if (s < 0) {
                    // Example with rows 3 and count 7: from item 2, s is -1, giving 9 - 1 - 1 = 7;
                    // that is past the end, so it becomes 6.
                    s = ((count + rows - 1) / rows) * rows + s - 1;
                    if (s >= count)
                        s = count - 1;
                }
                return s;
            });
        return;
    default:
        break;
    }

    for (int i = 0; i < count; ++i) {
        const char c = hotKey(static_cast<const char*>(strings->at(i)));
        if (c == 0)
            continue;
        // Alt plus the hot key always matches; the bare letter matches only when focused or while
        // the owner is post-processing.
        if (getAltCode(c) == event.keyDown.keyCode ||
            ((owner->phase == TGroup::phPostProcess || focused) &&
             upCase(static_cast<char>(event.keyDown.charScan.charCode)) == c)) {
            // A matched item that can't be chosen ends the search but leaves the event unhandled.
            if (buttonState(i)) {
                // The event is consumed even when focus() refuses, but then nothing is pressed.
                if (focus()) {
                    sel = i;
                    movedTo(sel);
                    press(sel);
                    drawView();
                }
                clearEvent(event);
            }
            return;
        }
    }
    // Space presses the item under the selection.
    if (event.keyDown.charScan.charCode == ' ' && focused) {
        press(sel);
        drawView();
        clearEvent(event);
    }
}

// The base cluster marks nothing and its movedTo and press do nothing; the subclasses define them.
Boolean TCluster::mark(int)
{
    return False;
}

void TCluster::movedTo(int) {}

void TCluster::press(int) {}

void TCluster::setData(void* rec)
{
    // Copies the bytes of value from rec and redraws, with no check on what they hold.
    std::memcpy(&value, rec, sizeof value);
    drawView();
}

void TCluster::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    // Focus and selection change the colours, markers and cursor, so those changes trigger a
    // redraw.
    if (aState & (sfSelected | sfFocused))
        drawView();
}

Boolean TCluster::buttonState(int item)
{
    if (item < 0)
        return False;
    // Negative items, such as findSel's -1, can't be chosen; items from 16 on have no mask bit.
    return item >= 16 || (enableMask & (1u << item)) != 0;
}

void TCluster::setButtonState(ushort aMask, Boolean enable)
{
    // Bit i of aMask stands for item i.
    if (enable)
        enableMask |= aMask;
    else
        enableMask &= static_cast<ushort>(~aMask);
    drawView();
}

int TCluster::column(int item)
{
    if (item < size.y)
        return 0;
    // Example with size.y 2 and text lengths 3, 5, 2: item 2 starts at 0 + 5 + 6 = 11. The 6
    // covers the icon and a gap.
    int width = 0;
    int col = -6;
    int l = 0;
    for (int i = 0; i <= item; ++i) {
        if (i % size.y == 0) {
            col += width + 6;
            width = 0;
        }
        // Past the last item, l keeps the last length, so this also gives the start of a column
        // just after the items, as used by drawBox and findSel.
        if (i < strings->getCount())
            l = cstrlen(static_cast<const char*>(strings->at(i)));
        width = std::max(width, l);
    }
    return col;
}

int TCluster::findSel(TPoint p)
{
    if (!getExtent().contains(p))
        return -1;
    int i = 0;
    // Moves right one column at a time while p.x lies at or past the next column's start.
    while (p.x >= column(i + size.y))
        i += size.y;
    const int s = i + p.y;
    return s < strings->getCount() ? s : -1;
}

int TCluster::row(int item)
{
    return item % size.y;
}

void TRadioButtons::draw()
{
    drawBox(" ( ) ", '\x07');
}

Boolean TRadioButtons::mark(int item)
{
    // A radio item is marked only when its index equals value.
    return Boolean(item == value);
}

void TRadioButtons::movedTo(int item)
{
    // Moving the selection also chooses that item, so arrow keys change value.
    value = static_cast<ushort>(item);
}

void TRadioButtons::press(int item)
{
    value = static_cast<ushort>(item);
}

void TRadioButtons::setData(void* rec)
{
    TCluster::setData(rec);
    // sel follows the restored value, so focus lands on the chosen item.
    sel = value;
}

void TCheckBoxes::draw()
{
    drawBox(" [ ] ", 'X');
}

Boolean TCheckBoxes::mark(int item)
{
    // Items from 16 on have no bit, so they are never checked and pressing them does nothing.
    return Boolean(item < 16 && (value & (1u << item)) != 0);
}

void TCheckBoxes::press(int item)
{
    if (item < 16)
        value ^= static_cast<ushort>(1u << item);
}

// ---- streaming ----

const char* const TCluster::name = "TCluster";

TStreamable* TCluster::build()
{
    // The streaming registry makes an empty object with this, and read then fills it in.
    return new TCluster(streamableInit);
}

// strings stays null until read builds it.
TCluster::TCluster(StreamableInit) : TView(streamableInit), strings(nullptr) {}

TStreamableClass RCluster(TCluster::name, TCluster::build);

void TCluster::write(opstream& os)
{
    TView::write(os);
    // The order value, sel (as a short), enableMask, count and then the texts is the order read
    // expects.
    os << value << static_cast<short>(sel) << enableMask;
    // A cluster with no collection writes zero items.
    const ccIndex count = strings ? strings->getCount() : 0;
    os << static_cast<ushort>(count);
    for (ccIndex i = 0; i < count; ++i)
        writeText(os, static_cast<const char*>(strings->at(i)));
}

void* TCluster::read(ipstream& is)
{
    TView::read(is);
    short s = 0;
    is >> value >> s >> enableMask;
    sel = s;
    const ushort count = is.readWord();
    TObject::destroy(strings);
    strings = new TStringCollection(count, 0);
    // Stops early when the stream fails, so the cluster may hold fewer items than count.
    for (ushort i = 0; i < count && !is.fail(); ++i) {
        char* text = readText(is);
        // A missing text is stored as an empty string, so every slot holds a string.
        strings->atInsert(strings->getCount(), text ? text : newStr(""));
    }
    // A sel outside the items read is reset to 0, which is also the value used when no item was
    // read.
    if (sel < 0 || sel >= std::max<int>(strings->getCount(), 1))
        sel = 0;
    return this;
}

// ---- streaming ----

const char* const TRadioButtons::name = "TRadioButtons";

TStreamable* TRadioButtons::build()
{
    // Builds an empty TRadioButtons for the registry; read fills it in.
    return new TRadioButtons(streamableInit);
}

TRadioButtons::TRadioButtons(StreamableInit) : TCluster(streamableInit) {}

TStreamableClass RRadioButtons(TRadioButtons::name, TRadioButtons::build);

// ---- streaming ----

const char* const TCheckBoxes::name = "TCheckBoxes";

TStreamable* TCheckBoxes::build()
{
    // Builds an empty TCheckBoxes for the registry; read fills it in.
    return new TCheckBoxes(streamableInit);
}

TCheckBoxes::TCheckBoxes(StreamableInit) : TCluster(streamableInit) {}

TStreamableClass RCheckBoxes(TCheckBoxes::name, TCheckBoxes::build);
