#pragma once
// TFrame: the border of a window with its title, number and icons (close
// [■], zoom [↑], resize ─┘). It also paints the window's background, and
// moves, resizes, closes and zooms its window with the mouse.
#include "tv/view.h"

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);

    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TFrame(StreamableInit);
    const char* streamableName() const override { return name; }

private:
    void frameLine(TDrawBuffer& b, int y, int n, uchar color);
    void dragWindow(TEvent& event, uchar mode);
    class TWindow* window() const;
};
