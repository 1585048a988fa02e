/*
 * Shows a caller-owned collection through TListViewer, reading each item as a C string. It passes
 * the collection pointer and the focused index in and out through a TListBoxRec. newList resets
 * the scroll position and sets the range to the collection's count; setData then focuses the
 * stored selection, which focusItemNum clamps.
 */
#include "tv/listbox.h"

#include <cstring>

TListBox::TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aScrollBar)
{
    setRange(0);
}

ushort TListBox::dataSize()
{
    return sizeof(TListBoxRec);
}

void TListBox::getData(void* rec)
{
    auto* r = static_cast<TListBoxRec*>(rec);
    r->items = items;
    r->selection = static_cast<ushort>(focused);
}

void TListBox::getText(char* dest, short item, short maxLen)
{
    *dest = 0;
    const auto* text = items ? static_cast<const char*>(items->at(item)) : nullptr;
    if (!text || maxLen <= 0)
        return;
    std::strncpy(dest, text, static_cast<size_t>(maxLen));
    // strncpy leaves no terminator when the text fills maxLen bytes, so the last of the maxLen + 1
    // bytes closes the string here.
    dest[maxLen] = 0;
}

void TListBox::newList(TCollection* aList)
{
    items = aList;
    focused = 0;
    topItem = 0;
    setRange(static_cast<short>(aList ? aList->getCount() : 0));
    // A null or empty collection leaves range at 0, so no item is focused and the scroll bar keeps
    // its old value.
    if (range > 0)
        focusItem(0);
    drawView();
}

void TListBox::setData(void* rec)
{
    const auto* r = static_cast<const TListBoxRec*>(rec);
    newList(r->items);
    focusItemNum(static_cast<short>(r->selection));
    drawView();
}

// ---- streaming ----

const char* const TListBox::name = "TListBox";

TStreamable* TListBox::build()
{
    return new TListBox(streamableInit);
}

TListBox::TListBox(StreamableInit) : TListViewer(streamableInit) {}

TStreamableClass RListBox(TListBox::name, TListBox::build);
