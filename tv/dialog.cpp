/*
 * Specializes a window into a dialog. It does not follow its owner's size changes, uses the gray
 * palette, turns unhandled Esc and Enter into commands, and ends a modal run on its closing
 * commands. It can also be rebuilt from a stream through the registered build function.
 */
#include "tv/dialog.h"

#include "tv/commands.h"
#include "tv/keys.h"

#include <algorithm>

TDialog::TDialog(const TRect& bounds, const char* aTitle)
    : TWindowInit(&TDialog::initFrame), TWindow(bounds, aTitle, wnNoNumber)
{
    // With growMode 0 and only move and close allowed, the dialog keeps the size it was given.
    growMode = 0;
    flags = wfMove | wfClose;
    palette = dpGrayDialog;
}

void TDialog::sizeLimits(TPoint& min, TPoint& max)
{
    TWindow::sizeLimits(min, max);
    max.x = std::max(max.x, size.x);
    max.y = std::max(max.y, size.y);
}

TPalette& TDialog::getPalette() const
{
    static TPalette palette("\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
                            "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F",
                            32);
    return palette;
}

void TDialog::handleEvent(TEvent& event)
{
    // The window and its controls see the key first; only an Esc or Enter still unhandled
    // afterwards becomes a command.
    TWindow::handleEvent(event);
    if (event.what == evKeyDown) {
        if (event.keyDown.keyCode == kbEsc) {
            event.what = evCommand;
            event.message.command = cmCancel;
            event.message.infoPtr = nullptr;
            // putEvent queues the new event and clearEvent drops the key, so the command arrives
            // as a fresh event after this one.
            putEvent(event);
            clearEvent(event);
        } else if (event.keyDown.keyCode == kbEnter) {
            event.what = evBroadcast;
            event.message.command = cmDefault;
            event.message.infoPtr = nullptr;
            putEvent(event);
            clearEvent(event);
        }
        return;
    }
    if (event.what != evCommand)
        return;
    switch (event.message.command) {
    case cmOK:
    case cmCancel:
    case cmYes:
    case cmNo:
        // Outside a modal run these commands pass on untouched.
        if (state & sfModal) {
            endModal(event.message.command);
            clearEvent(event);
        }
        break;
    }
}

Boolean TDialog::valid(ushort command)
{
    // Cancel is always allowed, so controls with invalid contents never keep the dialog open on
    // Cancel.
    return command == cmCancel ? True : TGroup::valid(command);
}

// ---- streaming ----

const char* const TDialog::name = "TDialog";

TStreamable* TDialog::build()
{
    return new TDialog(streamableInit);
}

TDialog::TDialog(StreamableInit) : TWindowInit(nullptr), TWindow(streamableInit) {}

// Registers the build function under the class name so a stream can create a TDialog by that name.
TStreamableClass RDialog(TDialog::name, TDialog::build);
