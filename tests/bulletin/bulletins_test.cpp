// writeBulletins through the real tables: which items, in which order, and
// which files.
#include "fixture.h"

#include "common/tempdir.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class WriteBulletinsTest : public testing::Test {
protected:
    TempDir dir;
    tv::MessageBoxRecorder boxes;

    WriteBulletinsTest()
    {
        saveOptions(bareOptions());
        std::filesystem::create_directory(newsDir);
    }

    // PCBoard codes, no optional lines: each item is "@X00", its title line
    // and the rest, which keeps the order easy to read back.
    static BbsOptions bareOptions()
    {
        BbsOptions options = fixtureOptions(ccPCBoard);
        options.useOptions = 0;
        return options;
    }

    // Conference `number` writing NEWS<number> into newsDir.
    static void addConference(int16_t number, char layout = layoutSimple)
    {
        ConferenceTable table(true);
        table.record = fixtureConference(layout);
        table.record.confNumber = number;
        table.record.asciiName.set("NEWS" + std::to_string(number));
        table.record.ansiName.set("ANSI" + std::to_string(number));
        table.isNew = true;
        ASSERT_GT(table.saveCurrent(), 0);
    }

    static void addItem(int16_t conference, int16_t sequence)
    {
        NewsTable table;
        table.record = NewsItemRecord{};
        table.record.itemKey = makeItemKey(conference, sequence);
        table.record.conference = conference;
        table.record.title.set(title(conference, sequence));
        table.record.newsText.setPadded("text\r\n");
        table.saveMode = 1;
        ASSERT_GT(table.saveCurrent(), 0);
    }

    static std::string title(int conference, int sequence)
    {
        return "C" + std::to_string(conference) + "S" + std::to_string(sequence);
    }

    // The titles in a PCBoard Simple Format bulletin, in file order.
    static std::vector<std::string> titlesIn(const std::string& file)
    {
        const std::string bytes = readFileBytes(std::string(newsDir) + "/" + file);
        const std::string label = "Subject:  @X0E";
        std::vector<std::string> titles;
        for (std::size_t at = bytes.find(label); at != std::string::npos; at = bytes.find(label, at)) {
            at += label.size();
            titles.push_back(bytes.substr(at, bytes.find('\r', at) - at));
        }
        return titles;
    }

    static std::vector<std::string> newsFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(newsDir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(WriteBulletinsTest, NewestFirstAndOnlyItsOwnItems)
{
    for (int16_t number : {4, 5, 6})
        addConference(number);
    addItem(5, 1);
    addItem(4, 3);
    addItem(5, 10);
    addItem(6, 1);
    addItem(5, 2);

    writeBulletins(5);

    EXPECT_EQ(titlesIn("NEWS5"), (std::vector<std::string>{"C5S10", "C5S2", "C5S1"}));
    EXPECT_EQ(newsFiles(), std::vector<std::string>{"NEWS5"});
    EXPECT_TRUE(boxes.shown().empty());
}

// The walk backwards ends at the table's first item, which is written once.
TEST_F(WriteBulletinsTest, FirstItemOfTheTableWrittenOnce)
{
    addConference(5);
    addItem(5, 1);
    addItem(5, 2);
    addItem(6, 1);

    writeBulletins(5);
    EXPECT_EQ(titlesIn("NEWS5"), (std::vector<std::string>{"C5S2", "C5S1"}));

    writeBulletins(6); // no conference 6: nothing, not even an empty file
    EXPECT_EQ(newsFiles(), std::vector<std::string>{"NEWS5"});
}

TEST_F(WriteBulletinsTest, WithoutItemsTheFilesAreCreatedEmpty)
{
    addConference(0);
    addConference(5, layoutPrinterPaper);
    BbsOptions options = bareOptions();
    options.colorCodes = ccAnsi;
    saveOptions(options);

    writeBulletins(5);
    writeBulletins(0); // an empty news table has no item of conference 0

    EXPECT_EQ(newsFiles(), (std::vector<std::string>{"ANSI0", "ANSI5", "NEWS0", "NEWS5"}));
    for (const std::string& file : newsFiles())
        EXPECT_EQ(readFileBytes(std::string(newsDir) + "/" + file), "") << file;
}

// A conference dropped from the table while its items remain: the export
// meets its number. Nothing is written, and the bulletins of the conference
// read before stay as they were.
TEST_F(WriteBulletinsTest, ConferenceNotInTheTableWritesNothing)
{
    addConference(5);
    addItem(5, 1);
    addItem(7, 1);
    writeBulletins(5);
    const std::string before = readFileBytes(std::string(newsDir) + "/NEWS5");
    ASSERT_FALSE(before.empty());

    writeBulletins(7);

    EXPECT_EQ(readFileBytes(std::string(newsDir) + "/NEWS5"), before);
    EXPECT_EQ(newsFiles(), std::vector<std::string>{"NEWS5"});
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WriteBulletinsTest, LayoutOutsideTheFourWritesNothing)
{
    addConference(5, '7');
    addItem(5, 1);
    std::filesystem::remove(optionsFileName);

    writeBulletins(5);

    EXPECT_TRUE(newsFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(optionsFileName));
}

// A conference without a news path would have its bulletins in the file
// system's root: it gets none, and the answer says so (the desktop shows it
// in an error box).
TEST_F(WriteBulletinsTest, WithoutANewsPathNothingIsWrittenAndABoxSaysSo)
{
    {
        ConferenceTable table(true);
        table.record = fixtureConference(layoutSimple);
        table.record.confNumber = 8;
        table.record.newsPath.set(" \t");
        table.record.asciiName.set("CBX14W");
        table.record.ansiName.set("CBX14V");
        table.isNew = true;
        ASSERT_GT(table.saveCurrent(), 0);
    }
    addItem(8, 1);
    EXPECT_EQ(writeBulletins(8), std::vector<std::string>{"Conference 8 has no news path -- no bulletin written"});
    EXPECT_FALSE(std::filesystem::exists("/CBX14W"));
    EXPECT_FALSE(std::filesystem::exists("CBX14W"));
}
