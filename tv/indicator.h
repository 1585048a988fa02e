#pragma once
// TIndicator: the line:column display of an editor (1-based), on a line of
// frame characters, with a mark in its first cell while the text is
// modified. It is drawn with double lines like an active frame and with
// single lines while its window is dragged.
#include "tv/view.h"

class TIndicator : public TView {
public:
    explicit TIndicator(const TRect& bounds);

    void draw() override;
    TPalette& getPalette() const override;
    void setState(ushort aState, Boolean enable) override;
    // location is 0-based (column, line).
    void setValue(const TPoint& aLocation, Boolean aModified);

    TPoint location;
    Boolean modified = False;

    static const char dragFrame;
    static const char normalFrame;
    static const char modifiedMark;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TIndicator(StreamableInit);
    const char* streamableName() const override { return name; }
};
