// The desktop: menu bar, status line, clock and memory figure, the keys
// and menu entries of the six commands, About, and CB.CFG at start-up.
#include "appfixture.h"

#include "app/indicators.h"
#include "common/tempdir.h"
#include "tv/keys.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// Rows from..to (inclusive) of a screen dump.
std::string rows(const std::string& dump, int from, int to)
{
    // Counts lines from 0 and keeps those whose index is from..to. getline strips each newline, so
    // one is put back on every kept line, the last one included. A dump shorter than from gives an
    // empty string.
    std::istringstream in(dump);
    std::string line, out;
    for (int y = 0; std::getline(in, line); ++y)
        if (y >= from && y <= to)
            out += line + '\n';
    return out;
}

// These are the bytes CB.CFG must hold after a first start. The trailing NUL is appended as its
// own std::string because a string taken from a literal stops at the first NUL byte, so a \0
// written inside the literal would be lost.
const std::string classicPaletteFile =
    "\x3F"
    "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F"
    "\x37\x3F\x3A\x13\x13\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E"
    "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
    "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38" + std::string(1, '\0');

// The application's own commands among those logged.
std::vector<ushort> appCommands(const std::vector<ushort>& commands)
{
    // Keeps the codes from cmAbout through cmManageNews inclusive, in logged order and with any
    // repeats. Every other logged command drops out, so a test can compare against exactly the
    // commands it expects.
    std::vector<ushort> own;
    for (ushort c : commands)
        if (c >= cmAbout && c <= cmManageNews)
            own.push_back(c);
    return own;
}

using NewsAppDesktop = NewsAppTest;

TEST_F(NewsAppDesktop, MenuBarStatusLineClockAndMemoryFigureAsDrawn)
{
    // The idle pass comes before any read so that the clock and memory figure have been drawn.
    app->idle();
    // Row 0 is 80 cells: 26 of menu titles, 45 blanks, then the 9-cell clock at columns 71 to 79,
    // which holds a time and a trailing blank.
    EXPECT_EQ(screen.row(0), "  ≡  File  Configure  News" + std::string(45, ' ') + "16:30:57 ");
    EXPECT_EQ(screen.attrs(71, 0, 9), "70 70 70 70 70 70 70 70 70") << "the clock in normal menu colours";
    // Row 24 is the status line. Its 28 characters of key hints are padded to 67 columns, which
    // leaves columns 67 to 79 for the memory figure.
    EXPECT_EQ(screen.text(0, 24, 67), " Alt-X Exit  F4 News Manager" + std::string(39, ' '));
    const std::string memory = screen.text(67, 24, 13);
    // The figure is right-aligned in its 13 cells: leading blanks, a number with no leading zero,
    // and one blank at the end.
    EXPECT_TRUE(std::regex_match(memory, std::regex(" *[1-9][0-9]* "))) << '"' << memory << '"';
    EXPECT_EQ(memory.size(), 13u);
    EXPECT_EQ(screen.attrs(67, 24, 1), "70");
    // Both indicator views must sit exactly on the cells checked above.
    EXPECT_EQ(app->clockIndicator->size, (TPoint{9, 1}));
    EXPECT_EQ(app->memoryIndicator->origin, (TPoint{67, 24}));
}

TEST_F(NewsAppDesktop, TheClockRedrawsOnlyWhenTheSecondChanges)
{
    // The first draw records the current second. The junk then covers 8 of the clock's 9 cells,
    // and the ninth keeps its blank.
    app->idle();
    const ushort junk[8] = {0x0741, 0x0741, 0x0741, 0x0741, 0x0741, 0x0741, 0x0741, 0x0741};
    screen.write(71, 0, junk, 8);
    // The second has not changed, so update() must draw nothing and the junk stays.
    app->clockIndicator->update();
    EXPECT_EQ(screen.text(71, 0, 9), "AAAAAAAA ") << "same second: not drawn";
    // A new time changes the second, and the redraw shows the hour with a leading zero.
    clock.set({1992, 5, 26, 9, 5, 3, 0});
    app->clockIndicator->update();
    EXPECT_EQ(screen.text(71, 0, 9), "09:05:03 ");
}

TEST_F(NewsAppDesktop, KeysAndMenuEntriesRaiseTheSixCommands)
{
    struct Case {
        const char* keys;
        std::vector<ushort> script;
        ushort command;
    };
    // Alt-N Enter needs News Manager to be the first item of the News menu. The letters o and e
    // pick Conferences in File and News Colors in Configure. F10 Enter Enter reaches About through
    // the ≡ menu, and Esc closes the dialog.
    const Case cases[] = {
        {"F4", {kbF4}, cmManageNews},
        {"Alt-N Enter", {kbAltN, kbEnter}, cmManageNews},
        {"Alt-O", {kbAltO}, cmConferences},
        {"Alt-F O", {kbAltF, 'o'}, cmConferences},
        {"Alt-B", {kbAltB}, cmBbsCommon},
        {"Alt-C E", {kbAltC, 'e'}, cmNewsColors},
        {"Alt-S", {kbAltS}, cmScreenColors},
        {"F10 Enter Enter Esc", {kbF10, kbEnter, kbEnter, kbEsc}, cmAbout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        app.reset(); // a menu remembers the item chosen last
        start();
        for (ushort key : c.script)
            screen.key(key);
        app->run();
        // Exactly one own command is expected, so an entry that raised two of the six, or none,
        // fails here.
        EXPECT_EQ(appCommands(app->taken), std::vector<ushort>{c.command});
        // Every queued key was read before the run ended.
        EXPECT_TRUE(app->leftOver.empty());
    }
}

// Each pause(0) records a snapshot: [0] after F10, [1] the ≡ menu opened by Enter, [2] the File
// menu opened by Alt-F.
TEST_F(NewsAppDesktop, F10AndAltFOpenTheMenusAndAltXEndsTheRun)
{
    screen.key(kbF10);
    screen.pause(0);
    screen.key(kbEnter);
    screen.pause(0);
    screen.key(kbEsc);
    screen.key(kbEsc);
    screen.key(kbAltF);
    screen.pause(0);
    screen.key(kbEsc);
    // Alt-X ends run(), so the F4 queued after it stays unread and no News Manager command is
    // logged.
    screen.key(kbAltX);
    screen.key(kbF4);
    app->run();
    ASSERT_GE(app->snapshots.size(), 3u);
    EXPECT_EQ(rows(app->snapshots[1], 1, 3), " ┌──────────┐ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             " │ About... │ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             " └──────────┘ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n");
    EXPECT_EQ(rows(app->snapshots[2], 1, 7), "░░░ ┌────────────────────┐ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░ │ Conferences  Alt-O │ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░ ├────────────────────┤ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░ │ Fix Tables         │ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░ ├────────────────────┤ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░ │ Exit         Alt-X │ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░ └────────────────────┘ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n");
    EXPECT_TRUE(screen.pending()) << "F4 after Alt-X was never read";
    EXPECT_TRUE(appCommands(app->taken).empty());
}

TEST_F(NewsAppDesktop, ConfigureMenuShowsItsKeyHints)
{
    // The hints name Alt-B and Alt-S, which the key cases above use, and Alt-E for News Colors,
    // which the cases pick with e inside the menu instead.
    screen.key(kbAltC);
    screen.pause(0);
    app->run();
    ASSERT_FALSE(app->snapshots.empty());
    EXPECT_EQ(rows(app->snapshots[0], 1, 5), "░░░░░░░░░ ┌──────────────────────┐ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░░░░░░░ │ BBS Common     Alt-B │ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░░░░░░░ │ News Colors    Alt-E │ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░░░░░░░ │ Screen Colors  Alt-S │ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                                             "░░░░░░░░░ └──────────────────────┘ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n");
}

TEST_F(NewsAppDesktop, PaletteFileIsCreatedAtTheFirstStartAndLoadedAtEveryStart)
{
    // start() has already run once, so CB.CFG exists and holds the default bytes.
    EXPECT_EQ(readFileBytes("CB.CFG"), classicPaletteFile);
    std::string blueDesktop = classicPaletteFile;
    // Byte 1 becomes 1E. After a restart the desktop's background cells must carry that attribute,
    // which shows the file is read at start-up.
    blueDesktop[1] = '\x1E';
    writeFileBytes("CB.CFG", blueDesktop);
    app.reset();
    start();
    EXPECT_EQ(screen.attrs(0, 5, 2), "1E 1E") << "the desktop in the colour of CB.CFG";
    // Loading a good file leaves it byte for byte as it was and shows no message box.
    EXPECT_EQ(readFileBytes("CB.CFG"), blueDesktop) << "loading does not write";
    EXPECT_TRUE(boxes.shown().empty());
}

// The About dialog on a screen it fills from the menu bar to the status line.
class AboutTest : public NewsAppTest {
protected:
    AboutTest() : NewsAppTest(41, 15) {}
};

TEST_F(AboutTest, OpensCentredAndClosesWithEnter)
{
    screen.key(kbF10);
    screen.key(kbEnter);
    screen.key(kbEnter);
    screen.pause(0);
    screen.key(kbEnter);
    screen.pause(0);
    app->run();
    ASSERT_GE(app->snapshots.size(), 2u);
    const std::string version = "Version " CRIERBOX_VERSION;
    // The version is centred in a 21-cell field that starts 8 cells into the 37-cell interior. For
    // example, an 11-character version gives left 5: 13 blanks before it and 37-13-11 = 13 after
    // it.
    const size_t left = (21 - version.size()) / 2;
    const std::string versionRow = "░║" + std::string(8 + left, ' ') + version +
                                   std::string(37 - 8 - left - version.size(), ' ') + "║░";
    EXPECT_EQ(rows(app->snapshots[0], 1, 13), "░╔═[■]═══════════ About ═══════════════╗░\n"
                                              "░║                                     ║░\n"
                                              "░║              CrierBox               ║░\n"
                                              "░║                                     ║░\n" +
                                                  versionRow + "\n" +
                                                  "░║                                     ║░\n"
                                                  "░║                                     ║░\n"
                                                  "░║                                     ║░\n"
                                                  "░║                                     ║░\n"
                                                  "░║                                     ║░\n"
                                                  "░║                  OK   ▄             ║░\n"
                                                  "░║               ▀▀▀▀▀▀▀▀▀             ║░\n"
                                                  "░╚═════════════════════════════════════╝░\n");
    // The last snapshot comes after the third Enter pressed the default OK button, and it no
    // longer shows the dialog's title.
    EXPECT_EQ(rows(app->snapshots.back(), 1, 13).find("About"), std::string::npos) << "closed after Enter";
    EXPECT_EQ(appCommands(app->taken), std::vector<ushort>{cmAbout});
}

} // namespace
