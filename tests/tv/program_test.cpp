/*
 * Tests the application shell on a HeadlessApp screen. It checks the first drawing of the menu
 * bar, desktop and status line with their colours, and the application palette. It checks how
 * scripted keys and clicks become the commands recorded in t.app->commands, and when idle runs. It
 * also covers layout after resize, suspend and resume, then validView, startup without a terminal,
 * and a very wide screen. Each test queues its input on t.screen and then calls run, which ends
 * when the script is used up or on Alt-X.
 */
#include "headless_app.h"

#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(Program, DrawsDesktopMenuBarAndStatusLineInTheApplicationPalette)
{
    // On a 30 by 6 screen row 0 is the menu bar, rows 1 to 4 the desktop and row 5 the status
    // line.
    HeadlessApp<> t(30, 6);
    EXPECT_EQ(t.screen.dump(),
              "  File  Edit\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit  F4 Four\n");
    EXPECT_EQ(t.screen.attrs(0, 0, 4), "70 70 74 70") << "menu bar: normal, hot key in red";
    EXPECT_EQ(t.screen.attrs(0, 1, 2), "71 71") << "desktop background";
    EXPECT_EQ(t.screen.attrs(0, 5, 8), "70 74 74 74 74 74 70 70") << "status line";
}

TEST(Program, ApplicationPaletteHoldsTheClassicColours)
{
    HeadlessApp<> t;
    // Entry 0 holds 63. Entries 1 to 62 are compared as raw bytes and entry 63 must be zero.
    const TPalette& p = t.app->getPalette();
    ASSERT_EQ(p[0], 63);
    const std::string expected =
        "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F"
        "\x37\x3F\x3A\x13\x13\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E"
        "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
        "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data) + 1, 62), expected);
    EXPECT_EQ(p[63], 0);
}

TEST(Program, StatusLineKeysBecomeCommandsAndTheRunEndsWithTheScript)
{
    HeadlessApp<> t;
    t.screen.key(kbF4);
    // F5 has no status-line item, so it gives no command and the run goes on.
    t.screen.key(kbF5); // no item: nothing
    t.screen.key(kbF4);
    t.app->run();
    EXPECT_EQ(t.app->commands, (std::vector<ushort>{cmFour, cmFour}));
}

TEST(Program, AltXQuitsBeforeTheScriptEnds)
{
    HeadlessApp<> t;
    // Alt-X ends run at once, so the F4 queued after it is still pending.
    t.screen.key(kbAltX);
    t.screen.key(kbF4);
    t.app->run();
    EXPECT_TRUE(t.app->commands.empty());
    EXPECT_TRUE(t.screen.pending()) << "F4 was never read";
}

TEST(Program, StatusLineItemClickedWithTheMouse)
{
    HeadlessApp<> t;
    // Row 11 is the status line of the default screen; column 30 lies past its last item, so the
    // second click gives nothing.
    t.screen.click({14, 11}); // " F4 Four " spans 12..20
    t.screen.click({30, 11}); // past the items
    t.app->run();
    EXPECT_EQ(t.app->commands, (std::vector<ushort>{cmFour}));
}

TEST(Program, IdleRunsOnlyWhenNoEventWaits)
{
    HeadlessApp<> t;
    t.screen.key(kbF4);
    t.screen.key(kbF4);
    // The keys follow each other with no gap for idle, so only the pause lets idle run.
    t.screen.pause(600);
    t.screen.key(kbF4);
    t.app->run();
    EXPECT_EQ(t.app->commands.size(), 3u);
    EXPECT_EQ(t.app->idles, 3) << "600 ms of quiet: woken at 0, 250 and 500 ms, never in between";
}

TEST(Program, ResizeRelaysTheDesktopMenuAndStatusLine)
{
    HeadlessApp<> t(30, 6);
    // The resize is queued like input and takes effect during run. Afterwards the desktop spans
    // rows 1 and 2 and the status line moves to row 3.
    t.screen.resize(20, 4);
    t.app->run();
    EXPECT_EQ(t.screen.dump(),
              "  File  Edit\n"
              "░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit  F4 Four\n");
    EXPECT_EQ(TProgram::deskTop->size, (TPoint{20, 2}));
    EXPECT_EQ(TProgram::statusLine->origin, (TPoint{0, 3}));
}

TEST(Program, SuspendAndResumeRedrawTheWholeScreen)
{
    HeadlessApp<> t(20, 4);
    // Between suspend and resume the test writes to the screen directly, bypassing the views.
    t.app->suspend();
    // Whatever the other program left behind.
    const ushort junk[3] = {0x0741, 0x0742, 0x0743};
    t.screen.write(0, 2, junk, 3);
    // Resume redraws the views, so the desktop pattern covers the cells written on row 2.
    t.app->resume();
    EXPECT_EQ(t.screen.suspends(), 1);
    EXPECT_EQ(t.screen.resumes(), 1);
    EXPECT_EQ(t.screen.row(2), "░░░░░░░░░░░░░░░░░░░░");
}

TEST(Program, ResumeLaysTheProgramOutForASizeChangedMeanwhile)
{
    HeadlessApp<> t(30, 6);
    t.app->suspend();
    // This clear is the one that clears() counts. The size set with resizeOnResume is found at
    // resume, which lays the views out for 20 by 4.
    TScreen::clearScreen();
    t.screen.resizeOnResume(20, 4);
    t.app->resume();
    EXPECT_EQ(t.screen.clears(), 1);
    EXPECT_EQ(t.screen.dump(),
              "  File  Edit\n"
              "░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit  F4 Four\n");
    EXPECT_EQ(TProgram::statusLine->origin, (TPoint{0, 3}));
}

TEST(Program, ValidViewDestroysAViewThatRefuses)
{
    HeadlessApp<> t;
    struct Refusing : TDialog {
        using TDialog::TDialog;
        // Refuses only cmValid, the command that validView asks with.
        Boolean valid(ushort command) override { return command != cmValid; }
    };
    // A view that fails valid(cmValid) is destroyed by validView, which returns nullptr, so the
    // test must not free it again.
    EXPECT_EQ(t.app->validView(new Refusing(TRect(0, 0, 20, 6), "No")), nullptr);
    TDialog* ok = new TDialog(TRect(0, 0, 20, 6), "Yes");
    EXPECT_EQ(t.app->validView(ok), ok);
    // A view that passes comes back inserted nowhere, so the test destroys it itself.
    TObject::destroy(ok);
}

TEST(Program, WithoutAnInstalledDriverOrTerminalRunsHeadlessWithoutUi)
{
    // The headless fallback is reached only when stdin or stdout is not a terminal.
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        GTEST_SKIP() << "run from a terminal";
    TApplication app;
    EXPECT_FALSE(TProgram::hasUi());
    // Without a UI the screen size is 80 by 25.
    EXPECT_EQ(TScreen::screenWidth, 80);
    EXPECT_EQ(TScreen::screenHeight, 25);
    app.run(); // no input at all: returns at once
}

TEST(Program, AScreenWiderThanTheDrawBufferDrawsWhole)
{
    // The 600 columns go beyond the draw buffer named in the test. Column 599 is checked on the
    // menu bar, the window, the desktop and the status line.
    HeadlessApp<> t(600, 6);
    auto* w = new TWindow(TRect(0, 0, 600, 3), "Wide", wnNoNumber);
    TProgram::deskTop->insert(w);
    EXPECT_EQ(t.screen.charAt(599, 0), ' ') << "the menu bar's last cell";
    // Cells are compared as the raw character codes stored in the screen, not as translated text.
    EXPECT_EQ(t.screen.charAt(599, 1), 0xBB) << "the window's top right corner";
    EXPECT_EQ(t.screen.charAt(599, 4), 0xB0) << "the desktop below it";
    EXPECT_EQ(t.screen.charAt(599, 5), ' ') << "the status line's last cell";
    // Destroying the window removes it and draws the desktop back into its cells.
    TObject::destroy(w);
    EXPECT_EQ(t.screen.charAt(599, 1), 0xB0);
}
