// The screen and news colour dialogs on the application palette and their
// files: "CB.CFG", "CBNC.CFG" and the news colours in "CRIERBOX.OPT".
#include "forms/colordialogs.h"

#include "bulletin/bulletins.h"
#include "common/tablefixture.h"
#include "common/tempdir.h"
#include "data/options.h"
#include "data/records.h"
#include "forms/palettefile.h"
#include "tv/colorgroup.h"
#include "tv/driver/headless.h"
#include "tv/keys.h"
#include "tv/msgbox.h"
#include "tv/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// "Group: item entry, item entry; Group: ..." for a chain of groups,
// which the caller then destroys.
std::string describe(TColorGroup* groups)
{
    std::string out;
    while (TColorGroup* g = groups) {
        out += std::string(out.empty() ? "" : "; ") + g->name + ":";
        for (const TColorItem* i = g->items; i; i = i->next)
            out += std::string(i == g->items ? " " : ", ") + i->name + " " + std::to_string(i->index);
        groups = g->next;
        delete g;
    }
    return out;
}

// An options record whose every byte is known: names, codes, and the
// unused and reserved bytes set to values no default has.
std::string optionsBytes()
{
    BbsOptions options;
    options.bbsName.set("The Crier BBS");
    options.sysopName.set("John Smith");
    options.colorCodes = ccAnsi;
    options.newsColors = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    options.unused87 = {'\xAA', '\xBB', '\xCC'};
    options.reserved122 = 0x5A5A;
    options.externalEditor.set("EDIT");
    std::string bytes(BbsOptions::size, '\0');
    options.encode(bytes.data());
    return bytes;
}

// A program on a headless screen in a fresh folder, started as the
// application starts: "CB.CFG" loaded (here written first, with a desktop
// of yellow on blue and news-looking entries 23..31 of its own), the
// options file in place. The palette, shared by every program, is put back
// afterwards.
class ColorDialogsTest : public testing::Test {
protected:
    ColorDialogsTest()
    {
        screenFile = "\x3F" + std::string(reinterpret_cast<const char*>(palette().data + 1), 63);
        screenFile[1] = '\x1E';
        for (int i = 0; i < 9; ++i)
            screenFile[23 + i] = static_cast<char>(0x40 + i);
        writeFileBytes("CB.CFG", screenFile);
        writeFileBytes(optionsFileName, optionsBytes());
        loadScreenPalette();
    }

    ~ColorDialogsTest() override { palette() = saved; }

    TPalette& palette() { return app->getPalette(); }
    std::string paletteBytes() { return std::string(reinterpret_cast<const char*>(palette().data), 64); }
    void keys(std::initializer_list<ushort> codes)
    {
        for (ushort c : codes)
            screen.key(c);
    }
    // The news palette file: the screen palette with a desktop of its own
    // and the nine news colours given.
    std::string newsFile(const std::string& nine)
    {
        std::string file = screenFile;
        file[1] = '\x2F';
        file.replace(23, 9, nine);
        writeFileBytes("CBNC.CFG", file);
        return file;
    }

    TempDir dir;
    tv::HeadlessDriver screen{80, 25};
    tv::DriverOverride useScreen{&screen};
    tv::MessageBoxRecorder boxes;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    const TPalette saved = palette();
    std::string screenFile;
};

TEST(ColorGroups, EachDialogsGroupsItemsAndEntries)
{
    EXPECT_EQ(describe(screenColorGroups()),
              "Desktop: Color 1; "
              "Menus: Normal 2, Disabled 3, Shortcut 4, Selected 5, Selected disabled 6, Shortcut selected 7; "
              "Dialogs: Frame/background 33, Frame icons 34, Scroll bar page 35, Scroll bar icons 36, "
              "Static text 37, Label normal 38, Label selected 39, Label shortcut 40, Button normal 41, "
              "Button default 42, Button selected 43, Button disabled 44, Button shortcut 45, "
              "Button shadow 46, Cluster normal 47, Cluster selected 48, Cluster shortcut 49, "
              "Input normal 50, Input selected 51, Input arrow 52, History button 53, History sides 54, "
              "History bar page 55, History bar icons 56, List normal 57, List focused 58, "
              "List selected 59, List divider 60, Information pane 61");
    EXPECT_EQ(describe(newsColorGroups()),
              "News Colors: BBS Name 23, SysOp/Host Name 24, News Title 25, Date and Time 26, "
              "News Text 27, Seperator 28, Constants 29, 2nd Text Color 30, Paper Edge 31");
}

TEST_F(ColorDialogsTest, ScreenColorsOkPutsTheDesktopColourInUseAndInCbCfg)
{
    // Group Desktop, item Color: foreground 14 -> 15, background 1 -> 2.
    keys({kbTab, kbTab, kbRight, kbTab, kbRight, kbEnter});
    showScreenColors();
    std::string expected = screenFile;
    expected[1] = '\x2F';
    EXPECT_EQ(paletteBytes(), expected);
    EXPECT_EQ(readFileBytes("CB.CFG"), expected);
    EXPECT_EQ(screen.attrs(0, 1, 2), "2F 2F") << "the desktop redrawn";
    EXPECT_FALSE(std::filesystem::exists("CBNC.CFG"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ColorDialogsTest, ScreenColorsCancelChangesNothing)
{
    keys({kbDown, kbTab, kbTab, kbRight, kbEsc}); // a menu colour changed, then Esc
    showScreenColors();
    EXPECT_EQ(paletteBytes(), screenFile);
    EXPECT_EQ(readFileBytes("CB.CFG"), screenFile);
    EXPECT_EQ(screen.attrs(0, 1, 1), "1E");
}

TEST_F(ColorDialogsTest, NewsColorsOkSetsTheNineColoursInTheOptionsAndNothingElse)
{
    std::string news = newsFile("\x11\x12\x13\x14\x15\x16\x17\x18\x1E");
    // Item Paper Edge, the ninth: foreground 14 -> 15, background 1 -> 2.
    keys({kbTab, kbEnd, kbTab, kbRight, kbTab, kbRight, kbEnter});
    showNewsColors();

    std::string options = optionsBytes();
    options.replace(78, 9, "\x11\x12\x13\x14\x15\x16\x17\x18\x2F");
    EXPECT_EQ(readFileBytes(optionsFileName), options) << "bytes 78 to 86 only";
    news[31] = '\x2F';
    EXPECT_EQ(readFileBytes("CBNC.CFG"), news);
    EXPECT_EQ(readFileBytes("CB.CFG"), screenFile);
    EXPECT_EQ(paletteBytes(), screenFile) << "the screen palette back in use";
    EXPECT_EQ(screen.attrs(0, 1, 1), "1E");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ColorDialogsTest, NewsColorsCancelTouchesNeitherFileAndPutsTheScreenPaletteBack)
{
    const std::string news = newsFile("\x11\x12\x13\x14\x15\x16\x17\x18\x19");
    keys({kbTab, kbTab, kbRight, kbEsc});
    showNewsColors();
    EXPECT_EQ(readFileBytes(optionsFileName), optionsBytes());
    EXPECT_EQ(readFileBytes("CBNC.CFG"), news);
    EXPECT_EQ(paletteBytes(), screenFile);
    EXPECT_EQ(screen.attrs(0, 1, 1), "1E");
}

TEST_F(ColorDialogsTest, TheFirstOpeningStartsFromTheScreenPalette)
{
    ASSERT_FALSE(std::filesystem::exists("CBNC.CFG"));
    keys({kbEsc});
    showNewsColors();
    EXPECT_EQ(readFileBytes("CBNC.CFG"), screenFile);

    // OK without a change: the nine items held the screen palette's 23..31,
    // not the options' news colours.
    keys({kbEnter});
    showNewsColors();
    std::string options = optionsBytes();
    options.replace(78, 9, "\x40\x41\x42\x43\x44\x45\x46\x47\x48");
    EXPECT_EQ(readFileBytes(optionsFileName), options);
}

TEST_F(ColorDialogsTest, AnOptionsFileThatCannotBeWrittenIsReported)
{
    std::filesystem::remove(optionsFileName);
    std::filesystem::create_symlink("no/such/folder/CRIERBOX.OPT", optionsFileName);
    const std::string news = newsFile("\x11\x12\x13\x14\x15\x16\x17\x18\x19");
    keys({kbTab, kbTab, kbRight, kbEnter}); // BBS Name: 11 -> 12
    showNewsColors();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "\x03" "Error writing \"CRIERBOX.OPT\": the news colors were not saved");
    EXPECT_EQ(boxes.shown()[0].options, mfError | mfOKButton);
    EXPECT_EQ(readFileBytes("CBNC.CFG")[23], '\x12') << "the dialog's state is kept all the same";
    EXPECT_EQ(paletteBytes(), screenFile);
}

// "CB.CFG" gone or unreadable when the dialog closes: the screen keeps the
// palette it had, and a missing "CB.CFG" is written from that, not from the
// news palette.
TEST_F(ColorDialogsTest, TheScreenPaletteComesBackWithoutItsFile)
{
    newsFile("\x11\x12\x13\x14\x15\x16\x17\x18\x19");
    std::filesystem::remove("CB.CFG");
    keys({kbEnter});
    showNewsColors();
    EXPECT_EQ(paletteBytes(), screenFile);
    EXPECT_EQ(readFileBytes("CB.CFG"), screenFile);

    std::filesystem::remove("CB.CFG");
    std::filesystem::create_directory("CB.CFG");
    keys({kbEnter});
    showNewsColors();
    EXPECT_EQ(paletteBytes(), screenFile);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "\x03" "Could not open palette file \"CB.CFG\"");
}

TEST_F(ColorDialogsTest, TheNewsColoursReachTheNextBulletin)
{
    ConferenceRecord conference;
    conference.confNumber = 1;
    conference.newsPath.set(".");
    conference.asciiName.set("NEWS1");
    conference.ansiName.set("NEWS1G");
    conference.nextSeq = 2;
    conference.layout = layoutSimple;
    std::string bytes(ConferenceRecord::size, '\0');
    conference.encode(bytes.data());
    ASSERT_TRUE(createTable("CRIERBOX", {bytes}));
    ASSERT_TRUE(createNewsTable(1, 1));

    newsFile("\x11\x12\x13\x14\x15\x16\x17\x18\x19");
    // News Title, 13: foreground 3 -> 7 (light gray), background 1 -> 5
    // (magenta).
    keys({kbTab, kbDown, kbDown, kbTab, kbDown, kbTab, kbDown, kbEnter});
    showNewsColors();
    writeBulletins(1);
    EXPECT_NE(readFileBytes("NEWS1G").find("\x1B[0;37;45mNews 1/1"), std::string::npos)
        << readFileBytes("NEWS1G");
}

} // namespace
