#pragma once
// TStaticText: text over one or more lines, word-wrapped to the view's
// width. A line that begins with character 3 is centred; '\n' ends a line.
#include "tv/view.h"

class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, const char* aText);
    ~TStaticText() override;

    void draw() override;
    TPalette& getPalette() const override;
    // Copies the text into s (at most 255 characters and a NUL).
    virtual void getText(char* s);

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TStaticText(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;
    const char* text;
};
