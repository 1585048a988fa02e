#pragma once
// The program's own single-line editors: TField (free text), TIntField (a
// 16-bit signed number) and TUpperField (text forced to capitals). They are
// built beside the framework's input line rather than on it: an option word
// with validation rules, a modified flag, their own Tab, Shift-Tab and
// Enter, a per-class character filter, number stepping with + - PgUp PgDn,
// and their own data transfer.
//
// Key routing: a selected field takes part in the pre-process phase and
// consumes every key that reaches it, Esc and Enter included, so the
// dialog's own key handling never sees them. Buttons inserted after the
// fields lie in front of them and see the pre-process phase first, which is
// why a button's Alt hot key still works from inside a field.
//
// Data: TField and TUpperField transfer `size` bytes (the text and its NUL,
// the rest of the buffer as it is); TIntField transfers its value as a
// 16-bit little-endian word, committing the text first.
//
// Stream layout after the view's part: maxLen, curPos, firstPos, selStart,
// selEnd, fieldOptions (words), displayChar, maskChar (bytes), level,
// announcedLevel (words), the text, auxText1, auxText2 (strings), fieldKind
// (word). TIntField streams nothing more; its value follows from the text.
#include "tv/streams.h"
#include "tv/view.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// fieldOptions bits.
constexpr ushort foRightJustify = 0x0001;    // a short text is shown flush right
constexpr ushort foNoArrows = 0x0002;        // no scroll-arrow cells
constexpr ushort foMaskByLevel = 0x0004;     // level < announcedLevel shows maskChar
constexpr ushort foHasMaximum = 0x0008;      // TIntField: maximum applies
constexpr ushort foHasMinimum = 0x0010;      // TIntField: minimum applies
constexpr ushort foFillRequired = 0x0020;    // the check wants maxLen characters
constexpr ushort foNotEmpty = 0x0040;        // the check wants a character
constexpr ushort foBeep = 0x0080;            // refusals sound the bell
constexpr ushort foEnterAdvances = 0x0100;   // Enter moves on as Tab does
constexpr ushort foValidateOnLeave = 0x0200; // leave only when the check passes
constexpr ushort foCheckFirst = 0x1000;      // checkValue before the text checks

// A broadcast whose info word carries a level.
constexpr ushort cmFieldLevel = 0xCC01;
// The command a field passes to its own valid when it is left.
constexpr ushort cmValidateField = 0xCC02;

class TField : public TView {
public:
    static const char* const name;
    static TStreamable* build();

    // aSize is the buffer size in bytes, the NUL included: the text holds
    // at most aSize - 1 characters. aOptions starts the option word.
    TField(const TRect& bounds, int aSize, ushort aOptions = 0);
    ~TField() override;

    Boolean valid(ushort command) override;
    void draw() override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;
    TPalette& getPalette() const override;

    // Takes the typed text as the field's value; clears `modified`.
    virtual void commitText();
    // The character a typed one becomes: 32 and above is typed, 25 empties
    // the text, 1 selects all, anything else does nothing.
    virtual int filterChar(int c);
    virtual void focusReceived();
    // The field's own check, run by valid for cmValidateField.
    virtual Boolean checkValue(ushort command);
    virtual void focusReleased();
    // A key before the character filter; 1 asks for a select-all.
    virtual ushort filterKey(ushort keyCode);
    virtual void setLevel(ushort aLevel);
    virtual void setAuxText1(const char* text);
    virtual void setAuxText2(const char* text);
    virtual void setDisplayChar(char c);
    // on == 1 sets the bits, anything else clears them.
    virtual void setFieldOption(ushort bits, int on);

    // With enable the whole text is selected and the cursor at its end;
    // without, nothing is selected and the cursor is at the start.
    void selectAll(Boolean enable);
    const char* text() const { return data.get(); }
    int textLength() const;

    std::unique_ptr<char[]> data;
    ushort maxLen;
    ushort curPos = 0;
    ushort firstPos = 0;
    ushort selStart = 0;
    ushort selEnd = 0;
    ushort fieldOptions = 0;
    char displayChar = 0;
    char maskChar = '*';
    ushort level = 0;
    ushort announcedLevel = 0;
    std::optional<std::string> auxText1;
    std::optional<std::string> auxText2;
    ushort fieldKind = 1;
    Boolean modified = False;

protected:
    explicit TField(StreamableInit);

    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

    // The bell, when foBeep is on.
    void beep() const;
    // The whole text counts as selected (always so for an empty text).
    bool wholeSelected() const;
    // Replaces the text, cut to maxLen characters.
    void setText(const std::string& text);

private:
    void initView();
    void handleKey(TEvent& event);
    void handleMouse(TEvent& event);
    void typeChar(char c);
    void deleteSelection();
    void leave(Boolean forwards);
    void scrollToCursor();
    int areaStart() const;
    int areaWidth() const;
    int justifyShift() const;
    int mousePos(TEvent& event);
    Boolean canScroll(int delta);
};

class TIntField : public TField {
public:
    static const char* const name;
    static TStreamable* build();

    TIntField(const TRect& bounds, int aSize, ushort aOptions = 0);
    ~TIntField() override;

    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    void commitText() override;
    int filterChar(int c) override;
    Boolean checkValue(ushort command) override;
    ushort filterKey(ushort keyCode) override;
    virtual void setMaximum(short n);
    virtual void setMinimum(short n);

    short value = 0;
    short maximum = 0;
    short minimum = 0;

protected:
    explicit TIntField(StreamableInit);
    const char* streamableName() const override { return name; }
    void* read(ipstream& is) override;

private:
    // value + delta, undone against the bound in force; false when undone.
    bool step(int delta);
    void showValue();
};

class TUpperField : public TField {
public:
    static const char* const name;
    static TStreamable* build();

    TUpperField(const TRect& bounds, int aSize, ushort aOptions = 0);
    ~TUpperField() override;

    void setData(void* rec) override;
    int filterChar(int c) override;

protected:
    explicit TUpperField(StreamableInit);
    const char* streamableName() const override { return name; }
};
