/*
 * Draws a one-line line:column display and redraws it only when the position, the modified flag or
 * the dragging state changes.
 */
#include "tv/indicator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The classic names: dragFrame is the one shown while not dragging.
const char TIndicator::dragFrame = '\xCD';
const char TIndicator::normalFrame = '\xC4';
const char TIndicator::modifiedMark = '\x0F';

TIndicator::TIndicator(const TRect& bounds) : TView(bounds)
{
    // Moves with the bottom edge of its owner when the owner is resized.
    growMode = gfGrowLoY | gfGrowHiY;
}

void TIndicator::draw()
{
    const bool dragging = (state & sfDragging) != 0;
    const ushort color = dragging ? getColor(2) : getColor(1);
    TDrawBuffer b;
    b.moveChar(0, dragging ? normalFrame : dragFrame, color, size.x);
    if (modified)
        b.putChar(0, modifiedMark);
    char s[32];
    // For example, location (4, 11) gives " 12:5 " with the colon at index 3, so the text starts
    // at column 5.
    std::snprintf(s, sizeof s, " %d:%d ", location.y + 1, location.x + 1);
    // The colon stays in column 8 while the numbers grow.
    const int colon = static_cast<int>(std::strchr(s, ':') - s);
    b.moveStr(std::max(8 - colon, 0), s, color);
    writeLine(0, 0, size.x, 1, b);
}

TPalette& TIndicator::getPalette() const
{
    static TPalette palette("\x02\x03", 2);
    return palette;
}

void TIndicator::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    // Only a change of sfDragging alone changes the frame characters, so only that triggers a
    // redraw.
    if (aState == sfDragging)
        drawView();
}

void TIndicator::setValue(const TPoint& aLocation, Boolean aModified)
{
    // An unchanged value skips the redraw.
    if (location == aLocation && modified == aModified)
        return;
    location = aLocation;
    modified = aModified;
    drawView();
}

// ---- streaming ----

const char* const TIndicator::name = "TIndicator";

TStreamable* TIndicator::build()
{
    return new TIndicator(streamableInit);
}

TIndicator::TIndicator(StreamableInit) : TView(streamableInit) {}

TStreamableClass RIndicator(TIndicator::name, TIndicator::build);
