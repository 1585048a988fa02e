// The bulletin preview on the desktop: F5 opens the conference selection
// titled "Preview", Enter opens the window of the chosen conference's ANSI
// file, Tab its plain twin; the cells carry the news colours; a missing
// file says so; the keys, the wheel and a resize scroll and reshape it.
#include "forms/newsfixture.h"

#include "app/previewwindow.h"
#include "bulletin/bulletins.h"
#include "data/options.h"
#include "tv/desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr uint8_t constants = 0x02;
constexpr uint8_t bbsName = 0x1F;

class PreviewTest : public NewsFormsTest {
protected:
    void SetUp() override
    {
        NewsFormsTest::SetUp();
        std::filesystem::create_directory("NEWS");
        addConference(5, "Main", 1, layoutSimple, "NEWS");
        BbsOptions options;
        options.bbsName.set("The Crier BBS");
        options.colorCodes = ccAnsi;
        options.newsColors = {bbsName, 0x8C, 0x0E, 0x30, 0x07, 0x05, constants, 0x0B, 0x78};
        options.useOptions = uoBbsName | uoSysopName | uoMoreCodes;
        options.moreCode.set("@PAUSE@");
        ASSERT_TRUE(saveOptions(options));
    }

    // `count` items, newest first in the bulletin, then the files written.
    static void export5(int count)
    {
        for (int16_t s = 1; s <= count; ++s)
            addItem(5, s, "Item " + std::to_string(s), "Text " + std::to_string(s) + "\r\n");
        writeBulletins(5);
    }

    // The first recorded screen from `from` on that shows `text`.
    std::size_t snapshotWith(const std::string& text, std::size_t from = 0) const
    {
        const auto& shots = app->snapshots;
        for (std::size_t i = from; i < shots.size(); ++i)
            if (shots[i].find(text) != std::string::npos)
                return i;
        return shots.size();
    }

    // The preview window of conference 5 on the desktop, drawn at once.
    TPreviewWindow* openWindow()
    {
        auto* window = new TPreviewWindow(TProgram::deskTop->getExtent(), *conferencePreview(5));
        TProgram::deskTop->insert(window);
        return window;
    }

    static void press(TView* view, ushort keyCode)
    {
        TEvent event{};
        event.what = evKeyDown;
        event.keyDown.keyCode = keyCode;
        view->handleEvent(event);
    }

    // The text of the window's first content row, blanks cut.
    std::string firstRow() const
    {
        std::string text = screen.text(1, 2, 78);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(PreviewTest, F5ThenEnterShowsTheAnsiFileAndTabItsPlainTwin)
{
    export5(1);
    screen.key(kbF5);
    look();
    screen.key(kbEnter);
    look();
    screen.key(kbTab);
    look();
    screen.key(kbEsc);
    look();
    app->run();

    const std::size_t list = snapshotWith(" Preview ");
    ASSERT_LT(list, app->snapshots.size()) << "no Preview selection";
    EXPECT_NE(app->snapshots[list].find("Main"), std::string::npos);
    const std::size_t ansi = snapshotWith(" NEWS/NEWSA5 ", list);
    ASSERT_LT(ansi, app->snapshots.size()) << "no window titled with the ANSI file";
    const std::string& shown = app->snapshots[ansi];
    EXPECT_NE(shown.find("║Bulletin Board News from: The Crier BBS"), std::string::npos) << shown;
    EXPECT_NE(shown.find("║Subject:  Item 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("║-- more --"), std::string::npos) << shown;
    const std::size_t plain = snapshotWith(" NEWS/NEWS5 ", ansi);
    ASSERT_LT(plain, app->snapshots.size()) << "Tab did not show the plain twin";
    EXPECT_EQ(app->snapshots[plain].find("-- more --"), std::string::npos);
    // Esc goes back to the list.
    EXPECT_LT(snapshotWith(" Preview ", plain + 1), app->snapshots.size());
    EXPECT_TRUE(boxes.shown().empty());
}

// The list only chooses what to look at: its default button says so, and
// nothing in it writes news (no New, no Export, Ins does nothing).
TEST_F(PreviewTest, TheListOffersPreviewAndCancelOnly)
{
    export5(1);
    screen.key(kbF5);
    look();
    screen.key(kbIns);
    look();
    app->run();

    const std::size_t list = snapshotWith(" Preview ");
    ASSERT_LT(list, app->snapshots.size()) << "no Preview selection";
    const std::string& shown = app->snapshots[list];
    EXPECT_NE(shown.find("▲   Preview  ▄ ║"), std::string::npos) << shown;
    EXPECT_NE(shown.find("▓    Cancel  ▄ ║"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(" New "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Export"), std::string::npos) << shown;
    EXPECT_EQ(snapshotWith("Conference News", list), app->snapshots.size()) << "Ins opened a news form";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PreviewTest, CellsCarryTheNewsColoursAndThePlainTwinNone)
{
    export5(1);
    TPreviewWindow* window = openWindow();
    EXPECT_EQ(firstRow(), "Bulletin Board News from: The Crier BBS");
    EXPECT_EQ(screen.attrAt(1, 2), constants);
    EXPECT_EQ(screen.attrAt(26, 2), constants); // the blank before the name
    EXPECT_EQ(screen.attrAt(27, 2), bbsName);
    EXPECT_EQ(screen.attrAt(39, 2), bbsName);
    EXPECT_EQ(screen.attrAt(40, 2), renderDefaultAttribute); // the caller's screen beyond
    press(window, kbTab);
    EXPECT_NE(screen.row(1).find(" NEWS/NEWS5 "), std::string::npos) << screen.row(1);
    EXPECT_EQ(firstRow(), "Bulletin Board News from: The Crier BBS");
    EXPECT_EQ(screen.attrs(1, 2, 3), "07 07 07");
    EXPECT_EQ(screen.attrAt(27, 2), renderDefaultAttribute);
    TObject::destroy(window);
}

TEST_F(PreviewTest, AMissingFileSaysSo)
{
    TPreviewWindow* window = openWindow();
    EXPECT_EQ(firstRow(), noBulletinText);
    press(window, kbTab);
    EXPECT_EQ(firstRow(), noBulletinText);
    TObject::destroy(window);
}

// 20 items of six lines and a More line each, newest first: 140 lines in a
// 21-row view.
TEST_F(PreviewTest, KeysWheelAndResizeScroll)
{
    export5(20);
    TPreviewWindow* window = openWindow();
    EXPECT_EQ(firstRow(), "Bulletin Board News from: The Crier BBS");
    press(window, kbDown);
    EXPECT_EQ(firstRow(), "Brought to you by your Sysop,");
    press(window, kbDown);
    press(window, kbDown);
    press(window, kbPgDn); // a page is the view's height less one: line 23
    EXPECT_EQ(firstRow(), "Subject:  Item 17");
    press(window, kbEnd); // lines 119 to 139
    EXPECT_EQ(screen.text(1, 20, 12), "      Text 1");
    EXPECT_EQ(screen.text(1, 22, 10), "-- more --");
    EXPECT_EQ(screen.text(0, 23, 3), "╚═◄"); // the last line is the last row
    press(window, kbHome);
    EXPECT_EQ(firstRow(), "Bulletin Board News from: The Crier BBS");

    TEvent wheel{};
    wheel.what = evMouseWheel;
    wheel.mouse.where = {10, 10};
    wheel.mouse.wheel = mwDown;
    window->handleEvent(wheel);
    EXPECT_EQ(firstRow(), ""); // line 3: the empty line after the title

    TRect smaller(0, 0, 60, 12);
    window->locate(smaller);
    EXPECT_EQ(window->size.x, 60);
    TPoint viewSize = window->current->size;
    EXPECT_EQ(viewSize.x, 58);
    EXPECT_EQ(viewSize.y, 10);
    TObject::destroy(window);
}

} // namespace
