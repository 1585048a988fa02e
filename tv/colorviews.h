#pragma once
// The views of the colour dialog. They talk through broadcasts to their
// owner, whose infoPtr carries a small number (read it with infoNumber):
//   cmNewColorItem     group list -> item list: the group now shown (infoPtr
//                      is the TColorGroup)
//   cmSaveColorIndex   item list -> group list: the item focused in the group
//   cmNewColorIndex    item list -> dialog: the palette entry to edit
//   cmColorSet         display -> selectors: the entry's attribute
//   cmColorForegroundChanged, cmColorBackgroundChanged
//                      selector -> display: the colour chosen
#include "tv/colorgroup.h"
#include "tv/listviewer.h"

#include <cstdint>

constexpr ushort cmColorForegroundChanged = 71;
constexpr ushort cmColorBackgroundChanged = 72;
constexpr ushort cmColorSet = 73;
constexpr ushort cmNewColorItem = 74;
constexpr ushort cmNewColorIndex = 75;
constexpr ushort cmSaveColorIndex = 76;

// The number a colour broadcast carries.
inline unsigned infoNumber(const TEvent& event)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(event.message.infoPtr));
}

// Sixteen foreground colours in four rows of four, or eight background
// colours in two, each a block of three cells in its own colour; the
// chosen one has a mark in its middle, where the cursor stands while the
// selector is focused. Arrows move with wrapping, the mouse picks.
class TColorSelector : public TView {
public:
    enum ColorSel { csBackground, csForeground };

    TColorSelector(const TRect& bounds, ColorSel aSelType);

    void draw() override;
    void handleEvent(TEvent& event) override;

    uchar color = 0;
    ColorSel selType;

    static const char icon;
    static const char mark;

private:
    int colorCount() const { return selType == csBackground ? 8 : 16; }
    void colorChanged();
};

// A sample of text in the attribute being edited, which it changes as the
// selectors report. It points into the dialog's palette copy (or at
// nothing, when the item names no entry of it).
class TColorDisplay : public TView {
public:
    TColorDisplay(const TRect& bounds, const char* aText);
    ~TColorDisplay() override;

    void draw() override;
    void handleEvent(TEvent& event) override;
    virtual void setColor(uchar* aColor);

protected:
    uchar* color = nullptr;
    const char* text;
};

// The groups; owns the whole chain of groups and their items.
class TColorGroupList : public TListViewer {
public:
    TColorGroupList(const TRect& bounds, TScrollBar* aScrollBar, TColorGroup* aGroups);
    ~TColorGroupList() override;

    void focusItem(short item) override;
    void getText(char* dest, short item, short maxLen) override;
    void handleEvent(TEvent& event) override;
    void setGroupIndex(uchar groupNum, uchar itemNum);
    uchar getGroupIndex(uchar groupNum);
    uchar getNumGroups();

protected:
    TColorGroup* groups;

private:
    TColorGroup* group(int n);
};

// The items of the group shown.
class TColorItemList : public TListViewer {
public:
    TColorItemList(const TRect& bounds, TScrollBar* aScrollBar, TColorItem* aItems);

    void focusItem(short item) override;
    void getText(char* dest, short item, short maxLen) override;
    void handleEvent(TEvent& event) override;

protected:
    TColorItem* items;

private:
    TColorItem* item(int n);
};
