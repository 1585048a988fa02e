#pragma once
// TDialog: a gray, modal-minded window. Esc gives cmCancel, Enter presses
// the default button, and cmOK, cmCancel, cmYes and cmNo end its modal run.
#include "tv/window.h"

constexpr short dpGrayDialog = 2;

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, const char* aTitle);

    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    Boolean valid(ushort command) override;
    // A dialog's controls sit at fixed places, so a screen made smaller than
    // the dialog clips it instead of squeezing it: it is whole again once
    // the screen grows back.
    void sizeLimits(TPoint& min, TPoint& max) override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TDialog(StreamableInit);
    const char* streamableName() const override { return name; }
};
