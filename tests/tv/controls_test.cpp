// Each control drawn against its palette inside a gray dialog, whose
// colours come from application palette entries 32 to 63.
#include "headless_app.h"

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/scrollbar.h"
#include "tv/stattext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 30 by 10 dialog at the desktop's top left corner, on screen row 1.
class InDialog : public testing::Test {
protected:
    // The dialog is shown only once it is inserted here, after the headless application it draws
    // into has been constructed.
    void SetUp() override { TProgram::deskTop->insert(d); }

    // Returns the same pointer with its own type, so a test can add a control and keep using its
    // concrete members.
    template <class V> V* add(V* v)
    {
        d->insert(v);
        return v;
    }
    // Text and attributes at dialog coordinates.
    std::string text(int x, int y, int w) { return t.screen.text(x, y + 1, w); }
    // Only the row is shifted; dialog column x is screen column x.
    std::string attrs(int x, int y, int w) { return t.screen.attrs(x, y + 1, w); }

    HeadlessApp<> t{40, 14};
    TDialog* d = new TDialog(TRect(0, 0, 30, 10), "Test");
};

} // namespace

TEST_F(InDialog, FrameIsDoubleWhenActiveSingleWhenNot)
{
    EXPECT_EQ(text(0, 0, 30), "╔═[■]═══════ Test ═══════════╗");
    // Besides the frame's colours, these checks cover the shadow to the right of the dialog, which
    // is two columns wide and changes only the attributes, so the desktop's ░ pattern shows
    // through.
    EXPECT_EQ(attrs(0, 0, 6), "7F 7F 7F 7A 7F 7F") << "frame white on gray, close icon green";
    EXPECT_EQ(text(0, 9, 30), "╚════════════════════════════╝");
    EXPECT_EQ(attrs(1, 1, 2), "7F 7F") << "the frame paints the inside";
    EXPECT_EQ(attrs(30, 1, 3), "08 08 71") << "a shadow two columns wide";
    EXPECT_EQ(text(30, 1, 2), "░░") << "the shadow keeps the characters";

    // A second dialog, once inserted, takes the selection from Test, which is then drawn with
    // single lines and no close icon.
    TProgram::deskTop->insert(new TDialog(TRect(20, 5, 36, 11), "Top"));
    EXPECT_EQ(text(0, 0, 20), "┌─────────── Test ──") << "no longer selected: single lines, no icon";
    EXPECT_EQ(attrs(0, 0, 2), "70 70");
    EXPECT_EQ(text(20, 5, 16), "╔═[■] Top ═════╗") << "the new one in front";
}

TEST_F(InDialog, StaticTextCentresAndWraps)
{
    // A leading \x03 centres its line; other lines wrap at word boundaries to the 14 columns, so
    // "left and wrapped" (16) breaks after "and", and "wrapped words" (13) fits on the next row.
    add(new TStaticText(TRect(2, 2, 16, 6), "\x03" "Centred\nleft and wrapped words\n\x03" "a b"));
    EXPECT_EQ(text(2, 2, 14), "   Centred    ");
    EXPECT_EQ(text(2, 3, 14), "left and      ");
    EXPECT_EQ(text(2, 4, 14), "wrapped words ");
    EXPECT_EQ(text(2, 5, 14), "     a b      ");
    EXPECT_EQ(attrs(2, 2, 2), "70 70");
}

TEST_F(InDialog, LabelIsLitWhileItsLinkHasTheFocus)
{
    auto* first = add(new TInputLine(TRect(10, 2, 20, 3), 11));
    add(new TLabel(TRect(2, 2, 9, 3), "~F~irst", first));
    auto* second = add(new TInputLine(TRect(10, 4, 20, 5), 11));
    add(new TLabel(TRect(2, 4, 9, 5), "~S~econd", second));
    // Labels are not selectable, so moving forward from no focus reaches the first input line,
    // which the assertion below confirms.
    d->selectNext(False);
    ASSERT_EQ(d->current, first);
    EXPECT_EQ(text(2, 2, 7), " First ");
    EXPECT_EQ(attrs(2, 2, 4), "7F 7E 7F 7F") << "lit, with its hot key";
    EXPECT_EQ(attrs(2, 4, 4), "70 7E 70 70") << "normal, with its hot key";
    second->focus();
    EXPECT_EQ(attrs(2, 2, 4), "70 7E 70 70");
    EXPECT_EQ(attrs(2, 4, 4), "7F 7E 7F 7F");
}

TEST_F(InDialog, ButtonColoursFollowDefaultFocusAndDisabledStates)
{
    // cmYes is disabled before the Yes button is made, so that button starts disabled. Enabling it
    // again changes only the command set, which the button learns of through the broadcast that
    // idle sends, so Yes is still drawn disabled at the check of its colours.
    TView::disableCommand(cmYes);
    auto* ok = add(new TButton(TRect(2, 2, 12, 4), "~O~K", cmOK, bfDefault));
    auto* no = add(new TButton(TRect(14, 2, 24, 4), "~N~o", cmNo, bfNormal));
    add(new TButton(TRect(2, 5, 12, 7), "~Y~es", cmYes, bfNormal));
    TView::enableCommand(cmYes);
    ok->focus();

    // The text is centred in the button, and the ▄ column and ▀ row are its shadow.
    EXPECT_EQ(text(2, 2, 10), "    OK   ▄");
    EXPECT_EQ(text(2, 3, 10), "  ▀▀▀▀▀▀▀▀");
    EXPECT_EQ(attrs(2, 2, 10), "70 2F 2F 2F 2E 2F 2F 2F 2F 70") << "focused: white on green, hot key yellow";
    EXPECT_EQ(attrs(2, 3, 10), "70 70 70 70 70 70 70 70 70 70") << "shadow black on gray";
    EXPECT_EQ(attrs(14, 2, 6), "70 20 20 20 2E 20") << "normal: black on green";
    EXPECT_EQ(attrs(2, 5, 6), "70 78 78 78 78 78") << "disabled: the hot key is not shown";

    no->focus();
    EXPECT_EQ(attrs(2, 2, 3), "70 20 20") << "a focused button takes the default from the bfDefault one";
    EXPECT_EQ(attrs(14, 2, 3), "70 2F 2F");
    TView::disableCommand(cmNo);
    // Only after this broadcast does the No button draw as disabled.
    t.app->idle(); // broadcasts the change of the command set
    EXPECT_EQ(attrs(14, 2, 3), "70 78 78");
    EXPECT_EQ(attrs(2, 2, 3), "70 20 20");
    TView::enableCommand(cmNo);
}

TEST_F(InDialog, InputLineShowsSelectionArrowsAndCursor)
{
    // The field is 8 columns wide and holds up to 20 characters plus the terminator.
    auto* in = add(new TInputLine(TRect(2, 2, 10, 3), 21));
    char data[21] = "abcdefghijkl";
    in->setData(data);
    d->selectNext(False);
    // Focusing selects all and shows the end of the text, the cursor after it.
    EXPECT_EQ(text(2, 2, 8), "◄ghijkl ");
    // 1A is the ◄ arrow showing that text lies to the left, 2F is selected text and 1F the
    // unselected cell holding the cursor.
    EXPECT_EQ(attrs(2, 2, 8), "1A 2F 2F 2F 2F 2F 2F 1F");
    EXPECT_EQ(t.screen.cursor(), (TPoint{9, 3}));
    EXPECT_EQ(t.screen.cursorShape(), tv::CursorShape::underline);

    std::strcpy(data, "ab");
    in->setData(data);
    // Clearing the selection after setData leaves the cursor at screen column 3, on the first
    // character, since column 2 is kept for the arrow.
    in->selectAll(False);
    EXPECT_EQ(text(2, 2, 8), " ab     ");
    EXPECT_EQ(attrs(2, 2, 3), "1F 1F 1F");
    EXPECT_EQ(t.screen.cursor(), (TPoint{3, 3}));
}

TEST_F(InDialog, ClustersMarkTheirValueAndColourTheSelectedItem)
{
    auto* radio = add(new TRadioButtons(TRect(2, 2, 22, 4), new TSItem("~R~ed", new TSItem("~G~reen", new TSItem("~B~lue", nullptr)))));
    auto* check = add(new TCheckBoxes(TRect(2, 5, 14, 7), new TSItem("~L~oud", new TSItem("~F~ast", nullptr))));
    ushort v = 2;
    // Radio value 2 marks Blue. Check value 3 sets bits 0 and 1, so both items are checked;
    // setButtonState then disables Fast, which keeps its mark.
    radio->setData(&v);
    v = 3;
    check->setData(&v);
    check->setButtonState(0x0002, False);
    radio->focus();

    // Three items in two rows: a second column after the widest item.
    EXPECT_EQ(text(2, 2, 20), " ( ) Red    (•) Blue");
    EXPECT_EQ(text(2, 3, 20), " ( ) Green          ");
    EXPECT_EQ(attrs(2, 2, 8), "30 30 30 30 30 3E 30 30") << "normal, hot key yellow";
    EXPECT_EQ(attrs(13, 2, 9), "3F 3F 3F 3F 3F 3E 3F 3F 3F") << "the selected item of the focused cluster";
    EXPECT_EQ(text(2, 5, 12), " [X] Loud   ");
    EXPECT_EQ(text(2, 6, 12), " [X] Fast   ");
    EXPECT_EQ(attrs(2, 6, 8), "38 38 38 38 38 38 38 38") << "a disabled item";
    // Blue's column starts at dialog column 13, so the • inside "(•)" is at column 15.
    EXPECT_EQ(t.screen.cursor(), (TPoint{15, 3})) << "cursor in the selected item's box";
}

TEST_F(InDialog, ScrollBarDrawsItsRangeAndReportsChanges)
{
    // The bar spans dialog rows 1 to 7; with no range set, the track between the arrows is drawn
    // ▓.
    auto* bar = add(new TScrollBar(TRect(28, 1, 29, 8)));
    EXPECT_EQ(text(28, 1, 1) + text(28, 2, 1) + text(28, 4, 1) + text(28, 7, 1), "▲▓▓▼") << "empty range";
    // value 0 in the range 0 to 10, with a page step of 5 and an arrow step of 1: the indicator ■
    // sits at the top of the track.
    bar->setParams(0, 0, 10, 5, 1);
    std::string column;
    for (int y = 1; y < 8; ++y)
        column += text(28, y, 1);
    EXPECT_EQ(column, "▲■▒▒▒▒▼");
    EXPECT_EQ(attrs(28, 1, 1) + attrs(28, 2, 1) + attrs(28, 3, 1), "131313");

    struct Listener : TView {
        Listener() : TView(TRect(0, 0, 0, 0)) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override
        {
            if (e.what == evBroadcast && e.message.command == cmScrollBarChanged)
                values.push_back(static_cast<TScrollBar*>(e.message.infoPtr)->value);
        }
        std::vector<int> values;
    };
    auto* listener = add(new Listener);
    bar->setValue(10);
    EXPECT_EQ(text(28, 6, 1), "■");
    // Setting the same value again broadcasts nothing, and 99 is clamped to 10, which is also
    // unchanged, so only 10 and 5 are reported.
    bar->setValue(10); // unchanged: no broadcast
    bar->setValue(99); // clamped to the range
    bar->setValue(5);
    EXPECT_EQ(listener->values, (std::vector<int>{10, 5}));
}

TEST_F(InDialog, ClusterArrowsMoveThroughRowsAndColumns)
{
    // Five items in two rows: columns 0 1 | 2 3 | 4.
    auto* radio = add(new TRadioButtons(TRect(2, 2, 28, 4),
        new TSItem("a", new TSItem("b", new TSItem("c", new TSItem("d", new TSItem("e", nullptr)))))));
    radio->focus();
    struct Case {
        ushort start;
        ushort key;
        ushort expected;
    };
    // From the table: Down and Up step one item and wrap at the ends (4 to 0, 0 to 4). Right adds
    // a column (0 to 2, 1 to 3), while 3 goes to 0 and 4 goes to 1. Left subtracts one (2 to 0),
    // while 0 and 1 both go to 4. Space keeps the current value.
    const Case cases[] = {
        {0, kbDown, 1}, {4, kbDown, 0}, {0, kbUp, 4},   {0, kbRight, 2}, {1, kbRight, 3},
        {3, kbRight, 0}, {4, kbRight, 1}, {2, kbLeft, 0}, {3, kbLeft, 1}, {0, kbLeft, 4},
        {1, kbLeft, 4},  {2, ' ', 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "from " << k.start << " key " << std::hex << k.key);
        ushort v = k.start;
        radio->setData(&v);
        t.screen.key(k.key);
        TProgram::deskTop->execView(d);
        radio->getData(&v);
        EXPECT_EQ(v, k.expected);
    }
}

TEST_F(InDialog, ScrollBarFollowsTheMouseAndRepeatsWhileHeld)
{
    auto* bar = add(new TScrollBar(TRect(28, 1, 29, 8))); // screen rows 2 to 8
    // Range 0 to 100, with a page step of 10 and an arrow step of 1.
    bar->setParams(0, 0, 100, 10, 1);
    const TPoint down{28, 8};
    const TPoint up{28, 2};

    t.screen.click(down);
    TProgram::deskTop->execView(d);
    EXPECT_EQ(bar->value, 1);

    const ushort saveRepeat = TEventQueue::repeatDelay;
    const ushort saveAuto = TEventQueue::autoDelay;
    // These delays are statics shared with every later test, so they are restored straight after
    // use. Here the press steps once and each 100 ms of holding adds a repeat: 1 + 1 + 10 = 12.
    TEventQueue::repeatDelay = 100;
    TEventQueue::autoDelay = 100;
    t.screen.mouse(evMouseDown, down);
    t.screen.pause(1000); // held: ten repeats
    t.screen.mouse(evMouseUp, down);
    TProgram::deskTop->execView(d);
    TEventQueue::repeatDelay = saveRepeat;
    TEventQueue::autoDelay = saveAuto;
    EXPECT_EQ(bar->value, 12);

    // A click on the track below the indicator adds a page, giving 22; the up arrow then takes
    // away one, giving 21.
    t.screen.click({28, 6}); // the page below the indicator
    t.screen.click(up);
    TProgram::deskTop->execView(d);
    EXPECT_EQ(bar->value, 21);

    ASSERT_EQ(bar->getPos(), 2);
    t.screen.drag({28, 4}, {28, 7}); // the indicator to the end
    TProgram::deskTop->execView(d);
    EXPECT_EQ(bar->value, 100);

    // A wheel notch up over the bar takes the value from 100 to 97.
    t.screen.mouse(evMouseWheel, {28, 5}, 0, mwUp);
    TProgram::deskTop->execView(d);
    EXPECT_EQ(bar->value, 97);
}
