#pragma once
// TScroller: a view onto a larger virtual area of limit.x by limit.y
// cells, of which the part from delta is shown. Its scroll bars hold
// delta: moving a bar (arrows, page areas, dragging, the keyboard of a bar
// with ofPostProcess) scrolls the view, and scrollTo moves the bars. The
// mouse wheel over the view moves the vertical bar. Derived classes draw
// the visible part from delta.
//
// Invariant: 0 <= delta <= limit - size on each axis (none when the area
// is smaller than the view), as the bars' ranges keep it.
#include "tv/view.h"

class TScrollBar;

class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

    void changeBounds(const TRect& bounds) override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // Takes delta from the bars and redraws when it changed.
    virtual void scrollDraw();
    void scrollTo(int x, int y);
    void setLimit(int x, int y);
    void setState(ushort aState, Boolean enable) override;
    void shutDown() override;

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    TPoint delta{0, 0};
    TPoint limit{0, 0};

protected:
    // While drawLock is above 0 a needed redraw is only noted in drawFlag.
    uchar drawLock = 0;
    Boolean drawFlag = False;
    void checkDraw();

private:
    void showSBar(TScrollBar* bar);
};
