#pragma once
// TListBox: a list viewer over a collection of NUL-terminated texts (or,
// through an overridden getText, of any items) with a vertical scroll bar.
// Its data is a TListBoxRec: the collection and the focused index.
//
// The list box never owns its collection: the caller keeps it alive while
// the box shows it and destroys it afterwards. After the collection
// changes, the caller sets the range again (setRange) so the box knows.
#include "tv/collection.h"
#include "tv/listviewer.h"

struct TListBoxRec {
    TCollection* items;
    ushort selection;
};

class TListBox : public TListViewer {
public:
    TListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

    ushort dataSize() override;
    void getData(void* rec) override;
    void getText(char* dest, short item, short maxLen) override;
    // Shows aList (null: none) from its first item.
    virtual void newList(TCollection* aList);
    void setData(void* rec) override;

    TCollection* list() { return items; }

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TListBox(StreamableInit);
    const char* streamableName() const override { return name; }
    TCollection* items = nullptr;
};
