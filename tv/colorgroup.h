#pragma once
// The colour dialog's contents: groups of named items, each item naming
// the palette entry it edits. Built as chains, either nested
//   new TColorGroup("Menus", new TColorItem("Normal", 2, new TColorItem("Disabled", 3)))
// or with the + operators
//   *new TColorGroup("Menus") + *new TColorItem("Normal", 2) + *new TColorItem("Disabled", 3)
//   + *new TColorGroup("Dialogs") + ...
// where an item joins the last group of the chain. The dialog's group list
// takes the whole chain over and destroys it; a group frees its items.
#include "tv/ttypes.h"

class TColorItem {
public:
    TColorItem(const char* aName, uchar anIndex, TColorItem* aNext = nullptr);
    ~TColorItem();
    TColorItem(const TColorItem&) = delete;
    TColorItem& operator=(const TColorItem&) = delete;

    const char* name;
    uchar index;
    TColorItem* next;
};

class TColorGroup {
public:
    TColorGroup(const char* aName, TColorItem* anItems = nullptr, TColorGroup* aNext = nullptr);
    // Frees the group's items, not the groups after it.
    ~TColorGroup();
    TColorGroup(const TColorGroup&) = delete;
    TColorGroup& operator=(const TColorGroup&) = delete;

    const char* name;
    // The item last focused in this group, shown again when it comes back.
    uchar index = 0;
    TColorItem* items;
    TColorGroup* next;
};

TColorItem& operator+(TColorItem& i1, TColorItem& i2);
TColorGroup& operator+(TColorGroup& g, TColorItem& i);
TColorGroup& operator+(TColorGroup& g1, TColorGroup& g2);
