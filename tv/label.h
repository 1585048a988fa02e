#pragma once
// TLabel: the caption of a control. Its hot key or a click focuses the
// control it is linked to, and it is lit while that control has the focus.
#include "tv/stattext.h"

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, const char* aText, TView* aLink);

    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void shutDown() override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TLabel(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;
    TView* link;
    Boolean light = False;

private:
    void focusLink(TEvent& event);
};
