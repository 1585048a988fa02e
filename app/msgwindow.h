#pragma once
// The "Message" window: a scrolling log along the bottom of the desktop to
// which any part of the program can append lines with logMessage. It is
// created on first use and found again by a broadcast that only it
// answers; once the user closes it, the next line opens a fresh one.
#include "tv/collection.h"
#include "tv/listviewer.h"
#include "tv/window.h"

// Broadcasts: append a line (infoPtr: the text), and find the window (sent
// to the desktop; the window consumes it).
constexpr ushort cmMessageAdd = 254;
constexpr ushort cmMessageFind = 255;

// The lines of the log, one column, in the window's list colours.
class TMessageList : public TListViewer {
public:
    TMessageList(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

    TPalette& getPalette() const override;
    void getText(char* dest, short item, short maxLen) override;

    // Owned copies of the lines, in the order they came.
    TCollection lines{6, 1};
};

// The full width of the desktop and its last 6 rows; cyan, with the list
// colours of a dialog for its list. New lines go at the end and the list
// does not scroll to them.
class TMessageWindow : public TWindow {
public:
    explicit TMessageWindow(const TRect& bounds);

    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;

private:
    TMessageList* list;
};

// Appends text to the "Message" window, opening it first when it is not
// on the desktop. Does nothing while no program runs.
void logMessage(const char* text);
