/*
 * Builds the named colour items and groups that the colour dialog lists, as singly linked chains.
 * Each item and group copies its name with newStr and frees it. A group also owns its item chain
 * and deletes it. The + operators join chains, adding an item to the last group's items or a group
 * to the end of the group chain.
 */
#include "tv/colorgroup.h"

#include "tv/util.h"

TColorItem::TColorItem(const char* aName, uchar anIndex, TColorItem* aNext)
    : name(newStr(aName)), index(anIndex), next(aNext)
{
}

TColorItem::~TColorItem()
{
    delete[] name;
}

TColorGroup::TColorGroup(const char* aName, TColorItem* anItems, TColorGroup* aNext)
    : name(newStr(aName)), items(anItems), next(aNext)
{
}

TColorGroup::~TColorGroup()
{
    delete[] name;
    // Walks the chain, taking next before deleting each node.
    while (TColorItem* i = items) {
        items = i->next;
        delete i;
    }
}

TColorItem& operator+(TColorItem& i1, TColorItem& i2)
{
    return appendToChain(i1, i2);
}

TColorGroup& operator+(TColorGroup& g, TColorItem& i)
{
    // A lone item goes into the last group of the chain, so g + i1 + g2 + i2 fills each group in
    // turn.
    TColorGroup* last = &g;
    while (last->next)
        last = last->next;
    if (last->items)
        appendToChain(*last->items, i);
    else
        last->items = &i;
    return g;
}

TColorGroup& operator+(TColorGroup& g1, TColorGroup& g2)
{
    return appendToChain(g1, g2);
}
