/*
 * Draws a scroll bar and turns mouse, wheel and key input into new values. Every change goes
 * through setParams, which clamps the value, redraws and calls scrollDraw to broadcast to the
 * owner. getPos maps the value onto a cell of the bar, and getPartCode maps a mouse cell back onto
 * a part, which scrollStep turns into a signed step. write and read stream the five numbers and
 * the characters.
 */
#include "tv/scrollbar.h"

#include "tv/commands.h"
#include "tv/group.h"
#include "tv/keys.h"
#include "tv/util.h"

#include <algorithm>
#include <cstring>

namespace {
const char vChars[5] = {'\x1E', '\x1F', '\xB1', '\xFE', '\xB2'};
const char hChars[5] = {'\x11', '\x10', '\xB1', '\xFE', '\xB2'};
} // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds)
{
    eventMask |= evMouseWheel;
    // A bar one cell wide is vertical; the width alone picks its grow mode and its characters.
    if (size.x == 1) {
        growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
        std::memcpy(chars, vChars, sizeof chars);
    } else {
        growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        std::memcpy(chars, hChars, sizeof chars);
    }
}

void TScrollBar::draw()
{
    drawPos(getPos());
}

void TScrollBar::drawPos(int pos)
{
    TDrawBuffer b;
    // s is the index of the last cell: the arrows take cells 0 and s, and the page area fills
    // cells 1 to s - 1.
    const int s = getSize() - 1;
    b.moveChar(0, chars[0], getColor(2), 1);
    if (maxVal == minVal) {
        b.moveChar(1, chars[4], getColor(1), s - 1);
    } else {
        b.moveChar(1, chars[2], getColor(1), s - 1);
        b.moveChar(pos, chars[3], getColor(3), 1);
    }
    b.moveChar(s, chars[1], getColor(2), 1);
    // A vertical bar takes one cell of the buffer per row.
    writeBuf(0, 0, size.x, size.y, b);
}

int TScrollBar::getPos()
{
    const int r = maxVal - minVal;
    if (r == 0)
        return 1;
    // Maps value linearly onto cells 1 to getSize() - 2, rounding to nearest: range 0..100, value
    // 50, size 10 gives (50 * 7 + 50) / 100 + 1 = 5. An empty range puts the indicator on cell 1.
    return static_cast<int>((static_cast<long>(value - minVal) * (getSize() - 3) + (r >> 1)) / r) + 1;
}

int TScrollBar::getSize()
{
    // At least 3, so there are always two arrows and one cell between them.
    return std::max(3, size.x == 1 ? size.y : size.x);
}

TPalette& TScrollBar::getPalette() const
{
    static TPalette palette("\x04\x05\x05", 3);
    return palette;
}

int TScrollBar::getPartCode(TPoint mouse, int pos, int s)
{
    TRect extent = getExtent();
    // Grown by one cell, so a press just beside the bar still counts; anything farther gives -1.
    extent.grow(1, 1);
    if (!extent.contains(mouse))
        return -1;
    const int mark = size.x == 1 ? mouse.y : mouse.x;
    if (mark == pos)
        return sbIndicator;
    int part;
    if (mark < 1)
        part = sbLeftArrow;
    else if (mark < pos)
        part = sbPageLeft;
    else if (mark < s)
        part = sbPageRight;
    else
        part = sbRightArrow;
    // Horizontal parts are 0 to 3; a vertical bar adds 4 to give sbUpArrow to sbPageDown.
    return size.x == 1 ? part + 4 : part;
}

void TScrollBar::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    switch (event.what) {
    case evMouseDown: {
        message(owner, evBroadcast, cmScrollBarClicked, this);
        TPoint mouse = makeLocal(event.mouse.where);
        int p = getPos();
        int s = getSize() - 1;
        const int clickPart = getPartCode(mouse, p, s);
        if (clickPart != sbIndicator) {
            // Arrows and page areas repeat while the button is held.
            do {
                mouse = makeLocal(event.mouse.where);
                // Steps only while the mouse is still over the part first pressed, using the
                // indicator position after each step.
                if (getPartCode(mouse, getPos(), s) == clickPart)
                    setValue(value + scrollStep(clickPart));
            } while (mouseEvent(event, evMouseAuto));
        } else {
            TRect extent = getExtent();
            extent.grow(1, 1);
            bool tracking = false;
            do {
                mouse = makeLocal(event.mouse.where);
                tracking = extent.contains(mouse);
                int i = getPos();
                if (tracking)
                    i = std::clamp(size.x == 1 ? mouse.y : mouse.x, 1, std::max(1, s - 1));
                if (i != p) {
                    drawPos(i);
                    p = i;
                }
            } while (mouseEvent(event, evMouseMove));
            // s becomes getSize() - 3, the span getPos uses, and the cell is mapped back with
            // rounding: size 10, range 0..100, cell 5 gives (4 * 100 + 3) / 7 = 57. A release
            // outside the grown extent, or a bar without space for this span, leaves the value
            // unchanged.
            if (tracking && s > 2) {
                s -= 2;
                setValue(static_cast<int>(((static_cast<long>(p - 1) * (maxVal - minVal) + (s >> 1)) / s) + minVal));
            }
        }
        clearEvent(event);
        break;
    }
    case evMouseWheel:
        if (size.x == 1 && (event.mouse.wheel & (mwUp | mwDown))) {
            // Only a vertical bar takes the wheel: three arrow steps per event, up lowering the
            // value.
            setValue(value + ((event.mouse.wheel & mwUp) ? -3 : 3) * arStep);
            clearEvent(event);
        }
        break;
    case evKeyDown: {
        if (!(state & sfVisible))
            break;
        int clickPart = sbIndicator;
        int i = value;
        const ushort key = ctrlToArrow(event.keyDown.keyCode);
        // A bar one row high takes the horizontal keys; other keys return with the event still
        // unhandled.
        if (size.y == 1) {
            switch (key) {
            case kbLeft: clickPart = sbLeftArrow; break;
            case kbRight: clickPart = sbRightArrow; break;
            case kbCtrlLeft: clickPart = sbPageLeft; break;
            case kbCtrlRight: clickPart = sbPageRight; break;
            case kbHome: i = minVal; break;
            case kbEnd: i = maxVal; break;
            default: return;
            }
        } else {
            switch (key) {
            case kbUp: clickPart = sbUpArrow; break;
            case kbDown: clickPart = sbDownArrow; break;
            case kbPgUp: clickPart = sbPageUp; break;
            case kbPgDn: clickPart = sbPageDown; break;
            case kbCtrlPgUp: i = minVal; break;
            case kbCtrlPgDn: i = maxVal; break;
            default: return;
            }
        }
        clearEvent(event);
        // Home, End and their vertical counterparts set i directly; every other key steps from the
        // current value.
        if (clickPart != sbIndicator)
            i = value + scrollStep(clickPart);
        setValue(i);
        break;
    }
    }
}

void TScrollBar::scrollDraw()
{
    message(owner, evBroadcast, cmScrollBarChanged, this);
}

int TScrollBar::scrollStep(int part)
{
    // Bit 1 of the part chooses page or arrow step, bit 0 the direction: sbPageDown (7) gives
    // +pgStep, sbUpArrow (4) gives -arStep.
    const int step = (part & 2) ? pgStep : arStep;
    return (part & 1) ? step : -step;
}

void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep)
{
    // A maximum below the minimum is raised to it before the value is clamped into the range.
    aMax = std::max(aMax, aMin);
    aValue = std::clamp(aValue, aMin, aMax);
    const int sValue = value;
    if (sValue != aValue || minVal != aMin || maxVal != aMax) {
        value = aValue;
        minVal = aMin;
        maxVal = aMax;
        drawView();
        // The owner is told only when the value moved; a change of range alone just redraws.
        if (sValue != aValue)
            scrollDraw();
    }
    pgStep = aPgStep;
    arStep = aArStep;
}

void TScrollBar::setRange(int aMin, int aMax)
{
    setParams(value, aMin, aMax, pgStep, arStep);
}

void TScrollBar::setStep(int aPgStep, int aArStep)
{
    setParams(value, minVal, maxVal, aPgStep, aArStep);
}

void TScrollBar::setValue(int aValue)
{
    setParams(aValue, minVal, maxVal, pgStep, arStep);
}

// ---- streaming ----

const char* const TScrollBar::name = "TScrollBar";

TStreamable* TScrollBar::build()
{
    return new TScrollBar(streamableInit);
}

TScrollBar::TScrollBar(StreamableInit) : TView(streamableInit) {}

TStreamableClass RScrollBar(TScrollBar::name, TScrollBar::build);

void TScrollBar::write(opstream& os)
{
    TView::write(os);
    // Each of the five numbers is written as 32 bits, in the order read takes them back.
    for (int v : {value, minVal, maxVal, pgStep, arStep})
        os << static_cast<int32_t>(v);
    os.writeBytes(chars, sizeof chars);
}

void* TScrollBar::read(ipstream& is)
{
    TView::read(is);
    int32_t v[5];
    for (int32_t& x : v)
        is >> x;
    is.readBytes(chars, sizeof chars);
    // The stored values are checked as setParams would: the maximum is raised to at least the
    // minimum and the value clamped.
    minVal = v[1];
    maxVal = std::max(v[1], v[2]);
    value = std::clamp(v[0], minVal, maxVal);
    pgStep = v[3];
    arStep = v[4];
    return this;
}
