// The menu bar and its boxes, by keyboard and by mouse.
#include "headless_app.h"

#include "tv/menubox.h"

#include <gtest/gtest.h>

namespace {
std::vector<ushort> runMenu(HeadlessApp<>& t)
{
    t.app->run();
    return t.app->commands;
}
} // namespace

TEST(Menu, F10OpensTheBarAndArrowsAndEnterChoose)
{
    struct Case {
        std::vector<ushort> keys;
        std::vector<ushort> expected;
    };
    const Case cases[] = {
        {{kbF10, kbEnter, kbEnter}, {cmOpen}},               // File, Open
        {{kbF10, kbDown, kbEnter}, {cmOpen}},                // Down opens the box
        {{kbF10, kbRight, kbEnter, kbEnter}, {cmCopy2}},     // Edit, Copy
        {{kbF10, kbEnter, kbRight, kbEnter}, {cmCopy2}},     // Right in a box goes to the next one
        {{kbF10, kbEnter, kbDown, kbUp, kbEnter}, {cmOpen}}, // the separator is skipped both ways
        {{kbF10, kbEnter, 'o'}, {cmOpen}},                   // item hot key
        {{kbF10, 'e', 'c'}, {cmCopy2}},                      // bar hot key, then item
        {{kbF10, kbEnter, kbEsc, kbF4}, {cmFour}},           // Esc leaves the menu
        {{kbF10, kbEnter, kbF3}, {cmOpen}},                  // a shortcut inside the menu
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "case with " << k.keys.size() << " keys, first command " << k.expected[0]);
        HeadlessApp<> t;
        for (ushort key : k.keys)
            t.screen.key(key);
        EXPECT_EQ(runMenu(t), k.expected);
    }
}

TEST(Menu, AltLetterOpensASubmenuAndShortcutsWorkWithoutIt)
{
    HeadlessApp<> t;
    t.screen.key(kbAltE);
    t.screen.key(kbEnter);
    t.screen.key(kbF3);
    t.screen.key(kbAltX); // Exit's shortcut
    t.screen.key(kbF4);
    EXPECT_EQ(runMenu(t), (std::vector<ushort>{cmCopy2, cmOpen}));
}

TEST(Menu, BoxIsDrawnUnderItsItemWithHintsAndSeparator)
{
    HeadlessApp<> t(30, 10);
    t.screen.key(kbF10);
    t.screen.key(kbEnter);
    t.screen.key(kbDown);
    t.screen.pause(0);
    t.app->run();
    ASSERT_EQ(t.app->snapshots.size(), 1u);
    EXPECT_EQ(t.app->snapshots[0],
              "  File  Edit\n"
              " ┌─────────────┐ ░░░░░░░░░░░░░\n"
              " │ Open     F3 │ ░░░░░░░░░░░░░\n"
              " ├─────────────┤ ░░░░░░░░░░░░░\n"
              " │ Exit  Alt-X │ ░░░░░░░░░░░░░\n"
              " └─────────────┘ ░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit  F4 Four\n");
    const std::vector<std::string>& a = t.app->attributes[0];
    EXPECT_EQ(a[0].substr(3, 17), "20 24 20 20 20 20") << "the open bar item: selected, hot key red";
    EXPECT_EQ(a[2].substr(0, 5 * 3 - 1), "70 70 70 74 70") << "Open: normal, hot key red";
    EXPECT_EQ(a[4].substr(3 * 2, 7 * 3 - 1), "20 20 24 20 20 20 20") << "Exit: selected";
    EXPECT_EQ(a[2].substr(17 * 3, 8), "08 08 71") << "a shadow right of the box, from its second row";
    EXPECT_EQ(a[1].substr(17 * 3, 2), "71");
    EXPECT_EQ(t.screen.row(1), "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░") << "closed when the run ended";
}

TEST(Menu, DisabledItemsAreGrayAndCannotBeChosen)
{
    HeadlessApp<> t(30, 10);
    TView::disableCommand(cmCopy2);
    t.screen.pause(0); // idle: the menus learn of the change
    t.screen.key(kbF10);
    t.screen.key(kbRight);
    t.screen.key(kbEnter);
    t.screen.pause(0);
    t.screen.key(kbEnter); // nothing
    t.screen.key(kbEsc);
    t.screen.key(kbAltE);
    t.screen.key('c'); // a disabled item has no hot key either
    t.screen.key(kbEsc);
    t.app->run();
    ASSERT_EQ(t.app->attributes.size(), 2u);
    EXPECT_EQ(t.app->attributes[1][2].substr(6 * 3, 5 * 3 - 1), "70 70 28 28 28") << "selected and disabled";
    EXPECT_TRUE(t.app->commands.empty());
}

TEST(Menu, MouseOpensTheBarAndChoosesAnItem)
{
    HeadlessApp<> t(30, 10);
    t.screen.click({3, 0}); // File
    t.screen.click({4, 2}); // Open
    t.screen.mouse(evMouseDown, {9, 0}); // Edit, held
    t.screen.mouse(evMouseMove, {9, 1});
    t.screen.mouse(evMouseMove, {9, 2}); // drag down onto Copy
    t.screen.mouse(evMouseUp, {9, 2});
    t.screen.click({3, 0});
    t.screen.click({25, 7}); // outside: closes
    t.screen.key(kbF4);
    EXPECT_EQ(runMenu(t), (std::vector<ushort>{cmOpen, cmCopy2, cmFour}));
}
