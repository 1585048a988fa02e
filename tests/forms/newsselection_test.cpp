// F4 on the desktop: the "Conferences" selection (its order, search as you
// type, New by button, Ins, space and double click, Edit, Export), the
// "News Items" list (Edit, Delete) and their failures.
#include "newsfixture.h"

#include "common/tempdir.h"
#include "forms/newsselection.h"

#include "data/options.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>

namespace {

// The texts of the selection's list start at screen column 35, row 4; those of
// the item list at column 31, row 6 (a list indents its texts by one).
constexpr int listColumn = 35, listRow = 4;
constexpr int itemColumn = 31, itemRow = 6;

using ConferenceSelection = NewsFormsTest;
using NewsItemList = NewsFormsTest;

// The text of `width` cells of a screen dump's row.
std::string cells(const std::string& dump, int x, int y, int width)
{
    std::size_t at = 0;
    for (int row = 0; row < y; ++row)
        at = dump.find('\n', at) + 1;
    std::string line = dump.substr(at, dump.find('\n', at) - at);
    // The dump is UTF-8; list texts here are plain ASCII, frames are not.
    std::string out;
    int column = 0;
    for (std::size_t i = 0; i < line.size(); ++column) {
        std::size_t length = 1;
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 0xF0)
            length = 4;
        else if (c >= 0xE0)
            length = 3;
        else if (c >= 0xC0)
            length = 2;
        if (column >= x && column < x + width)
            out += line.substr(i, length);
        i += length;
    }
    return out;
}

} // namespace

TEST_F(ConferenceSelection, ListsByNameAndTypingFindsTheName)
{
    addConference(1, "Zeta");
    addConference(2, "alpha");
    addConference(3, "Beta");
    screen.key(kbF4);
    look();
    screen.type("b");
    screen.key(kbIns);
    fillForm("Found by typing");
    app->run();
    const std::string& listed = app->snapshots.at(app->snapshots.size() - 1);
    ASSERT_NE(listed.find("Conferences"), std::string::npos) << listed;
    EXPECT_EQ(cells(listed, listColumn, listRow, 5), "alpha");
    EXPECT_EQ(cells(listed, listColumn, listRow + 1, 4), "Beta");
    EXPECT_EQ(cells(listed, listColumn, listRow + 2, 4), "Zeta");
    const auto stored = items();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].conference, 3);
    EXPECT_EQ(stored[0].title.str(), "Found by typing");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
}

TEST_F(ConferenceSelection, NewInsSpaceAndDoubleClickOpenTheFormForTheFocusedConference)
{
    addConference(5, "Alpha");
    addConference(6, "Beta");
    screen.key(kbF4);
    screen.key(kbDown);
    screen.key(kbAltN);
    fillForm("by New");
    screen.key(kbIns);
    fillForm("by Ins");
    screen.type(" ");
    fillForm("by space");
    screen.doubleClick({listColumn, listRow + 1});
    fillForm("by double click");
    // The focus may have moved with the click; Up puts it on Alpha.
    screen.key(kbUp);
    screen.key(kbIns);
    fillForm("Alpha's");
    app->run();
    std::vector<std::string> expected{"Alpha's", "by New", "by Ins", "by space", "by double click"};
    EXPECT_EQ(titles(), expected);
    const auto stored = items();
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(std::string(stored[4].itemKey.bytes().data()), "   6   4");
    EXPECT_EQ(nextSeqOf(6), 5);
    EXPECT_EQ(nextSeqOf(5), 2);
}

TEST_F(ConferenceSelection, EnterListsTheConferencesItemsByTitle)
{
    addConference(7, "Seven");
    addConference(8, "Eight");
    addItem(7, 1, "Meeting");
    addItem(7, 2, "agenda");
    addItem(7, 3, "Budget");
    addItem(8, 1, "Elsewhere");
    screen.key(kbF4);
    screen.key(kbDown); // Seven, after Eight
    screen.key(kbEnter);
    look();
    app->run();
    const std::string shown = lastSnapshot();
    ASSERT_NE(shown.find("News Items"), std::string::npos) << shown;
    EXPECT_EQ(cells(shown, itemColumn, itemRow, 6), "agenda");
    EXPECT_EQ(cells(shown, itemColumn, itemRow + 1, 6), "Budget");
    EXPECT_EQ(cells(shown, itemColumn, itemRow + 2, 7), "Meeting");
    EXPECT_EQ(cells(shown, itemColumn, itemRow + 3, 9), std::string(9, ' '));
}

TEST_F(ConferenceSelection, NothingToListIsSaid)
{
    struct Case {
        bool conferences;
        bool items;
        std::vector<std::string> boxes;
    };
    // Without the conference table its own box is the only one.
    const Case cases[] = {
        {false, false, {"Cannot open conference database"}},
        {true, false, {"No news items are on file"}},
        {true, true, {"No news to edit for selected conference"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.front());
        TempDir fresh;
        tv::MessageBoxRecorder recorded;
        if (c.conferences) {
            addConference(1, "One");
            addConference(2, "Two");
        }
        if (c.items)
            addItem(2, 1, "Not in One");
        screen.key(kbF4);
        screen.key(kbEnter);
        app->run();
        std::vector<std::string> texts;
        for (const auto& box : recorded.shown())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes);
    }
    {
        TempDir empty;
        tv::MessageBoxRecorder recorded;
        { ConferenceTable created(true); }
        screen.key(kbF4);
        app->run();
        EXPECT_EQ(recorded.lastText(), "No Conferences have been defined");
        EXPECT_EQ(recorded.shown().at(0).options, mfInformation | mfOKButton);
    }
}

TEST_F(ConferenceSelection, RepeatedNamesAreAllListedAndReachable)
{
    addConference(3, "News");
    addConference(1, "NEWS");
    addConference(2, "Alpha");
    addItem(3, 1, "Only in three");
    screen.key(kbF4);
    look();
    screen.type("n");
    screen.key(kbDown);
    screen.key(kbEnter); // the second NEWS entry: conference 3
    look();
    app->run();
    const std::string listed = app->snapshots.at(0);
    EXPECT_EQ(cells(listed, listColumn, listRow, 5), "Alpha");
    EXPECT_EQ(cells(listed, listColumn, listRow + 1, 4), "NEWS");
    EXPECT_EQ(cells(listed, listColumn, listRow + 2, 4), "News");
    EXPECT_TRUE(shows("Only in three")) << lastSnapshot();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
}

TEST_F(ConferenceSelection, ExportWritesTheBulletinsAndStays)
{
    addConference(4, "Four", 2, layoutPrinterPaper);
    addItem(4, 1, "Printed", "On paper\r\n");
    screen.key(kbF4);
    // Tab to Export: Edit, New, Export.
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbEnter);
    look();
    app->run();
    const std::string bulletin = readFileBytes("NEWS4");
    EXPECT_NE(bulletin.find("Printed"), std::string::npos) << bulletin;
    EXPECT_NE(bulletin.find("On paper"), std::string::npos) << bulletin;
    EXPECT_TRUE(shows("Conferences")) << lastSnapshot();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
}

// A bulletin that cannot be written is said in a box naming it and why;
// the old one stays.
TEST_F(ConferenceSelection, ABulletinThatCannotBeWrittenIsSaid)
{
    addConference(4, "Four", 2, layoutPrinterPaper);
    addItem(4, 1, "Printed", "On paper\r\n");
    writeFileBytes("NEWS4", "old bulletin");
    loadOptions(); // the defaults written before the fault is armed
    screen.key(kbF4);
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbEnter);
    look();
    platform::faults::Plan plan;
    plan.kind = platform::faults::Op::Rename;
    plan.nth = 1;
    plan.error = EIO;
    {
        platform::faults::Scope scope(plan);
        app->run();
        EXPECT_EQ(platform::faults::injected(), 1);
    }
    EXPECT_EQ(readFileBytes("NEWS4"), "old bulletin");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Bulletin ./NEWS4 could not replace the old bulletin: Input/output error");
    EXPECT_EQ(boxes.shown()[0].options & mfKindMask, mfError);
}

TEST_F(NewsItemList, EditOpensTheStoredItem)
{
    addConference(7, "Seven");
    addItem(7, 1, "Meeting", "Room 4\r\n");
    const int32_t budget = addItem(7, 2, "Budget", "Tight\r\n");
    screen.key(kbF4);
    screen.key(kbEnter);
    screen.key(kbEnter); // Budget, first by title
    look();
    screen.type("Budget cut");
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbEnter);
    screen.type(" "); // space on the list: edit again
    look();
    app->run();
    EXPECT_TRUE(std::any_of(app->snapshots.begin(), app->snapshots.end(),
                            [](const std::string& s) { return s.find("Edit News") != std::string::npos &&
                                                              s.find("Tight") != std::string::npos; }));
    NewsTable table;
    ASSERT_GT(table.readAt(budget), 0);
    EXPECT_EQ(table.record.title.str(), "Budget cut");
    EXPECT_EQ(table.record.newsText.str(), "Tight\r\n");
    EXPECT_TRUE(shows("Edit News")) << lastSnapshot();
}

TEST_F(NewsItemList, DeleteAfterYesUntilTheListIsEmpty)
{
    addConference(7, "Seven");
    addItem(7, 1, "Meeting");
    addItem(7, 2, "agenda");
    addItem(7, 3, "Budget");
    boxes.answer(cmYes);
    boxes.answer(cmNo);
    boxes.answer(cmYes);
    boxes.answer(cmYes);
    screen.key(kbF4);
    screen.key(kbEnter);
    screen.key(kbDown);
    screen.key(kbAltD); // Budget, Yes
    look();
    screen.key(kbAltD); // agenda, No
    screen.key(kbAltD); // agenda, Yes
    screen.key(kbAltD); // Meeting, Yes
    look();
    screen.key(kbAltD);
    screen.key(kbAltE);
    screen.key(kbEnter);
    screen.type(" ");
    look();
    app->run();
    const std::string afterOne = app->snapshots.at(0);
    EXPECT_EQ(cells(afterOne, itemColumn, itemRow, 7), "agenda ");
    EXPECT_EQ(cells(afterOne, itemColumn, itemRow + 1, 7), "Meeting");
    EXPECT_EQ(cells(afterOne, itemColumn, itemRow + 2, 7), std::string(7, ' '));
    EXPECT_EQ(boxTexts(), std::vector<std::string>(4, "Are you sure you want to delete this item?"));
    EXPECT_EQ(boxes.shown().at(0).options, mfWarning | mfYesNoCancel);
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(shows("News Items")) << lastSnapshot();
    EXPECT_FALSE(shows("Edit News")) << lastSnapshot();
}

TEST_F(NewsItemList, AFailedDeleteKeepsTheEntryAndSaysWhy)
{
    addConference(7, "Seven");
    addItem(7, 1, "Meeting");
    const int32_t agenda = addItem(7, 2, "agenda");
    int confirmations = 0;
    BoxHook hook([&](const std::string& text) -> ushort {
        if (text != "Are you sure you want to delete this item?")
            return cmOK;
        if (++confirmations == 1) {
            // Gone behind the list's back.
            NewsTable other;
            EXPECT_GT(other.readAt(agenda), 0);
            EXPECT_EQ(other.deleteCurrent(), 0);
            return cmYes;
        }
        // The news table cannot be opened at all.
        std::filesystem::rename("CBTEXT.dt", "CBTEXT.old");
        std::filesystem::create_directory("CBTEXT.dt");
        return cmYes;
    });
    screen.key(kbF4);
    screen.key(kbEnter);
    screen.key(kbAltD);
    look();
    screen.key(kbAltD);
    look();
    app->run();
    ASSERT_EQ(hook.texts.size(), 4u);
    EXPECT_EQ(hook.texts[1].rfind("News item could not be deleted: Error ", 0), 0u) << hook.texts[1];
    // The files are there but cannot be opened: the table says so and is
    // not created over them.
    EXPECT_EQ(hook.texts[3], "Cannot open news database");
    for (const std::string& shown : app->snapshots)
        EXPECT_EQ(cells(shown, itemColumn, itemRow, 6), "agenda");
}

// Against the desktop's right edge, but never beyond its left one: in a
// narrow terminal the names stay in sight and the rest comes into sight as
// the terminal grows.
TEST_F(ConferenceSelection, InANarrowTerminalTheListsStartAtTheLeftEdge)
{
    screen.resize(40, 25);
    app->run();
    auto* conferences = new TConferenceSelection("Conferences", nullptr);
    auto* items = new TNewsItemsDialog("News Items", nullptr);
    EXPECT_EQ(conferences->origin.x, 0);
    EXPECT_EQ(items->origin.x, 0);
    TObject::destroy(conferences);
    TObject::destroy(items);
}
