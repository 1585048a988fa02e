// The program's own fields in a dialog on a headless screen: typing and
// its limits, the whole-text selection, number stepping, upper-casing, the
// keys a field keeps, the checks and their boxes, data transfer, drawing,
// the mouse and streaming.
#include "forms/field.h"
#include "tv/headless_app.h"

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// A text field of size 31, a number field of size 4, an upper-case field
// of size 9, an OK button (Alt-O) and a Cancel button.
class FieldDialog : public TDialog {
public:
    // The 40x10 dialog on the 50x14 screen is centred below at origin (5, 2), since (50-40)/2 = 5
    // and (14-10)/2 = 2.
    FieldDialog() : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, 40, 10), "Fields")
    {
        // Data size 31 holds 30 characters plus the NUL.
        text = new TField(TRect(2, 1, 22, 2), 31);
        insert(text);
        // Data size 4 leaves room for three characters of text; the value travels as a two-byte
        // word.
        number = new TIntField(TRect(2, 2, 9, 3), 4);
        insert(number);
        upper = new TUpperField(TRect(2, 3, 14, 4), 9);
        insert(upper);
        insert(new TButton(TRect(2, 6, 12, 8), "~O~K", cmOK, bfDefault));
        insert(new TButton(TRect(14, 6, 26, 8), "Cancel", cmCancel, bfNormal));
        options |= ofCentered;
        // With nothing current yet, this selects the first selectable view, the text field.
        selectNext(False);
    }

    TField* text;
    TIntField* number;
    TUpperField* upper;
};

class FieldTest : public testing::Test {
protected:
    // On the desktop for the whole test, so the screen keeps showing it.
    void SetUp() override { TProgram::deskTop->insert(dialog); }
    // Answers the command that ended the modal run.
    ushort run() { return TProgram::deskTop->execView(dialog); }
    void TearDown() override { TObject::destroy(dialog); }

    std::string textOf(TField* f)
    {
        std::string bytes(f->dataSize(), '\0');
        f->getData(bytes.data());
        // c_str cuts the buffer at its first NUL, dropping the padding.
        return std::string(bytes.c_str());
    }
    short numberValue()
    {
        uchar word[2];
        dialog->number->getData(word);
        // The word is little-endian: for example, -2 arrives as FE FF and rebuilds to -2.
        return static_cast<short>(word[0] | (word[1] << 8));
    }
    void setNumber(short v)
    {
        const uchar word[2] = {static_cast<uchar>(v & 0xFF), static_cast<uchar>((v >> 8) & 0xFF)};
        dialog->number->setData(const_cast<uchar*>(word));
    }
    void setText(TField* f, const char* s)
    {
        std::string bytes(f->dataSize(), '\0');
        std::memcpy(bytes.data(), s, std::strlen(s));
        f->setData(bytes.data());
    }
    // This is the state after loading or entering a field, and it is the state in which typing
    // replaces the text and '+', '-', PgUp and PgDn step a number.
    bool wholeSelected(TField* f)
    {
        return f->selStart == 0 && f->selEnd == f->textLength() && f->curPos == f->textLength();
    }

    HeadlessApp<> t{50, 14};
    tv::MessageBoxRecorder boxes;
    // Built in its initializer after `t`, so the app exists before the dialog.
    FieldDialog* dialog = new FieldDialog;
};

} // namespace

TEST_F(FieldTest, ATextOfSize31TakesThirtyCharactersAndRefusesTheNext)
{
    dialog->text->setFieldOption(foBeep, 1);
    // Thirty characters fill the text exactly without a beep.
    t.screen.type(std::string(30, 'x'));
    run();
    EXPECT_EQ(t.screen.beeps(), 0);
    // The 31st character is refused, and with foBeep it rings once.
    t.screen.key('y');
    run();
    EXPECT_EQ(textOf(dialog->text), std::string(30, 'x'));
    EXPECT_EQ(t.screen.beeps(), 1);

    dialog->text->setFieldOption(foBeep, 0);
    t.screen.key('z');
    run();
    EXPECT_EQ(t.screen.beeps(), 1) << "no bell without foBeep";
}

TEST_F(FieldTest, LoadedTextIsWhollySelectedAndTypingReplacesIt)
{
    setText(dialog->text, "Old name");
    EXPECT_TRUE(wholeSelected(dialog->text));
    t.screen.type("New");
    run();
    EXPECT_EQ(textOf(dialog->text), "New");
    EXPECT_TRUE(dialog->text->modified);

    // Leaving and coming back selects the whole text again.
    t.screen.key(kbTab);
    t.screen.key(kbShiftTab);
    t.screen.type("X");
    run();
    EXPECT_EQ(textOf(dialog->text), "X");
}

TEST_F(FieldTest, NumbersStepWithPlusMinusAndPageKeysWhileWhollySelected)
{
    struct Case {
        ushort key;
        short expected;
    };
    // '+' and '-' step by 1, PgDn and PgUp by 10: from 30 to 31, 29, 40 and 20.
    const Case cases[] = {{'+', 31}, {'-', 29}, {kbPgDn, 40}, {kbPgUp, 20}};
    for (const Case& c : cases) {
        setNumber(30);
        dialog->number->select();
        t.screen.key(c.key);
        run();
        EXPECT_EQ(numberValue(), c.expected) << "key " << c.key;
        EXPECT_STREQ(dialog->number->text(), std::to_string(c.expected).c_str()) << "key " << c.key;
        EXPECT_TRUE(wholeSelected(dialog->number)) << "key " << c.key;
    }

    // Repeated steps go on from the stepped value.
    setNumber(30);
    t.screen.key('+');
    t.screen.key('+');
    t.screen.key(kbPgDn);
    run();
    EXPECT_EQ(numberValue(), 42);
}

TEST_F(FieldTest, PlusAfterATypedDigitIsRefused)
{
    dialog->number->setFieldOption(foBeep, 1);
    setNumber(30);
    dialog->number->select();
    // "5" replaces the selected 30, and the field is then no longer wholly selected, so '+' counts
    // as a typed character and is refused.
    t.screen.type("5+");
    run();
    EXPECT_STREQ(dialog->number->text(), "5");
    EXPECT_EQ(t.screen.beeps(), 1);
    EXPECT_EQ(numberValue(), 5);

    // A minus only where a sign may stand; letters never.
    t.screen.key(kbHome);
    // The minus goes in front of the 5; the x is refused for the second beep.
    t.screen.type("-x");
    run();
    EXPECT_STREQ(dialog->number->text(), "-5");
    EXPECT_EQ(t.screen.beeps(), 2);
}

TEST_F(FieldTest, StepsStopAtTheBounds)
{
    dialog->number->setFieldOption(foBeep, 1);
    dialog->number->setMaximum(35);
    dialog->number->setMinimum(25);
    setNumber(30);
    dialog->number->select();
    // A step past a bound is undone with a beep, leaving 30 for the next key.
    t.screen.key(kbPgDn); // 40 > 35: undone
    t.screen.key(kbPgUp); // 20 < 25: undone
    // Five '+' presses reach 35; the sixth would reach 36 and is refused for the third beep.
    t.screen.type("+++++");
    t.screen.key('+'); // 35 is the maximum
    run();
    EXPECT_EQ(numberValue(), 35);
    EXPECT_EQ(t.screen.beeps(), 3);
    EXPECT_TRUE(wholeSelected(dialog->number));
}

TEST_F(FieldTest, AnEmptyNumberOrALoneMinusReadsZero)
{
    dialog->number->select();
    for (bool loneMinus : {false, true}) {
        setNumber(5);
        if (loneMinus) {
            // A minus typed before the 5, then the 5 taken away.
            t.screen.key(kbHome);
            t.screen.key('-');
            t.screen.key(kbEnd);
            t.screen.key(kbBack);
        } else {
            t.screen.key(kbCtrlBack);
        }
        run();
        // Text before the commit: empty, or a lone minus.
        EXPECT_STREQ(dialog->number->text(), loneMinus ? "-" : "");
        // numberValue reads through getData, which commits the text as 0 and rewrites it as "0"
        // without marking the field modified.
        EXPECT_EQ(numberValue(), 0) << loneMinus;
        EXPECT_STREQ(dialog->number->text(), "0") << loneMinus;
        EXPECT_FALSE(dialog->number->modified);
    }
}

TEST_F(FieldTest, NumbersKeepTheirLow16BitsAndAreCutToTheirLength)
{
    // 999 and '+' shows the first three digits of 1000, which commit as 100.
    setNumber(999);
    dialog->number->select();
    t.screen.key('+');
    run();
    EXPECT_STREQ(dialog->number->text(), "100");
    EXPECT_EQ(numberValue(), 100);

    // Data size 7 takes six characters, enough to hold 70000.
    auto* wide = new TIntField(TRect(0, 0, 8, 1), 7);
    dialog->insert(wide);
    const char typed[7] = "70000";
    // Writes straight into the buffer, without typing; sizeof copies the trailing NUL as well.
    std::memcpy(wide->data.get(), typed, sizeof typed);
    wide->commitText();
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(wide->value, static_cast<short>(70000 - 65536));
}

TEST_F(FieldTest, UpperFieldRaisesTypedLettersAndLoadedText)
{
    dialog->upper->select();
    // The backslash has no upper case and passes through unchanged.
    t.screen.type("c:\\news");
    run();
    EXPECT_EQ(textOf(dialog->upper), "C:\\NEWS");

    setText(dialog->upper, "ab\x84z1");
    EXPECT_EQ(textOf(dialog->upper), "AB\x84Z1") << "only a..z are raised";
    EXPECT_TRUE(wholeSelected(dialog->upper));
}

TEST_F(FieldTest, TheFieldKeepsEscAndEnterButNotAButtonsAltKey)
{
    t.screen.key(kbEsc);
    t.screen.key(kbEnter);
    t.screen.key(kbF3);
    // Esc and Enter stay in the text field, and F3 ends nothing; the focus never leaves the field.
    EXPECT_EQ(run(), cmCancel) << "only the end of the script ends the run";
    EXPECT_EQ(dialog->current, dialog->text);

    t.screen.type("ab");
    // Alt-O reaches the OK button even while a field has the focus.
    t.screen.key(kbAltO);
    EXPECT_EQ(run(), cmOK);
    EXPECT_EQ(textOf(dialog->text), "ab");
}

TEST_F(FieldTest, TabShiftTabAndEnterMoveTheFocus)
{
    t.screen.key(kbEnter); // without foEnterAdvances: nothing
    run();
    EXPECT_EQ(dialog->current, dialog->text);

    // With this option Enter moves on as Tab does.
    dialog->text->setFieldOption(foEnterAdvances, 1);
    t.screen.key(kbEnter);
    run();
    EXPECT_EQ(dialog->current, dialog->number);
    t.screen.key(kbTab);
    run();
    EXPECT_EQ(dialog->current, dialog->upper);
    t.screen.key(kbShiftTab);
    t.screen.key(kbShiftTab);
    run();
    EXPECT_EQ(dialog->current, dialog->text);
}

TEST_F(FieldTest, ValidateOnLeaveKeepsTheFocusUntilTheCheckPasses)
{
    // An empty field fails foNotEmpty, so Tab is refused and the box is shown.
    dialog->text->setFieldOption(foValidateOnLeave | foNotEmpty, 1);
    t.screen.key(kbTab);
    run();
    EXPECT_EQ(dialog->current, dialog->text);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "This field must contain at least 1 character!");

    // With a character typed the check passes, and the focus leaves without another box.
    t.screen.type("a");
    t.screen.key(kbTab);
    run();
    EXPECT_EQ(dialog->current, dialog->number);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(FieldTest, ChecksShowTheirBoxesOnlyForTheFieldCommand)
{
    struct Case {
        const char* name;
        ushort options;
        bool modified;
        const char* text;
        short min, max;
        const char* box;
        ushort kind;
    };
    const Case cases[] = {
        {"fill", foFillRequired, true, "abc", 0, 0, "This field must be completely filled!", mfWarning},
        {"not empty", foNotEmpty, true, "", 0, 0, "This field must contain at least 1 character!", mfWarning},
        // A typed text is committed first, and an empty number commits as
        // 0: only an untouched empty text reaches this check.
        {"number empty", foNotEmpty | foCheckFirst, false, "", 0, 0, "This field must contain a number!", mfError},
        {"above", foHasMaximum, true, "12", 0, 10, "The number in this field must be less than 10!", mfError},
        {"below", foHasMinimum, true, "-3", 0, 0, "The number in this field must be greater than 0!", mfError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tv::MessageBoxRecorder local;
        // Each case checked with an error box is a number case, so it gets an int field.
        const bool isNumber = c.kind == mfError;
        TField* f = isNumber ? static_cast<TField*>(new TIntField(TRect(0, 0, 6, 1), 4))
                             : new TField(TRect(0, 0, 6, 1), 9);
        dialog->insert(f);
        // foBeep is added so that each refusal can also be counted in beeps.
        f->setFieldOption(c.options | foBeep, 1);
        if (isNumber) {
            auto* n = static_cast<TIntField*>(f);
            n->maximum = c.max;
            n->minimum = c.min;
        }
        // Writes straight into the buffer, so modified holds exactly what the case sets.
        std::strcpy(f->data.get(), c.text);
        f->modified = Boolean(c.modified);
        const int beeps = t.screen.beeps();
        // These commands never run the field checks, so they pass and show no box.
        for (ushort command : {cmOK, cmCancel, cmValid, cmClose})
            EXPECT_TRUE(f->valid(command)) << command;
        EXPECT_TRUE(local.shown().empty());
        // Only cmValidateField runs the checks, so it fails with exactly one box.
        EXPECT_FALSE(f->valid(cmValidateField));
        ASSERT_EQ(local.shown().size(), 1u);
        EXPECT_EQ(local.lastText(), c.box);
        EXPECT_EQ(local.shown()[0].options & mfKindMask, c.kind);
        EXPECT_EQ(t.screen.beeps(), beeps + 1);
        // Removed from the dialog first, so destroying it leaves no dangling pointer in the
        // dialog.
        dialog->remove(f);
        TObject::destroy(f);
    }
}

TEST_F(FieldTest, DataTransferCopiesTheWholeBuffer)
{
    char in[31];
    std::memset(in, '#', sizeof in);
    // Copies "abc" and its NUL; the '#' bytes after the NUL must travel too.
    std::memcpy(in, "abc", 4);
    dialog->text->setData(in);
    char out[31];
    std::memset(out, 0, sizeof out);
    dialog->text->getData(out);
    EXPECT_EQ(0, std::memcmp(in, out, 30)) << "bytes after the NUL travel too";
    // The last byte comes back as NUL even though in[30] was '#'.
    EXPECT_EQ(out[30], 0);

    std::memset(in, 'y', sizeof in);
    dialog->text->setData(in);
    EXPECT_EQ(dialog->text->textLength(), 30) << "the last byte becomes the NUL";

    // The number field moves its value as a two-byte word, whatever its text size.
    EXPECT_EQ(dialog->number->dataSize(), 2);
    setNumber(-2);
    uchar word[2];
    dialog->number->getData(word);
    EXPECT_EQ(word[0], 0xFE);
    EXPECT_EQ(word[1], 0xFF);
}

// The field is 20 cells wide: arrow cells at x and x+19 leave 18 cells for the text.
TEST_F(FieldTest, DrawsTheTextWithArrowsAndTheSelection)
{
    setText(dialog->text, "The quick brown fox jumps over");
    t.screen.pause(0);
    run();
    // The dialog is centred: origin (5, 2); the field at (7, 3), 20 wide.
    const int x = 7, y = 3;
    // Wholly selected: the cursor at the end, the text scrolled to show it.
    EXPECT_EQ(t.screen.charAt(x, y), 0x11) << "more text to the left";
    // The cursor sits after the 30th character, so the text shown starts at index 13 ("wn").
    // Seventeen characters fill x+1..x+17, and the cursor's blank cell is x+18.
    EXPECT_EQ(t.screen.text(x + 1, y, 18), "wn fox jumps over ");
    EXPECT_EQ(t.screen.cursor(), TPoint(x + 18, y));
    t.screen.key(kbHome);
    run();
    EXPECT_EQ(t.screen.charAt(x + 19, y), 0x10) << "more text to the right";
    EXPECT_EQ(t.screen.text(x + 1, y, 18), "The quick brown fo");
    EXPECT_EQ(t.screen.cursor(), TPoint(x + 1, y));
}

TEST_F(FieldTest, MouseSelectsByDraggingAndAllByDoubleClick)
{
    setText(dialog->text, "abcdef");
    const int x = 7, y = 3; // the field's first text cell is x + 1
    // The first text cell, x+1, is index 0, so dragging over x+2..x+4 selects 1..3. "Z" then
    // replaces "bc".
    t.screen.drag(TPoint(x + 2, y), TPoint(x + 4, y));
    run();
    EXPECT_EQ(dialog->text->selStart, 1);
    EXPECT_EQ(dialog->text->selEnd, 3);
    t.screen.type("Z");
    run();
    EXPECT_EQ(textOf(dialog->text), "aZdef");

    // A double click selects the whole text, so "Q" replaces it.
    t.screen.doubleClick(TPoint(x + 3, y));
    t.screen.type("Q");
    run();
    EXPECT_EQ(textOf(dialog->text), "Q");
}

TEST_F(FieldTest, LevelMaskAndDisplayCharacterHideTheText)
{
    setText(dialog->text, "secret");
    dialog->text->setDisplayChar('#');
    t.screen.pause(0);
    run();
    // x+1 = 8 is the first text cell; the six characters show as '#'.
    EXPECT_EQ(t.screen.text(8, 3, 6), "######");

    dialog->text->setDisplayChar(0);
    dialog->text->setFieldOption(foMaskByLevel, 1);
    dialog->text->level = 1;
    // The level travels as an integer in the broadcast's info pointer. With the field at level 1
    // and level 2 announced, the text shows as '*'.
    message(dialog, evBroadcast, cmFieldLevel, reinterpret_cast<void*>(static_cast<uintptr_t>(2)));
    EXPECT_EQ(dialog->text->announcedLevel, 2);
    t.screen.pause(0);
    run();
    EXPECT_EQ(t.screen.text(8, 3, 6), "******");
}

TEST_F(FieldTest, FieldsRoundTripThroughAStream)
{
    // Data size 9 gives maxLen 8, as read back below.
    auto* f = new TUpperField(TRect(1, 1, 12, 2), 9);
    setText(f, "ABC");
    f->setFieldOption(foEnterAdvances | foNotEmpty, 1);
    f->setAuxText1("first");
    f->level = 3;
    auto* n = new TIntField(TRect(1, 2, 6, 3), 4);
    std::strcpy(n->data.get(), "42");

    std::stringbuf buf;
    {
        opstream os(&buf);
        // Writing the fields as TStreamable lets >> rebuild each derived type, which the
        // dynamic_casts check.
        os << static_cast<TStreamable*>(f) << static_cast<TStreamable*>(n);
        ASSERT_TRUE(os.good());
    }
    ipstream is(&buf);
    TField* g = nullptr;
    TField* m = nullptr;
    is >> g >> m;
    ASSERT_TRUE(is.good());
    ASSERT_NE(dynamic_cast<TUpperField*>(g), nullptr);
    ASSERT_NE(dynamic_cast<TIntField*>(m), nullptr);
    EXPECT_STREQ(g->text(), "ABC");
    EXPECT_EQ(g->maxLen, 8);
    EXPECT_EQ(g->fieldOptions, foEnterAdvances | foNotEmpty);
    EXPECT_EQ(g->auxText1, std::optional<std::string>("first"));
    EXPECT_EQ(g->auxText2, std::nullopt);
    EXPECT_EQ(g->level, 3);
    EXPECT_EQ(g->fieldKind, 2);
    EXPECT_EQ(g->maskChar, '*');
    EXPECT_TRUE(g->options & ofSelectable);
    EXPECT_TRUE(g->eventMask & evBroadcast);
    EXPECT_EQ(g->getBounds(), f->getBounds()) << "the view's own fields come first";
    EXPECT_EQ(static_cast<TIntField*>(m)->value, 42);
    EXPECT_EQ(m->fieldKind, 4);

    // f and n were never inserted in a dialog, so each of the four needs its own destroy.
    for (TObject* o : {static_cast<TObject*>(f), static_cast<TObject*>(n), static_cast<TObject*>(g),
                       static_cast<TObject*>(m)})
        TObject::destroy(o);
}

TEST(FieldStream, FieldsInADialogRoundTripWithTheirViews)
{
    HeadlessApp<> t{50, 14};
    auto* d = new TDialog(TRect(0, 0, 30, 8), "Stored");
    auto* name = new TField(TRect(2, 1, 20, 2), 21, foEnterAdvances);
    d->insert(name);
    auto* days = new TIntField(TRect(2, 2, 8, 3), 4);
    d->insert(days);
    d->insert(new TUpperField(TRect(2, 3, 12, 4), 9));
    // Makes the name field current; reading back must restore that.
    d->selectNext(False);
    char text[21] = "Crier";
    name->setData(text);

    std::stringbuf buf;
    {
        opstream os(&buf);
        os << d;
        ASSERT_TRUE(os.good());
    }
    // The original is gone before the read, so the read-back dialog has its own views.
    TObject::destroy(d);
    ipstream is(&buf);
    TDialog* back = nullptr;
    is >> back;
    ASSERT_TRUE(is.good());
    ASSERT_NE(back, nullptr);

    auto* field = dynamic_cast<TField*>(back->current);
    ASSERT_NE(field, nullptr) << "the first field is current again";
    EXPECT_EQ(field->origin, (TPoint{2, 1}));
    // TRect(2, 1, 20, 2) gives an 18x1 view.
    EXPECT_EQ(field->size, (TPoint{18, 1}));
    EXPECT_STREQ(field->text(), "Crier");
    EXPECT_EQ(field->fieldOptions, foEnterAdvances);

    // The dialog read back works as the original: Enter moves on, the
    // number steps, the upper-case field raises.
    TProgram::deskTop->insert(back);
    // Enter advances to the days field, and PgDn steps its value from 0 to 10 while it is wholly
    // selected.
    t.screen.key(kbEnter);
    t.screen.key(kbPgDn);
    t.screen.key(kbTab);
    t.screen.type("ab");
    TProgram::deskTop->execView(back);
    // The buffer holds the three data sizes in insertion order: 21 for the name, 2 for the days, 9
    // for the upper field.
    char data[21 + 2 + 9] = {};
    back->getData(data);
    EXPECT_STREQ(data, "Crier");
    // The days word is little-endian at offset 21.
    EXPECT_EQ(data[21] | (data[22] << 8), 10);
    // The upper field's data starts at 21 + 2 = 23.
    EXPECT_STREQ(data + 23, "AB");
    TObject::destroy(back);
}
