// Dialogs at work: focus and the Tab order, hot keys, the modal loop with
// valid and endModal, and data transfer.
#include "headless_app.h"

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/stattext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The record of the test dialog, packed as the dialog transfers it: the
// views' data one after another in insertion order.
#pragma pack(push, 1)
struct Record {
    // Eleven bytes hold ten characters and the terminator, the same limit the input line is given
    // below.
    char name[11];
    // The radio buttons' data is the index of the chosen item: 0 for Red, 1 for Green.
    ushort colour;
    // The check boxes' data is a bit mask with Loud as bit 1 and Quick as bit 2, so both checked
    // gives 3.
    ushort flags;
};
#pragma pack(pop)

// Name input, colour radio buttons, flag check boxes, OK and Cancel; the
// labels' hot keys are N, C and F, the buttons' O and A.
class Form : public TDialog {
public:
    // The order of the inserts below sets both the Tab order and the layout of the transfer
    // record. Labels, the static text and the buttons add no data, so the record holds only the
    // name, colour and flags, in that order.
    Form() : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, 36, 10), "Form")
    {
        // A limit of sizeof Record::name (11) lets the line hold ten characters. The "full" edit
        // case relies on this, since further typing there is dropped.
        name = new TInputLine(TRect(10, 1, 22, 2), sizeof Record::name);
        insert(name);
        insert(new TLabel(TRect(2, 1, 9, 2), "~N~ame", name));
        colour = new TRadioButtons(TRect(2, 3, 16, 5), new TSItem("~R~ed", new TSItem("~G~reen", nullptr)));
        insert(colour);
        insert(new TLabel(TRect(2, 2, 10, 3), "~C~olour", colour));
        flags = new TCheckBoxes(TRect(18, 3, 32, 5), new TSItem("~L~oud", new TSItem("~Q~uick", nullptr)));
        insert(flags);
        insert(new TLabel(TRect(18, 2, 26, 3), "~F~lags", flags));
        // Static text cannot be selected, so Tab passes over it, as the Tab test expects.
        insert(new TStaticText(TRect(2, 5, 30, 6), "Not selectable"));
        // bfDefault makes OK the button that Enter presses while no other button has the focus.
        ok = new TButton(TRect(4, 7, 14, 9), "~O~K", cmOK, bfDefault);
        insert(ok);
        cancel = new TButton(TRect(16, 7, 26, 9), "C~a~ncel", cmCancel, bfNormal);
        insert(cancel);
        // Selecting forward from no current view focuses the first selectable control, the name
        // line, which is where the Tab test starts.
        selectNext(False);
    }

    // Records every command it is asked about. With refuseOK set, it refuses one cmOK and clears
    // the flag, so the next cmOK passes on to TDialog::valid.
    Boolean valid(ushort command) override
    {
        asked.push_back(command);
        if (command == cmOK && refuseOK) {
            refuseOK = false;
            return False;
        }
        return TDialog::valid(command);
    }

    TInputLine* name;
    TRadioButtons* colour;
    TCheckBoxes* flags;
    TButton* ok;
    TButton* cancel;
    bool refuseOK = false;
    std::vector<ushort> asked;
};

class DialogTest : public testing::Test {
protected:
    // Runs the form modally on the keys queued beforehand. When the queue runs dry, the run ends
    // with cmCancel, so each call returns after its script.
    ushort run() { return TProgram::deskTop->execView(form); }
    void TearDown() override { TObject::destroy(form); }

    // t is declared before form, and members are built in declaration order. So the headless
    // screen and the application exist before Form is constructed.
    HeadlessApp<> t{40, 14};
    Form* form = new Form;
};

} // namespace

TEST_F(DialogTest, TabVisitsTheControlsInInsertionOrder)
{
    std::vector<TView*> seen{form->current};
    // Each pass queues one Tab and runs, so the focus can be read after every step.
    for (int i = 0; i < 5; ++i) {
        t.screen.key(kbTab);
        run();
        seen.push_back(form->current);
    }
    // The sixth entry shows that Tab wraps from Cancel back to the name line, skipping the labels
    // and the static text.
    EXPECT_EQ(seen, (std::vector<TView*>{form->name, form->colour, form->flags, form->ok, form->cancel, form->name}));

    t.screen.key(kbShiftTab);
    run();
    EXPECT_EQ(form->current, form->cancel) << "Shift-Tab goes back";
}

TEST_F(DialogTest, DisabledControlsAreSkipped)
{
    // With the check boxes disabled, two Tabs go name, colour, OK.
    form->flags->setState(sfDisabled, True);
    t.screen.key(kbTab);
    t.screen.key(kbTab);
    run();
    EXPECT_EQ(form->current, form->ok);
}

TEST_F(DialogTest, HotKeysFocusLinksAndPressButtons)
{
    t.screen.key(kbAltF); // label: focus the check boxes
    run();
    EXPECT_EQ(form->current, form->flags);

    // 'q' checks Quick (bit 2) and Alt-L checks Loud (bit 1), giving 2 | 1 = 3.
    t.screen.key('q'); // plain letter on a focused cluster: its item
    t.screen.key(kbAltL);
    run();
    ushort v = 0;
    form->flags->getData(&v);
    EXPECT_EQ(v, 3);

    // The check boxes have no 'a' item. The key therefore reaches the buttons in post-processing,
    // and Cancel's hot key ends the run.
    t.screen.key('a'); // not consumed by the check boxes: post-process to Cancel
    EXPECT_EQ(run(), cmCancel);
}

TEST_F(DialogTest, LettersGoToTheFocusedInputLineFirst)
{
    // The name line takes the plain letters, so "o" does not press OK. Alt-O is needed for that.
    t.screen.type("ok");
    t.screen.key(kbAltO);
    EXPECT_EQ(run(), cmOK);
    char name[11];
    form->name->getData(name);
    EXPECT_STREQ(name, "ok");
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscCancels)
{
    t.screen.key(kbEnter);
    EXPECT_EQ(run(), cmOK);
    t.screen.key(kbEsc);
    EXPECT_EQ(run(), cmCancel);
    // The focus is still on the name line. Four Tabs step through colour, flags and OK to Cancel,
    // which then answers Enter.
    t.screen.key(kbTab);
    t.screen.key(kbTab);
    t.screen.key(kbTab);
    t.screen.key(kbTab); // Cancel focused: it is the default now
    t.screen.key(kbEnter);
    EXPECT_EQ(run(), cmCancel);
}

TEST_F(DialogTest, ModalLoopAsksValidBeforeEnding)
{
    form->refuseOK = true;
    // The first Enter is refused and clears refuseOK. The second is accepted, so valid is asked
    // cmOK twice.
    t.screen.key(kbEnter); // refused: the dialog stays
    t.screen.key(kbEnter);
    EXPECT_EQ(run(), cmOK);
    EXPECT_EQ(form->asked, (std::vector<ushort>{cmOK, cmOK}));

    form->asked.clear();
    t.screen.key(kbEsc);
    EXPECT_EQ(run(), cmCancel);
    EXPECT_EQ(form->asked, (std::vector<ushort>{cmCancel}));
}

TEST_F(DialogTest, EndModalEndsTheRunWithItsCommand)
{
    struct Ender : TView {
        // ofPostProcess lets this 1x1 view see F9 after the focused name line has let it pass.
        // endModal then makes execView return cmYes.
        Ender() : TView(TRect(0, 0, 1, 1)) { options |= ofPostProcess; }
        void handleEvent(TEvent& e) override
        {
            if (e.what == evKeyDown && e.keyDown.keyCode == kbF9) {
                endModal(cmYes);
                clearEvent(e);
            }
        }
    };
    form->insert(new Ender);
    t.screen.key(kbF9);
    EXPECT_EQ(run(), cmYes);
}

TEST_F(DialogTest, ARunWithoutInputEndsAsCancelled)
{
    // Running with no input ends the run without a valid call. That is why refuseOK has no effect
    // and asked stays empty.
    form->refuseOK = true;
    EXPECT_EQ(run(), cmCancel);
    EXPECT_TRUE(form->asked.empty()) << "nobody left to ask";
}

TEST_F(DialogTest, DataRoundTrip)
{
    // 11 + 2 + 2 = 15 bytes, which only matches because the record is packed.
    ASSERT_EQ(form->dataSize(), sizeof(Record));
    Record in{};
    std::strcpy(in.name, "Alice");
    in.colour = 1;
    in.flags = 2;
    form->setData(&in);

    // End moves to the end of "Alice" so that '!' is appended. Up moves from Green (1) to Red (0).
    // Space toggles the check box item that has the focus, Loud, so Quick (2) becomes 3.
    t.screen.key(kbEnd);
    t.screen.type("!");
    t.screen.key(kbTab);
    t.screen.key(kbUp); // Red
    t.screen.key(kbTab);
    t.screen.key(' '); // toggles Loud
    t.screen.key(kbEnter);
    EXPECT_EQ(run(), cmOK);
    Record out{};
    // Filling with 0x55 means any field that getData failed to write would show up as wrong.
    std::memset(&out, 0x55, sizeof out);
    form->getData(&out);
    EXPECT_STREQ(out.name, "Alice!");
    // EXPECT_EQ takes its arguments by reference, and packed fields may be unaligned, so they are
    // first copied into locals.
    const ushort colour = out.colour; // packed fields: read by value
    const ushort flags = out.flags;
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(flags, 3);
}

TEST_F(DialogTest, InputLineEditsAndKeepsItsLimit)
{
    struct Case {
        const char* start;
        std::vector<ushort> keys;
        const char* expected;
    };
    // setData leaves the whole text selected, so the first case's 'x' replaces it. Worked case:
    // Home then Del on "abc" gives "bc", Right moves past b, and z gives "bzc".
    const Case cases[] = {
        {"abc", {'x'}, "x"},                              // typing replaces the selection
        {"abc", {kbEnd, kbBack, 'd'}, "abd"},
        {"abc", {kbHome, kbDel, kbRight, 'z'}, "bzc"},
        {"abc", {kbHome, kbIns, 'x', 'y'}, "xyc"},        // overwrite
        {"abc", {kbEnd, kbLeft, kbLeft, kbCtrlY}, ""},
        {"0123456789", {kbEnd, 'a', 'b'}, "0123456789"},  // full: ten characters
        {"abc", {kbHome, 0x82, 0xE1}, "\x82\xE1" "abc"},  // CP437 letters
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start);
        char data[11] = {};
        std::strcpy(data, k.start);
        form->name->setData(data);
        // Clearing sfCursorIns starts every case in insert mode, so Ins in the fourth case turns
        // on overwrite and "xy" overwrites "ab".
        form->name->state &= static_cast<ushort>(~sfCursorIns);
        for (ushort key : k.keys)
            t.screen.key(key);
        run();
        form->name->getData(data);
        EXPECT_STREQ(data, k.expected);
    }
}

TEST_F(DialogTest, ClickSelectsAControlAndPressesAButton)
{
    TProgram::deskTop->insert(form);
    // The check boxes span dialog columns 18 to 32. Their first item is on dialog row 3, and OK
    // covers columns 4 to 14 on rows 7 and 8.
    const TPoint at = form->origin + TPoint{0, 1}; // desktop row 0 is screen row 1
    t.screen.click(at + TPoint{19, 3});            // the check boxes' first item
    run();
    EXPECT_EQ(form->current, form->flags);
    ushort v = 0;
    form->flags->getData(&v);
    EXPECT_EQ(v, 1) << "the first click also toggles (ofFirstClick)";

    t.screen.click(at + TPoint{8, 7}); // on OK
    EXPECT_EQ(run(), cmOK);

    // Releasing the mouse outside the button does not press it, so only the Esc ends this run.
    t.screen.drag(at + TPoint{8, 7}, at + TPoint{30, 7}); // OK pressed, then let go outside
    t.screen.key(kbEsc);
    EXPECT_EQ(run(), cmCancel);
    TProgram::deskTop->remove(form);
}

TEST_F(DialogTest, SectionAndParagraphSignsAreTypedButCtrlUAndCtrlTAreNot)
{
    t.screen.key(0x15);              // the section sign as the terminal driver gives it
    t.screen.key(0x14);              // the paragraph sign
    // Given with Ctrl-Shift, these keys are editing commands rather than characters. The expected
    // text shows that none of the three changes the two typed signs.
    t.screen.key(kbCtrlU, kbCtrlShift);
    t.screen.key(kbCtrlT, kbCtrlShift);
    t.screen.key(kbCtrlBack, kbCtrlShift);
    run();
    char name[11];
    form->name->getData(name);
    EXPECT_STREQ(name, "\x15\x14");
}

TEST_F(DialogTest, CtrlLeftAndCtrlRightMoveByWords)
{
    struct Case {
        std::vector<ushort> keys;
        const char* result;
    };
    const Case cases[] = {
        {{kbCtrlLeft}, "ab cd  *ef"},
        {{kbCtrlLeft, kbCtrlLeft}, "ab *cd  ef"},
        {{kbCtrlLeft, kbCtrlLeft, kbCtrlLeft, kbCtrlLeft}, "*ab cd  ef"},
        {{kbHome, kbCtrlRight}, "ab *cd  ef"},
        {{kbHome, kbCtrlRight, kbCtrlRight}, "ab cd  *ef"},
        {{kbHome, kbCtrlRight, kbCtrlRight, kbCtrlRight}, "ab cd  ef*"},
    };
    for (const Case& c : cases) {
        t.screen.type("ab cd  ef");
        for (ushort k : c.keys)
            t.screen.key(k, kbCtrlShift);
        t.screen.type("*");
        run();
        char name[11];
        form->name->getData(name);
        EXPECT_STREQ(name, c.result);
        char empty[11] = {};
        // The line is cleared so that each case types on an empty line.
        form->name->setData(empty);
    }
}

namespace {

// An input line that may refuse to let the focus go, as a validating
// field does.
class Guarded : public TInputLine {
public:
    // ofValidate makes the dialog ask valid(cmReleasedFocus) before the focus may leave this line.
    Guarded() : TInputLine(TRect(10, 1, 22, 2), 11) { options |= ofValidate; }

    // Counts each request to release the focus and refuses it while refuse is set; other commands
    // go to TInputLine.
    Boolean valid(ushort command) override
    {
        if (command == cmReleasedFocus) {
            ++asked;
            return Boolean(!refuse);
        }
        return TInputLine::valid(command);
    }

    bool refuse = false;
    int asked = 0;
};

} // namespace

TEST(FocusMoves, EveryWayAsksTheFocusedViewFirst)
{
    enum Way { tab, shiftTab, click, hotKey };
    struct Case {
        const char* name;
        Way way;
        bool refuse;
    };
    const Case cases[] = {
        {"Tab, accepted", tab, false},          {"Tab, refused", tab, true},
        {"Shift-Tab, accepted", shiftTab, false}, {"Shift-Tab, refused", shiftTab, true},
        {"click, accepted", click, false},      {"click, refused", click, true},
        {"label hot key, accepted", hotKey, false}, {"label hot key, refused", hotKey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own program and dialog, so a refused move leaves nothing behind for
        // the next case.
        HeadlessApp<> t{40, 14};
        auto* d = new TDialog(TRect(0, 0, 36, 10), "Focus");
        auto* guarded = new Guarded;
        d->insert(guarded);
        auto* colour = new TRadioButtons(TRect(2, 3, 16, 5), new TSItem("~R~ed", new TSItem("~G~reen", nullptr)));
        d->insert(colour);
        d->insert(new TLabel(TRect(2, 2, 10, 3), "~C~olour", colour));
        auto* ok = new TButton(TRect(4, 7, 14, 9), "~O~K", cmOK, bfDefault);
        d->insert(ok);
        d->selectNext(False);
        TProgram::deskTop->insert(d);
        ASSERT_EQ(d->current, guarded);
        guarded->refuse = c.refuse;

        TView* target = colour;
        switch (c.way) {
        case tab: t.screen.key(kbTab); break;
        // Shift-Tab from the first control wraps to OK, the last selectable view. The other three
        // ways aim at the radio buttons.
        case shiftTab: t.screen.key(kbShiftTab); target = ok; break;
        // The dialog sits at the desktop origin. Green is on dialog row 4, and one row is added
        // for the menu bar.
        case click: t.screen.click(TPoint{5, 4} + TPoint{0, 1}); break; // Green
        case hotKey: t.screen.key(kbAltC); break;
        }
        TProgram::deskTop->execView(d);
        EXPECT_GE(guarded->asked, 1);
        EXPECT_EQ(d->current, c.refuse ? static_cast<TView*>(guarded) : target);
        if (c.way == click) {
            // v starts at 9 so that an unwritten value would show. An accepted click picks Green
            // (1); a refused one leaves Red (0).
            ushort v = 9;
            colour->getData(&v);
            EXPECT_EQ(v, c.refuse ? 0 : 1) << "a refused click presses nothing";
        }
        TObject::destroy(d);
    }
}

TEST_F(DialogTest, ASubviewRefusingValidKeepsTheDialogOpen)
{
    // The modal loop asks the dialog, which asks every subview in turn.
    struct Refuser : TView {
        Refuser() : TView(TRect(0, 0, 1, 1)) {}
        Boolean valid(ushort command) override
        {
            asked.push_back(command);
            // Refuses only the first cmOK it is asked; later requests and all other commands pass.
            return Boolean(command != cmOK || asked.size() > 1);
        }
        std::vector<ushort> asked;
    };
    auto* refuser = new Refuser;
    form->insert(refuser);
    t.screen.key(kbEnter); // refused by the subview: the dialog stays
    t.screen.key(kbEnter);
    EXPECT_EQ(run(), cmOK);
    EXPECT_EQ(refuser->asked, (std::vector<ushort>{cmOK, cmOK}));
}

TEST_F(DialogTest, FocusBroadcastsNameTheViewThatGainedOrLostTheFocus)
{
    struct Listener : TView {
        // Without evBroadcast in the event mask, the focus broadcasts would not reach this view.
        Listener() : TView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override
        {
            if (e.what == evBroadcast && (e.message.command == cmReceivedFocus || e.message.command == cmReleasedFocus))
                heard.push_back({e.message.command, static_cast<TView*>(e.message.infoPtr)});
        }
        std::vector<std::pair<ushort, TView*>> heard;
    };
    auto* listener = new Listener;
    form->insert(listener);
    TProgram::deskTop->insert(form);
    // Drops whatever was heard while the form was being inserted, so only the Tab's messages
    // count.
    listener->heard.clear();
    t.screen.key(kbTab);
    run();
    // The release by the name line comes first, then the receipt by the radio buttons, and each
    // message's infoPtr is the view concerned.
    const std::vector<std::pair<ushort, TView*>> expected{{cmReleasedFocus, form->name},
                                                          {cmReceivedFocus, form->colour}};
    EXPECT_EQ(listener->heard, expected);
    TProgram::deskTop->remove(form);
}

TEST_F(DialogTest, AScreenTooSmallForTheDialogClipsItAndItComesBackWhole)
{
    TProgram::deskTop->insert(form);
    const TRect before = form->getBounds();
    // The screen shrinks below the dialog's 36x10 size and is then restored.
    t.screen.resize(20, 8);
    t.screen.resize(40, 14);
    run();
    EXPECT_EQ(form->getBounds(), before) << "a dialog's controls sit at fixed places: it is never squeezed";
    const TPoint at = form->origin + TPoint{0, 1};
    // The frame's bottom-left corner must be back on the dialog's last row.
    EXPECT_EQ(t.screen.text(at.x, at.y + form->size.y - 1, 3), "╚══");
    EXPECT_NE(t.screen.row(at.y + 7).find("OK"), std::string::npos);
    TProgram::deskTop->remove(form);
}

TEST_F(DialogTest, ADialogCentredInATooSmallScreenKeepsItsTopLeftCornerOnIt)
{
    t.screen.resize(20, 8);
    // The program runs on the 20x8 screen before the centred form is inserted.
    t.app->run();
    form->options |= ofCentered;
    TProgram::deskTop->insert(form);
    // Centring 36x10 in the smaller desktop would give a negative origin. The test expects the
    // origin to be held at (0, 0) instead.
    EXPECT_EQ(form->origin, (TPoint{0, 0})) << "the title, the close box and the first controls stay in sight";
    t.screen.resize(40, 14);
    run();
    // The dialog's top-left frame corner and title bracket, on screen row 1.
    EXPECT_EQ(t.screen.text(0, 1, 3), "╔═[");
    EXPECT_NE(t.screen.row(1 + 7).find("OK"), std::string::npos);
    TProgram::deskTop->remove(form);
}
