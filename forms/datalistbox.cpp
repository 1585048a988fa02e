#include "forms/datalistbox.h"

#include <cstring>

TDataListBox::TDataListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TSortedListBox(bounds, aNumCols, aScrollBar)
{
}

void TDataListBox::getText(char* dest, short item, short maxLen)
{
    *dest = 0;
    if (!items || item < 0 || item >= items->getCount() || maxLen <= 0)
        return;
    // An entry's text is NUL-terminated within the entry, which is longer
    // than any text it holds.
    const auto* text = static_cast<const char*>(items->at(item));
    const std::size_t length = ::strnlen(text, static_cast<std::size_t>(maxLen));
    std::memcpy(dest, text, length);
    dest[length] = 0;
}

void* TDataListBox::focusedEntry()
{
    if (!items || range <= 0 || focused < 0 || focused >= items->getCount())
        return nullptr;
    return items->at(focused);
}
