// Windows on the desktop: drawing and overlap, moving and resizing with
// the mouse and the keyboard, closing, zooming and selecting.
#include "headless_app.h"

#include "tv/desktop.h"
#include "tv/frame.h"
#include "tv/window.h"

#include <gtest/gtest.h>

namespace {

// Two is inserted last, so it is in front and current when each test starts.
class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        TProgram::deskTop->insert(one);
        TProgram::deskTop->insert(two);
    }
    // Bounds on the screen (the desktop starts on row 1).
    static TRect onScreen(TView* v)
    {
        TRect r = v->getBounds();
        r.move(0, 1);
        return r;
    }

    HeadlessApp<> t{40, 14};
    TWindow* one = new TWindow(TRect(2, 1, 22, 7), "One", 1);
    TWindow* two = new TWindow(TRect(10, 3, 30, 9), "Two", 2);
};

} // namespace

TEST_F(WindowTest, FrontWindowIsActiveAndCoversTheOther)
{
    // One's frame is single-lined with no icons, and Two's is double-lined with close and zoom
    // icons. Where the two windows overlap, Two hides One.
    EXPECT_EQ(t.screen.dump(),
              "  File  Edit\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░┌────── One ─1─────┐░░░░░░░░░░░░░░░░░░\n"
              "░░│                  │░░░░░░░░░░░░░░░░░░\n"
              "░░│       ╔═[■]══ Two ═2═[↑]═╗░░░░░░░░░░\n"
              "░░│       ║                  ║░░░░░░░░░░\n"
              "░░│       ║                  ║░░░░░░░░░░\n"
              "░░└───────║                  ║░░░░░░░░░░\n"
              "░░░░░░░░░░║                  ║░░░░░░░░░░\n"
              "░░░░░░░░░░╚═════════════════─┘░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit  F4 Four\n");
    EXPECT_EQ(t.screen.attrs(2, 2, 2), "17 17") << "passive frame: blue window palette entry 1";
    EXPECT_EQ(t.screen.attrs(10, 4, 5), "1F 1F 1F 1A 1F") << "active frame and its icon";
    EXPECT_EQ(t.screen.attrs(30, 5, 3), "08 08 71") << "shadow on the desktop";
    EXPECT_EQ(t.screen.attrs(22, 3, 2), "08 08") << "and on the window behind";
    EXPECT_EQ(TProgram::deskTop->current, two);
    EXPECT_TRUE(TView::commandEnabled(cmClose)) << "a selected window enables its commands";
}

TEST_F(WindowTest, ClickingTheWindowBehindBringsItToFront)
{
    // Screen (4,3) lies inside One's interior, and run processes the queued click.
    t.screen.click({4, 3});
    t.app->run();
    EXPECT_EQ(TProgram::deskTop->current, one);
    EXPECT_EQ(TProgram::deskTop->first(), one);
    EXPECT_EQ(t.screen.text(2, 2, 20), "╔═[■]══ One ═1═[↑]═╗");
    EXPECT_EQ(t.screen.text(20, 4, 10), " ║─2─────┐") << "Two behind, passive";
}

TEST_F(WindowTest, DraggingTheTitleMovesAndTheCornerResizes)
{
    // Two moves from (10,3) to (7,5) and keeps its 20 by 6 size, giving (7,5,27,11).
    t.screen.drag({15, 4}, {12, 6}); // title of Two: 3 left, 2 down
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(7, 5, 27, 11));
    // Screen row 4 was Two's top row, and it now shows One's passive colours.
    EXPECT_EQ(t.screen.attrs(10, 4, 3), "17 17 17") << "the old place shows window One again";

    // With bounds (7,5,27,11), Two's corner cell is desktop (26,10), which is screen (26,11).
    // Dragging it to (32,12) adds 6 and 1, so b becomes (33,12) and the size becomes 26 by 7.
    t.screen.drag({26, 11}, {32, 12}); // the bottom right corner of Two
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(7, 5, 33, 12));
    EXPECT_EQ(two->frame->size, (TPoint{26, 7})) << "the frame follows";

    // The drag asks for a negative size, and the window stops at minWinSize.
    t.screen.drag({32, 12}, {0, 0}); // shrink far: stops at the minimum size
    t.app->run();
    EXPECT_EQ(two->size, minWinSize);
}

TEST_F(WindowTest, CtrlF5MovesWithArrowsResizesWithShiftAndEscUndoes)
{
    // From (10,3,30,9), Right and Down move Two to (11,4,31,10), Shift-Right widens it by one, and
    // Enter accepts.
    t.screen.key(kbCtrlF5);
    t.screen.key(kbRight);
    t.screen.key(kbDown);
    t.screen.key(kbRight, kbLeftShift);
    t.screen.key(kbEnter);
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(11, 4, 32, 10));

    // Left and Home change the bounds only until Esc restores them.
    t.screen.key(kbCtrlF5);
    t.screen.key(kbLeft);
    t.screen.key(kbHome);
    t.screen.key(kbEsc);
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(11, 4, 32, 10));
    EXPECT_TRUE(t.app->commands.empty());
}

TEST_F(WindowTest, CloseIconAndAltF3CloseTheWindow)
{
    // Screen (12,4) is desktop (12,3), Two's top row, where its close icon sits; after the close,
    // One becomes current.
    t.screen.click({12, 4}); // [■] of Two
    t.app->run();
    EXPECT_EQ(TProgram::deskTop->current, one);
    EXPECT_EQ(t.screen.text(10, 4, 3), "   ") << "the desktop shows through";

    // Alt-F3 closes One, the remaining window, which leaves the desktop with no current view.
    t.screen.key(kbAltF3);
    t.app->run();
    EXPECT_EQ(TProgram::deskTop->current, nullptr);
    EXPECT_FALSE(TView::commandEnabled(cmClose)) << "no window: the window commands are off";
    one = two = nullptr;
}

TEST_F(WindowTest, ZoomFillsTheDesktopAndComesBack)
{
    // The desktop is 40 by 12, the screen less the menu and status rows, and zoom fills it all.
    t.screen.key(kbF5);
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(0, 0, 40, 12));
    EXPECT_EQ(t.screen.text(35, 1, 5), "[↕]═╗");

    // A double click on the title bar unzooms Two back to its bounds before the zoom.
    t.screen.doubleClick({20, 1}); // on the title bar
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(10, 3, 30, 9));
}

TEST_F(WindowTest, AltNumberAndF6SelectWindows)
{
    // Alt-1 selects the window numbered 1, and F6 then moves on to Two.
    t.screen.key(kbAlt1);
    t.app->run();
    EXPECT_EQ(TProgram::deskTop->current, one);
    t.screen.key(kbF6);
    t.app->run();
    EXPECT_EQ(TProgram::deskTop->current, two);
}

TEST_F(WindowTest, ResizingTheScreenScalesWindowsToIt)
{
    // The desktop grows from 40 by 12 to 80 by 24, so every bound doubles: (10,3,30,9) becomes
    // (20,6,60,18).
    t.screen.resize(80, 26);
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(20, 6, 60, 18));
    EXPECT_EQ(t.screen.text(20, 7, 3), "╔═[");
}

TEST_F(WindowTest, DragModeLimitsKeepTheWindowInside)
{
    // The drag asks for 24 right and 9 down, which would give (34,12). The origin stops at
    // (34,11), the desktop's last row, so the title stays reachable.
    t.screen.drag({15, 4}, {39, 13}); // far right and down: the frame's top stays reachable
    t.app->run();
    EXPECT_EQ(two->origin, (TPoint{34, 11}));

    two->dragMode = dmLimitAll;
    // Two's title is now at screen (35,12). Dragging it to (0,0) asks for (-1,-1), which is
    // clamped to (0,0).
    t.screen.drag({35, 12}, {0, 0});
    t.app->run();
    EXPECT_EQ(two->origin, (TPoint{0, 0}));
    // With dmLimitAll, the 20 by 6 window stops at origin (40 - 20, 12 - 6), which is (20,6).
    t.screen.drag({5, 1}, {39, 13});
    t.app->run();
    EXPECT_EQ(two->getBounds(), TRect(20, 6, 40, 12)) << "wholly inside the desktop";
}
