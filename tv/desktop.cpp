/*
 * Builds the desktop as a group whose first view is a patterned background, and turns cmNext and
 * cmPrev into cycling through its windows.
 */
#include "tv/desktop.h"

#include "tv/commands.h"

const char TDeskTop::defaultBkgrnd = '\xB0';

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern)
{
    // Grows with its right and bottom edges, so it keeps covering the desktop when the desktop is
    // resized.
    growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw()
{
    TDrawBuffer b;
    b.moveChar(0, pattern, getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

TPalette& TBackground::getPalette() const
{
    static TPalette palette("\x01", 1);
    return palette;
}

TDeskInit::TDeskInit() : createBackground(&TDeskTop::initBackground) {}

TDeskInit::TDeskInit(TBackground* (*cBackground)(TRect)) : createBackground(cBackground) {}

// TDeskInit is a virtual base, so this initializer applies only when TDeskTop is the most derived
// class. A maker that returns null leaves the desktop without a background.
TDeskTop::TDeskTop(const TRect& bounds) : TDeskInit(&TDeskTop::initBackground), TGroup(bounds)
{
    growMode = gfGrowHiX | gfGrowHiY;
    if (createBackground && (background = createBackground(getExtent())) != nullptr)
        insert(background);
}

void TDeskTop::shutDown()
{
    // Cleared first, so the pointer names no view once the group's views are shut down.
    background = nullptr;
    TGroup::shutDown();
}

TBackground* TDeskTop::initBackground(TRect r)
{
    return new TBackground(r, defaultBkgrnd);
}

void TDeskTop::handleEvent(TEvent& event)
{
    TGroup::handleEvent(event);
    if (event.what != evCommand)
        return;
    switch (event.message.command) {
    case cmNext:
        if (valid(cmReleasedFocus))
            selectNext(False);
        break;
    case cmPrev:
        // Sends the current window behind every view but the background, which brings the next
        // window forward.
        if (valid(cmReleasedFocus) && current)
            current->putInFrontOf(background);
        break;
    default:
        return;
    }
    clearEvent(event);
}
