// Failed writes inside the engine, made to happen through the platform's
// fault seam: a change or close that cannot be written fails, and the
// table is then never marked closed cleanly, so the next open sends it to
// the repair instead of reading a table whose files disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/checker.h"
#include "common/tablefixture.h"
#include "engine/error.h"
#include "engine/flen3.h"
#include "engine/isamv3.h"
#include "engine/repair.h"
#include "data/tableshape.h"
#include "enginetest.h"
#include "platform/faults.h"

namespace {

using platform::faults::Op;
using platform::faults::Plan;

constexpr int kDataState = 18; // the state short in a file's first header

Plan nth(int64_t n, Op kind, int error = EIO)
{
    Plan plan;
    plan.nth = n;
    plan.kind = kind;
    plan.error = error;
    return plan;
}

class EngineFaults : public EngineTest {
protected:
    void SetUp() override { ASSERT_TRUE(createNewsTable(3, 20)); }

    // Deletes every item of conference 2 through the table's own walk, as
    // the purge does; -1 on the first failure.
    static int deleteConferenceTwo(IsamTable* t, char* record)
    {
        if (isam_first(t, record) <= 0)
            return -1;
        for (;;) {
            if (std::string(record, 4) != "   2") {
                const int n = isam_next(t, record);
                if (n < 0)
                    return -1;
                if (n == 0 || isam_status(t) == kIsamAtLast)
                    return 0;
                continue;
            }
            if (isam_delete(t) < 0)
                return -1;
            const int32_t next = isam_record_number(t);
            if (next == 0)
                return 0;
            if (isam_read_at(t, next, record) <= 0)
                return -1;
        }
    }
};

// Every positioned write a purge of 20 items makes, failed in turn: the
// delete or the close reports the failure, and the table is then found not
// closed cleanly; the repair leaves it sound.
TEST_F(EngineFaults, AFailedWriteIsReportedAndTheTableIsNeverMarkedClean)
{
    const std::vector<std::string> before = tableRecords("CBTEXT");
    ASSERT_EQ(before.size(), 60u);
    // Count the writes once.
    ASSERT_EQ(createTable("SPARE", {}), true);
    int64_t writes = 0;
    {
        platform::faults::count();
        IsamTable* t = isam_open("CBTEXT", 0x4001);
        ASSERT_NE(t, nullptr);
        char* record = isam_alloc_record(t, 0);
        EXPECT_EQ(deleteConferenceTwo(t, record), 0);
        EXPECT_EQ(isam_close(t), 0);
        isam_free_record(record);
        writes = platform::faults::points();
        platform::faults::disarm();
    }
    ASSERT_GT(writes, 10);
    const std::vector<std::string> purged = tableRecords("CBTEXT");
    ASSERT_EQ(purged.size(), 40u);

    for (int64_t n = 1; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        ASSERT_TRUE(std::filesystem::remove("CBTEXT.dt") && std::filesystem::remove("CBTEXT.nx"));
        ASSERT_TRUE(createNewsTable(3, 20));
        int deleted = 0;
        int closed = 0;
        {
            platform::faults::Scope scope(nth(n, Op::PositionedWrite));
            IsamTable* t = isam_open("CBTEXT", 0x4001);
            ASSERT_NE(t, nullptr);
            char* record = isam_alloc_record(t, 0);
            deleted = deleteConferenceTwo(t, record);
            closed = isam_close(t);
            isam_free_record(record);
            if (platform::faults::injected() == 0)
                continue; // past the writes of this run
        }
        EXPECT_TRUE(deleted < 0 || closed < 0) << "a failed write passed for success";
        // Never clean after a failed write: the open refuses it.
        EXPECT_EQ(isam_open("CBTEXT", 0x4001), nullptr);
        EXPECT_EQ(eng_errno, 142);
        const TableRepair repair = repairTable(newsTableShape());
        EXPECT_TRUE(repair.usable());
        EXPECT_EQ(checkTable("CBTEXT").fault, "");
        // Nothing outside conference 2 was lost.
        const std::vector<std::string> after = tableRecords("CBTEXT");
        for (const std::string& item : purged)
            EXPECT_NE(std::find(after.begin(), after.end(), item), after.end());
    }
}

// The data file is marked closed cleanly only after the index pages are
// written: a close whose index write fails leaves the data file "changed".
TEST_F(EngineFaults, ACloseThatCannotWriteTheIndexLeavesTheDataFileChanged)
{
    IsamTable* t = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(t, nullptr);
    char* record = isam_alloc_record(t, 0);
    ASSERT_GT(isam_first(t, record), 0);
    ASSERT_EQ(isam_delete(t), 0);
    {
        // The first write at close is an index page.
        platform::faults::Scope scope(nth(1, Op::PositionedWrite, ENOSPC));
        EXPECT_EQ(isam_close(t), -1);
    }
    isam_free_record(record);
    EXPECT_EQ(fileShort("CBTEXT.dt", kDataState), 38);
    EXPECT_EQ(eng_syserrno, ENOSPC);
    EXPECT_NE(eng_failure_text().find("No space left on device"), std::string::npos);
}

// A header mark that cannot be written keeps the slot unwritten, and the
// next change tries the mark again rather than write under a clean mark.
TEST_F(EngineFaults, AMarkThatFailsIsTriedAgainBeforeTheNextChange)
{
    IsamTable* t = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(t, nullptr);
    char* record = isam_alloc_record(t, 0);
    ASSERT_GT(isam_first(t, record), 0);
    const std::string slotBefore = fileSlice("CBTEXT.dt", 1274, 3416);
    {
        platform::faults::Scope scope(nth(1, Op::PositionedWrite));
        EXPECT_EQ(isam_delete(t), -1);
    }
    EXPECT_EQ(fileShort("CBTEXT.dt", kDataState), 42);
    EXPECT_EQ(fileSlice("CBTEXT.dt", 1274, 3416), slotBefore);
    ASSERT_GT(isam_first(t, record), 0);
    ASSERT_GT(isam_next(t, record), 0);
    EXPECT_EQ(isam_delete(t), 0);
    EXPECT_EQ(fileShort("CBTEXT.dt", kDataState), 38);
    EXPECT_EQ(isam_close(t), -1);
    isam_free_record(record);
    EXPECT_EQ(fileShort("CBTEXT.dt", kDataState), 38);
}

// A create that fails at any point where it touches the disk leaves no
// file of the table behind: the create can simply be tried again (a file
// already there would refuse it).
class EngineCreateFaults : public EngineTest {};

TEST_F(EngineCreateFaults, ACreateThatFailsLeavesNothingAndCanBeTriedAgain)
{
    const KeyDescription key[] = {0, 2, 3, -1};
    int64_t points = 0;
    {
        TempDir counting;
        platform::faults::count();
        ASSERT_EQ(isam_create("FRESH", 148, key), 0);
        points = platform::faults::points();
        platform::faults::disarm();
    }
    ASSERT_GT(points, 3);
    for (int64_t n = 1; n <= points; ++n) {
        SCOPED_TRACE("point " + std::to_string(n));
        TempDir dir;
        Plan plan;
        plan.nth = n;
        plan.error = ENOSPC;
        int created;
        {
            platform::faults::Scope scope(plan);
            created = isam_create("FRESH", 148, key);
        }
        if (created == 0)
            continue;
        EXPECT_FALSE(std::filesystem::exists("FRESH.nx"));
        EXPECT_FALSE(std::filesystem::exists("FRESH.dt"));
        ASSERT_EQ(isam_create("FRESH", 148, key), 0) << eng_error_text();
        IsamTable* t = isam_open("FRESH", 0x4001);
        ASSERT_NE(t, nullptr) << eng_error_text();
        EXPECT_EQ(isam_close(t), 0);
    }
}

} // namespace
