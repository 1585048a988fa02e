/*
 * Implements the subview ring that TGroup keeps through next and last. Insertion and removal
 * splice views into that ring, and setCurrent moves selection and focus under a lock. handleEvent
 * passes each event to subviews by phase through doHandleEvent. execView and execute run a modal
 * loop that reads events until endModal sets endState and valid accepts it. Data records are laid
 * out in insertion order, and streaming writes the subviews front to back, with the current one
 * saved as an index.
 */
#include "tv/group.h"

#include "tv/commands.h"

#include <algorithm>

// clip starts as the group's whole extent; changeBounds and read reset it the same way whenever
// the size may have changed.
TGroup::TGroup(const TRect& bounds) : TView(bounds), clip(getExtent())
{
    options |= ofSelectable | ofBuffered;
    // Every bit is set, so an owner's doHandleEvent never filters this group out by event kind.
    eventMask = 0xFFFF;
}

TGroup::~TGroup()
{
    // Subviews still here (the group was deleted, not shut down) go
    // without drawing: the screen is being torn down with them.
    current = nullptr;
    // Each pass unlinks last, so the loop ends when the ring is empty; owner is cleared before
    // delete so the deleted view no longer points at this group.
    while (last) {
        TView* p = last;
        removeView(p);
        p->owner = nullptr;
        delete p;
    }
}

void TGroup::shutDown()
{
    // Hide everything first so that no subview draws over a sibling that
    // is already gone.
    ++lockFlag;
    // The first loop walks prev() from last, which is insertion order; the second loop relies on
    // each destroy taking last out of the ring, because it tests last again.
    if (TView* p = last) {
        do {
            p->hide();
            p = p->prev();
        } while (p != last);
        while (last)
            TObject::destroy(last);
    }
    current = nullptr;
    // Decremented directly, not through unlock, so reaching zero does not call drawView on a group
    // that is shutting down.
    --lockFlag;
    TView::shutDown();
}

ushort TGroup::execView(TView* p)
{
    // A null view ends at once, as a cancelled dialog would.
    if (!p)
        return cmCancel;
    // Everything saved here is restored after execute returns, so the group's commands, top view
    // and current are as before the modal run.
    const ushort saveOptions = p->options;
    TGroup* saveOwner = p->owner;
    TView* saveTopView = TheTopView;
    TView* saveCurrent = current;
    TCommandSet saveCommands;
    getCommands(saveCommands);
    TheTopView = p;
    p->options &= static_cast<ushort>(~ofSelectable);
    p->setState(sfModal, True);
    // enterSelect leaves sfSelected on the old current, and leaveSelect below clears it only on p,
    // so saveCurrent regains focus without having been deselected.
    setCurrent(p, enterSelect);
    if (!saveOwner)
        insert(p);
    const ushort result = p->execute();
    if (!saveOwner)
        remove(p);
    setCurrent(saveCurrent, leaveSelect);
    p->setState(sfModal, False);
    p->options = saveOptions;
    TheTopView = saveTopView;
    setCommands(saveCommands);
    return result;
}

ushort TGroup::execute()
{
    do {
        // Reset on each round, so an end that valid refuses starts a fresh loop of events.
        endState = 0;
        do {
            TEvent e;
            getEvent(e);
            if (e.what == evNothing && TEventQueue::inputClosed) {
                // Nobody is left to answer: end as a dismissed view does,
                // without asking valid, which might want an answer too.
                endState = owner ? cmCancel : cmQuit;
                return endState;
            }
            handleEvent(e);
            // An event no subview cleared climbs the owners through eventError.
            if (e.what != evNothing)
                eventError(e);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

void TGroup::insert(TView* p)
{
    // Putting p before first() makes it the new front view.
    insertBefore(p, first());
}

void TGroup::insertBefore(TView* p, TView* Target)
{
    // A null view, a view owned elsewhere, or a Target from another group is ignored.
    if (!p || p->owner || (Target && Target->owner != this))
        return;
    // A view larger than the group is put at its top or left edge, not
    // beyond it: its frame's title and close box stay in sight, and what
    // is cut off comes into sight when the terminal grows.
    if (p->options & ofCenterX)
        p->origin.x = std::max(0, (size.x - p->size.x) / 2);
    // For example, a group 80 wide and a view 30 wide give origin.x 25, while a view 100 wide
    // gives max(0, -10) = 0.
    if (p->options & ofCenterY)
        p->origin.y = std::max(0, (size.y - p->size.y) / 2);
    // p is hidden while it is spliced, then shown once it is in place, so it draws only at its
    // final position.
    const ushort saveState = p->state;
    p->hide();
    insertView(p, Target);
    if (saveState & sfVisible)
        p->show();
    if (state & sfActive)
        p->setState(sfActive, True);
}

void TGroup::insertView(TView* p, TView* Target)
{
    p->owner = this;
    if (Target) {
        // p goes between Target's predecessor and Target; when Target is first(), that predecessor
        // is last, so p becomes the new front and last is unchanged.
        Target = Target->prev();
        p->next = Target->next;
        Target->next = p;
        return;
    }
    // Without a Target, p becomes last, the back of the ring; a lone view points to itself.
    if (!last) {
        p->next = p;
    } else {
        p->next = last->next;
        last->next = p;
    }
    last = p;
}

void TGroup::remove(TView* p)
{
    if (!p || p->owner != this)
        return;
    // hide() clears sfVisible; the flag alone is set back without drawing, so a later insertBefore
    // sees it as visible and shows it.
    const ushort saveState = p->state;
    p->hide();
    removeView(p);
    p->owner = nullptr;
    p->next = nullptr;
    if (saveState & sfVisible)
        p->state |= sfVisible;
}

void TGroup::removeView(TView* p)
{
    if (!last || !p)
        return;
    // s is searched as p's predecessor; coming back round to last means p is not in this ring.
    TView* s = last;
    while (s->next != p) {
        s = s->next;
        if (s == last)
            return; // not ours
    }
    s->next = p->next;
    // When last leaves, its predecessor becomes last, unless p was alone in the ring.
    if (p == last)
        last = (p->next == p) ? nullptr : s;
}

void TGroup::resetCurrent()
{
    // firstMatch starts at last, so this picks the earliest-inserted view that is both visible and
    // selectable.
    setCurrent(firstMatch(sfVisible, ofSelectable), normalSelect);
}

void TGroup::focusView(TView* p, Boolean enable)
{
    // Focus is passed down only while the group itself is focused.
    if ((state & sfFocused) && p)
        p->setState(sfFocused, enable);
}

void TGroup::setCurrent(TView* p, selectMode mode)
{
    if (current == p)
        return;
    // Both state changes happen under one lock, so the group is drawn once.
    lock();
    focusView(current, False);
    if (mode != enterSelect && current)
        current->setState(sfSelected, False);
    if (mode != leaveSelect && p)
        p->setState(sfSelected, True);
    focusView(p, True);
    current = p;
    unlock();
}

// Skips views that are hidden, disabled or not selectable, and answers null when a full round
// finds nothing other than current.
TView* TGroup::findNext(Boolean forwards)
{
    if (!current)
        return nullptr;
    TView* p = current;
    do {
        p = forwards ? p->next : p->prev();
    } while (!(((p->state & (sfVisible | sfDisabled)) == sfVisible) && (p->options & ofSelectable)) &&
             p != current);
    return p != current ? p : nullptr;
}

void TGroup::selectNext(Boolean forwards)
{
    if (TView* p = findNext(forwards))
        p->select();
}

Boolean TGroup::focusNext(Boolean forwards)
{
    TView* p = findNext(forwards);
    // Having nowhere to move counts as success.
    return p ? p->focus() : True;
}

TView* TGroup::first()
{
    return last ? last->next : nullptr;
}

TView* TGroup::at(int index)
{
    // Index 0 gives last, and index 1 gives first(); with three views, at(3) is last again.
    TView* temp = last;
    while (temp && index-- > 0)
        temp = temp->next;
    return temp;
}

int TGroup::indexOf(TView* p)
{
    // The count runs from first() as 1, so indexOf(last) is the number of subviews; 0 means not
    // found.
    if (!last)
        return 0;
    int index = 0;
    TView* temp = last;
    do {
        ++index;
        temp = temp->next;
    } while (temp != p && temp != last);
    return temp == p ? index : 0;
}

TView* TGroup::firstMatch(ushort aState, ushort aOptions)
{
    if (!last)
        return nullptr;
    TView* temp = last;
    do {
        if ((temp->state & aState) == aState && (temp->options & aOptions) == aOptions)
            return temp;
        temp = temp->next;
    } while (temp != last);
    return nullptr;
}

TView* TGroup::firstThat(Boolean (*func)(TView*, void*), void* args)
{
    TView* temp = last;
    if (!temp)
        return nullptr;
    do {
        temp = temp->next;
        if (func(temp, args))
            return temp;
    } while (temp != last);
    return nullptr;
}

void TGroup::forEach(void (*func)(TView*, void*), void* args)
{
    // next is read before func runs, so func may remove temp; term stays the original last.
    TView* term = last;
    TView* temp = last;
    if (!temp)
        return;
    TView* next = temp->next;
    do {
        temp = next;
        next = temp->next;
        func(temp, args);
    } while (temp != term);
}

void TGroup::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    // Activity and dragging reach every subview, focus reaches only current, and exposure reaches
    // only visible subviews.
    if (aState & (sfActive | sfDragging)) {
        lock();
        for (TView* p = first(); p; p = p->nextView())
            p->setState(aState, enable);
        unlock();
    }
    if ((aState & sfFocused) && current)
        current->setState(sfFocused, enable);
    if (aState & sfExposed) {
        for (TView* p = first(); p; p = p->nextView())
            if (p->state & sfVisible)
                p->setState(sfExposed, enable);
    }
}

namespace {

struct HandleStruct {
    TEvent* event;
    TGroup* grp;
};

void doHandleEvent(TView* p, HandleStruct& hs)
{
    if (!p)
        return;
    // A disabled view gets no mouse or keyboard events, but still gets broadcasts and commands.
    if ((p->state & sfDisabled) && (hs.event->what & (positionalEvents | focusedEvents)))
        return;
    switch (hs.grp->phase) {
    case TView::phPreProcess:
        if (!(p->options & ofPreProcess))
            return;
        break;
    case TView::phPostProcess:
        if (!(p->options & ofPostProcess))
            return;
        break;
    default:
        break;
    }
    if (hs.event->what & p->eventMask)
        p->handleEvent(*hs.event);
}

} // namespace

void TGroup::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    HandleStruct hs{&event, this};
    auto each = [&] {
        TView* p = first();
        while (p) {
            // The next one is taken first: a handler may close its view.
            TView* n = p->nextView();
            doHandleEvent(p, hs);
            p = n;
        }
    };
    // Focused events go in three passes: ofPreProcess views, then current, then ofPostProcess
    // views.
    if (event.what & focusedEvents) {
        phase = phPreProcess;
        each();
        phase = phFocused;
        doHandleEvent(current, hs);
        phase = phPostProcess;
        each();
    } else {
        phase = phFocused;
        if (event.what & positionalEvents) {
            TView* target = nullptr;
            // The search runs front to back, so the frontmost view under the mouse gets the event.
            for (TView* p = first(); p && !target; p = p->nextView())
                if (p->containsMouse(event))
                    target = p;
            doHandleEvent(target, hs);
        } else {
            each();
        }
    }
    // Left at phFocused between events, which is the phase doHandleEvent does not filter on.
    phase = phFocused;
}

void TGroup::drawSubViews(TView* p, TView* bottom)
{
    // Draws from p up to bottom, which itself is not drawn; a null bottom draws to the back.
    while (p != bottom && p) {
        p->drawView();
        p = p->nextView();
    }
}

void TGroup::changeBounds(const TRect& bounds)
{
    // d is the growth, for example 80x25 to 100x25 gives (20, 0); a pure move redraws without
    // resizing the subviews.
    const TPoint d{(bounds.b.x - bounds.a.x) - size.x, (bounds.b.y - bounds.a.y) - size.y};
    if (d.x == 0 && d.y == 0) {
        setBounds(bounds);
        drawView();
        return;
    }
    setBounds(bounds);
    clip = getExtent();
    // Each subview is resized under the lock, so the group draws once, at the final unlock.
    lock();
    for (TView* p = first(); p;) {
        TView* n = p->nextView();
        TRect r;
        p->calcBounds(r, d);
        p->changeBounds(r);
        p = n;
    }
    unlock();
}

template <class F> void TGroup::inInsertionOrder(F f)
{
    TView* v = last;
    if (!v)
        return;
    do {
        f(v);
        v = v->prev();
    } while (v != last);
}

ushort TGroup::dataSize()
{
    ushort total = 0;
    inInsertionOrder([&](TView* v) { total = static_cast<ushort>(total + v->dataSize()); });
    return total;
}

void TGroup::getData(void* rec)
{
    // Each subview's part starts after those inserted before it; for example, input lines with
    // record sizes 20 and 10 take offsets 0 and 20.
    char* at = static_cast<char*>(rec);
    inInsertionOrder([&](TView* v) {
        v->getData(at);
        at += v->dataSize();
    });
}

void TGroup::setData(void* rec)
{
    char* at = static_cast<char*>(rec);
    inInsertionOrder([&](TView* v) {
        v->setData(at);
        at += v->dataSize();
    });
}

void TGroup::draw()
{
    drawSubViews(first(), nullptr);
}

void TGroup::redraw()
{
    drawSubViews(first(), nullptr);
}

void TGroup::lock()
{
    ++lockFlag;
}

void TGroup::unlock()
{
    // The zero test keeps an extra unlock from wrapping lockFlag; only the unlock that brings it
    // to zero draws.
    if (lockFlag != 0 && --lockFlag == 0)
        drawView();
}

void TGroup::resetCursor()
{
    if (current)
        current->resetCursor();
}

void TGroup::endModal(ushort command)
{
    // A modal group records the command for its execute loop, which checks endState after each
    // event.
    if (state & sfModal)
        endState = command;
    else
        TView::endModal(command);
}

void TGroup::eventError(TEvent& event)
{
    if (owner)
        owner->eventError(event);
}

ushort TGroup::getHelpCtx()
{
    ushort h = hcNoContext;
    // current's help context wins unless it is hcNoContext.
    if (current)
        h = current->getHelpCtx();
    if (h == hcNoContext)
        h = TView::getHelpCtx();
    return h;
}

Boolean TGroup::valid(ushort command)
{
    // Losing focus consults only current, and only if it has ofValidate; any other command needs
    // every subview to agree, and stops at the first refusal.
    if (command == cmReleasedFocus) {
        if (current && (current->options & ofValidate))
            return current->valid(command);
        return True;
    }
    for (TView* p = first(); p; p = p->nextView())
        if (!p->valid(command))
            return False;
    return True;
}

void TGroup::awaken()
{
    for (TView* p = first(); p; p = p->nextView())
        p->awaken();
}

// ---- streaming ----

const char* const TGroup::name = "TGroup";

TStreamable* TGroup::build()
{
    return new TGroup(streamableInit);
}

TGroup::TGroup(StreamableInit) : TView(streamableInit) {}

TStreamableClass RGroup(TGroup::name, TGroup::build);

void TGroup::putSubViewPtr(opstream& os, TView* p)
{
    // A null view or one from another group is written as 0.
    os << static_cast<ushort>(p && p->owner == this ? indexOf(p) : 0);
}

TView* TGroup::getSubViewPtr(ipstream& is)
{
    const ushort index = is.readWord();
    if (index == 0 || !last)
        return nullptr;
    // at() runs round the ring: an index past the end names nothing.
    return index <= indexOf(last) ? at(index) : nullptr;
}

void TGroup::write(opstream& os)
{
    TView::write(os);
    // count is indexOf(last), the number of subviews, and at(1)..at(count) runs front to back.
    const ushort count = last ? static_cast<ushort>(indexOf(last)) : 0;
    os << count;
    for (ushort i = 1; i <= count; ++i)
        os << at(i);
    putSubViewPtr(os, current);
}

void* TGroup::read(ipstream& is)
{
    TView::read(is);
    clip = getExtent();
    TPeerViewFixups fixups;
    const ushort count = is.readWord();
    for (ushort i = 0; i < count && !is.fail(); ++i) {
        TView* p = nullptr;
        is >> p;
        // Each view read goes to the back, so the first one read ends up at the front, as it was
        // written; a failing stream stops the loop early.
        if (p)
            insertView(p, nullptr); // at the back: the order is kept
    }
    TView* p = getSubViewPtr(is);
    if (is.fail())
        return this;
    // Fixups and the current view are set only after every subview is in the ring, and are skipped
    // entirely when the stream failed.
    fixups.resolve(*this);
    setCurrent(p, normalSelect);
    return this;
}
