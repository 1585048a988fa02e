/*
 * Implements a window: a group that may build and insert a frame at construction, turns Tab and
 * Shift-Tab into focus moves, and handles resize, close and zoom commands as its flags bits allow.
 * Selecting or deselecting it sets the active state on itself and its frame and enables or
 * disables the matching window commands. Streaming writes the group's data, then flags, zoom
 * rectangle, number, palette, frame link and title, and reading takes them back in that same
 * order.
 */
#include "tv/window.h"

#include "tv/commands.h"
#include "tv/frame.h"
#include "tv/keys.h"
#include "tv/scrollbar.h"
#include "tv/util.h"

TPoint minWinSize = {16, 6};

TWindowInit::TWindowInit() : createFrame(&TWindow::initFrame) {}

TWindowInit::TWindowInit(TFrame* (*cFrame)(TRect)) : createFrame(cFrame) {}

TWindow::TWindow(const TRect& bounds, const char* aTitle, short aNumber)
    : TGroup(bounds), zoomRect(getBounds()), number(aNumber), title(newStr(aTitle))
{
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect;
    growMode = gfGrowAll | gfGrowRel;
    // createFrame comes from the virtual TWindowInit base; a null maker or a null result leaves
    // frame null and inserts nothing.
    if (createFrame && (frame = createFrame(getExtent())) != nullptr)
        insert(frame);
}

TWindow::~TWindow()
{
    delete[] title;
}

void TWindow::shutDown()
{
    // Cleared before the group shuts down its subviews, so frame does not keep pointing at the
    // inserted frame.
    frame = nullptr;
    TGroup::shutDown();
}

void TWindow::close()
{
    // valid lets the window refuse to close; only when it agrees is it destroyed.
    if (valid(cmClose)) {
        frame = nullptr;
        TObject::destroy(this);
    }
}

TPalette& TWindow::getPalette() const
{
    static TPalette blue("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8);
    static TPalette cyan("\x10\x11\x12\x13\x14\x15\x16\x17", 8);
    static TPalette gray("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8);
    static TPalette* const palettes[] = {&blue, &cyan, &gray};
    // Any palette outside 0 to 2 falls back to blue; palette 5, for example, draws blue.
    return *palettes[palette >= 0 && palette <= 2 ? palette : 0];
}

const char* TWindow::getTitle(short)
{
    return title;
}

void TWindow::handleEvent(TEvent& event)
{
    TGroup::handleEvent(event);
    if (event.what == evCommand) {
        // Close and zoom act only on commands with no target or aimed at this window; resize has
        // no such check.
        const bool forMe = event.message.infoPtr == nullptr || event.message.infoPtr == this;
        switch (event.message.command) {
        case cmResize:
            if (flags & (wfMove | wfGrow)) {
                TRect limits = owner->getExtent();
                TPoint min, max;
                sizeLimits(min, max);
                // Dragging is kept inside the owner's extent and uses only the move and grow bits
                // this window allows.
                dragView(event, dragMode | (flags & (wfMove | wfGrow)), limits, min, max);
                clearEvent(event);
            }
            break;
        case cmClose:
            if ((flags & wfClose) && forMe) {
                clearEvent(event);
                if (!(state & sfModal)) {
                    close();
                } else {
                    event.what = evCommand;
                    event.message.command = cmCancel;
                    putEvent(event);
                    clearEvent(event);
                }
            }
            break;
        case cmZoom:
            if ((flags & wfZoom) && forMe) {
                zoom();
                clearEvent(event);
            }
            break;
        }
    } else if (event.what == evKeyDown) {
        switch (event.keyDown.keyCode) {
        case kbTab:
            focusNext(False);
            clearEvent(event);
            break;
        case kbShiftTab:
            focusNext(True);
            clearEvent(event);
            break;
        }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
               event.message.infoInt == number && (options & ofSelectable)) {
        select();
        clearEvent(event);
    }
}

TFrame* TWindow::initFrame(TRect r)
{
    return new TFrame(r);
}

void TWindow::setState(ushort aState, Boolean enable)
{
    TGroup::setState(aState, enable);
    // Only changes to sfSelected go on to set the active state and commands.
    if (!(aState & sfSelected))
        return;
    // This nested call has no sfSelected bit, so it returns right after the group's setState.
    setState(sfActive, enable);
    if (frame)
        frame->setState(sfActive, enable);
    TCommandSet windowCommands;
    windowCommands += cmNext;
    windowCommands += cmPrev;
    if (flags & (wfGrow | wfMove))
        windowCommands += cmResize;
    if (flags & wfClose)
        windowCommands += cmClose;
    if (flags & wfZoom)
        windowCommands += cmZoom;
    if (enable)
        enableCommands(windowCommands);
    else
        disableCommands(windowCommands);
}

void TWindow::sizeLimits(TPoint& min, TPoint& max)
{
    TView::sizeLimits(min, max);
    // Keeps the maximum from TView but always uses minWinSize as the minimum.
    min = minWinSize;
}

TScrollBar* TWindow::standardScrollBar(ushort aOptions)
{
    const TRect r = getExtent();
    // For a 40x10 extent, vertical gives (39,1,40,9), the right column between the frame corners;
    // horizontal gives (2,9,38,10), the bottom row inset by two.
    TRect bounds = (aOptions & sbVertical) ? TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1)
                                           : TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
    auto* s = new TScrollBar(bounds);
    insert(s);
    if (aOptions & sbHandleKeyboard)
        s->options |= ofPostProcess;
    return s;
}

void TWindow::zoom()
{
    TPoint minSize, maxSize;
    sizeLimits(minSize, maxSize);
    // Toggles: away from maximum, it saves the bounds and fills the maximum size at origin 0,0; at
    // maximum, it returns to the saved bounds.
    if (size != maxSize) {
        zoomRect = getBounds();
        TRect r(0, 0, maxSize.x, maxSize.y);
        locate(r);
    } else {
        locate(zoomRect);
    }
}

// ---- streaming ----

const char* const TWindow::name = "TWindow";

TStreamable* TWindow::build()
{
    return new TWindow(streamableInit);
}

// A null maker means no frame is built here; read restores frame from the stream.
TWindow::TWindow(StreamableInit) : TWindowInit(nullptr), TGroup(streamableInit), number(wnNoNumber), title(nullptr) {}

TStreamableClass RWindow(TWindow::name, TWindow::build);

void TWindow::write(opstream& os)
{
    TGroup::write(os);
    os << flags << static_cast<short>(zoomRect.a.x) << static_cast<short>(zoomRect.a.y)
       << static_cast<short>(zoomRect.b.x) << static_cast<short>(zoomRect.b.y) << number << palette;
    putSubViewPtr(os, frame);
    writeText(os, title);
}

void* TWindow::read(ipstream& is)
{
    TGroup::read(is);
    short r[4];
    is >> flags;
    for (short& v : r)
        is >> v;
    zoomRect = TRect(r[0], r[1], r[2], r[3]);
    is >> number >> palette;
    // dynamic_cast yields null if the stored subview is not a TFrame.
    frame = dynamic_cast<TFrame*>(getSubViewPtr(is));
    delete[] title;
    title = readText(is);
    return this;
}
