#pragma once
// TListViewer: a list of range items in numCols columns, one of them
// focused, scrolled with an optional vertical scroll bar (whose value is
// the focused item) and horizontal one (the columns' indent). Derived
// classes give each item's text (getText) and whether it is selected.
//
// Invariants: 0 <= focused < range unless range is 0 (focused is then 0);
// the focused item lies between topItem and the last visible item.
//
// Keys: Up, Down, PgUp, PgDn, Home, End, Ctrl-PgUp, Ctrl-PgDn (and Left,
// Right across columns); the mouse focuses what it presses or drags over
// and the wheel moves the focus by three. The space bar and a double
// click select the focused item: selectItem broadcasts cmListItemSelected
// to the owner with the viewer as infoPtr.
#include "tv/view.h"

class TScrollBar;

class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, ushort aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

    void changeBounds(const TRect& bounds) override;
    void draw() override;
    virtual void focusItem(short item);
    // focusItem with item brought into 0..range-1; nothing for an empty list.
    virtual void focusItemNum(short item);
    TPalette& getPalette() const override;
    // The text of item, at most maxLen characters and a NUL (dest holds
    // maxLen + 1 bytes).
    virtual void getText(char* dest, short item, short maxLen);
    virtual Boolean isSelected(short item);
    void handleEvent(TEvent& event) override;
    virtual void selectItem(short item);
    void setRange(short aRange);
    void setState(ushort aState, Boolean enable) override;
    void shutDown() override;

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    short numCols;
    short topItem = 0;
    short focused = 0;
    short range = 0;

    static const char* const emptyText;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TListViewer(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

private:
    int colWidth() const;
    short itemAt(TPoint local) const;
    void trackMouse(TEvent& event);
    void showScrollBar(TScrollBar* bar);
};
