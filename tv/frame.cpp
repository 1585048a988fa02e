/*
 * Draws a window's border and turns mouse presses on it into window actions. draw picks colours
 * and a single or double line set from the dragging and active states, then lays the title, the
 * window number and, while active, the close, zoom and resize icons over the top and bottom rows.
 * handleEvent maps a top-row press to closing, zooming or moving and a bottom-right press to
 * resizing, each gated by the owning window's flags; setState redraws when those states change.
 */
#include "tv/frame.h"

#include "tv/commands.h"
#include "tv/window.h"

#include <algorithm>
#include <cstring>

namespace {
// Left, fill and right characters of a top, middle and bottom line:
// single lines for a passive frame, double lines for the active one.
const char frameChars[] =
    "\xDA\xC4\xBF" "\xB3 \xB3" "\xC0\xC4\xD9"
    "\xC9\xCD\xBB" "\xBA \xBA" "\xC8\xCD\xBC";
const char closeIcon[] = "[~\xFE~]";
const char zoomIcon[] = "[~\x18~]";
const char unZoomIcon[] = "[~\x12~]";
const char dragIcon[] = "~\xC4\xD9~";
} // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds)
{
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast | evMouseUp;
}

TWindow* TFrame::window() const
{
    return dynamic_cast<TWindow*>(owner);
}

void TFrame::frameLine(TDrawBuffer& b, int y, int n, uchar color)
{
    // Row 0 is the top line, the last row the bottom, every other the middle; n picks the table's
    // half, each row giving a left character, a fill repeated across, and a right character.
    const int row = y == 0 ? 0 : (y == size.y - 1 ? 2 : 1);
    const char* c = &frameChars[n + row * 3];
    b.moveChar(0, c[0], color, 1);
    b.moveChar(1, c[1], color, size.x - 2);
    b.moveChar(size.x - 1, c[2], color, 1);
}

void TFrame::draw()
{
    ushort cFrame, cTitle;
    int f;
    // Dragging wins over the active state; only an active frame that is not being dragged uses the
    // table's second half at offset 9.
    if (state & sfDragging) {
        cFrame = 0x0505;
        cTitle = 0x0005;
        f = 0;
    } else if (!(state & sfActive)) {
        cFrame = 0x0101;
        cTitle = 0x0002;
        f = 0;
    } else {
        cFrame = 0x0503;
        cTitle = 0x0004;
        f = 9;
    }
    cFrame = getColor(cFrame);
    cTitle = getColor(cTitle);
    TWindow* w = window();
    const uchar flags = w ? w->flags : 0;
    const int width = size.x;
    // Room for the title: ten columns less, six more with a close or zoom icon, four more with a
    // number.
    int l = width - 10;
    if (flags & (wfClose | wfZoom))
        l -= 6;

    TDrawBuffer b;
    frameLine(b, 0, f, static_cast<uchar>(cFrame));
    // Only single-digit numbers are drawn, left of the zoom icon when there is one: in width 40
    // with zoom at column 33, without at column 37.
    if (w && w->number != wnNoNumber && w->number < 10) {
        l -= 4;
        const int i = (flags & wfZoom) ? 7 : 3;
        b.putChar(width - i, static_cast<char>('0' + w->number));
    }
    if (const char* title = w ? w->getTitle(l) : nullptr) {
        // The title's real length, at most width - 10, is centred with a blank each side: a
        // 4-character title in width 40 starts at column 18, with blanks at 17 and 22.
        l = std::max(std::min(static_cast<int>(std::strlen(title)), width - 10), 0);
        const int i = (width - l) / 2;
        b.putChar(i - 1, ' ');
        b.moveBuf(i, title, cTitle, l);
        b.putChar(i + l, ' ');
    }
    if (state & sfActive) {
        if (flags & wfClose)
            b.moveCStr(2, closeIcon, cFrame);
        if (flags & wfZoom) {
            TPoint minSize, maxSize;
            owner->sizeLimits(minSize, maxSize);
            // The un-zoom icon shows while the owner is at its largest size.
            b.moveCStr(width - 5, owner->size == maxSize ? unZoomIcon : zoomIcon, cFrame);
        }
    }
    writeLine(0, 0, size.x, 1, b);
    for (int y = 1; y <= size.y - 2; ++y) {
        frameLine(b, y, f, static_cast<uchar>(cFrame));
        writeLine(0, y, size.x, 1, b);
    }
    // A frame one row high draws only its top line.
    if (size.y > 1) {
        frameLine(b, size.y - 1, f, static_cast<uchar>(cFrame));
        if ((state & sfActive) && (flags & wfGrow))
            b.moveCStr(width - 2, dragIcon, cFrame);
        writeLine(0, size.y - 1, size.x, 1, b);
    }
}

TPalette& TFrame::getPalette() const
{
    static TPalette palette("\x01\x01\x02\x02\x03", 5);
    return palette;
}

void TFrame::dragWindow(TEvent& event, uchar mode)
{
    // The window may move within its owner's extent and be sized between its own limits.
    TRect limits = owner->owner->getExtent();
    TPoint min, max;
    owner->sizeLimits(min, max);
    owner->dragView(event, owner->dragMode | mode, limits, min, max);
    clearEvent(event);
}

void TFrame::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    TWindow* w = window();
    if (event.what != evMouseDown || !w)
        return;
    TPoint mouse = makeLocal(event.mouse.where);
    const bool active = (state & sfActive) != 0;
    if (mouse.y == 0) {
        if ((w->flags & wfClose) && active && mouse.x >= 2 && mouse.x <= 4) {
            // The close icon acts when the button is let go over it.
            while (mouseEvent(event, evMouseMove)) {
            }
            mouse = makeLocal(event.mouse.where);
            // Posted only when released over the icon, so letting go elsewhere cancels; infoPtr
            // names the window.
            if (event.what == evMouseUp && mouse.y == 0 && mouse.x >= 2 && mouse.x <= 4) {
                event.what = evCommand;
                event.message.command = cmClose;
                event.message.infoPtr = owner;
                putEvent(event);
            }
            clearEvent(event);
        } else if ((w->flags & wfZoom) && active &&
                   ((mouse.x >= size.x - 5 && mouse.x <= size.x - 3) || (event.mouse.eventFlags & meDoubleClick))) {
            // Zoom acts at once on the icon's columns, or on a double click elsewhere on the top
            // row.
            event.what = evCommand;
            event.message.command = cmZoom;
            event.message.infoPtr = owner;
            putEvent(event);
            clearEvent(event);
        } else if (w->flags & wfMove) {
            // Any other top-row press moves the window, even when it is not active.
            dragWindow(event, dmDragMove);
        }
    } else if (active && mouse.x >= size.x - 2 && mouse.y >= size.y - 1) {
        // The last row's two rightmost columns resize, and only an active window.
        if (w->flags & wfGrow)
            dragWindow(event, dmDragGrow);
    }
}

void TFrame::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    // Colours and icons depend on these states, so any change to them redraws.
    if (aState & (sfActive | sfDragging))
        drawView();
}

// ---- streaming ----

const char* const TFrame::name = "TFrame";

TStreamable* TFrame::build()
{
    return new TFrame(streamableInit);
}

TFrame::TFrame(StreamableInit) : TView(streamableInit) {}

// Registers build under TFrame::name so streams can recreate frames.
TStreamableClass RFrame(TFrame::name, TFrame::build);
