/*
 * Two small views cache their text. update refreshes the cache and calls drawView only when it
 * changed, and draw just paints the cache through drawText.
 */
#include "app/indicators.h"

#include "platform/heap.h"
#include "support/timeofday.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// One line of blanks with text from column 0, in colour 2.
void drawText(TView& view, const char* text)
{
    const ushort color = view.getColor(2);
    TDrawBuffer b;
    // Blanking the full width first wipes any longer text left from the previous draw.
    b.moveChar(0, ' ', color, view.size.x);
    b.moveStr(0, text, color);
    view.writeLine(0, 0, view.size.x, 1, b);
}

} // namespace

TClockIndicator::TClockIndicator(const TRect& bounds) : TView(bounds)
{
    std::strcpy(lastTime, "        ");
    std::strcpy(curTime, "        ");
}

void TClockIndicator::draw()
{
    drawText(*this, curTime);
}

void TClockIndicator::update()
{
    FormattedTime now;
    now.setFormat(tf24Seconds);
    // snprintf bounds the copy to eight characters and the NUL whatever the formatted time's
    // length.
    std::snprintf(curTime, sizeof curTime, "%s", now.text().c_str());
    if (std::strcmp(curTime, lastTime) == 0)
        return;
    drawView();
    // lastTime is set after drawing, so the next comparison is against what is on screen.
    std::strcpy(lastTime, curTime);
}

TMemoryIndicator::TMemoryIndicator(const TRect& bounds) : TView(bounds), oldTotal(0)
{
    // Measuring here also fills text, so a draw before the first update already shows a figure.
    newTotal = freeHeapBytes();
}

void TMemoryIndicator::draw()
{
    drawText(*this, text);
}

void TMemoryIndicator::update()
{
    newTotal = freeHeapBytes();
    if (newTotal == oldTotal)
        return;
    oldTotal = newTotal;
    drawView();
}

int64_t TMemoryIndicator::freeHeapBytes()
{
    const int64_t total = platform::freeHeapBytes();
    std::snprintf(text, sizeof text, "%12" PRId64, total);
    return total;
}
