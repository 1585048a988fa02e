/*
 * Implements editing, drawing, validation and streaming for the program's single-line fields. Each
 * field keeps its text in a zero-filled, NUL-terminated buffer of maxLen + 1 bytes; curPos,
 * firstPos, selStart and selEnd are character indexes into it, and draw shows the text from
 * firstPos onwards between the optional arrow cells. handleEvent takes level and focus broadcasts
 * in any state, but keys and mouse only while the field is selected; keys pass through filterKey
 * and then filterChar, which the subclasses override. valid commits typed text first and runs the
 * option-word checks and checkValue only for cmValidateField. TIntField reparses its short value
 * from the text in commitText; TUpperField folds lowercase ASCII to capitals.
 */
#include "forms/field.h"

#include "tv/commands.h"
#include "tv/group.h"
#include "tv/keys.h"
#include "tv/msgbox.h"
#include "tv/screen.h"
#include "tv/util.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const char leftArrow = '\x11';
const char rightArrow = '\x10';
// Each class's constructors set one of these into fieldKind, which is written last in the stream.
const ushort kindField = 1, kindUpper = 2, kindInt = 4;

// Ctrl-Y: the character that empties a text.
const int emptyText = 25;
// A filter's answer asking for a select-all.
const int askSelectAll = 1;

// Registering each class's name with its build function lets a stream read recreate the right
// field type.
TStreamableClass RField(TField::name, TField::build);
TStreamableClass RIntField(TIntField::name, TIntField::build);
TStreamableClass RUpperField(TUpperField::name, TUpperField::build);

} // namespace

// ---- TField ---------------------------------------------------------------

const char* const TField::name = "TField";

TStreamable* TField::build()
{
    return new TField(streamableInit);
}

// The size is clamped to at least 1, so there is always room for the NUL: aSize 0 gives a one-byte
// buffer and maxLen 0, and then nothing can be typed.
TField::TField(const TRect& bounds, int aSize, ushort aOptions)
    : TView(bounds), data(new char[static_cast<size_t>(std::max(aSize, 1))]()),
      maxLen(static_cast<ushort>(std::max(aSize, 1) - 1)), fieldOptions(aOptions), fieldKind(kindField)
{
    initView();
}

// A one-byte placeholder buffer; read replaces it with one sized from the streamed maxLen.
TField::TField(StreamableInit) : TView(streamableInit), data(new char[1]()), maxLen(0)
{
    initView();
}

TField::~TField() = default;

void TField::initView()
{
    state |= sfCursorVis;
    // Both event phases and broadcasts are needed: keys arrive before the dialog sees them, and
    // level and focus changes come as broadcasts.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

int TField::textLength() const
{
    return static_cast<int>(std::strlen(data.get()));
}

void TField::setText(const std::string& text)
{
    // The text is cut to maxLen characters: with maxLen 4, "12345" is stored as "1234".
    const size_t n = std::min<size_t>(text.size(), maxLen);
    std::memcpy(data.get(), text.data(), n);
    data[n] = 0;
}

void TField::beep() const
{
    if (fieldOptions & foBeep)
        TScreen::beep();
}

bool TField::wholeSelected() const
{
    return selStart == 0 && selEnd == textLength();
}

ushort TField::dataSize()
{
    return static_cast<ushort>(maxLen + 1);
}

void TField::getData(void* rec)
{
    // Copies the whole buffer, bytes after the NUL included, so dataSize and the record agree at
    // maxLen + 1 bytes.
    std::memcpy(rec, data.get(), static_cast<size_t>(maxLen) + 1);
}

void TField::setData(void* rec)
{
    // Only maxLen bytes are taken and a NUL is forced after them, so a record with no terminator
    // still gives a terminated text.
    std::memcpy(data.get(), rec, maxLen);
    data[maxLen] = 0;
    selectAll(True);
}

TPalette& TField::getPalette() const
{
    static TPalette palette("\x13\x13\x14\x15", 4);
    return palette;
}

void TField::selectAll(Boolean enable)
{
    selStart = 0;
    curPos = selEnd = static_cast<ushort>(enable ? textLength() : 0);
    // A one-cell field holding one character never scrolls.
    if (maxLen == 1 && size.x == 1)
        firstPos = 0;
    else
        scrollToCursor();
    drawView();
}

void TField::scrollToCursor()
{
    if (maxLen == 1 && size.x == 1) {
        curPos = firstPos = 0;
        return;
    }
    if (firstPos > curPos)
        firstPos = curPos;
    // Keeps the cursor inside the visible cells. With size.x 10, arrows on and curPos 12, lowest
    // is 12 - 10 + 3 = 5, so the cursor is drawn at column 12 - 5 + 1 = 8. Without arrows lowest
    // is 3 and the cursor sits in the last cell, column 9.
    const int lowest = curPos - size.x + ((fieldOptions & foNoArrows) ? 1 : 3);
    if (firstPos < lowest)
        firstPos = static_cast<ushort>(lowest);
}

void TField::commitText()
{
    modified = False;
}

int TField::filterChar(int c)
{
    return c;
}

ushort TField::filterKey(ushort keyCode)
{
    return keyCode;
}

Boolean TField::checkValue(ushort)
{
    return True;
}

void TField::focusReceived()
{
    selectAll(True);
}

void TField::focusReleased()
{
    selectAll(False);
}

void TField::setLevel(ushort aLevel)
{
    announcedLevel = aLevel;
    // Redraws only when the field masks and its own level is below the new one, the case in which
    // draw shows maskChar.
    if ((fieldOptions & foMaskByLevel) && level < aLevel)
        drawView();
}

void TField::setAuxText1(const char* text)
{
    auxText1 = text ? std::optional<std::string>(text) : std::nullopt;
}

void TField::setAuxText2(const char* text)
{
    auxText2 = text ? std::optional<std::string>(text) : std::nullopt;
}

void TField::setDisplayChar(char c)
{
    displayChar = c;
    drawView();
}

void TField::setFieldOption(ushort bits, int on)
{
    if (on == 1)
        fieldOptions |= bits;
    else
        fieldOptions &= static_cast<ushort>(~bits);
    // Turning the arrows off scrolls the text back to its start.
    if ((bits & foNoArrows) && on == 1)
        firstPos = 0;
    drawView();
}

Boolean TField::valid(ushort command)
{
    // Every command commits typed text first, cmCancel included; only cmValidateField goes on to
    // the checks.
    if (modified)
        commitText();
    if (command != cmValidateField)
        return True;
    // foCheckFirst decides whether the class's own checkValue message comes before or after the
    // generic fill and empty messages.
    const bool checkFirst = (fieldOptions & foCheckFirst) != 0;
    if (checkFirst && !checkValue(command))
        return False;
    if ((fieldOptions & foFillRequired) && textLength() < maxLen) {
        beep();
        messageBox("This field must be completely filled!", mfWarning | mfOKButton);
        return False;
    }
    if ((fieldOptions & foNotEmpty) && textLength() == 0) {
        beep();
        messageBox("This field must contain at least 1 character!", mfWarning | mfOKButton);
        return False;
    }
    return checkFirst ? True : checkValue(command);
}

// ---- Drawing --------------------------------------------------------------

int TField::areaStart() const
{
    return (fieldOptions & foNoArrows) ? 0 : 1;
}

int TField::areaWidth() const
{
    return std::max(0, (fieldOptions & foNoArrows) ? size.x : size.x - 2);
}

// With foRightJustify and a text that fits, the text is pushed right. For width 10, length 3 and
// maxLen 8 the shift is 7, less 1 because maxLen is below the width, so 6, which leaves one cell
// after the text for the cursor.
int TField::justifyShift() const
{
    const int width = areaWidth();
    const int length = textLength();
    if (!(fieldOptions & foRightJustify) || length > width)
        return 0;
    int shift = width - length;
    if (maxLen < width)
        --shift;
    return std::max(shift, 0);
}

void TField::draw()
{
    const ushort color = getColor((state & sfFocused) ? 2 : 1);
    TDrawBuffer b;
    b.moveChar(0, ' ', color, size.x);

    const int start = areaStart() + justifyShift();
    const int width = areaWidth();
    const int length = textLength();
    std::string shown(data.get() + std::min<int>(firstPos, length));
    if (static_cast<int>(shown.size()) > width)
        shown.resize(static_cast<size_t>(width));
    // A printable displayChar hides every shown character; only when there is none does the level
    // mask apply.
    if (static_cast<uchar>(displayChar) >= ' ')
        std::fill(shown.begin(), shown.end(), displayChar);
    else if ((fieldOptions & foMaskByLevel) && level < announcedLevel)
        std::fill(shown.begin(), shown.end(), maskChar);
    // Clamped so a shifted text never writes past the view's right edge.
    const int fits = std::max(0, std::min<int>(static_cast<int>(shown.size()), size.x - start));
    b.moveBuf(start, shown.data(), color, fits);

    if (state & sfSelected) {
        // Selection indexes become screen columns by subtracting firstPos, cut to the visible
        // area.
        const int l = std::max(0, selStart - firstPos);
        const int r = std::min(width, selEnd - firstPos);
        for (int i = l; i < r && start + i < size.x; ++i)
            b.putAttribute(start + i, getColor(3));
    }
    if (!(fieldOptions & foNoArrows) && (state & sfSelected) && (state & sfFocused)) {
        // The right arrow shows while text lies beyond the last cell: with size.x 10, length 12
        // and firstPos 3, 12 - 3 + 2 = 11 exceeds 10.
        if (length - firstPos + 2 > size.x)
            b.moveChar(size.x - 1, rightArrow, getColor(4), 1);
        if (firstPos > 0)
            b.moveChar(0, leftArrow, getColor(4), 1);
    }
    writeLine(0, 0, size.x, size.y, b);
    // The cursor is clamped to the last column when the text runs past the view.
    setCursor(std::min(curPos - firstPos + start, size.x - 1), 0);
}

// ---- Events ---------------------------------------------------------------

void TField::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    if (event.what == evBroadcast) {
        const ushort command = event.message.command;
        if (command == cmFieldLevel) {
            setLevel(event.message.infoWord);
            return;
        }
        // The event is cleared whenever it names this field, even when the field is not exposed
        // and its focus hook is skipped.
        if ((command == cmReceivedFocus || command == cmReleasedFocus) && event.message.infoPtr == this) {
            // The state flag, not exposed(): the focus moves inside a locked
            // group, which shows nothing until it is unlocked.
            if (state & sfExposed) {
                const ushort saveMask = eventMask;
                // Broadcasts stay masked while the focus hook runs and are restored afterwards.
                eventMask &= static_cast<ushort>(~evBroadcast);
                if (command == cmReceivedFocus)
                    focusReceived();
                else
                    focusReleased();
                eventMask = saveMask;
            }
            clearEvent(event);
        }
        return;
    }
    if (!(state & sfSelected))
        return;
    if (event.what == evMouseDown)
        handleMouse(event);
    else if (event.what == evKeyDown)
        handleKey(event);
}

void TField::leave(Boolean forwards)
{
    // With foValidateOnLeave a failed check keeps the focus in this field.
    if ((fieldOptions & foValidateOnLeave) && !valid(cmValidateField))
        return;
    if (owner)
        owner->selectNext(forwards);
}

void TField::deleteSelection()
{
    const int length = textLength();
    const int l = std::min<int>(selStart, length);
    const int r = std::min<int>(selEnd, length);
    if (l >= r)
        return;
    // The move includes the NUL (+ 1). With "abcdef" and a selection from 1 to 3, "def" and its
    // NUL move to index 1, giving "adef" with the cursor at 1.
    std::memmove(data.get() + l, data.get() + r, static_cast<size_t>(length - r + 1));
    curPos = static_cast<ushort>(l);
    selEnd = selStart = static_cast<ushort>(l);
}

void TField::typeChar(char c)
{
    modified = True;
    int length = textLength();
    // With sfCursorIns set and the cursor before the end, the character under the cursor is
    // removed so the typed one replaces it; otherwise any selection is deleted first.
    if ((state & sfCursorIns) && curPos < length) {
        std::memmove(data.get() + curPos, data.get() + curPos + 1, static_cast<size_t>(length - curPos));
    } else {
        deleteSelection();
    }
    length = textLength();
    // A full text refuses the character after `modified` is set: with maxLen 5 and "abcde", typing
    // beeps unless the sfCursorIns branch freed a place.
    if (length >= maxLen) {
        beep();
        return;
    }
    std::memmove(data.get() + curPos + 1, data.get() + curPos, static_cast<size_t>(length - curPos + 1));
    data[curPos++] = c;
    if (firstPos > curPos)
        firstPos = curPos;
}

void TField::handleKey(TEvent& event)
{
    // ctrlToArrow turns Control-key equivalents into arrow keys before the switch.
    const ushort key = ctrlToArrow(event.keyDown.keyCode);
    bool selectWhole = false;
    const int length = textLength();
    switch (key) {
    case kbLeft:
        if (curPos > 0)
            --curPos;
        break;
    case kbRight:
        if (curPos < length)
            ++curPos;
        break;
    case kbHome:
        curPos = 0;
        break;
    case kbEnd:
        curPos = static_cast<ushort>(length);
        break;
    case kbBack:
        if (curPos > 0) {
            modified = True;
            std::memmove(data.get() + curPos - 1, data.get() + curPos, static_cast<size_t>(length - curPos + 1));
            --curPos;
            if (firstPos > 0)
                --firstPos;
        }
        break;
    case kbCtrlBack:
        modified = True;
        data[0] = 0;
        curPos = 0;
        break;
    case kbDel:
        modified = True;
        if (selStart == selEnd && curPos < length) {
            selStart = curPos;
            selEnd = static_cast<ushort>(curPos + 1);
        }
        deleteSelection();
        break;
    case kbIns:
        setState(sfCursorIns, Boolean(!(state & sfCursorIns)));
        break;
    // Tab passes False and Shift-Tab True; leave hands the flag on to selectNext unchanged.
    case kbTab:
        leave(False);
        break;
    case kbShiftTab:
        leave(True);
        break;
    case kbEnter:
        if (fieldOptions & foEnterAdvances)
            leave(False);
        break;
    default: {
        // filterKey sees the key first, then filterChar the character code; either may ask for a
        // select-all, and a filtered character of 0 is dropped.
        if (filterKey(key) == askSelectAll)
            selectWhole = true;
        const int c = filterChar(event.keyDown.charScan.charCode);
        if (c >= ' ') {
            typeChar(static_cast<char>(c));
        } else if (c == emptyText) {
            data[0] = 0;
            modified = True;
            curPos = 0;
        } else if (c == askSelectAll) {
            selectWhole = true;
        }
        break;
    }
    }
    // Every handled key ends with the whole text selected or with no selection, so a selection
    // lasts one key unless a filter asks for it.
    if (selectWhole) {
        selStart = 0;
        curPos = selEnd = static_cast<ushort>(textLength());
    } else {
        selStart = selEnd = 0;
    }
    scrollToCursor();
    drawView();
    clearEvent(event);
}

Boolean TField::canScroll(int delta)
{
    if (fieldOptions & foNoArrows)
        return False;
    if (delta < 0)
        return firstPos > 0;
    // The same test draw uses to show the right arrow, so the arrow cells scroll exactly while an
    // arrow is shown.
    if (delta > 0)
        return textLength() - firstPos + 2 > size.x;
    return False;
}

int TField::mousePos(TEvent& event)
{
    const TPoint mouse = makeLocal(event.mouse.where);
    // With arrows (start 1), no shift and firstPos 10, a click at column 5 maps to position 14,
    // clamped to the text length.
    const int pos = mouse.x - areaStart() - justifyShift() + firstPos;
    return std::clamp(pos, 0, textLength());
}

void TField::handleMouse(TEvent& event)
{
    const TPoint mouse = makeLocal(event.mouse.where);
    int delta = 0;
    // A press on an arrow cell scrolls one place per repeat while the button is held; a double
    // click selects all; otherwise dragging selects between the press position and the mouse.
    if (!(fieldOptions & foNoArrows)) {
        if (mouse.x <= 0)
            delta = -1;
        else if (mouse.x >= size.x - 1)
            delta = 1;
    }
    if (delta != 0 && canScroll(delta)) {
        do {
            if (canScroll(delta)) {
                firstPos = static_cast<ushort>(firstPos + delta);
                drawView();
            }
        } while (mouseEvent(event, evMouseAuto));
    } else if (event.mouse.eventFlags & meDoubleClick) {
        selectAll(True);
    } else {
        const int anchor = mousePos(event);
        do {
            curPos = static_cast<ushort>(mousePos(event));
            selStart = static_cast<ushort>(std::min<int>(anchor, curPos));
            selEnd = static_cast<ushort>(std::max<int>(anchor, curPos));
            drawView();
        } while (mouseEvent(event, evMouseMove | evMouseAuto));
    }
    clearEvent(event);
}

// ---- Streaming ------------------------------------------------------------

void TField::write(opstream& os)
{
    TView::write(os);
    // The write order is the stream layout and must match read field for field.
    os << maxLen << curPos << firstPos << selStart << selEnd << fieldOptions;
    os.writeByte(static_cast<uchar>(displayChar));
    os.writeByte(static_cast<uchar>(maskChar));
    os << level << announcedLevel;
    os.writeString(data.get());
    // An absent aux text is written as a null string so read can restore it as absent.
    os.writeString(auxText1 ? auxText1->c_str() : nullptr);
    os.writeString(auxText2 ? auxText2->c_str() : nullptr);
    os << fieldKind;
}

void* TField::read(ipstream& is)
{
    TView::read(is);
    is >> maxLen >> curPos >> firstPos >> selStart >> selEnd >> fieldOptions;
    displayChar = static_cast<char>(is.readByte());
    maskChar = static_cast<char>(is.readByte());
    is >> level >> announcedLevel;
    // The buffer is reallocated from the streamed maxLen before the text is read into it.
    data.reset(new char[static_cast<size_t>(maxLen) + 1]());
    is.readString(data.get(), static_cast<unsigned>(maxLen) + 1);
    auto readAux = [&](std::optional<std::string>& text) {
        // A null string stays absent.
        std::unique_ptr<char[]> s(is.readString());
        text = s ? std::optional<std::string>(s.get()) : std::nullopt;
    };
    readAux(auxText1);
    readAux(auxText2);
    is >> fieldKind;
    modified = False;
    // The view flags are set again after the streamed view part is restored.
    initView();
    return this;
}

// ---- TIntField ------------------------------------------------------------

const char* const TIntField::name = "TIntField";

TStreamable* TIntField::build()
{
    return new TIntField(streamableInit);
}

TIntField::TIntField(const TRect& bounds, int aSize, ushort aOptions) : TField(bounds, aSize, aOptions)
{
    fieldKind = kindInt;
}

TIntField::TIntField(StreamableInit) : TField(streamableInit)
{
    fieldKind = kindInt;
}

TIntField::~TIntField() = default;

void* TIntField::read(ipstream& is)
{
    TField::read(is);
    // The value is not streamed, so it is rebuilt from the text.
    commitText();
    return this;
}

ushort TIntField::dataSize()
{
    return 2;
}

void TIntField::getData(void* rec)
{
    // Typed text is committed first, then the value is written low byte first regardless of host
    // order: 300 gives 2C 01 and -1 gives FF FF.
    commitText();
    const auto word = static_cast<uint16_t>(value);
    auto* out = static_cast<uchar*>(rec);
    out[0] = static_cast<uchar>(word & 0xFF);
    out[1] = static_cast<uchar>(word >> 8);
}

void TIntField::setData(void* rec)
{
    const auto* in = static_cast<const uchar*>(rec);
    value = static_cast<short>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
    setText(std::to_string(value));
    selectAll(True);
}

void TIntField::showValue()
{
    setText(std::to_string(value));
    drawView();
}

// Parses like atoi on a 16-bit int: " -12x" gives -12, and "70000" keeps its low 16 bits, 4464.
void TIntField::commitText()
{
    // As the C library's atoi on a 16-bit int: blanks, a sign, digits up
    // to the first other character; only the low 16 bits are kept.
    const char* p = data.get();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    uint16_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = static_cast<uint16_t>(v * 10u + static_cast<unsigned>(*p - '0'));
    if (negative)
        v = static_cast<uint16_t>(0u - v);
    value = static_cast<short>(v);
    // The text is rewritten from the parsed value, so "007" shows as "7".
    showValue();
    modified = False;
}

bool TIntField::step(int delta)
{
    if (modified)
        commitText();
    const short before = value;
    value = static_cast<short>(value + delta);
    // Only the bound in the direction of the step is checked: with maximum 100 and value 95, a
    // step of 10 gives 105, which is undone with a beep and false.
    const bool over = delta > 0 && (fieldOptions & foHasMaximum) && value > maximum;
    const bool under = delta < 0 && (fieldOptions & foHasMinimum) && value < minimum;
    if (over || under) {
        value = before;
        beep();
    }
    showValue();
    return !(over || under);
}

int TIntField::filterChar(int c)
{
    // Character code 0, from keys with no character, is dropped without a beep.
    if (c >= '0' && c <= '9')
        return c;
    if (c == 0)
        return 0;
    if (c == '+' || c == '-') {
        const bool up = c == '+';
        // With the whole text selected, + and - step the value by one and keep it selected, so the
        // next digit replaces it; a bound already reached only beeps.
        if (wholeSelected()) {
            const bool blocked = up ? (fieldOptions & foHasMaximum) && value >= maximum
                                    : (fieldOptions & foHasMinimum) && value <= minimum;
            if (blocked) {
                beep();
                return askSelectAll;
            }
            if (modified)
                commitText();
            value = static_cast<short>(value + (up ? 1 : -1));
            showValue();
            return askSelectAll;
        }
        // A minus sign is typed as text only at the start of the field.
        if (!up && curPos == 0)
            return c;
        beep();
        return 0;
    }
    beep();
    return 0;
}

ushort TIntField::filterKey(ushort keyCode)
{
    if ((keyCode != kbPgDn && keyCode != kbPgUp) || !wholeSelected())
        return keyCode;
    // PgDn adds 10 and PgUp subtracts 10, and only while the whole text is selected; other keys
    // pass unchanged.
    step(keyCode == kbPgDn ? 10 : -10);
    return askSelectAll;
}

Boolean TIntField::checkValue(ushort command)
{
    if (command != cmValidateField)
        return True;
    if ((fieldOptions & foNotEmpty) && textLength() == 0) {
        beep();
        messageBox("This field must contain a number!", mfError | mfOKButton);
        return False;
    }
    if ((fieldOptions & foHasMaximum) && value > maximum) {
        beep();
        messageBox("The number in this field must be less than " + std::to_string(maximum) + "!",
                   mfError | mfOKButton);
        return False;
    }
    if ((fieldOptions & foHasMinimum) && value < minimum) {
        beep();
        messageBox("The number in this field must be greater than " + std::to_string(minimum) + "!",
                   mfError | mfOKButton);
        return False;
    }
    return True;
}

void TIntField::setMaximum(short n)
{
    maximum = n;
    fieldOptions |= foHasMaximum;
    // Keeps minimum at or below maximum: with minimum 50, setMaximum(20) also sets minimum to 20.
    if (minimum > n)
        minimum = n;
}

void TIntField::setMinimum(short n)
{
    minimum = n;
    fieldOptions |= foHasMinimum;
    if (maximum < n)
        maximum = n;
}

// ---- TUpperField ----------------------------------------------------------

const char* const TUpperField::name = "TUpperField";

TStreamable* TUpperField::build()
{
    return new TUpperField(streamableInit);
}

TUpperField::TUpperField(const TRect& bounds, int aSize, ushort aOptions) : TField(bounds, aSize, aOptions)
{
    fieldKind = kindUpper;
}

TUpperField::TUpperField(StreamableInit) : TField(streamableInit)
{
    fieldKind = kindUpper;
}

TUpperField::~TUpperField() = default;

void TUpperField::setData(void* rec)
{
    TField::setData(rec);
    // Existing text is folded to capitals after transfer; only ASCII a to z change.
    for (char* p = data.get(); *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    // Selecting again redraws the converted text.
    selectAll(True);
}

int TUpperField::filterChar(int c)
{
    // Typed lowercase ASCII letters become capitals; everything else passes to the base filtering
    // unchanged.
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}
