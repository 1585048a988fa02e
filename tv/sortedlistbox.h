#pragma once
// TSortedListBox: a list box over a sorted collection that finds items as
// the user types. Each typed character extends the search text (the
// focused item's first searchPos + 1 characters and the new one); the
// first item whose text starts with it, compared by the collection's own
// compare (so letter case counts as the collection counts it), takes the
// focus. A character that matches nothing is dropped (a letter is still
// consumed, so it presses no button), Backspace shortens the search text,
// and any other change of focus forgets it. The cursor stands after the
// matched characters.
#include "tv/listbox.h"

class TSortedListBox : public TListBox {
public:
    TSortedListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    void newList(TCollection* aList) override;
    // The collection when it is a sorted one (only then is it searched).
    TSortedCollection* list() { return dynamic_cast<TSortedCollection*>(items); }

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TSortedListBox(StreamableInit);
    const char* streamableName() const override { return name; }
    // The key the collection is searched with for a search text.
    virtual void* getKey(const char* s);

    // Characters matched so far, less one (-1: none).
    short searchPos = -1;

private:
    bool search(char* text, short oldFocus);
};
