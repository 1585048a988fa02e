// The palette files: created from the palette in use, read into it as far
// as they go, and the two error boxes.
#include "forms/palettefile.h"

#include "common/tempdir.h"
#include "platform/file.h"
#include "tv/driver/headless.h"
#include "tv/msgbox.h"
#include "tv/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The 63 entries that follow the palette's first byte. The trailing NUL entry is appended as a
// std::string, because a NUL inside the literal would end the conversion at that point.
const std::string classicColours =
    "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F"
    "\x37\x3F\x3A\x13\x13\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E"
    "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
    "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38" + std::string(1, '\0');

// A program on a headless screen in a fresh folder; its palette is put
// back afterwards, since every program shares it.
class PaletteFileTest : public testing::Test {
protected:
    void TearDown() override { palette() = saved; }

    TPalette& palette() { return app->getPalette(); }
    // 64 bytes: the first byte, which the tests treat as the palette's length, followed by its 63
    // entries.
    std::string paletteBytes() { return std::string(reinterpret_cast<const char*>(palette().data), 64); }

    TempDir dir;
    tv::HeadlessDriver screen{20, 5};
    // The override is declared before the application, so the application is built on the headless
    // screen.
    tv::DriverOverride useScreen{&screen};
    tv::MessageBoxRecorder boxes;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    // saved is declared last, so it is copied only after app exists, because palette() goes
    // through app.
    const TPalette saved = palette();
};

TEST_F(PaletteFileTest, AMissingFileIsCreatedFromThePaletteInUse)
{
    // Loading finds no file and writes the palette in use, byte for byte. Loading the screen
    // palette leaves the news palette's file uncreated until loadNewsPalette runs.
    ASSERT_EQ(paletteBytes(), "\x3F" + classicColours);
    loadScreenPalette();
    EXPECT_EQ(readFileBytes("CB.CFG"), "\x3F" + classicColours);
    EXPECT_FALSE(platform::fileExists("CBNC.CFG"));
    loadNewsPalette();
    EXPECT_EQ(readFileBytes("CBNC.CFG"), "\x3F" + classicColours);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PaletteFileTest, AFileIsReadIntoThePaletteAndTheScreenRedrawn)
{
    std::string file = "\x3F" + classicColours;
    file[1] = '\x1E'; // the desktop yellow on blue
    file[63] = '\x4F';
    writeFileBytes("CB.CFG", file);
    loadScreenPalette();
    EXPECT_EQ(paletteBytes(), file);
    // The changed entry appears in the cells' attributes, so loading also redrew the screen.
    EXPECT_EQ(screen.attrs(0, 2, 2), "1E 1E");
    EXPECT_EQ(readFileBytes("CB.CFG"), file) << "loading does not write";
}

TEST_F(PaletteFileTest, AShortFileChangesOnlyTheEntriesItHolds)
{
    writeFileBytes("CBNC.CFG", std::string("\x3F\x1E\x07", 3));
    loadNewsPalette();
    // The three bytes replace the first byte and entries 1 and 2; substr(2) keeps the classic
    // values from entry 3 on.
    EXPECT_EQ(paletteBytes(), "\x3F\x1E\x07" + classicColours.substr(2));
    writeFileBytes("CB.CFG", "");
    loadScreenPalette();
    EXPECT_EQ(paletteBytes(), "\x3F\x1E\x07" + classicColours.substr(2)) << "an empty file changes nothing";
}

TEST_F(PaletteFileTest, ThePaletteKeepsItsOwnCount)
{
    std::string file = "\x0A" + classicColours;
    file[2] = '\x0E';
    writeFileBytes("CB.CFG", file);
    loadScreenPalette();
    // The file's first byte is 0x0A, yet the count stays 63 while entry 2 is still read from the
    // file.
    EXPECT_EQ(palette()[0], 63);
    EXPECT_EQ(palette()[2], 0x0E);
}

TEST_F(PaletteFileTest, SaveWritesTheLengthByteAndEveryEntry)
{
    palette()[32] = 0x2E;
    saveScreenPalette();
    std::string expected = "\x3F" + classicColours;
    // Index 32 is the same entry in the palette and in the file, since both start with the length
    // byte.
    expected[32] = '\x2E';
    EXPECT_EQ(readFileBytes("CB.CFG"), expected);
}

TEST_F(PaletteFileTest, AFileThatCannotBeReadShowsAnErrorAndChangesNothing)
{
    std::filesystem::create_directory("CB.CFG");
    loadScreenPalette();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "\x03" "Could not open palette file \"CB.CFG\"");
    EXPECT_EQ(boxes.shown()[0].options, mfError | mfOKButton);
    EXPECT_EQ(paletteBytes(), "\x3F" + classicColours);
}

TEST_F(PaletteFileTest, AFileThatCannotBeCreatedShowsAnError)
{
    // The dangling link makes the file look missing, so loading tries to create it, and creation
    // fails because the link's folder does not exist.
    std::filesystem::create_symlink("no/such/folder/CBNC.CFG", "CBNC.CFG");
    loadNewsPalette();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "\x03" "Error writing palette file \"CBNC.CFG\"");
    EXPECT_EQ(boxes.shown()[0].options, mfError | mfOKButton);
}

} // namespace
