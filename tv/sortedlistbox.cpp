/*
 * Adds type-ahead search to a list box. handleEvent builds the search text from the focused item's
 * text and the typed character, search finds the first item with that prefix through the sorted
 * collection, and draw places the cursor after the matched characters. searchPos is the shared
 * state: setState, newList and any focus change made outside the search reset it to -1.
 */
#include "tv/sortedlistbox.h"

#include "tv/keys.h"
#include "tv/util.h"

#include <cstring>

namespace {
// Both text buffers hold this many characters and a NUL, which caps the search text at 255
// characters.
constexpr int searchMax = 255;

bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

TSortedListBox::TSortedListBox(const TRect& bounds, ushort aNumCols, TScrollBar* aScrollBar)
    : TListBox(bounds, aNumCols, aScrollBar)
{
    showCursor();
}

void TSortedListBox::draw()
{
    TListBox::draw();
    // Moves the cursor searchPos + 1 cells right of where TListBox::draw left it.
    if (searchPos >= 0)
        setCursor(cursor.x + searchPos + 1, cursor.y);
}

void* TSortedListBox::getKey(const char* s)
{
    return const_cast<char*>(s);
}

// The search text belongs to one visit: a list that loses the focus
// starts afresh when it gets it back.
void TSortedListBox::setState(ushort aState, Boolean enable)
{
    TListBox::setState(aState, enable);
    if ((aState & (sfFocused | sfSelected)) && !enable && searchPos >= 0) {
        searchPos = -1;
        drawView();
    }
}

void TSortedListBox::newList(TCollection* aList)
{
    searchPos = -1;
    TListBox::newList(aList);
}

// Focuses the first item that starts with text (searchPos + 1 characters);
// false when there is none. Both texts are kept zero-filled to their full
// size, as a key may be read beyond its NUL.
bool TSortedListBox::search(char* text, short oldFocus)
{
    // With no search text there is nothing to match, which counts as success.
    if (searchPos < 0)
        return true;
    TSortedCollection* sorted = list();
    ccIndex value = 0;
    sorted->search(getKey(text), value);
    // A position at or beyond range means no item sorts at or after the text.
    if (value >= range)
        return false;
    char found[searchMax + 1] = {};
    getText(found, static_cast<short>(value), searchMax);
    // The found text is cut to the length of the search text, so compare tests a prefix: searching
    // "ab" accepts "abc".
    std::memset(found + searchPos + 1, 0, static_cast<size_t>(searchMax - searchPos));
    if (sorted->compare(getKey(found), getKey(text)) != 0)
        return false;
    if (value != oldFocus)
        focusItem(static_cast<short>(value));
    else
        drawView();
    return true;
}

void TSortedListBox::handleEvent(TEvent& event)
{
    const short oldFocus = focused;
    TListBox::handleEvent(event);
    // The base class moved the focus (arrow, click), so the old search text no longer applies.
    if (focused != oldFocus)
        searchPos = -1;
    if (event.what != evKeyDown || !list())
        return;
    const bool back = event.keyDown.keyCode == kbBack;
    const uchar ch = typedChar(event.keyDown.keyCode, event.keyDown.controlKeyState);
    if (!back && ch == 0)
        return;

    char text[searchMax + 1] = {};
    // The matched characters are the first searchPos + 1 of the focused item, so the search text
    // starts from its text.
    if (focused < range)
        getText(text, focused, searchMax);
    const short oldPos = searchPos;
    if (back) {
        if (searchPos < 0)
            return;
        // Backspace with one matched character goes to -1, which search then accepts without
        // moving the focus.
        --searchPos;
    } else {
        if (searchPos + 1 >= searchMax)
            return;
        ++searchPos;
        text[searchPos] = static_cast<char>(ch);
    }
    std::memset(text + searchPos + 1, 0, static_cast<size_t>(searchMax - searchPos));
    if (!search(text, oldFocus))
        searchPos = oldPos;
    if (searchPos != oldPos || isLetter(ch))
        clearEvent(event);
    if (searchPos != oldPos)
        drawView();
}

// ---- streaming ----

const char* const TSortedListBox::name = "TSortedListBox";

TStreamable* TSortedListBox::build()
{
    return new TSortedListBox(streamableInit);
}

TSortedListBox::TSortedListBox(StreamableInit) : TListBox(streamableInit) {}

TStreamableClass RSortedListBox(TSortedListBox::name, TSortedListBox::build);
