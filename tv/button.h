#pragma once
// TButton: a labelled button with a shadow that raises its command when
// pressed: by a click, its hot key, Space while focused, or Enter when it
// is the default button (the one with bfDefault, or the focused one).
#include "tv/view.h"

constexpr uchar bfNormal = 0x00;
constexpr uchar bfDefault = 0x01;
constexpr uchar bfLeftJust = 0x02;
constexpr uchar bfBroadcast = 0x04;
constexpr uchar bfGrabFocus = 0x08;

class TButton : public TView {
public:
    TButton(const TRect& bounds, const char* aTitle, ushort aCommand, ushort aFlags);
    ~TButton() override;

    void draw() override;
    void drawState(Boolean down);
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void makeDefault(Boolean enable);
    virtual void press();
    void setState(ushort aState, Boolean enable) override;

    const char* title;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TButton(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;
    ushort command;
    uchar flags;
    Boolean amDefault;

private:
    void drawTitle(TDrawBuffer& b, int s, int i, ushort cButton, Boolean down);
};
