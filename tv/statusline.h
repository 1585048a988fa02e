#pragma once
// TStatusLine: the bottom line of keys. Each TStatusDef covers a range of
// help contexts with its items; an item shows its text (if it has one)
// and turns its key, anywhere in the program, into its command. An item
// without text is invisible but still takes its key.
//
//   *new TStatusDef(0, 0xFFFF) +
//       *new TStatusItem(0, kbF10, cmMenu) +
//       *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit)
#include "tv/view.h"

class TStatusItem {
public:
    TStatusItem(const char* aText, ushort key, ushort cmd, TStatusItem* aNext = nullptr);
    virtual ~TStatusItem();
    TStatusItem(const TStatusItem&) = delete;
    TStatusItem& operator=(const TStatusItem&) = delete;

    TStatusItem* next;
    char* text;
    ushort keyCode;
    ushort command;
};

class TStatusDef {
public:
    TStatusDef(ushort aMin, ushort aMax, TStatusItem* someItems = nullptr, TStatusDef* aNext = nullptr);
    TStatusDef(const TStatusDef&) = delete;
    TStatusDef& operator=(const TStatusDef&) = delete;

    TStatusDef* next;
    ushort min;
    ushort max;
    TStatusItem* items;
};

// Adds an item to the last definition of the chain.
TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2);
TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2);
TStatusItem& operator+(TStatusItem& s1, TStatusItem& s2);

// The standard window keys after next: Alt-X quit, F10 menu, Alt-F3
// close, F5 zoom, Ctrl-F5 resize, F6 next, Shift-F6 previous.
TStatusItem& stdStatusKeys(TStatusItem& next);

class TStatusLine : public TView {
public:
    TStatusLine(const TRect& bounds, TStatusDef& aDefs);
    ~TStatusLine() override;

    void draw() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // A hint shown after the items for a help context; none by default.
    virtual const char* hint(ushort aHelpCtx);
    // Follows the help context of the modal view.
    void update();

protected:
    TStatusItem* items = nullptr;
    TStatusDef* defs;

private:
    void drawSelect(TStatusItem* selected);
    void findItems();
    TStatusItem* itemMouseIsIn(TPoint mouse);
};
