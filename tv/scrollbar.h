#pragma once
// TScrollBar: a value between minVal and maxVal shown as an indicator on
// a bar, changed by its arrows, its page areas, dragging, the wheel, and
// (for a bar with ofPostProcess) the keyboard. Every change of value is
// broadcast to the owner as cmScrollBarChanged.
#include "tv/view.h"

// Parts of a scroll bar.
constexpr int sbLeftArrow = 0;
constexpr int sbRightArrow = 1;
constexpr int sbPageLeft = 2;
constexpr int sbPageRight = 3;
constexpr int sbUpArrow = 4;
constexpr int sbDownArrow = 5;
constexpr int sbPageUp = 6;
constexpr int sbPageDown = 7;
constexpr int sbIndicator = 8;

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);

    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    virtual void scrollDraw();
    virtual int scrollStep(int part);
    void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
    void setRange(int aMin, int aMax);
    void setStep(int aPgStep, int aArStep);
    void setValue(int aValue);

    void drawPos(int pos);
    int getPos();
    int getSize();

    int value = 0;
    // Arrow, arrow, page area, indicator, page area when the range is empty.
    char chars[5];
    int minVal = 0;
    int maxVal = 0;
    int pgStep = 1;
    int arStep = 1;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TScrollBar(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

private:
    int getPartCode(TPoint mouse, int pos, int s);
};
