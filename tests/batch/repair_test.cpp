// crierbox --repair as a command: the report block, the exit code, and a
// lock held elsewhere that stops it before anything changes.
#include "batch/repair.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/tablefixture.h"
#include "common/tempdir.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace {

// Each test starts from a three-record CRIERBOX table and a news table made in SetUp. The clock is
// pinned to 26 May 1992, so the dated heading of the report is the same on every run.
class RepairCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(createTable("CRIERBOX", {conferenceBytes(1), conferenceBytes(5), conferenceBytes(9)}));
        ASSERT_TRUE(createNewsTable(2, 2));
    }

    // Marks the news table's data file as changed and not closed.
    static void leaveNewsOpen()
    {
        // Overwrites two bytes at offset 18 of the data file in place; writeAt returns the count
        // written, and the assertion requires both.
        platform::File data = platform::File::open("CBTEXT.dt");
        const char changed[2] = {38, 0};
        ASSERT_EQ(data.writeAt(18, changed, 2), 2);
    }

    int run()
    {
        // Both streams are emptied before every call, so a test that runs the repair twice
        // compares each run's output alone.
        console.str("");
        errors.str("");
        return runRepair(console, errors);
    }

    TempDir dir;
    // today must be declared before clock: members are built in declaration order, and the
    // override refers to it, so it needs today alive from the start to the end.
    platform::FixedClock today{platform::DateTime{1992, 5, 26}};
    platform::ClockOverride clock{today};
    std::ostringstream console, errors;
};

TEST_F(RepairCommand, ReportsEachTableAndAppendsTheBlock)
{
    leaveNewsOpen();
    EXPECT_EQ(run(), 0);
    const std::string repaired = "CrierBox repair for 05/26/1992\n"
                                 "CRIERBOX: clean: 3 records, 0 free slots; left untouched\n"
                                 "CBTEXT: data file not closed cleanly\n"
                                 "CBTEXT: copies saved as CBTEXT.dt.bak and CBTEXT.nx.bak\n"
                                 "CBTEXT: repaired: 4 records kept, 0 free slots, 0 records moved to CBTEXT.dt.bad, "
                                 "index rebuilt\n";
    EXPECT_EQ(console.str(), repaired);
    EXPECT_EQ(errors.str(), "");

    // A second run reports CBTEXT as clean, which shows the first repair left the table closed.
    EXPECT_EQ(run(), 0);
    const std::string clean = "CrierBox repair for 05/26/1992\n"
                              "CRIERBOX: clean: 3 records, 0 free slots; left untouched\n"
                              "CBTEXT: clean: 4 records, 0 free slots; left untouched\n";
    EXPECT_EQ(console.str(), clean);
    // Inserts a CR before each LF. The next search starts at at + 2, past the inserted CR and the
    // LF itself: "a\nb\n" finds 1, becomes "a\r\nb\n", then searches from 3 and finds 4.
    auto crlf = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
        return text;
    };
    // CBEVENT.PRC holds both reports in run order, so each run appends its block to the file
    // rather than replacing it.
    EXPECT_EQ(readFileBytes("CBEVENT.PRC"), crlf(repaired) + crlf(clean));
}

// Exit 0 when a table has no files at all; exit 1 once CBTEXT keeps its index but loses its data
// file.
TEST_F(RepairCommand, ExitCodeTellsWhetherBothTablesAreUsable)
{
    platform::removeFile("CRIERBOX.dt");
    platform::removeFile("CRIERBOX.nx");
    EXPECT_EQ(run(), 0) << console.str();
    EXPECT_NE(console.str().find("CRIERBOX: no table files: nothing to repair\n"), std::string::npos);

    platform::removeFile("CBTEXT.dt");
    EXPECT_EQ(run(), 1);
    EXPECT_NE(console.str().find("CBTEXT: data file CBTEXT.dt missing"), std::string::npos) << console.str();
}

TEST_F(RepairCommand, HeldLockStopsTheRepair)
{
    leaveNewsOpen();
    const std::string before[] = {readFileBytes("CRIERBOX.dt"), readFileBytes("CRIERBOX.nx"),
                                  readFileBytes("CBTEXT.dt"), readFileBytes("CBTEXT.nx")};
    // Opened read-only, yet it takes the exclusive lock that the repair must be refused.
    platform::File held = platform::File::open("CBTEXT.nx", platform::File::Access::ReadOnly);
    ASSERT_TRUE(held.tryLockExclusive());

    EXPECT_EQ(run(), 1);
    EXPECT_EQ(errors.str(), "CrierBox repair: CBTEXT.nx is in use by another process; nothing was changed\n");
    EXPECT_EQ(console.str(), "");
    const std::string after[] = {readFileBytes("CRIERBOX.dt"), readFileBytes("CRIERBOX.nx"),
                                 readFileBytes("CBTEXT.dt"), readFileBytes("CBTEXT.nx")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], before[i]) << "file " << i;
    // No report block and no backup copy either: the lock stops the repair before its first write.
    EXPECT_FALSE(platform::fileExists("CBEVENT.PRC"));
    EXPECT_FALSE(platform::fileExists("CBTEXT.dt.bak"));

    // After the lock is released the same run succeeds, so the earlier failure came from the lock
    // alone.
    held.close();
    EXPECT_EQ(run(), 0);
}

} // namespace
