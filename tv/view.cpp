/*
 * The base view: geometry and dragging, drawing through a clipped row writer, cursor and focus
 * state, the shared command set, palette mapping up the owners, and streaming. Every screen write
 * goes through writeCells, which lifts a row up to TScreen::root. At each level it clips the row
 * to the owner and cuts away what siblings in front cover or shade; exposed() uses the same walk
 * as a probe. Moving, hiding or reordering a view redraws what lies beneath it by narrowing the
 * owner's clip and redrawing the owner's subviews from the next view on.
 */
#include "tv/view.h"

#include "tv/commands.h"
#include "tv/driver/driver.h"
#include "tv/group.h"
#include "tv/keys.h"
#include "tv/screen.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

const char specialChars[] = {'\xAF', '\xAE', '\x1A', '\x1B', ' ', ' ', 0};

TView* TView::TheTopView = nullptr;
Boolean TView::commandSetChanged = False;
Boolean TView::showMarkers = False;
uchar TView::errorAttr = 0xCF;
// The shadow is two columns wide at the right and one row deep below the view.
TPoint TView::shadowSize = {2, 1};
uchar TView::shadowAttr = 0x08;

namespace {

// Commands 0..255 start enabled except the five window commands; resetCommands rebuilds the set
// from here.
TCommandSet initialCommands()
{
    TCommandSet s;
    s.enableCmd(0, 255);
    for (ushort c : {cmZoom, cmClose, cmResize, cmNext, cmPrev})
        s.disableCmd(c);
    return s;
}

// The parts of a row that reach the screen, in the coordinates of the
// level being looked at; shaded parts lie in the shadow of a view in front.
struct Span {
    // A half-open range [x0, x1) of columns.
    int x0, x1;
    bool shaded;
};
using Spans = std::vector<Span>;

// Removes [a, b) from every span. A span straddling the range splits into a left and a right
// piece, and a span inside it disappears: cutting [3,6) from {0,10} leaves {0,3} and {6,10}. The
// pieces keep their shading.
void cut(Spans& spans, int a, int b)
{
    Spans out;
    for (const Span& s : spans) {
        if (b <= s.x0 || a >= s.x1) {
            out.push_back(s);
            continue;
        }
        if (s.x0 < a)
            out.push_back({s.x0, a, s.shaded});
        if (b < s.x1)
            out.push_back({b, s.x1, s.shaded});
    }
    spans.swap(out);
}

// Marks the part of each span inside [a, b) as shaded, splitting it as cut does: shading {0,10} by
// [8,12) gives {0,8} plain and {8,10} shaded. Spans already shaded stay whole, so overlapping
// shadows do not darken twice.
void shade(Spans& spans, int a, int b)
{
    Spans out;
    for (const Span& s : spans) {
        if (b <= s.x0 || a >= s.x1 || s.shaded) {
            out.push_back(s);
            continue;
        }
        if (s.x0 < a)
            out.push_back({s.x0, a, false});
        out.push_back({std::max(a, s.x0), std::min(b, s.x1), true});
        if (b < s.x1)
            out.push_back({b, s.x1, false});
    }
    spans.swap(out);
}

// Removes what p covers of row y and shades what its shadow covers.
void coverBy(Spans& spans, TView* p, int y)
{
    const TRect r = p->getBounds();
    if (y >= r.a.y && y < r.b.y)
        cut(spans, r.a.x, r.b.x);
    if (!(p->state & sfShadow))
        return;
    const TPoint s = TView::shadowSize;
    // The shadow is offset by shadowSize. With shadowSize {2,1} and bounds (0,0)-(10,5), row 5
    // below the view shades [2,12), rows 1..4 shade only [10,12) beside it, and row 0 has no
    // shadow.
    if (y >= r.a.y + s.y && y < r.b.y + s.y) {
        if (y >= r.b.y)
            shade(spans, r.a.x + s.x, r.b.x + s.x);
        else
            shade(spans, r.b.x, r.b.x + s.x);
    }
}

// Narrows every span to [a, b) and drops any span that ends up empty.
void clipTo(Spans& spans, int a, int b)
{
    for (Span& s : spans) {
        s.x0 = std::max(s.x0, a);
        s.x1 = std::min(s.x1, b);
    }
    std::erase_if(spans, [](const Span& s) { return s.x0 >= s.x1; });
}

// The nesting of drawView calls, so the screen is flushed only when the outermost call returns.
int drawDepth = 0;

} // namespace

TCommandSet TView::curCommandSet = initialCommands();

TView::TView(const TRect& bounds)
{
    setBounds(bounds);
}

TView::~TView()
{
    // A view deleted while still inserted leaves its owner quietly.
    if (owner) {
        // current is cleared before removeView, so the owner is not left with current pointing at
        // this view.
        if (owner->current == this)
            owner->current = nullptr;
        owner->removeView(this);
    }
}

void TView::shutDown()
{
    // Hiding happens while the view still has its owner, because only then does setState redraw
    // the area it leaves.
    hide();
    if (owner)
        owner->remove(this);
    TObject::shutDown();
}

void TView::sizeLimits(TPoint& min, TPoint& max)
{
    min = {0, 0};
    // Inside a group a view may grow to its owner's size; without an owner the limit is unbounded.
    if (owner)
        max = owner->size;
    else
        max = {INT_MAX, INT_MAX};
}

TRect TView::getBounds() const
{
    return TRect(origin, origin + size);
}

TRect TView::getExtent() const
{
    return TRect(0, 0, size.x, size.y);
}

TRect TView::getClipRect() const
{
    // The owner's clip is intersected in the owner's coordinates, then the result is shifted into
    // this view's own coordinates.
    TRect clip = getBounds();
    if (owner)
        clip.intersect(owner->clip);
    clip.move(-origin.x, -origin.y);
    return clip;
}

Boolean TView::mouseInView(TPoint mouse)
{
    return getExtent().contains(makeLocal(mouse));
}

Boolean TView::containsMouse(TEvent& event)
{
    return (state & sfVisible) && mouseInView(event.mouse.where);
}

void TView::locate(TRect& bounds)
{
    TPoint min, max;
    sizeLimits(min, max);
    // std::max(min, max) keeps the range valid when max lies below min, and min then wins: with
    // min 10, max 5 and a requested width of 3 the width becomes 10.
    bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, min.x, std::max(min.x, max.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, min.y, std::max(min.y, max.y));
    TRect r = getBounds();
    // An unchanged rectangle returns before any redraw.
    if (bounds == r)
        return;
    changeBounds(bounds);
    if (owner && (state & sfVisible)) {
        // With a shadow, the area redrawn is the union of the old and new bounds grown by
        // shadowSize, so the old shadow is erased too.
        if (state & sfShadow) {
            r.Union(bounds);
            r.b += shadowSize;
        }
        drawUnderRect(r, nullptr);
    }
}

void TView::moveGrow(TPoint p, TPoint s, TRect& limits, TPoint minSize, TPoint maxSize, uchar mode)
{
    // The size is clamped to [minSize, maxSize] first. The origin is then kept so at least one
    // column and one row stay inside limits. The dmLimit bits tighten this to the whole edge: with
    // limits 0..80 and width 10, p.x -20 becomes -9, and 0 under dmLimitLoX.
    s.x = std::min(std::max(s.x, minSize.x), maxSize.x);
    s.y = std::min(std::max(s.y, minSize.y), maxSize.y);
    p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
    p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
    if (mode & dmLimitLoX)
        p.x = std::max(p.x, limits.a.x);
    if (mode & dmLimitLoY)
        p.y = std::max(p.y, limits.a.y);
    if (mode & dmLimitHiX)
        p.x = std::min(p.x, limits.b.x - s.x);
    if (mode & dmLimitHiY)
        p.y = std::min(p.y, limits.b.y - s.y);
    TRect r(p.x, p.y, p.x + s.x, p.y + s.y);
    locate(r);
}

void TView::dragView(TEvent& event, uchar mode, TRect& limits, TPoint minSize, TPoint maxSize)
{
    setState(sfDragging, True);
    if (event.what == evMouseDown) {
        if (mode & dmDragMove) {
            // The offset between the mouse and the origin stays fixed, so the view moves with the
            // point where it was grabbed.
            const TPoint p = origin - event.mouse.where;
            do {
                moveGrow(event.mouse.where + p, size, limits, minSize, maxSize, mode);
            } while (mouseEvent(event, evMouseMove));
        } else {
            // Size minus the mouse position stays fixed, so the bottom-right corner follows the
            // mouse at the same distance.
            const TPoint p = size - event.mouse.where;
            do {
                moveGrow(origin, event.mouse.where + p, limits, minSize, maxSize, mode);
            } while (mouseEvent(event, evMouseMove));
        }
        setState(sfDragging, False);
        return;
    }

    // The keyboard: arrows move, Shift+arrows resize, Enter keeps, Esc
    // puts the view back.
    TRect saveBounds = getBounds();
    do {
        TPoint p = origin;
        TPoint s = size;
        // keyEvent waits for a key. When input is closed it answers Esc, which ends this loop and
        // restores the bounds.
        keyEvent(event);
        const bool shift = (event.keyDown.controlKeyState & kbShift) != 0;
        // Plain arrows move only under dmDragMove, and Shift+arrows resize only under dmDragGrow;
        // any other combination leaves p and s as they were.
        auto change = [&](int dx, int dy) {
            if ((mode & dmDragMove) && !shift)
                p += TPoint{dx, dy};
            else if ((mode & dmDragGrow) && shift)
                s += TPoint{dx, dy};
        };
        switch (event.keyDown.keyCode & 0xFF00) {
        case kbLeft: change(-1, 0); break;
        case kbRight: change(1, 0); break;
        case kbUp: change(0, -1); break;
        case kbDown: change(0, 1); break;
        case kbCtrlLeft: change(-8, 0); break;
        case kbCtrlRight: change(8, 0); break;
        // Home, End, PgUp and PgDn jump to the edges of limits whatever the mode bits say;
        // moveGrow then applies the limits and the size clamps.
        case kbHome: p.x = limits.a.x; break;
        case kbEnd: p.x = limits.b.x - s.x; break;
        case kbPgUp: p.y = limits.a.y; break;
        case kbPgDn: p.y = limits.b.y - s.y; break;
        }
        moveGrow(p, s, limits, minSize, maxSize, mode);
    } while (event.keyDown.keyCode != kbEsc && event.keyDown.keyCode != kbEnter);
    // Esc puts back the bounds held before the first key; Enter keeps the last ones.
    if (event.keyDown.keyCode == kbEsc)
        locate(saveBounds);
    setState(sfDragging, False);
}

// delta is the owner's change of size, and owner->size is read as the new size, so the owner must
// already have set it. Each edge named in growMode moves by delta. Under gfGrowRel it is instead
// scaled by the new size over the old one, rounded: with width 100 after growing by 20, an edge at
// 40 becomes (4000+40)/80 = 50.
void TView::calcBounds(TRect& bounds, TPoint delta)
{
    bounds = getBounds();
    auto grow = [this](int& i, int s, int d) {
        if (growMode & gfGrowRel) {
            // s equal to d would mean an old size of zero, and the edge is then left alone instead
            // of being divided by zero.
            if (s != d)
                i = (i * s + ((s - d) >> 1)) / (s - d);
        } else {
            i += d;
        }
    };
    int s = owner->size.x;
    int d = delta.x;
    if (growMode & gfGrowLoX)
        grow(bounds.a.x, s, d);
    if (growMode & gfGrowHiX)
        grow(bounds.b.x, s, d);
    s = owner->size.y;
    d = delta.y;
    if (growMode & gfGrowLoY)
        grow(bounds.a.y, s, d);
    if (growMode & gfGrowHiY)
        grow(bounds.b.y, s, d);
    TPoint minLim, maxLim;
    sizeLimits(minLim, maxLim);
    bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, minLim.x, std::max(minLim.x, maxLim.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, minLim.y, std::max(minLim.y, maxLim.y));
}

void TView::changeBounds(const TRect& bounds)
{
    setBounds(bounds);
    // Only this view is redrawn here; locate redraws what the change uncovers.
    drawView();
}

void TView::growTo(int x, int y)
{
    TRect r(origin.x, origin.y, origin.x + x, origin.y + y);
    locate(r);
}

void TView::moveTo(int x, int y)
{
    TRect r(x, y, x + size.x, y + size.y);
    locate(r);
}

void TView::setBounds(const TRect& bounds)
{
    origin = bounds.a;
    size = bounds.b - bounds.a;
}

ushort TView::getHelpCtx()
{
    if (state & sfDragging)
        return hcDragging;
    return helpCtx;
}

Boolean TView::valid(ushort)
{
    return True;
}

void TView::hide()
{
    if (state & sfVisible)
        setState(sfVisible, False);
}

void TView::show()
{
    if (!(state & sfVisible))
        setState(sfVisible, True);
}

void TView::draw()
{
    TDrawBuffer b;
    // The default fills one buffer line with blanks in palette colour 1 and writes it to every
    // row.
    b.moveChar(0, ' ', getColor(1), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

void TView::drawView()
{
    // Nothing is drawn when no cell would reach the screen.
    if (!exposed())
        return;
    ++drawDepth;
    draw();
    drawCursor();
    // The outermost draw shows the result, so the screen is right even
    // when no event loop runs (a batch job's status window).
    if (--drawDepth == 0)
        TScreen::flush();
}

Boolean TView::exposed()
{
    // A view without sfExposed, or with a zero or negative size, is never exposed. Otherwise each
    // row is probed through writeCells until one reaches the screen.
    if (!(state & sfExposed) || size.x <= 0 || size.y <= 0)
        return False;
    for (int y = 0; y < size.y; ++y)
        if (writeCells(0, y, size.x, nullptr, true))
            return True;
    return False;
}

Boolean TView::focus()
{
    // A view that is already selected or modal counts as focused. Otherwise the owners are focused
    // first, by recursion. The view now current in the owner may then refuse through
    // valid(cmReleasedFocus) when it has ofValidate.
    if (state & (sfSelected | sfModal))
        return True;
    if (!owner)
        return True;
    if (!owner->focus())
        return False;
    TView* cur = owner->current;
    if (cur && (cur->options & ofValidate) && !cur->valid(cmReleasedFocus))
        return False;
    select();
    return True;
}

void TView::hideCursor()
{
    setState(sfCursorVis, False);
}

void TView::drawHide(TView* lastView)
{
    drawCursor();
    // The caller clears sfVisible before this, so the views behind are redrawn over the area this
    // view (and its shadow, when it has one) no longer covers.
    drawUnderView(Boolean(state & sfShadow), lastView);
}

void TView::drawShow(TView* lastView)
{
    drawView();
    if (state & sfShadow)
        drawUnderView(True, lastView);
}

void TView::drawUnderRect(TRect& r, TView* lastView)
{
    // r is in the owner's coordinates. Subviews from the next one back to lastView (or to the end
    // when lastView is null) are redrawn. Afterwards the clip is reset to the owner's whole
    // extent, not to the clip it had before.
    owner->clip.intersect(r);
    owner->drawSubViews(nextView(), lastView);
    owner->clip = owner->getExtent();
}

void TView::drawUnderView(Boolean doShadow, TView* lastView)
{
    TRect r = getBounds();
    if (doShadow)
        r.b += shadowSize;
    drawUnderRect(r, lastView);
}

ushort TView::dataSize()
{
    return 0;
}

void TView::getData(void*) {}

void TView::setData(void*) {}

void TView::awaken() {}

void TView::blockCursor()
{
    setState(sfCursorIns, True);
}

void TView::normalCursor()
{
    setState(sfCursorIns, False);
}

void TView::resetCursor()
{
    // The cursor is placed centrally when the screen is flushed.
}

void TView::setCursor(int x, int y)
{
    cursor = {x, y};
    drawCursor();
}

void TView::showCursor()
{
    setState(sfCursorVis, True);
}

void TView::drawCursor()
{
    // Only the focused view places the cursor.
    if (state & sfFocused)
        resetCursor();
}

void TView::clearEvent(TEvent& event)
{
    // Marks the event handled and records this view as its consumer, which message() hands back.
    event.what = evNothing;
    event.message.infoPtr = this;
}

void TView::getEvent(TEvent& event)
{
    if (owner)
        owner->getEvent(event);
    else
        event.what = evNothing;
}

// A click on an unselected, enabled, selectable view tries to focus it. The click is consumed
// unless the focus succeeded, the view is now selected and ofFirstClick lets the click through to
// it as well.
void TView::handleEvent(TEvent& event)
{
    if (event.what != evMouseDown)
        return;
    if ((state & (sfSelected | sfDisabled)) || !(options & ofSelectable))
        return;
    // As Tab does: the focused view may refuse to let the focus go.
    if (!focus() || !(state & sfSelected) || !(options & ofFirstClick))
        clearEvent(event);
}

void TView::putEvent(TEvent& event)
{
    if (owner)
        owner->putEvent(event);
}

void TView::keyEvent(TEvent& event)
{
    do {
        getEvent(event);
        if (event.what == evNothing && TEventQueue::inputClosed) {
            // No key will come: answer as Esc, which ends every key loop.
            event.what = evKeyDown;
            event.keyDown.keyCode = kbEsc;
            event.keyDown.controlKeyState = 0;
        }
    } while (event.what != evKeyDown);
}

// Waits for an event in mask or a mouse release. It answers false on the release or when input is
// closed, which ends the drag loops.
Boolean TView::mouseEvent(TEvent& event, ushort mask)
{
    do {
        getEvent(event);
        if (event.what == evNothing && TEventQueue::inputClosed)
            return False;
    } while (!(event.what & (mask | evMouseUp)));
    return event.what != evMouseUp;
}

Boolean TView::commandEnabled(ushort command)
{
    // Commands above 255 cannot be disabled, so they always count as enabled.
    return command > 255 || curCommandSet.has(command);
}

void TView::disableCommands(const TCommandSet& commands)
{
    // The flag is set only when the call really changes the set, that is when some of the commands
    // were enabled.
    commandSetChanged = Boolean(commandSetChanged || !(curCommandSet & commands).isEmpty());
    curCommandSet.disableCmd(commands);
}

void TView::enableCommands(const TCommandSet& commands)
{
    // The set changes only when some of the commands were disabled, which shows as the
    // intersection falling short of commands.
    commandSetChanged = Boolean(commandSetChanged || (curCommandSet & commands) != commands);
    curCommandSet.enableCmd(commands);
}

void TView::disableCommand(ushort command)
{
    commandSetChanged = Boolean(commandSetChanged || curCommandSet.has(command));
    curCommandSet.disableCmd(command);
}

void TView::enableCommand(ushort command)
{
    commandSetChanged = Boolean(commandSetChanged || !curCommandSet.has(command));
    curCommandSet.enableCmd(command);
}

void TView::getCommands(TCommandSet& commands)
{
    commands = curCommandSet;
}

void TView::setCommands(const TCommandSet& commands)
{
    commandSetChanged = Boolean(commandSetChanged || curCommandSet != commands);
    curCommandSet = commands;
}

void TView::setCmdState(const TCommandSet& commands, Boolean enable)
{
    if (enable)
        enableCommands(commands);
    else
        disableCommands(commands);
}

void TView::resetCommands()
{
    curCommandSet = initialCommands();
    commandSetChanged = False;
}

void TView::endModal(ushort command)
{
    // Forwards to the modal view that TopView finds; nothing happens when there is none.
    if (TView* top = TopView())
        top->endModal(command);
}

ushort TView::execute()
{
    return cmCancel;
}

ushort TView::getColor(ushort color)
{
    // The low and high bytes are two palette indices mapped separately: 0x0201 gives mapColor(1)
    // in the low byte and mapColor(2) in the high byte.
    ushort result = mapColor(static_cast<uchar>(color & 0xFF));
    if (color >> 8)
        result |= static_cast<ushort>(mapColor(static_cast<uchar>(color >> 8)) << 8);
    return result;
}

TPalette& TView::getPalette() const
{
    // An empty palette, so that mapColor passes indices on to the owner unchanged.
    static TPalette palette("", 0);
    return palette;
}

uchar TView::mapColor(uchar color)
{
    if (color == 0)
        return errorAttr;
    // Each palette on the way up maps the index in turn, and an empty palette passes it through;
    // p[0] is a palette's length. With {3, 5, 7, 9}, index 2 becomes 7, and the owner's palette
    // then maps 7. An index past the length, or one mapped to 0, gives errorAttr.
    for (const TView* cur = this; cur; cur = cur->owner) {
        const TPalette& p = cur->getPalette();
        if (p[0] == 0)
            continue;
        if (color > p[0])
            return errorAttr;
        color = p[color];
        if (color == 0)
            return errorAttr;
    }
    return color;
}

Boolean TView::getState(ushort aState) const
{
    // True only when every bit of aState is set.
    return (state & aState) == aState;
}

void TView::select()
{
    if (!(options & ofSelectable))
        return;
    // ofTopSelect brings the view to the front; otherwise the owner makes it current.
    if (options & ofTopSelect)
        makeFirst();
    else if (owner)
        owner->setCurrent(this, normalSelect);
}

void TView::setState(ushort aState, Boolean enable)
{
    // The flag is stored even without an owner, but the side effects below need one. Only a single
    // flag matches a case, so a combined aState only stores its bits.
    if (enable)
        state |= aState;
    else
        state &= static_cast<ushort>(~aState);
    if (!owner)
        return;
    switch (aState) {
    case sfVisible:
        // Showing a view in an exposed owner exposes it as well, and hiding it clears sfExposed.
        if (owner->state & sfExposed)
            setState(sfExposed, enable);
        if (enable)
            drawShow(nullptr);
        else
            drawHide(nullptr);
        // A selectable view that appears or disappears may change which subview ought to be
        // current.
        if (options & ofSelectable)
            owner->resetCurrent();
        break;
    case sfCursorVis:
    case sfCursorIns:
        drawCursor();
        break;
    case sfShadow:
        drawUnderView(True, nullptr);
        break;
    case sfFocused:
        resetCursor();
        message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
        break;
    }
}

TPoint TView::makeGlobal(TPoint source)
{
    for (TView* v = this; v; v = v->owner)
        source += v->origin;
    return source;
}

TPoint TView::makeLocal(TPoint source)
{
    for (TView* v = this; v; v = v->owner)
        source -= v->origin;
    return source;
}

TView* TView::nextView()
{
    // The list is a ring in which last->next wraps around to the first view, so the last view
    // answers null here instead.
    if (!owner || this == owner->last)
        return nullptr;
    return next;
}

TView* TView::prevView()
{
    if (!owner || this == owner->first())
        return nullptr;
    return prev();
}

TView* TView::prev()
{
    // Walks the whole ring to find the view whose next is this one, so it needs an inserted view
    // with next set.
    TView* p = this;
    while (p->next != this)
        p = p->next;
    return p;
}

void TView::makeFirst()
{
    putInFrontOf(owner ? owner->first() : nullptr);
}

void TView::putInFrontOf(TView* Target)
{
    // Nothing happens when the view is already in place (Target is this view or its next view) or
    // when Target belongs to another group.
    if (!owner || Target == this || Target == nextView() || (Target && Target->owner != owner))
        return;
    if (!(state & sfVisible)) {
        // A hidden view is only relinked, with nothing redrawn.
        owner->removeView(this);
        owner->insertView(this, Target);
        return;
    }
    // Is this view moving back (Target lies behind it)?
    TView* lastView = nextView();
    TView* p = Target;
    while (p && p != this)
        p = p->nextView();
    if (!p)
        lastView = Target;
    // sfVisible is changed directly, not through setState, so the only redraws are the ones chosen
    // here.
    state &= static_cast<ushort>(~sfVisible);
    if (lastView == Target)
        drawHide(lastView);
    owner->removeView(this);
    owner->insertView(this, Target);
    state |= sfVisible;
    if (lastView != Target)
        drawShow(lastView);
    if (options & ofSelectable)
        owner->resetCurrent();
}

TView* TView::TopView()
{
    // TheTopView, when set, overrides the search; otherwise the answer is the nearest modal view
    // from this one up through the owners, or null.
    if (TheTopView)
        return TheTopView;
    TView* p = this;
    while (p && !(p->state & sfModal))
        p = p->owner;
    return p;
}

bool TView::writeCells(int x, int y, int w, const ushort* cells, bool probe)
{
    // Any hidden view on the way up, a locked owner, a row outside an owner's clip, a chain that
    // does not end at TScreen::root, or a row off the screen all give false.
    if (!TScreen::driver || y < 0 || y >= size.y)
        return false;
    // Columns outside 0..size.x are dropped, so a write starting at x -3 skips its first three
    // cells.
    Spans spans{{std::max(x, 0), std::min(x + w, size.x), false}};
    if (spans[0].x0 >= spans[0].x1)
        return false;
    // dx totals the origins on the way up, so screen column c maps back to cells[c - dx - x].
    int dx = 0;
    int gy = y;
    TView* v = this;
    for (; v->owner; v = v->owner) {
        if (!(v->state & sfVisible))
            return false;
        TGroup* g = v->owner;
        for (Span& s : spans) {
            s.x0 += v->origin.x;
            s.x1 += v->origin.x;
        }
        dx += v->origin.x;
        gy += v->origin.y;
        TRect clip = g->getExtent();
        clip.intersect(g->clip);
        if (g->lockFlag || gy < clip.a.y || gy >= clip.b.y)
            return false;
        clipTo(spans, clip.a.x, clip.b.x);
        // The views from first up to v lie in front of v, so they cover it.
        for (TView* p = g->first(); p && p != v; p = p->next)
            if (p->state & sfVisible)
                coverBy(spans, p, gy);
        if (spans.empty())
            return false;
    }
    if (v != TScreen::root || !(v->state & sfExposed))
        return false;
    gy += v->origin.y;
    dx += v->origin.x;
    for (Span& s : spans) {
        s.x0 += v->origin.x;
        s.x1 += v->origin.x;
    }
    clipTo(spans, 0, TScreen::screenWidth);
    if (gy < 0 || gy >= TScreen::screenHeight || spans.empty())
        return false;
    // A probe returns before cells is read, which is why exposed() can pass null.
    if (probe)
        return true;
    for (const Span& s : spans) {
        const ushort* from = cells + (s.x0 - dx - x);
        if (!s.shaded) {
            TScreen::driver->write(s.x0, gy, from, s.x1 - s.x0);
            continue;
        }
        std::vector<ushort> dark(from, from + (s.x1 - s.x0));
        // Shaded cells keep their character byte and take shadowAttr as their attribute byte.
        for (ushort& c : dark)
            c = static_cast<ushort>((c & 0xFF) | (shadowAttr << 8));
        TScreen::driver->write(s.x0, gy, dark.data(), s.x1 - s.x0);
    }
    return true;
}

void TView::writeBuf(int x, int y, int w, int h, const void* b)
{
    // b holds h rows of w cells each, and row i starts at i*w.
    const ushort* cells = static_cast<const ushort*>(b);
    for (int i = 0; i < h; ++i)
        writeCells(x, y + i, w, cells + i * w);
}

// A draw buffer holds one line of cells: no more is read from it.
void TView::writeBuf(int x, int y, int w, int h, const TDrawBuffer& b)
{
    w = std::min(w, b.width());
    if (w > 0)
        writeBuf(x, y, w, std::min(h, b.width() / w), b.data);
}

void TView::writeLine(int x, int y, int w, int h, const void* b)
{
    // The same w cells are written on each of the h rows.
    for (int i = 0; i < h; ++i)
        writeCells(x, y + i, w, static_cast<const ushort*>(b));
}

void TView::writeLine(int x, int y, int w, int h, const TDrawBuffer& b)
{
    writeLine(x, y, std::min(w, b.width()), h, b.data);
}

void TView::writeChar(int x, int y, char c, uchar color, int count)
{
    if (count <= 0)
        return;
    TDrawBuffer b;
    // The count is capped at the buffer's width, and color is a palette index mapped through the
    // owners.
    count = std::min(count, b.width());
    b.moveChar(0, c, mapColor(color), count);
    writeCells(x, y, count, b.data);
}

void TView::writeStr(int x, int y, const char* str, uchar color)
{
    if (!str)
        return;
    TDrawBuffer b;
    // n counts every byte of str up to the buffer's width.
    const int n = std::min(static_cast<int>(std::strlen(str)), b.width());
    b.moveStr(0, str, mapColor(color));
    writeCells(x, y, n, b.data);
}

void* message(TView* receiver, ushort what, ushort command, void* infoPtr)
{
    if (!receiver)
        return nullptr;
    TEvent event;
    event.what = what;
    event.message.command = command;
    event.message.infoPtr = infoPtr;
    receiver->handleEvent(event);
    // Null when there is no receiver or when the event comes back unconsumed.
    return event.what == evNothing ? event.message.infoPtr : nullptr;
}

// ---- streaming ----

const char* const TView::name = "TView";

TStreamable* TView::build()
{
    // The streamable constructor leaves every field at its initializer, and read then fills them
    // in.
    return new TView(streamableInit);
}

TView::TView(StreamableInit) {}

// Registers the class under its name, so a stream can build it through build().
TStreamableClass RView(TView::name, TView::build);

namespace {

// Flags that describe a view's place in a running program, not the view:
// a view read back is in no group, has no focus and is not on the screen.
constexpr ushort transientStates = sfActive | sfSelected | sfFocused | sfDragging | sfModal | sfExposed;

} // namespace

void TView::write(opstream& os)
{
    // Coordinates go out as 16-bit shorts, and read takes the fields back in exactly this order.
    os << static_cast<short>(origin.x) << static_cast<short>(origin.y) << static_cast<short>(size.x)
       << static_cast<short>(size.y) << static_cast<short>(cursor.x) << static_cast<short>(cursor.y) << growMode
       << dragMode << helpCtx << state << options << eventMask;
}

void* TView::read(ipstream& is)
{
    short v[6];
    for (short& x : v)
        is >> x;
    origin = {v[0], v[1]};
    size = {v[2], v[3]};
    cursor = {v[4], v[5]};
    is >> growMode >> dragMode >> helpCtx >> state >> options >> eventMask;
    // Transient states are cleared and the links nulled, so the group reading this view can insert
    // it afresh.
    state &= static_cast<ushort>(~transientStates);
    owner = nullptr;
    next = nullptr;
    return this;
}

void TView::putPeerViewPtr(opstream& os, TView* p)
{
    // 0 is written for a null p, for a view without an owner and for a p in another group;
    // deferPeerView ignores 0 when reading.
    os << static_cast<ushort>(p && owner && p->owner == owner ? owner->indexOf(p) : 0);
}

TPeerViewFixups* TPeerViewFixups::current_ = nullptr;

TPeerViewFixups::TPeerViewFixups() : saved_(current_)
{
    // Construction makes this list current and the destructor restores the previous one, so the
    // reads of nested groups each collect their own fixups.
    current_ = this;
}

TPeerViewFixups::~TPeerViewFixups()
{
    current_ = saved_;
}

void TPeerViewFixups::resolve(TGroup& group)
{
    // Counts the ring from last to learn how many subviews there are. An index beyond that count
    // is dropped and its pointer stays null. The list is emptied either way.
    int count = 0;
    if (TView* p = group.last) {
        do {
            ++count;
            p = p->next;
        } while (p != group.last);
    }
    for (Fixup& f : list_)
        if (f.index <= count)
            f.set(group.at(f.index));
    list_.clear();
}

// A view read on its own, outside a group, has no peers: its pointers
// stay null.
void TView::deferPeerView(ushort index, std::function<void(TView*)> set)
{
    if (index != 0 && TPeerViewFixups::current_)
        TPeerViewFixups::current_->list_.push_back({index, std::move(set)});
}

void writeText(opstream& os, const char* s)
{
    if (!s) {
        os << static_cast<ushort>(0xFFFF);
        return;
    }
    // A text is cut to 0xFFFE characters, so its length can never read as 0xFFFF, the null marker.
    const size_t len = std::min<size_t>(std::strlen(s), 0xFFFE);
    os << static_cast<ushort>(len);
    os.writeBytes(s, len);
}

char* readText(ipstream& is)
{
    const ushort len = is.readWord();
    // A failed stream reads as null, and an empty text reads as a one-byte empty string, which is
    // not null.
    if (is.fail() || len == 0xFFFF)
        return nullptr;
    auto* s = new char[len + 1u];
    is.readBytes(s, len);
    s[len] = 0;
    return s;
}
