/*
 * Draws a one-line caption and moves the focus to the view it is linked to when the caption is
 * clicked or its hot key is pressed. The constructor asks for pre- and post-process key events and
 * for broadcasts. As a result handleEvent sees keys aimed at other views, and it sees the linked
 * view's focus messages, which relight the caption.
 */
#include "tv/label.h"

#include "tv/commands.h"
#include "tv/group.h"
#include "tv/util.h"

TLabel::TLabel(const TRect& bounds, const char* aText, TView* aLink) : TStaticText(bounds, aText), link(aLink)
{
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

void TLabel::shutDown()
{
    // Nulled before the base shutdown so that focusLink and the focus broadcasts stop reaching the
    // linked view during and after shutdown.
    link = nullptr;
    TStaticText::shutDown();
}

void TLabel::draw()
{
    const ushort color = light ? getColor(0x0402) : getColor(0x0301);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);
    if (text)
        b.moveCStr(1, text, color);
    if (showMarkers)
        b.putChar(0, specialChars[light ? 0 : 4]);
    writeLine(0, 0, size.x, 1, b);
}

TPalette& TLabel::getPalette() const
{
    static TPalette palette("\x07\x08\x09\x09", 4);
    return palette;
}

void TLabel::focusLink(TEvent& event)
{
    if (link && (link->options & ofSelectable))
        link->focus();
    clearEvent(event);
}

void TLabel::handleEvent(TEvent& event)
{
    TStaticText::handleEvent(event);
    if (event.what == evMouseDown) {
        focusLink(event);
    } else if (event.what == evKeyDown) {
        const char c = hotKey(text);
        // A plain letter counts only in the owner's post-process phase, after the focused view has
        // seen the key. The Alt form counts in every phase. A zero key code never matches.
        if (event.keyDown.keyCode != 0 &&
            (getAltCode(c) == event.keyDown.keyCode ||
             (c != 0 && owner->phase == TGroup::phPostProcess && upCase(static_cast<char>(event.keyDown.charScan.charCode)) == c)))
            focusLink(event);
    } else if (event.what == evBroadcast && link &&
               (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
        light = Boolean((link->state & sfFocused) != 0);
        drawView();
    }
}

// ---- streaming ----

const char* const TLabel::name = "TLabel";

TStreamable* TLabel::build()
{
    return new TLabel(streamableInit);
}

TLabel::TLabel(StreamableInit) : TStaticText(streamableInit), link(nullptr) {}

TStreamableClass RLabel(TLabel::name, TLabel::build);

void TLabel::write(opstream& os)
{
    TStaticText::write(os);
    putPeerViewPtr(os, link);
}

void* TLabel::read(ipstream& is)
{
    TStaticText::read(is);
    getPeerViewPtr(is, link);
    // The lit state is not streamed; the next focus broadcast sets it again.
    light = False;
    return this;
}
