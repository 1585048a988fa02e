#pragma once
// TInputLine: a one-line text editor that scrolls sideways. It holds at
// most maxLen characters (aMaxLen - 1: the data record is aMaxLen bytes,
// the text and its NUL). Typing replaces the selection, which setData
// and focusing select in full; Ins switches to overwriting (block cursor).
// Ctrl-Left and Ctrl-Right move by words (runs of non-blanks).
#include "tv/view.h"

class TInputLine : public TView {
public:
    TInputLine(const TRect& bounds, int aMaxLen);
    ~TInputLine() override;

    ushort dataSize() override;
    void draw() override;
    void getData(void* rec) override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void selectAll(Boolean enable);
    void setData(void* rec) override;
    void setState(ushort aState, Boolean enable) override;

    char* data;
    int maxLen;
    int curPos = 0;
    int firstPos = 0;
    int selStart = 0;
    int selEnd = 0;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TInputLine(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

private:
    Boolean canScroll(int delta);
    int mouseDelta(TEvent& event);
    int mousePos(TEvent& event);
    void deleteSelect();
    void adjustSelectBlock(int anchor);
    int length() const;
};
