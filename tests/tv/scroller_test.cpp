// TScroller in a window with both standard scroll bars: the limit sets the
// bars' ranges, scrollTo and the bars move delta, a redraw follows each
// change, the wheel over the view moves the vertical bar, and a smaller
// limit pulls delta back into range.
#include "headless_app.h"

#include "tv/desktop.h"
#include "tv/scroller.h"
#include "tv/scrollbar.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws each row as the area's row number and column offset, "r7c3".
class CoordinateScroller : public TScroller {
public:
    using TScroller::TScroller;

    void draw() override
    {
        for (int y = 0; y < size.y; ++y) {
            TDrawBuffer b;
            const std::string text = "r" + std::to_string(delta.y + y) + "c" + std::to_string(delta.x);
            b.moveChar(0, ' ', getColor(1), size.x);
            b.moveStr(0, text.c_str(), getColor(1));
            writeLine(0, y, size.x, 1, b);
        }
        ++draws;
    }

    int draws = 0;
};

class ScrollerTest : public testing::Test {
protected:
    void SetUp() override
    {
        hBar = window->standardScrollBar(sbHorizontal | sbHandleKeyboard);
        vBar = window->standardScrollBar(sbVertical | sbHandleKeyboard);
        TRect r = window->getExtent();
        r.grow(-1, -1);
        scroller = new CoordinateScroller(r, hBar, vBar); // 18 by 6
        window->insert(scroller);
        TProgram::deskTop->insert(window);
        scroller->setLimit(30, 50);
    }
    void TearDown() override { TObject::destroy(window); }

    // The scroller's first row on the screen (window at desktop row 0).
    std::string firstRow() { return t.screen.text(1, 2, 8); }

    void key(ushort keyCode)
    {
        TEvent event{};
        event.what = evKeyDown;
        event.keyDown.keyCode = keyCode;
        window->handleEvent(event);
    }

    HeadlessApp<> t{40, 12};
    TWindow* window = new TWindow(TRect(0, 0, 20, 8), "Scroll", wnNoNumber);
    TScrollBar* hBar = nullptr;
    TScrollBar* vBar = nullptr;
    CoordinateScroller* scroller = nullptr;
};

} // namespace

TEST_F(ScrollerTest, LimitSetsTheBarsAndScrollToMovesDelta)
{
    EXPECT_EQ(vBar->maxVal, 50 - 6);
    EXPECT_EQ(hBar->maxVal, 30 - 18);
    EXPECT_EQ(vBar->pgStep, 5);
    EXPECT_EQ(firstRow(), "r0c0    ");

    const int draws = scroller->draws;
    scroller->scrollTo(4, 10);
    EXPECT_EQ(scroller->delta, TPoint(4, 10));
    EXPECT_EQ(firstRow(), "r10c4   ");
    EXPECT_EQ(scroller->draws, draws + 1) << "both bars moved, one redraw";

    scroller->scrollTo(100, 100); // held to the range
    EXPECT_EQ(scroller->delta, TPoint(12, 44));
    scroller->setLimit(10, 20); // smaller than before: delta comes back
    EXPECT_EQ(scroller->delta, TPoint(0, 14));
}

TEST_F(ScrollerTest, BarKeysAndTheWheelScroll)
{
    key(kbDown);
    key(kbPgDn);
    EXPECT_EQ(scroller->delta.y, 6);
    key(kbRight);
    EXPECT_EQ(scroller->delta.x, 1);
    EXPECT_EQ(firstRow(), "r6c1    ");

    TEvent wheel{};
    wheel.what = evMouseWheel;
    wheel.mouse.where = {5, 4};
    wheel.mouse.wheel = mwDown;
    window->handleEvent(wheel);
    EXPECT_EQ(scroller->delta.y, 9);
    wheel.what = evMouseWheel; // the bar cleared the event it took
    wheel.mouse.wheel = mwUp;
    window->handleEvent(wheel);
    EXPECT_EQ(scroller->delta.y, 6);
}

TEST_F(ScrollerTest, GrowingTheWindowGrowsTheViewAndTheBarsFollow)
{
    scroller->growMode = gfGrowHiX | gfGrowHiY;
    TRect larger(0, 0, 30, 10); // the whole desktop's height
    window->locate(larger);
    EXPECT_EQ(scroller->size, TPoint(28, 8));
    EXPECT_EQ(vBar->maxVal, 50 - 8);
    EXPECT_EQ(hBar->maxVal, 30 - 28);
}
