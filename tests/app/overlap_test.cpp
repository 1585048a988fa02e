// Runs that overlap: a batch run waits for tables another process has
// open and then does nothing, or runs once they are let go; File > Fix
// Tables repairs what a killed purge left and is refused while another
// run has the tables, as the conference dialog is; and no way the program opens a table refuses the
// program itself while it holds the tables.
#include "appfixture.h"
#include "batch/repair.h"
#include "batch/tablelocks.h"
#include "bulletin/writer.h"
#include "common/process.h"
#include "common/tablefixture.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "engine/isamv3.h"
#include "support/date.h"
#include "tv/keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

const std::string tablesInUse = "Tables in use by another CrierBox run -- nothing done";

// Conference 1 writing to BULL/, with news items 1/1 to 1/4 created ten
// days ago: 1/1 and 1/3 expired, 1/2 and 1/4 kept for 200 days; and an old
// bulletin that an export replaces.
void writeFixture(int32_t today)
{
    ConferenceRecord conference;
    conference.confNumber = 1;
    conference.confName.set("Conference 1");
    conference.newsPath.set("BULL");
    conference.asciiName.set("NEWS1");
    conference.ansiName.set("NEWS1G");
    conference.nextSeq = 5;
    conference.layout = layoutSimple;
    std::string bytes(ConferenceRecord::size, '\0');
    conference.encode(bytes.data());
    ASSERT_TRUE(createTable("CRIERBOX", {bytes}));
    std::vector<std::string> items;
    for (int s = 1; s <= 4; ++s)
        items.push_back(newsItemBytes(1, s, today - 10, static_cast<int16_t>(s % 2 ? 5 : 200)));
    ASSERT_TRUE(createTable("CBTEXT", items));
    ASSERT_TRUE(saveOptions(BbsOptions{}));
    std::filesystem::create_directory("BULL");
    writeFileBytes(bulletinFileNames(conference, ccPCBoard).ascii, "old bulletin");
}

std::string tableFiles()
{
    return readFileBytes("CRIERBOX.dt") + readFileBytes("CRIERBOX.nx") + readFileBytes("CBTEXT.dt") +
           readFileBytes("CBTEXT.nx");
}

class TwoRuns : public testing::Test {
protected:
    void SetUp() override { writeFixture(CalendarDate::today().dayNumber()); }

    TempDir dir;
};

TEST_F(TwoRuns, ABatchRunWaitsForATableAnotherRunHasOpenThenDoesNothingAndExitsWithZero)
{
    const std::string before = tableFiles();
    // This test's process is the other run.
    IsamTable* held = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(held, nullptr);

    ProgramRun run(CRIERBOX_BINARY, {"-p", "-e", "--wait", "2"});
    EXPECT_EQ(run.wait(), 0) << run.errors();
    EXPECT_GE(run.elapsed(), std::chrono::seconds(2)) << "it gave up before its time";
    EXPECT_EQ(run.errors(), "");
    EXPECT_EQ(readFileBytes("CBEVENT.PRC"), reportHeader("CrierBox automatic purge for ") + "\r\n" + tablesInUse +
                                                "\r\n" + reportHeader("CrierBox automatic export for ") + "\r\n" +
                                                tablesInUse + "\r\n");
    EXPECT_EQ(readFileBytes("BULL/NEWS1"), "old bulletin");
    EXPECT_EQ(isam_close(held), 0);
    EXPECT_EQ(tableFiles(), before) << "no byte of either table changed";
}

// Jobs that were not done are a failure to --strict, whatever the wait.
TEST_F(TwoRuns, AStrictRunThatFoundTheTablesInUseExitsWithOne)
{
    IsamTable* held = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(held, nullptr);

    ProgramRun run(CRIERBOX_BINARY, {"-p", "--wait", "0", "--strict"});
    EXPECT_EQ(run.wait(), 1) << run.errors();
    EXPECT_EQ(readFileBytes("CBEVENT.PRC"),
              reportHeader("CrierBox automatic purge for ") + "\r\n" + tablesInUse + "\r\n");
    EXPECT_EQ(isam_close(held), 0);
}

TEST_F(TwoRuns, ABatchRunStartsOnceTheTablesAreLetGo)
{
    const std::string before = tableFiles();
    IsamTable* held = isam_open("CRIERBOX", 0x4001);
    ASSERT_NE(held, nullptr);

    ProgramRun run(CRIERBOX_BINARY, {"-p", "-e", "--wait=120"});
    // Let it find the table taken and wait a while.
    for (int i = 0; i < 10 && run.running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(run.running()) << run.errors();
    EXPECT_EQ(tableFiles(), before);
    EXPECT_FALSE(std::filesystem::exists("CBEVENT.PRC"));
    ASSERT_EQ(isam_close(held), 0);

    EXPECT_EQ(run.wait(), 0) << run.errors();
    const std::string report = readFileBytes("CBEVENT.PRC");
    EXPECT_EQ(report.find(tablesInUse), std::string::npos) << report;
    EXPECT_NE(report.find("YES     1     News 1/3"), std::string::npos) << report;
    EXPECT_NE(report.find("CrierBox automatic export for"), std::string::npos) << report;
    const std::vector<std::string> left = tableRecords("CBTEXT");
    ASSERT_EQ(left.size(), 2u) << "the two expired items are purged";
    EXPECT_NE(readFileBytes("BULL/NEWS1"), "old bulletin");
}

// Fix Tables on the desktop, and the jobs of a run that holds the tables.
class FixTables : public NewsAppTest {
protected:
    void SetUp() override
    {
        writeFixture(CalendarDate::today().dayNumber());
        NewsAppTest::SetUp();
    }

    // The Fix Tables dialog as the screen showed it after Alt-F, i.
    std::string fixTablesScreen()
    {
        screen.key(kbAltF);
        screen.type("i");
        screen.pause(0);
        screen.key(kbEsc);
        app->run();
        return app->snapshots.empty() ? std::string() : app->snapshots.back();
    }
};

TEST_F(FixTables, RepairsWhatAKilledPurgeLeftAndShowsWhatWasRebuilt)
{
    ASSERT_TRUE(leaveNewsTableChanged());
    {
        const NewsTable refused;
        ASSERT_TRUE(refused.openFailed());
        ASSERT_EQ(boxes.lastText(), "File corrupted -- run [R]epair");
    }
    const size_t boxesBefore = boxes.shown().size();

    const std::string shown = fixTablesScreen();
    EXPECT_NE(shown.find("Fix Tables"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CrierBox repair for"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CRIERBOX: clean: 1 record, 0 free slots; left untouched"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CBTEXT: data file not closed cleanly"), std::string::npos) << shown;
    EXPECT_NE(shown.find("CBTEXT: index holds 4 keys for 3 records"), std::string::npos) << shown;
    // The line goes on past the list's width, behind the horizontal scroll bar.
    EXPECT_NE(shown.find("║ CBTEXT: repaired: 3 records kept, 1 free slot, 0 records moved to CBTEXT.▒"),
              std::string::npos)
        << shown;
    EXPECT_EQ(boxes.shown().size(), boxesBefore);
    EXPECT_NE(readFileBytes("CBEVENT.PRC").find("CBTEXT: repaired: 3 records kept"), std::string::npos);

    const NewsTable news;
    EXPECT_FALSE(news.openFailed());
    EXPECT_EQ(news.recordCount(), 3);
    EXPECT_EQ(boxes.shown().size(), boxesBefore);
    // Then the conference dialog opens.
    screen.key(kbAltO);
    screen.pause(0);
    app->run();
    EXPECT_NE(app->snapshots.back().find("═ Conference ═"), std::string::npos) << app->snapshots.back();
    EXPECT_EQ(boxes.shown().size(), boxesBefore);
}

TEST_F(FixTables, IsRefusedWithTheInUseBoxWhileAnotherRunHasATable)
{
    const std::string before = tableFiles();
    TableHolder holder("CBTEXT");
    ASSERT_TRUE(holder.holding());
    const std::string shown = fixTablesScreen();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "The tables are in use by another CrierBox run -- try again in a moment");
    EXPECT_EQ(shown.find("CrierBox repair for"), std::string::npos) << shown;
    EXPECT_EQ(tableFiles(), before);
    EXPECT_FALSE(std::filesystem::exists("CBEVENT.PRC"));
}

TEST_F(FixTables, TheConferenceDialogIsNotOpenedWhileAnotherRunHasItsTable)
{
    const std::string before = tableFiles();
    TableHolder holder("CRIERBOX");
    ASSERT_TRUE(holder.holding());
    screen.key(kbAltO);
    screen.pause(0);
    app->run();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "The tables are in use by another CrierBox run -- try again in a moment");
    ASSERT_FALSE(app->snapshots.empty());
    EXPECT_EQ(app->snapshots.back().find("Conference"), std::string::npos) << app->snapshots.back();
    EXPECT_EQ(tableFiles(), before);

    holder.release();
    screen.key(kbAltO);
    screen.pause(0);
    app->run();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(app->snapshots.back().find("Conference"), std::string::npos) << app->snapshots.back();
}

// A batch run holds its tables while its jobs open them again and again
// (the export through the bulletin writer too), and the repair holds both
// while it opens them: none of these opens may refuse the process itself.
TEST_F(FixTables, NoWayOfOpeningATableRefusesTheProcessThatHoldsIt)
{
    TableLocks held;
    ASSERT_TRUE(held.tryTake(batchTables(true, true)));
    app->runPurge();
    app->runExport();
    ASSERT_TRUE(leaveNewsTableChanged() == false) << "a forked process is refused while this one holds the table";
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
    const std::string report = readFileBytes("CBEVENT.PRC");
    EXPECT_NE(report.find("YES     1     News 1/1"), std::string::npos) << report;
    EXPECT_NE(report.find("1     YES"), std::string::npos) << report;
    EXPECT_NE(readFileBytes("BULL/NEWS1"), "old bulletin");
    held.release();

    ASSERT_TRUE(leaveNewsTableChanged());
    ASSERT_TRUE(held.tryTake(batchTables(true, true)));
    const RepairRun repair = repairTables(0);
    EXPECT_FALSE(repair.inUse);
    EXPECT_EQ(repair.exitCode, 0);
    ASSERT_FALSE(repair.block.empty());
    EXPECT_EQ(repair.block.back().substr(0, 18), "CBTEXT: repaired: ") << repair.block.back();
}

} // namespace
