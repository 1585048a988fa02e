// The memo in a dialog: typing across lines, its CR LF data record, the
// buffer limit, moving the cursor, selection and the clipboard, scrolling
// and the indicator.
#include "headless_app.h"

#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/indicator.h"
#include "tv/inputline.h"
#include "tv/memo.h"
#include "tv/scrollbar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 20 by 4 memo at dialog (2, 2) with its vertical bar at column 22, the
// indicator below it from column 2 and the horizontal bar over that from
// column 14, as the news form places them; an input line to tab to.
// Dialog row r is screen row r + 1.
class MemoTest : public testing::Test {
protected:
    void build(ushort bufSize)
    {
        vbar = new TScrollBar(TRect(22, 2, 23, 6));
        d->insert(vbar);
        indicator = new TIndicator(TRect(2, 6, 22, 7));
        d->insert(indicator);
        hbar = new TScrollBar(TRect(14, 6, 22, 7));
        d->insert(hbar);
        memo = new TMemo(TRect(2, 2, 22, 6), hbar, vbar, indicator, bufSize);
        d->insert(memo);
        other = new TInputLine(TRect(2, 8, 20, 9), 10);
        d->insert(other);
        TProgram::deskTop->insert(d);
        memo->focus();
    }
    void SetUp() override { build(3310); }

    void setText(const std::string& s)
    {
        std::vector<uchar> rec(memo->dataSize());
        rec[0] = static_cast<uchar>(s.size() & 0xFF);
        rec[1] = static_cast<uchar>(s.size() >> 8);
        std::copy(s.begin(), s.end(), rec.begin() + 2);
        memo->setData(rec.data());
    }
    std::string memoText() const { return std::string(memo->buffer.data(), memo->bufLen); }
    std::string selection() const
    {
        return std::string(memo->buffer.data() + memo->selStart, memo->selEnd - memo->selStart);
    }
    ushort run() { return TProgram::deskTop->execView(d); }
    std::string text(int x, int y, int w) { return t.screen.text(x, y + 1, w); }
    std::string attrs(int x, int y, int w) { return t.screen.attrs(x, y + 1, w); }
    TPoint screenAt(int x, int y) { return {x, y + 1}; }

    HeadlessApp<> t{40, 14};
    TDialog* d = new TDialog(TRect(0, 0, 36, 12), "Memo");
    TScrollBar* vbar = nullptr;
    TScrollBar* hbar = nullptr;
    TIndicator* indicator = nullptr;
    TMemo* memo = nullptr;
    TInputLine* other = nullptr;
};

class SmallMemoTest : public MemoTest {
protected:
    void SetUp() override { build(10); }
};

} // namespace

TEST_F(MemoTest, TypingAcrossLinesShowsTheTextAndTheIndicator)
{
    EXPECT_EQ(text(2, 6, 12), "══════ 1:1 ═") << "unmodified: no mark";
    EXPECT_EQ(attrs(2, 6, 2), "7F 7F");

    t.screen.type("Hello");
    t.screen.key(kbEnter);
    t.screen.type("World");
    t.screen.key(kbTab); // the dialog's: to the input line
    run();
    EXPECT_EQ(memoText(), "Hello\r\nWorld");
    EXPECT_EQ(text(2, 2, 20), "Hello               ");
    EXPECT_EQ(text(2, 3, 20), "World               ");
    EXPECT_EQ(attrs(2, 2, 2), "30 30") << "memo text: black on cyan";
    EXPECT_EQ(text(2, 6, 12), "☼═════ 2:6 ═") << "modified: the mark";
    EXPECT_EQ(d->current, other) << "Tab leaves the memo";

    memo->focus();
    EXPECT_EQ(t.screen.cursor(), screenAt(7, 3));
    EXPECT_EQ(t.screen.cursorShape(), tv::CursorShape::underline);
    t.screen.key(kbIns);
    run();
    EXPECT_EQ(t.screen.cursorShape(), tv::CursorShape::block) << "overwriting";
}

TEST_F(MemoTest, DataIsLengthThenCrLfTextAndRoundTrips)
{
    const std::string stored = "one\r\ntwo\r\n\r\nfour";
    setText(stored);
    EXPECT_EQ(text(2, 2, 6), "one   ");
    EXPECT_EQ(text(2, 3, 6), "two   ");
    EXPECT_EQ(text(2, 4, 6), "      ");
    EXPECT_EQ(text(2, 5, 6), "four  ");
    EXPECT_EQ(text(2, 6, 12), "══════ 1:1 ═") << "fresh data is not modified";

    std::vector<uchar> rec(memo->dataSize(), 0xEE);
    ASSERT_EQ(rec.size(), 3312u);
    memo->getData(rec.data());
    EXPECT_EQ(static_cast<size_t>(rec[0]), stored.size());
    EXPECT_EQ(rec[1], 0);
    EXPECT_EQ(std::string(rec.begin() + 2, rec.begin() + 2 + static_cast<long>(stored.size())), stored);
    EXPECT_EQ(std::count(rec.begin() + 2 + static_cast<long>(stored.size()), rec.end(), 0),
              static_cast<long>(3310 - stored.size()))
        << "the rest of the buffer is zero";

    // A full buffer, its length in both bytes; a length beyond the buffer
    // takes only the buffer.
    std::string full(3310, 'x');
    for (size_t i = 40; i + 2 < full.size(); i += 41)
        full.replace(i, 2, "\r\n");
    setText(full);
    memo->getData(rec.data());
    EXPECT_EQ(rec[0] | (rec[1] << 8), 3310);
    EXPECT_EQ(std::string(rec.begin() + 2, rec.end()), full);
    rec[0] = 0xFF;
    rec[1] = 0xFF;
    memo->setData(rec.data());
    EXPECT_EQ(memo->bufLen, 3310);
}

TEST_F(MemoTest, CursorKeysMoveByCharactersWordsLinesAndPages)
{
    // Lines 0..7; line 1 is "gamma", line 2 empty.
    const std::string textWithLines = "alpha beta\r\ngamma\r\n\r\ndelta epsilon\r\n4\r\n5\r\n6\r\n7";
    struct Case {
        std::vector<ushort> keys;
        int column;
        int line;
    };
    const Case cases[] = {
        {{kbRight, kbRight}, 2, 0},
        {{kbDown, kbDown}, 0, 2},
        {{kbEnd, kbDown}, 5, 1}, // the column is kept where the line allows
        {{kbDown, kbEnd, kbRight}, 0, 2},
        {{kbDown, kbLeft}, 10, 0}, // back over the line end
        {{kbEnd, kbHome}, 0, 0},
        {{kbCtrlRight, kbCtrlRight}, 0, 1},
        {{kbCtrlEnd}, 1, 7},
        {{kbCtrlEnd, kbCtrlHome}, 0, 0},
        {{kbCtrlPgDn, kbCtrlLeft}, 0, 7},
        {{kbCtrlEnd, kbDown}, 1, 7},
        {{kbUp}, 0, 0},
        {{kbPgDn}, 0, 3},
        {{kbPgDn, kbPgDn, kbPgUp}, 0, 3},
        {{kbCtrlD, kbCtrlE}, 1, 0}, // WordStar keys that are not the clipboard's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case at " << c.column << ":" << c.line);
        setText(textWithLines);
        for (ushort k : c.keys)
            t.screen.key(k);
        run();
        EXPECT_EQ(memo->curPos.x, c.column);
        EXPECT_EQ(memo->curPos.y, c.line);
    }
}

TEST_F(MemoTest, EditingKeysJoinSplitAndOverwrite)
{
    struct Case {
        std::vector<ushort> keys;
        const char* expected;
    };
    const Case cases[] = {
        {{kbDown, kbBack}, "abcdef\r\ngh"},       // joins the lines, both bytes go
        {{kbEnd, kbDel}, "abcdef\r\ngh"},
        {{kbRight, kbEnter}, "a\r\nbc\r\ndef\r\ngh"},
        {{kbIns, 'X', 'Y', kbEnd, 'Z'}, "XYcZ\r\ndef\r\ngh"}, // overwriting, then at the end inserting
        {{kbIns, kbEnd, 'Z'}, "abcZ\r\ndef\r\ngh"},
        {{kbRight, kbRight, kbRight, kbDel}, "abcdef\r\ngh"},
        {{kbCtrlEnd, kbBack, kbBack}, "abc\r\ndef\r\n"},
        {{kbBack, kbCtrlHome}, "abc\r\ndef\r\ngh"}, // nothing before the start
        {{kbRight, kbCtrlY, kbCtrlK}, "abc\r\ndef\r\ngh"}, // control keys type nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expecting " << testing::PrintToString(std::string(c.expected)));
        setText("abc\r\ndef\r\ngh");
        if (memo->overwrite)
            memo->toggleInsMode();
        for (ushort k : c.keys)
            t.screen.key(k);
        run();
        EXPECT_EQ(memoText(), c.expected);
    }

    // A lone CR and a lone LF joined by a deletion are one line end, and
    // the cursor does not stay between them.
    setText("a\rX\nb");
    t.screen.key(kbRight);
    t.screen.key(kbRight);
    t.screen.key(kbDel);
    t.screen.type("Z");
    run();
    EXPECT_EQ(memoText(), "a\r\nZb");
    EXPECT_EQ(memo->curPos, (TPoint{1, 1}));
}

TEST_F(SmallMemoTest, TextThatWouldNotFitIsRefusedWithABeep)
{
    t.screen.type("abcdefgh");
    t.screen.key(kbEnter); // exactly fills the ten bytes
    t.screen.type("i");
    run();
    EXPECT_EQ(memoText(), "abcdefgh\r\n");
    EXPECT_EQ(t.screen.beeps(), 1);

    t.screen.key(kbBack); // the line end, both bytes
    t.screen.type("ij");
    t.screen.key(kbEnter);
    run();
    EXPECT_EQ(memoText(), "abcdefghij") << "Enter needs two bytes";
    EXPECT_EQ(t.screen.beeps(), 2);

    // Overwriting takes no room; replacing a selection frees its room.
    t.screen.key(kbHome);
    t.screen.key(kbIns);
    t.screen.type("XY");
    t.screen.key(kbIns);
    t.screen.key(kbRight, kbLeftShift);
    t.screen.key(kbRight, kbLeftShift);
    t.screen.type("Z");
    run();
    EXPECT_EQ(memoText(), "XYZefghij");
    EXPECT_EQ(t.screen.beeps(), 2);

    // A paste that does not fit whole is refused whole.
    t.screen.key(kbHome, 0);
    t.screen.key(kbEnd, kbLeftShift);
    t.screen.key(kbCtrlC);
    t.screen.key(kbEnd);
    t.screen.key(kbCtrlV);
    run();
    EXPECT_EQ(memoText(), "XYZefghij");
    EXPECT_EQ(t.screen.beeps(), 3);
    EXPECT_EQ(TEditor::clipboard, "XYZefghij");
}

TEST_F(MemoTest, SelectionWithShiftAndMouseAndTheClipboard)
{
    setText("one two\r\nthree");
    t.screen.key(kbRight, kbLeftShift);
    t.screen.key(kbRight, kbLeftShift);
    t.screen.key(kbRight, kbLeftShift);
    run();
    EXPECT_EQ(selection(), "one");
    EXPECT_EQ(attrs(2, 2, 5), "2F 2F 2F 30 30") << "the selection: white on green";

    t.screen.key(kbCtrlIns); // copy
    t.screen.key(kbCtrlEnd);
    t.screen.key(kbShiftIns); // paste
    run();
    EXPECT_EQ(memoText(), "one two\r\nthreeone");

    t.screen.key(kbHome);
    t.screen.key(kbCtrlRight, kbLeftShift);
    t.screen.key(kbShiftDel); // cut "threeone"
    t.screen.key(kbCtrlHome);
    t.screen.key(kbCtrlV);
    run();
    EXPECT_EQ(memoText(), "threeoneone two\r\n");
    EXPECT_EQ(TEditor::clipboard, "threeone");

    // Shift+Down takes the line end into the selection: it shows to the
    // row's end; Ctrl-X cuts it.
    t.screen.key(kbCtrlHome);
    t.screen.key(kbDown, kbLeftShift);
    run();
    EXPECT_EQ(selection(), "threeoneone two\r\n");
    EXPECT_EQ(attrs(18, 2, 4), "2F 2F 2F 2F");
    t.screen.key(kbCtrlX);
    run();
    EXPECT_EQ(memoText(), "");

    // The mouse: a drag selects, Shift+click extends, a double click takes
    // a word.
    setText("alpha beta gamma");
    t.screen.drag(screenAt(3, 2), screenAt(7, 2));
    run();
    EXPECT_EQ(selection(), "lpha");
    EXPECT_EQ(memo->curPtr, 5);
    t.screen.click(screenAt(9, 2));
    run();
    EXPECT_EQ(selection(), "");
    memo->setSelect(1, 5, False);
    TEvent shiftClick;
    shiftClick.what = evMouseDown;
    shiftClick.mouse.where = screenAt(13, 2);
    shiftClick.mouse.controlKeyState = kbLeftShift;
    shiftClick.mouse.buttons = mbLeftButton;
    t.screen.mouse(evMouseUp, screenAt(13, 2));
    memo->handleEvent(shiftClick);
    EXPECT_EQ(selection(), "lpha beta ");
    t.screen.doubleClick(screenAt(10, 2));
    run();
    EXPECT_EQ(selection(), "beta");
}

TEST_F(MemoTest, ScrollsWithTheCursorTheBarsAndTheWheel)
{
    std::string lines;
    for (int i = 0; i < 10; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    setText(lines + std::string(30, 'w'));
    EXPECT_EQ(vbar->maxVal, 11 - 4) << "eleven lines in four rows";
    EXPECT_EQ(hbar->maxVal, TEditor::maxLineLength - 20);

    t.screen.key(kbCtrlEnd);
    run();
    EXPECT_EQ(memo->delta, (TPoint{11, 7})) << "the view follows the cursor";
    EXPECT_EQ(vbar->value, 7);
    EXPECT_EQ(hbar->value, 11);
    EXPECT_EQ(text(2, 5, 20), "wwwwwwwwwwwwwwwwwww ");
    EXPECT_EQ(t.screen.cursor(), screenAt(21, 5));
    EXPECT_EQ(text(2, 6, 12), "═════ 11:31 ") << "the colon stays in column 8; only moved, not modified";

    // The bars move the view, not the cursor.
    t.screen.click(screenAt(22, 2)); // up arrow
    t.screen.click(screenAt(14, 6)); // left arrow
    run();
    EXPECT_EQ(memo->delta, (TPoint{10, 6}));
    EXPECT_EQ(memo->curPos, (TPoint{30, 10}));
    EXPECT_EQ(text(2, 2, 8), "        ") << "line 6 from column 10";

    t.screen.mouse(evMouseWheel, screenAt(5, 3), 0, mwUp);
    t.screen.mouse(evMouseWheel, screenAt(5, 3), 0, mwUp);
    t.screen.mouse(evMouseWheel, screenAt(5, 3), 0, mwUp);
    run();
    EXPECT_EQ(memo->delta.y, 0);
    EXPECT_EQ(vbar->value, 0);
    t.screen.key(kbHome);
    run();
    EXPECT_EQ(memo->delta, (TPoint{0, 7}));
    EXPECT_EQ(text(2, 2, 8), "line 7  ");
}
