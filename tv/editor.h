#pragma once
// TEditor: a text editor over a buffer of fixed size (bufSize bytes, of
// which bufLen hold text), with its own horizontal and vertical scroll
// bars and an indicator. Lines end with CR LF as the DOS program wrote
// them; a lone CR or LF also ends a line, so text from elsewhere shows as
// lines too. Tabs show up to the next multiple of eight columns.
//
// Invariants: selStart <= selEnd <= bufLen; with a selection, curPtr is
// one of its ends; curPtr never stands between the CR and LF of a line
// end; curPos is the cursor's (column, line) and delta the first shown.
//
// The buffer never grows: an insertion that would not fit is refused
// whole with the driver's beep, so nothing typed or pasted is lost
// silently. Keys: the arrows, Home, End, PgUp, PgDn, Ctrl-Home and
// Ctrl-End (also Ctrl-PgUp, Ctrl-PgDn), Ctrl-Left and Ctrl-Right by words;
// with Shift they extend the selection. Ins switches to overwriting,
// Backspace and Del delete, Enter splits the line; Shift-Del or Ctrl-X
// cut, Ctrl-Ins or Ctrl-C copy, Shift-Ins or Ctrl-V paste through the
// clipboard every editor shares, and Ctrl-Del deletes the selection. The
// mouse places the cursor, selects by dragging (Shift extends) and words
// by a double click; the wheel scrolls.
#include "tv/view.h"

#include <string>
#include <vector>

class TScrollBar;
class TIndicator;

class TEditor : public TView {
public:
    TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
            ushort aBufSize);

    void changeBounds(const TRect& bounds) override;
    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void shutDown() override;

    // Replaces the selection (or inserts at the cursor) with length bytes
    // of text, selecting them when selectText is set. False, with a beep
    // and nothing changed, when the result would not fit the buffer.
    Boolean insertText(const void* text, ushort length, Boolean selectText);
    Boolean clipCopy();
    void clipCut();
    void clipPaste();
    void deleteSelect();
    Boolean hasSelection() const { return Boolean(selStart != selEnd); }
    void setSelect(ushort newStart, ushort newEnd, Boolean curStart);
    // Takes the first length bytes of buffer as the text (at most
    // bufSize): cursor at the start, nothing selected, not modified.
    void setBufLen(ushort length);
    void scrollTo(int x, int y);
    void trackCursor(Boolean center);
    void toggleInsMode();

    // Positions in the text.
    ushort lineStart(ushort p) const;
    ushort lineEnd(ushort p) const;
    ushort nextLine(ushort p) const;
    ushort prevLine(ushort p) const;
    ushort nextChar(ushort p) const;
    ushort prevChar(ushort p) const;
    ushort nextWord(ushort p) const;
    ushort prevWord(ushort p) const;
    // The screen column of target in the line that starts at p, and the
    // position of a screen column in that line.
    int charPos(ushort p, ushort target) const;
    ushort charPtr(ushort p, int target) const;
    // The same column count lines up or down, within the text.
    ushort lineMove(ushort p, int count) const;

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    TIndicator* indicator;
    std::vector<char> buffer;
    ushort bufSize;
    ushort bufLen = 0;
    ushort curPtr = 0;
    ushort selStart = 0;
    ushort selEnd = 0;
    TPoint curPos;
    TPoint delta;
    TPoint limit;
    Boolean modified = False;
    Boolean overwrite = False;

    // The clipboard of every editor.
    static std::string clipboard;
    // The horizontal scroll range is at least this wide.
    static constexpr int maxLineLength = 256;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TEditor(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;
    // Moves the cursor to p; extend keeps the selection's other end.
    void setCurPtr(ushort p, Boolean extend);
    // Brings curPos, limit, the view, the bars and the indicator up to date.
    void update();

private:
    // p, or the position after the line end p would split.
    ushort offBreak(ushort p) const;
    void deleteRange(ushort from, ushort to);
    void typeChar(char c);
    bool handleKey(const TEvent& event);
    void handleMouse(TEvent& event);
    ushort getMousePtr(TPoint where);
    void selectWordAt(ushort p);
    void updateBars();
    void showPart(TView* part);
    void formatLine(TDrawBuffer& b, ushort p, ushort normal, ushort selected) const;
};
