#pragma once
// TDataListBox: the one-column list of the news selection dialogs over a
// TDataCollection of conference or news entries. An entry shows its leading
// text (name or title) whole; the list cuts it to its width when drawing.
// Typing searches the sorted list with the collection's comparison, letter
// case ignored.
#include "tv/sortedlistbox.h"

class TDataListBox : public TSortedListBox {
public:
    TDataListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

    void getText(char* dest, short item, short maxLen) override;

    // The focused entry, or null when the list is empty.
    void* focusedEntry();
};
