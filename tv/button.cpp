/*
 * A push button view that draws itself either with a shadow or with end markers, and turns input
 * into press(). A press comes from a mouse click released inside its face, its Alt hot key, its
 * plain hot key in the owner's post-process phase, or Space while focused. press() broadcasts
 * cmRecordHistory and then either broadcasts or posts the button's command. The default role moves
 * between buttons through cmGrabDefault and cmReleaseDefault broadcasts, which makeDefault sends
 * when focus changes. The disabled state follows cmCommandSetChanged, and streaming writes the
 * title, command, flags and a default byte after the base view's fields.
 */
#include "tv/button.h"

#include "tv/commands.h"
#include "tv/group.h"
#include "tv/util.h"

namespace {
// Shadow: top right, right side, bottom.
const char shadows[] = "\xDC\xDB\xDF";
const char markers[] = "[]";
} // namespace

TButton::TButton(const TRect& bounds, const char* aTitle, ushort aCommand, ushort aFlags)
    : TView(bounds), title(newStr(aTitle)), command(aCommand), flags(static_cast<uchar>(aFlags)),
      amDefault(Boolean((aFlags & bfDefault) != 0))
{
    // Pre- and post-processing let the button see key events meant for other views, which the
    // plain hot key test below needs; broadcasts carry the default and command set messages.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    // The button starts disabled if its command is disabled now; cmCommandSetChanged keeps this in
    // step later.
    if (!commandEnabled(aCommand))
        state |= sfDisabled;
}

TButton::~TButton()
{
    delete[] title;
}

void TButton::draw()
{
    drawState(False);
}

void TButton::drawTitle(TDrawBuffer& b, int s, int i, ushort cButton, Boolean down)
{
    int l;
    if (flags & bfLeftJust) {
        l = 1;
    } else {
        // Centres the title in the face. With size.x 10, s is 9, and a title showing 2 characters
        // gives (9 - 2 - 1) / 2 = 3, so it starts at column 1 + 3 = 4.
        l = (s - cstrlen(title) - 1) / 2;
        if (l < 1)
            l = 1;
    }
    b.moveCStr(i + l, title, cButton);
    if (showMarkers && !down) {
        // Picks a pair of specialChars: 0 when selected, 2 when default, 4 otherwise. The pair is
        // placed in the first and last face columns.
        const int scOff = (state & sfSelected) ? 0 : (amDefault ? 2 : 4);
        b.putChar(0, specialChars[scOff]);
        b.putChar(s, specialChars[scOff + 1]);
    }
}

void TButton::drawState(Boolean down)
{
    ushort cButton;
    // Each two-byte request maps two palette entries separately, one for the normal text and one
    // for the highlighted hot key. A button shows its selected colours only while it is also
    // active.
    if (state & sfDisabled) {
        cButton = getColor(0x0404);
    } else {
        cButton = getColor(0x0501);
        if (state & sfActive) {
            if (state & sfSelected)
                cButton = getColor(0x0703);
            else if (amDefault)
                cButton = getColor(0x0602);
        }
    }
    const ushort cShadow = getColor(8);
    const int s = size.x - 1;
    // This is the title row, centred in the face. The face covers rows 0 to size.y - 2, and the
    // last row is the shadow.
    const int t = size.y / 2 - 1;
    char ch = ' ';
    TDrawBuffer b;
    for (int y = 0; y <= size.y - 2; ++y) {
        int i;
        b.moveChar(0, ' ', cButton, size.x);
        b.putAttribute(0, cShadow);
        // Pressed, column 1 also takes the shadow colour and the title starts one column further
        // right. The bottom row is blank, so the face looks pushed into its shadow.
        if (down) {
            b.putAttribute(1, cShadow);
            ch = ' ';
            i = 2;
        } else {
            b.putAttribute(s, cShadow);
            if (showMarkers) {
                ch = ' ';
            } else {
                // With no markers, the right column gets shadow characters: shadows[0] on the top
                // row and shadows[1] below it. The bottom row then uses shadows[2].
                b.putChar(s, shadows[y == 0 ? 0 : 1]);
                ch = shadows[2];
            }
            i = 1;
        }
        if (y == t && title)
            drawTitle(b, s, i, cButton, down);
        if (showMarkers && !down) {
            b.putChar(1, markers[0]);
            b.putChar(s - 1, markers[1]);
        }
        writeLine(0, y, size.x, 1, b);
    }
    b.moveChar(0, ' ', cShadow, 2);
    // The bottom row fills s - 1 cells from column 2: with size.x 10, that is columns 2 to 9.
    b.moveChar(2, ch, cShadow, s - 1);
    writeLine(0, size.y - 1, size.x, 1, b);
}

TPalette& TButton::getPalette() const
{
    static TPalette palette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);
    return palette;
}

void TButton::handleEvent(TEvent& event)
{
    // The clickable area leaves out the first column, the right shadow column and the bottom
    // shadow row.
    TRect clickRect = getExtent();
    ++clickRect.a.x;
    --clickRect.b.x;
    --clickRect.b.y;

    if (event.what == evMouseDown && !clickRect.contains(makeLocal(event.mouse.where)))
        clearEvent(event);
    // Only buttons with bfGrabFocus pass events to the base view's handling.
    if (flags & bfGrabFocus)
        TView::handleEvent(event);

    const char c = hotKey(title);
    switch (event.what) {
    case evMouseDown:
        if (!(state & sfDisabled)) {
            // While the mouse is held, the right column counts as inside again. The face is
            // redrawn only when the pointer crosses that edge, and a release inside presses.
            ++clickRect.b.x;
            Boolean down = False;
            do {
                const bool inside = clickRect.contains(makeLocal(event.mouse.where));
                if (down != inside) {
                    down = Boolean(inside);
                    drawState(down);
                }
            } while (mouseEvent(event, evMouseMove));
            if (down) {
                press();
                drawState(False);
            }
        }
        clearEvent(event);
        break;
    case evKeyDown:
        // A press comes from the Alt hot key, the plain hot key during post-processing, or Space
        // while focused.
        if ((c != 0 && event.keyDown.keyCode == getAltCode(c)) ||
            (owner->phase == TGroup::phPostProcess && c != 0 &&
             upCase(static_cast<char>(event.keyDown.charScan.charCode)) == c) ||
            ((state & sfFocused) && event.keyDown.charScan.charCode == ' ')) {
            // A disabled button still consumes the key, so the key goes no further.
            if (!(state & sfDisabled))
                press();
            clearEvent(event);
        }
        break;
    case evBroadcast:
        switch (event.message.command) {
        case cmDefault:
            if (amDefault && !(state & sfDisabled)) {
                press();
                clearEvent(event);
            }
            break;
        case cmGrabDefault:
        case cmReleaseDefault:
            // A bfDefault button gives up its default look when another button grabs it and takes
            // it back on release.
            if (flags & bfDefault) {
                amDefault = Boolean(event.message.command == cmReleaseDefault);
                drawView();
            }
            break;
        case cmCommandSetChanged:
            setState(sfDisabled, Boolean(!commandEnabled(command)));
            drawView();
            break;
        }
        break;
    }
}

void TButton::makeDefault(Boolean enable)
{
    // A bfDefault button never broadcasts; it is the one that answers these messages.
    if (flags & bfDefault)
        return;
    message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    amDefault = enable;
    drawView();
}

void TButton::press()
{
    // This broadcast goes to the owner before the command itself is sent.
    message(owner, evBroadcast, cmRecordHistory, nullptr);
    // With bfBroadcast, the command goes straight to the owner's views as a broadcast instead of
    // being queued.
    if (flags & bfBroadcast) {
        message(owner, evBroadcast, command, this);
        return;
    }
    TEvent e;
    e.what = evCommand;
    e.message.command = command;
    e.message.infoPtr = this;
    putEvent(e);
}

void TButton::setState(ushort aState, Boolean enable)
{
    TView::setState(aState, enable);
    if (aState & (sfSelected | sfActive))
        drawView();
    // Gaining focus makes a plain button the default, and losing focus hands the role back.
    if (aState & sfFocused)
        makeDefault(enable);
}

// ---- streaming ----

const char* const TButton::name = "TButton";

TStreamable* TButton::build()
{
    return new TButton(streamableInit);
}

// The title starts null, so the delete[] in read has nothing to free on a freshly built button.
TButton::TButton(StreamableInit) : TView(streamableInit), title(nullptr), command(0), flags(0), amDefault(False) {}

TStreamableClass RButton(TButton::name, TButton::build);

void TButton::write(opstream& os)
{
    TView::write(os);
    writeText(os, title);
    // read must take the fields back in this same order: title, command, flags, then one byte for
    // the default state.
    os << command << flags << static_cast<uchar>(amDefault ? 1 : 0);
}

void* TButton::read(ipstream& is)
{
    TView::read(is);
    delete[] title;
    title = readText(is);
    uchar isDefault = 0;
    is >> command >> flags >> isDefault;
    amDefault = Boolean(isDefault != 0);
    return this;
}
