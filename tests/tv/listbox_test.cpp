// List viewers in a dialog: drawing, the keys, the mouse, the scroll bar
// link, the selection broadcast and the sorted list box's search.
#include "headless_app.h"

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/scrollbar.h"
#include "tv/sortedlistbox.h"
#include "tv/util.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Texts ordered with the letters a to z raised, as the program's lists are.
class NoCaseCollection : public TStringCollection {
public:
    // A TStringCollection with room for 10 items that grows by 5 at a time.
    NoCaseCollection() : TStringCollection(10, 5) {}

    // Compares byte by byte after upCase and returns the first nonzero difference. It returns 0
    // once both strings end together. Example: "apple" against "Banana" gives 'A' - 'B' = -1, so
    // apple sorts first.
    int compare(void* key1, void* key2) override
    {
        const auto* a = static_cast<const uchar*>(key1);
        const auto* b = static_cast<const uchar*>(key2);
        for (;; ++a, ++b) {
            const int d = upCase(static_cast<char>(*a)) - upCase(static_cast<char>(*b));
            if (d != 0 || *a == 0)
                return d;
        }
    }
};

// Inserts a newStr copy of each text, which keeps the collection in its own order. It returns the
// collection so the call can be passed straight to show.
template <class C> C* fill(C* c, std::initializer_list<const char*> texts)
{
    for (const char* s : texts)
        c->insert(newStr(s));
    return c;
}

// A dialog that records the list selections broadcast to it.
class ListDialog : public TDialog {
public:
    ListDialog() : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, 30, 12), "List") {}

    // Records the broadcasting list before the dialog handles the event, so no selection is
    // missed.
    void handleEvent(TEvent& event) override
    {
        if (event.what == evBroadcast && event.message.command == cmListItemSelected)
            selected.push_back(static_cast<TListViewer*>(event.message.infoPtr));
        TDialog::handleEvent(event);
    }

    std::vector<TListViewer*> selected;
};

// A five-row list at dialog (2, 2) with its scroll bar at column 16 and an
// OK button whose hot key is X; dialog row r is screen row r + 1.
class ListTest : public testing::Test {
protected:
    // The scroll bar is created first because the list is constructed with it. The list takes the
    // focus so that keys reach it.
    void SetUp() override
    {
        bar = new TScrollBar(TRect(16, 2, 17, 7));
        d->insert(bar);
        list = new TSortedListBox(TRect(2, 2, 16, 7), 1, bar);
        d->insert(list);
        d->insert(new TButton(TRect(18, 2, 28, 4), "~X~ray", cmOK, bfNormal));
        TProgram::deskTop->insert(d);
        list->focus();
    }
    void TearDown() override
    {
        // The list never owns its collection.
        TObject::destroy(d);
        TObject::destroy(items);
    }

    // Keeps the collection so that TearDown can free it.
    void show(TCollection* c)
    {
        items = c;
        list->newList(c);
    }
    ushort run() { return TProgram::deskTop->execView(d); }
    std::string text(int x, int y, int w) { return t.screen.text(x, y + 1, w); }
    std::string attrs(int x, int y, int w) { return t.screen.attrs(x, y + 1, w); }
    TPoint screenAt(int x, int y) { return {x, y + 1}; }

    HeadlessApp<> t{40, 14};
    ListDialog* d = new ListDialog;
    TScrollBar* bar = nullptr;
    TSortedListBox* list = nullptr;
    TCollection* items = nullptr;
};

// Ten items in five visible rows, so moving the focus also scrolls.
const std::initializer_list<const char*> digits = {"0 zero", "1 one", "2 two", "3 three", "4 four",
                                                   "5 five", "6 six",  "7 seven", "8 eight", "9 nine"};

} // namespace

TEST_F(ListTest, DrawsItemsFocusAndEmptyList)
{
    EXPECT_EQ(text(2, 2, 14), " <empty>      ");
    EXPECT_EQ(attrs(2, 2, 2), "30 30") << "list normal: black on cyan";

    // The case-free order is apple, Banana, Cherry.
    show(fill(new NoCaseCollection, {"Cherry", "apple", "Banana"}));
    EXPECT_EQ(text(2, 2, 14), " apple        ");
    EXPECT_EQ(text(2, 3, 14), " Banana       ");
    EXPECT_EQ(text(2, 4, 14), " Cherry       ");
    EXPECT_EQ(text(2, 5, 14), "              ");
    EXPECT_EQ(attrs(2, 2, 3), "2F 2F 2F") << "the focused item: white on green";
    EXPECT_EQ(attrs(2, 3, 3), "30 30 30");
    EXPECT_EQ(t.screen.cursorShape(), tv::CursorShape::underline);
    // The list's left edge is column 2, and its text starts one column further in, at 3.
    EXPECT_EQ(t.screen.cursor(), screenAt(3, 2)) << "the cursor at the focused item's text";

    list->focusItem(1);
    d->selectNext(False); // the button takes the focus
    // After the button takes the focus, item 1 keeps the selected colour while the list is
    // unfocused.
    EXPECT_EQ(attrs(2, 3, 3), "3E 3E 3E") << "the focused item of a list without focus: selected colour";
    EXPECT_EQ(attrs(2, 2, 3), "30 30 30");

    // The record carries the collection pointer and the focused index. Setting selection to 2
    // through setData focuses item 2.
    TListBoxRec rec{};
    list->getData(&rec);
    EXPECT_EQ(rec.items, items);
    EXPECT_EQ(rec.selection, 1);
    rec.selection = 2;
    list->setData(&rec);
    EXPECT_EQ(list->focused, 2);
}

TEST_F(ListTest, KeysMoveTheFocusAndTheScrollBarFollows)
{
    show(fill(new NoCaseCollection, digits));
    struct Case {
        short start;
        ushort key;
        short focused;
        short top;
    };
    // Worked cases: with five rows, focusing 5 from 4 scrolls the top to 1. PgDn from 0 goes to 5
    // with top 1, and from 5 it clamps to the last item, 9. End goes to the last visible row and
    // Home to the first. Ctrl-X acts as Down.
    const Case cases[] = {
        {0, kbDown, 1, 0},     {4, kbDown, 5, 1},   {0, kbUp, 0, 0},       {9, kbDown, 9, 5},
        {0, kbPgDn, 5, 1},     {9, kbPgUp, 4, 4},   {2, kbEnd, 4, 0},      {7, kbHome, 3, 3},
        {0, kbCtrlPgDn, 9, 5}, {9, kbCtrlPgUp, 0, 0}, {3, kbCtrlX, 4, 0}, {5, kbPgDn, 9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << std::hex << c.key);
        // newList resets the focus and the top before each case. The bar's value follows the
        // focused index.
        list->newList(items);
        list->focusItem(c.start);
        t.screen.key(c.key);
        run();
        EXPECT_EQ(list->focused, c.focused);
        EXPECT_EQ(list->topItem, c.top);
        EXPECT_EQ(bar->value, c.focused);
    }

    // The bar's down arrow (screen row 7) moves the focus.
    list->newList(items);
    // Column 16, screen row 7 is the bar's bottom row, its down arrow.
    t.screen.click({16, 7});
    run();
    EXPECT_EQ(list->focused, 1);
    t.screen.key(kbCtrlPgDn);
    run();
    // After Ctrl-PgDn the top item is 5, so rows 2 to 6 show items 5 to 9.
    EXPECT_EQ(text(2, 2, 14), " 5 five       ");
    EXPECT_EQ(text(2, 6, 14), " 9 nine       ");
}

TEST_F(ListTest, MouseFocusesAndDoubleClickOrSpaceSelects)
{
    show(fill(new NoCaseCollection, digits));

    // Dialog row 4 is the list's third row, item 2.
    t.screen.click(screenAt(5, 4));
    run();
    EXPECT_EQ(list->focused, 2);
    EXPECT_TRUE(d->selected.empty()) << "a single click only focuses";

    // The drag ends on dialog row 6, the fifth row, so item 4 has the focus.
    t.screen.drag(screenAt(5, 3), screenAt(5, 6));
    run();
    EXPECT_EQ(list->focused, 4);

    // This wheel step moves both the focus (4 to 7) and the top (0 to 3) down by three.
    t.screen.mouse(evMouseWheel, screenAt(5, 3), 0, mwDown);
    run();
    EXPECT_EQ(list->focused, 7);
    EXPECT_EQ(list->topItem, 3);

    // With the top at 3, the first row is item 3. The double click broadcasts one selection.
    t.screen.doubleClick(screenAt(5, 2));
    run();
    EXPECT_EQ(list->focused, 3);
    ASSERT_EQ(d->selected.size(), 1u);
    EXPECT_EQ(d->selected[0], list);

    t.screen.key(kbDown);
    t.screen.type(" ");
    // The space selects item 4 without ending the run, which ends as cancelled once the keys run
    // out.
    EXPECT_EQ(run(), cmCancel);
    EXPECT_EQ(list->focused, 4);
    EXPECT_EQ(d->selected.size(), 2u) << "the space bar selects too";

    // With no list, neither the space nor a double click broadcasts a selection.
    list->newList(nullptr);
    t.screen.type(" ");
    t.screen.doubleClick(screenAt(5, 2));
    run();
    EXPECT_EQ(d->selected.size(), 2u) << "an empty list selects nothing";
}

TEST_F(ListTest, TypingSearchesInTheCollectionsLetterCase)
{
    // Sorted without letter case: alpha, Beta, bravo, Charlie, delta, Zeta, at indexes 0 to 5.
    show(fill(new NoCaseCollection, {"alpha", "Beta", "bravo", "Charlie", "delta", "Zeta"}));
    struct Case {
        const char* typed;
        short focused;
        int cursorColumn; // on screen
    };
    // The cursor starts at column 3 and moves one column per matched character: "br" gives 5. A
    // character that matches nothing is dropped.
    const Case cases[] = {
        {"b", 1, 4},
        {"br", 2, 5},
        {"BR", 2, 5},
        {"bx", 1, 4},  // x matches nothing and is dropped
        {"z", 5, 4},
        {"bra\b\b", 1, 4}, // back to "b", whose first match is Beta
        {"b\b", 1, 3},     // the search is empty, the focus stays
        {"q", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << c.typed);
        list->newList(items);
        for (const char* p = c.typed; *p; ++p)
            t.screen.key(*p == '\b' ? kbBack : static_cast<uchar>(*p));
        // The letters go to the search, so "x" never reaches the Xray button's hot key.
        EXPECT_EQ(run(), cmCancel) << "letters never press the X button";
        EXPECT_EQ(list->focused, c.focused);
        EXPECT_EQ(t.screen.cursor().x, c.cursorColumn);
    }

    // Another move of the focus forgets the search: c is searched alone.
    list->newList(items);
    t.screen.type("b");
    // Down moves the focus from Beta to bravo, so the following "c" starts a new search and finds
    // Charlie.
    t.screen.key(kbDown);
    t.screen.type("c");
    run();
    EXPECT_EQ(list->focused, 3);
}

TEST_F(ListTest, CaseSensitiveCollectionSearchesCaseSensitively)
{
    // The plain string collection sorts by byte, so capitals come first: Beta, alpha, bravo.
    show(fill(new TStringCollection(5, 5), {"bravo", "Beta", "alpha"})); // Beta, alpha, bravo
    t.screen.type("b");
    run();
    EXPECT_EQ(list->focused, 2) << "b finds bravo, not Beta";
    list->newList(items);
    t.screen.type("B");
    run();
    EXPECT_EQ(list->focused, 0);
}

TEST_F(ListTest, ClicksInsideOnTheLastItemAndBelowIt)
{
    // Three items in five rows: rows 2..4 hold them, rows 5 and 6 are empty.
    struct Case {
        const char* where;
        int row;
        bool doubleClick;
        short focused;
        size_t selected;
    };
    // Items fill dialog rows 2 to 4. A click below them focuses the last item, but a double click
    // there selects nothing.
    const Case cases[] = {
        {"inside", 3, false, 1, 0},
        {"inside, double", 3, true, 1, 1},
        {"on the last item, double", 4, true, 2, 1},
        {"below the last item", 5, false, 2, 0},
        {"below the last item, double", 5, true, 2, 0},
        {"on the bottom row, double", 6, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        show(fill(new NoCaseCollection, {"alpha", "beta", "gamma"}));
        list->focusItem(0);
        d->selected.clear();
        if (c.doubleClick)
            t.screen.doubleClick(screenAt(5, c.row));
        else
            t.screen.click(screenAt(5, c.row));
        run();
        EXPECT_EQ(list->focused, c.focused);
        EXPECT_EQ(d->selected.size(), c.selected);
        // Frees this case's collection and detaches it from the list before the next case builds a
        // new one.
        TObject::destroy(items);
        items = nullptr;
        list->newList(nullptr);
    }
}

TEST_F(ListTest, TheSearchIsForgottenWhenTheListLosesTheFocus)
{
    show(fill(new NoCaseCollection, {"alpha", "Beta", "bravo", "Charlie"}));
    t.screen.type("br");
    run();
    ASSERT_EQ(list->focused, 2);
    // Away to the button and back: "c" is searched alone, not as "brc".
    t.screen.key(kbTab);
    t.screen.key(kbShiftTab);
    t.screen.type("c");
    run();
    EXPECT_EQ(list->focused, 3);
    // The cursor sits at column 3 plus one matched character.
    EXPECT_EQ(t.screen.cursor().x, 4) << "one character matched";
}
