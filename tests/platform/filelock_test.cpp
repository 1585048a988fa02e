// File locks: exclusive against other processes, shared by every holder in
// this process, and held until the last holder lets go, whatever other
// descriptors of the file the process opens and closes meanwhile.
#include "platform/filelock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/tempdir.h"
#include "platform/file.h"

namespace {

using Result = platform::FileLock::Result;

// Whether a new process could take an exclusive flock of the file now.
bool anotherProcessCanLock(const char* path)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(path, O_RDONLY);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What FileLock::take answers in a child forked now, which inherits this
// process's locks but must not count as their holder.
Result takeInAForkedChild(const char* path)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        Result result = Result::failed;
        const platform::FileLock lock = platform::FileLock::take(path, result);
        ::_exit(static_cast<int>(result));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<Result>(WEXITSTATUS(status));
}

platform::FileLock take(const char* path, Result expected)
{
    Result result = Result::failed;
    platform::FileLock lock = platform::FileLock::take(path, result);
    EXPECT_EQ(result, expected) << path;
    EXPECT_EQ(lock.held(), expected == Result::held);
    return lock;
}

class FileLockTest : public testing::Test {
protected:
    void SetUp() override { writeFileBytes("t.dt", "table"); }

    TempDir dir;
};

TEST_F(FileLockTest, HoldersInOneProcessShareTheLockUntilTheLastLetsGo)
{
    platform::FileLock first = take("t.dt", Result::held);
    platform::FileLock second = take("t.dt", Result::held);
    EXPECT_EQ(platform::FileLock::holders("t.dt"), 2);
    EXPECT_FALSE(anotherProcessCanLock("t.dt"));
    EXPECT_EQ(takeInAForkedChild("t.dt"), Result::busy);

    first.release();
    EXPECT_EQ(platform::FileLock::holders("t.dt"), 1);
    EXPECT_FALSE(anotherProcessCanLock("t.dt")) << "the second holder still has it";

    // Unlike a POSIX record lock, closing some other descriptor of the file
    // keeps the lock.
    platform::File other = platform::File::open("t.dt");
    ASSERT_TRUE(other.isOpen());
    EXPECT_EQ(other.close(), 0);
    EXPECT_FALSE(anotherProcessCanLock("t.dt"));

    platform::FileLock moved = std::move(second);
    EXPECT_FALSE(second.held());
    EXPECT_FALSE(anotherProcessCanLock("t.dt"));
    moved.release();
    EXPECT_EQ(platform::FileLock::holders("t.dt"), 0);
    EXPECT_TRUE(anotherProcessCanLock("t.dt"));
    EXPECT_EQ(takeInAForkedChild("t.dt"), Result::held);
}

TEST_F(FileLockTest, ALockHeldElsewhereIsBusyAndAMissingFileFails)
{
    // A lock on a descriptor of its own stands for another process.
    platform::File elsewhere = platform::File::open("t.dt", platform::File::Access::ReadOnly);
    ASSERT_TRUE(elsewhere.tryLockExclusive());
    take("t.dt", Result::busy);
    EXPECT_EQ(platform::FileLock::holders("t.dt"), 0);
    elsewhere.close();
    platform::FileLock lock = take("t.dt", Result::held);

    take("missing.dt", Result::failed);
}

} // namespace
