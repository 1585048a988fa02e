#pragma once
// The desktop: the area between the menu bar and the status line where
// windows live, over a background filled with a pattern (░).
#include "tv/group.h"

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, char aPattern);

    void draw() override;
    TPalette& getPalette() const override;

    char pattern;
};

// Gives the desktop its background; derived classes pass their own maker.
class TDeskInit {
public:
    TDeskInit();
    explicit TDeskInit(TBackground* (*cBackground)(TRect));

protected:
    TBackground* (*createBackground)(TRect);
};

class TDeskTop : public TGroup, public virtual TDeskInit {
public:
    explicit TDeskTop(const TRect& bounds);

    void handleEvent(TEvent& event) override;
    static TBackground* initBackground(TRect r);
    void shutDown() override;

    TBackground* background = nullptr;
    static const char defaultBkgrnd;
};
