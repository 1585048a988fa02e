/*
 * logMessage finds the log window with a cmMessageFind broadcast to the desktop. When nothing
 * answers, it opens one over the desktop's last six rows, then hands the text over in a
 * cmMessageAdd broadcast. The window copies the text into its list's collection, widens the range
 * and redraws. TMessageList reads lines back by index in getText.
 */
#include "app/msgwindow.h"

#include "tv/desktop.h"
#include "tv/program.h"
#include "tv/scrollbar.h"
#include "tv/util.h"

#include <cstring>

TMessageList::TMessageList(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar)
{
    // The list follows the window's right and bottom edges when the window is resized.
    growMode = gfGrowHiX | gfGrowHiY;
    dragMode = dmDragGrow;
}

TPalette& TMessageList::getPalette() const
{
    static TPalette palette("\x09\x0A\x0B\x0C\x0D", 5);
    return palette;
}

void TMessageList::getText(char* dest, short item, short maxLen)
{
    const auto* line = static_cast<const char*>(lines.at(item));
    // A null entry, or no room to copy into, gives an empty string.
    if (!line || maxLen <= 0) {
        *dest = '\0';
        return;
    }
    std::strncpy(dest, line, static_cast<size_t>(maxLen));
    dest[maxLen] = '\0';
}

TMessageWindow::TMessageWindow(const TRect& bounds) : TWindow(bounds, "Message", wnNoNumber)
{
    palette = wpCyanWindow;
    dragMode = dmLimitAll;
    TScrollBar* vScrollBar = standardScrollBar(sbVertical | sbHandleKeyboard);
    TScrollBar* hScrollBar = standardScrollBar(sbHorizontal | sbHandleKeyboard);
    TRect r = getExtent();
    r.grow(-1, -1);
    list = new TMessageList(r, hScrollBar, vScrollBar);
    insert(list);
}

TPalette& TMessageWindow::getPalette() const
{
    static TPalette palette("\x10\x11\x12\x13\x14\x15\x16\x17\x39\x3A\x3B\x3C\x3D", 13);
    return palette;
}

void TMessageWindow::handleEvent(TEvent& event)
{
    TWindow::handleEvent(event);
    if (event.what != evBroadcast)
        return;
    if (event.message.command == cmMessageAdd) {
        char* line = newStr(static_cast<const char*>(event.message.infoPtr));
        // When insert reports ccNotFound, the collection did not take the copy, so it is freed
        // here.
        if (list->lines.insert(line) == ccNotFound)
            delete[] line; // the log is full
        // setRange takes a short, so the count is narrowed to one.
        list->setRange(static_cast<short>(list->lines.getCount()));
        list->drawView();
        drawView();
        clearEvent(event);
    } else if (event.message.command == cmMessageFind) {
        clearEvent(event);
    }
}

void logMessage(const char* text)
{
    TDeskTop* deskTop = TProgram::deskTop;
    if (!deskTop)
        return;
    TView* window = static_cast<TView*>(message(deskTop, evBroadcast, cmMessageFind, nullptr));
    if (!window) {
        TRect r = deskTop->getExtent();
        // Only the top moves; the width and bottom stay. On a 23-row desktop the window covers
        // rows 17 to 22.
        r.a.y = r.b.y - 6;
        window = new TMessageWindow(r);
        deskTop->insert(window);
    }
    // The const_cast only fits infoPtr's type; the handler copies the text and never writes it.
    message(window, evBroadcast, cmMessageAdd, const_cast<char*>(text));
}
