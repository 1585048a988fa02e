// The view machinery: colours through the owners' palettes, clipping,
// hiding, locking, and messages.
#include "headless_app.h"

#include "tv/desktop.h"
#include "tv/window.h"

#include <gtest/gtest.h>

namespace {

// Fills itself with one character in colour 1 of its owner.
class Patch : public TView {
public:
    Patch(const TRect& r, char c) : TView(r), c_(c) {}
    // The one buffer line is written to every row, so a patch of any height is filled; draws lets
    // a test see whether drawing happened.
    void draw() override
    {
        TDrawBuffer b;
        b.moveChar(0, c_, getColor(1), size.x);
        writeLine(0, 0, size.x, size.y, b);
        ++draws;
    }
    int draws = 0;

private:
    char c_;
};

class ViewTest : public testing::Test {
protected:
    void SetUp() override { TProgram::deskTop->insert(w); }

    // Declared before w, so the application and its desktop exist before the window is created.
    HeadlessApp<> t{30, 10};
    TWindow* w = new TWindow(TRect(1, 1, 21, 7), "W", wnNoNumber); // screen rows 2 to 7
};

} // namespace

TEST_F(ViewTest, ColoursMapThroughEveryOwnersPalette)
{
    auto* p = new Patch(TRect(1, 1, 3, 2), 'x');
    w->insert(p);
    EXPECT_EQ(p->getColor(1), 0x17) << "TView has no palette: window entry 1, application entry 8";
    // Both bytes map separately: colour 2 becomes 0x1F in the high byte and colour 1 becomes 0x17
    // in the low byte.
    EXPECT_EQ(p->getColor(0x0201), 0x1F17);
    EXPECT_EQ(p->mapColor(9), 0xCF) << "beyond the window's 8 entries: the error colour";
    EXPECT_EQ(p->mapColor(0), 0xCF);
    // The patch at window cell (1,1) lies at desktop (2,2), which is screen (2,3) below the menu
    // row.
    EXPECT_EQ(t.screen.attrs(2, 3, 2), "17 17");
}

TEST_F(ViewTest, SubviewsAreClippedToTheirOwner)
{
    // The window is 20 wide, so only window columns 15 to 19 show: screen columns 16 to 20,
    // followed by the desktop.
    w->insert(new Patch(TRect(15, 2, 30, 3), 'x')); // runs past the window's right edge
    EXPECT_EQ(t.screen.text(16, 4, 8), "xxxxx░░░");
    w->insert(new Patch(TRect(-3, -3, 2, 2), 'y')); // and above its top left corner
    // Nothing leaks onto the desktop row above the window.
    EXPECT_EQ(t.screen.text(0, 1, 4), "░░░░");
    // Only window cells 0 and 1 of the first row show y; the frame's close icon follows them.
    EXPECT_EQ(t.screen.text(1, 2, 3), "yy[");
}

TEST_F(ViewTest, HidingShowsWhatWasBeneath)
{
    auto* p = new Patch(TRect(2, 2, 6, 3), 'x');
    w->insert(p);
    EXPECT_EQ(t.screen.text(3, 4, 4), "xxxx");
    p->hide();
    EXPECT_EQ(t.screen.text(3, 4, 4), "    ");
    p->show();
    EXPECT_EQ(t.screen.text(3, 4, 4), "xxxx");
    w->hide();
    EXPECT_EQ(t.screen.text(3, 4, 4), "░░░░");
    const int before = p->draws;
    p->drawView();
    EXPECT_EQ(p->draws, before) << "inside a hidden window nothing draws";
}

TEST_F(ViewTest, LockedGroupDrawsOnlyWhenUnlocked)
{
    auto* p = new Patch(TRect(2, 2, 6, 3), 'x');
    // Inserting into a locked window draws nothing until the matching unlock draws both patches at
    // once.
    w->lock();
    w->insert(p);
    w->insert(new Patch(TRect(2, 3, 6, 4), 'z'));
    EXPECT_EQ(t.screen.text(3, 4, 4), "    ");
    w->unlock();
    EXPECT_EQ(t.screen.text(3, 4, 4), "xxxx");
    EXPECT_EQ(t.screen.text(3, 5, 4), "zzzz");
}

TEST_F(ViewTest, MessageAnswersTheViewThatConsumedIt)
{
    struct Answerer : TView {
        // Adds broadcasts to the events this view accepts, so the message can reach it.
        Answerer() : TView(TRect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
        void handleEvent(TEvent& e) override
        {
            if (e.what == evBroadcast && e.message.command == 300)
                clearEvent(e);
        }
    };
    auto* a = new Answerer;
    w->insert(a);
    EXPECT_EQ(message(TProgram::deskTop, evBroadcast, 300, nullptr), a);
    // Only command 300 is consumed, so 301 answers nullptr, and a null receiver answers nullptr as
    // well.
    EXPECT_EQ(message(TProgram::deskTop, evBroadcast, 301, nullptr), nullptr);
    EXPECT_EQ(message(nullptr, evBroadcast, 300, nullptr), nullptr);
}

TEST_F(ViewTest, DestroyingAViewRedrawsItsPlace)
{
    TObject::destroy(w);
    EXPECT_EQ(t.screen.row(2), "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░");
    EXPECT_EQ(TProgram::deskTop->current, nullptr);
}
