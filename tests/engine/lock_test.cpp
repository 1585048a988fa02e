// A table's files are locked for as long as a process has the table open:
// another process's open fails with eng_in_use and reads nothing, while the
// process itself may open the table again without refusing itself.
#include "engine/error.h"
#include "engine/flen3.h"
#include "engine/isamv3.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/process.h"
#include "common/tablefixture.h"
#include "common/tempdir.h"

namespace {

// Whether a new process could open the table now.
bool anotherProcessCanOpen(const char* name)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        IsamTable* t = isam_open(name, 0x4001);
        ::_exit(t && isam_close(t) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TableLockTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(createNewsTable(2, 3)); }

    TempDir dir;
};

TEST_F(TableLockTest, AnotherProcessHoldingTheTableRefusesTheOpen)
{
    const std::string data = readFileBytes("CBTEXT.dt"), index = readFileBytes("CBTEXT.nx");
    TableHolder holder("CBTEXT");
    ASSERT_TRUE(holder.holding());

    eng_errno = 0;
    EXPECT_EQ(isam_open("CBTEXT", 0x4001), nullptr);
    EXPECT_EQ(eng_errno, eng_in_use);
    EXPECT_EQ(eng_errline, 517);
    EXPECT_EQ(eng_errfunc, 103);
    // Each file alone, the index as well as the data file.
    for (const char* file : {"CBTEXT.dt", "CBTEXT.nx"}) {
        eng_errno = 0;
        EXPECT_EQ(rf_open(file, 0x4001), nullptr) << file;
        EXPECT_EQ(eng_errno, eng_in_use) << file;
    }
    EXPECT_EQ(readFileBytes("CBTEXT.dt"), data);
    EXPECT_EQ(readFileBytes("CBTEXT.nx"), index);

    holder.release();
    IsamTable* table = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(isam_count(table), 6);
    EXPECT_FALSE(anotherProcessCanOpen("CBTEXT"));
    EXPECT_EQ(isam_close(table), 0);
    EXPECT_TRUE(anotherProcessCanOpen("CBTEXT"));
}

TEST_F(TableLockTest, TheProcessItselfOpensATableItHoldsAndKeepsTheLockToTheLastClose)
{
    IsamTable* first = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(first, nullptr);
    FileMember* index = rf_open("CBTEXT.nx", 0x4002);
    ASSERT_NE(index, nullptr) << "a second open in the process is not refused";
    IsamTable* second = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(isam_close(first), 0);
    EXPECT_EQ(rf_close(index), 0);
    EXPECT_FALSE(anotherProcessCanOpen("CBTEXT")) << "the second table still has the files";
    EXPECT_EQ(isam_close(second), 0);
    EXPECT_TRUE(anotherProcessCanOpen("CBTEXT"));
}

} // namespace
