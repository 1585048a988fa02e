#pragma once
// TGroup: a view made of subviews, which it owns and destroys.
//
// The subviews form a ring through next; last is the one inserted first
// and first() (last->next) the front one. insert() puts a view in front,
// so from last the ring runs front to back; following prev() from last
// visits the views in insertion order, the order of the Tab key (Tab is
// focusNext(False)), of data transfer and of the initial focus.
//
// Invariants: current is null or a visible selectable subview, the only
// one with sfSelected; while the group has sfFocused so does current.
// While lockFlag is non-zero nothing inside the group reaches the screen;
// the last unlock draws the whole group.
#include "tv/view.h"

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;
    void shutDown() override;

    // Runs p modally inside this group (inserting it for the run when it
    // has no owner) and answers the command that ended it.
    ushort execView(TView* p);
    ushort execute() override;

    void insert(TView* p);
    void insertBefore(TView* p, TView* Target);
    void insertView(TView* p, TView* Target);
    // Takes p out (hidden, without owner), leaving it to the caller.
    void remove(TView* p);
    // Only unlinks p from the ring.
    void removeView(TView* p);
    void resetCurrent();
    void setCurrent(TView* p, selectMode mode);
    void selectNext(Boolean forwards);
    Boolean focusNext(Boolean forwards);

    TView* first();
    TView* at(int index);
    int indexOf(TView* p);
    TView* firstMatch(ushort aState, ushort aOptions);
    // Front to back.
    TView* firstThat(Boolean (*func)(TView*, void*), void* args);
    void forEach(void (*func)(TView*, void*), void* args);

    void setState(ushort aState, Boolean enable) override;
    void handleEvent(TEvent& event) override;
    void drawSubViews(TView* p, TView* bottom);
    void changeBounds(const TRect& bounds) override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void draw() override;
    void redraw();
    void lock();
    void unlock();
    void resetCursor() override;
    void endModal(ushort command) override;
    virtual void eventError(TEvent& event);
    ushort getHelpCtx() override;
    Boolean valid(ushort command) override;
    void awaken() override;

    TView* current = nullptr;
    TView* last = nullptr;
    TRect clip;
    phaseType phase = phFocused;
    uchar lockFlag = 0;
    ushort endState = 0;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TGroup(StreamableInit);
    const char* streamableName() const override { return name; }
    // The view's fields, the subviews front to back, then which is current.
    void write(opstream& os) override;
    void* read(ipstream& is) override;
    // A subview as its index (1 for the front one; 0 for none).
    void putSubViewPtr(opstream& os, TView* p);
    TView* getSubViewPtr(ipstream& is);

private:
    template <class F> void inInsertionOrder(F f);
    void focusView(TView* p, Boolean enable);
    TView* findNext(Boolean forwards);
};
