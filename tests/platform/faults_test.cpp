/*
 * Tests File and the rename and remove helpers under injected faults. A Scope arms a Plan for its
 * lifetime. The plan can cut each write to a chunk of bytes, fail the nth fault point (of one Op
 * kind if set) with an errno, or cap the bytes written before ENOSPC. The tests check that writeAt
 * and append still store and report every byte through short and EINTR-interrupted writes, and
 * that a planned failure fires once. They also check that counting mode tallies points without
 * failing any. faults::injected and faults::points report what the armed plan saw, and disarm
 * clears the count.
 */
#include "platform/faults.h"
#include "platform/file.h"

#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using platform::File;
using platform::faults::Op;
using platform::faults::Plan;
using platform::faults::Scope;

// 36 bytes, so a 5-byte chunk takes eight calls: seven of 5 and one of 1.
const std::string sample = "0123456789abcdefghijklmnopqrstuvwxyz";

TEST(File, ShortAndInterruptedWritesAreRetriedUntilAllIsWritten)
{
    TempDir dir;
    struct Case {
        const char* what;
        Plan plan;
    };
    Plan shortWrites;
    shortWrites.chunk = 5;
    Plan interrupted;
    interrupted.nth = 2;
    interrupted.error = EINTR;
    // Copying shortWrites keeps chunk 5 and adds an EINTR on the third point, so both faults hit
    // the same write.
    Plan both = shortWrites;
    both.nth = 3;
    both.error = EINTR;
    for (const Case& c : {Case{"5 bytes a call", shortWrites}, Case{"interrupted", interrupted},
                          Case{"both", both}}) {
        SCOPED_TRACE(c.what);
        // Each pass recreates F, and the content check after close shows it starts empty rather
        // than keeping the previous pass's 75 bytes.
        File file = File::create("F");
        {
            Scope scope(c.plan);
            // Writing at offset 3 into an empty file leaves a 3-byte hole that reads back as NUL
            // bytes.
            EXPECT_EQ(file.writeAt(3, sample.data(), sample.size()), static_cast<int64_t>(sample.size()));
        }
        ASSERT_EQ(file.close(), 0);
        EXPECT_EQ(readFileBytes("F"), std::string(3, '\0') + sample);

        // The append lands after the 39 bytes already there, so the file grows to 3 + 36 + 36 = 75
        // bytes.
        File log = File::openForAppend("F");
        {
            Scope scope(c.plan);
            EXPECT_EQ(log.append(sample.data(), sample.size()), static_cast<int64_t>(sample.size()));
        }
        log.close();
        EXPECT_EQ(readFileBytes("F"), std::string(3, '\0') + sample + sample);
    }
}

TEST(File, AFullDiskWritesWhatFitsAndSaysWhy)
{
    TempDir dir;
    File file = File::create("F");
    Plan full;
    // The budget lets 10 of the 36 bytes through: writeAt returns the partial count 10, and once
    // the budget is spent a further write gets -1.
    full.byteBudget = 10;
    Scope scope(full);
    // Clearing errno lets the check below prove that the partial write set ENOSPC itself.
    errno = 0;
    EXPECT_EQ(file.writeAt(0, sample.data(), sample.size()), 10);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(file.writeAt(10, sample.data(), 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(readFileBytes("F"), sample.substr(0, 10));
}

TEST(File, TheNthPointOfAKindFailsOnceWithItsErrno)
{
    TempDir dir;
    writeFileBytes("A", "a");
    struct Case {
        Op kind;
        int error;
    };
    for (const Case& c : {Case{Op::OpenForWriting, EACCES}, Case{Op::PositionedWrite, EIO}, Case{Op::Sync, EIO},
                          Case{Op::Rename, EXDEV}, Case{Op::Unlink, EPERM}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Plan plan;
        // With nth 2 and a kind set, only the second point of that kind fails; other kinds, such
        // as the create of B before a write, do not advance the count.
        plan.nth = 2;
        plan.kind = c.kind;
        plan.error = c.error;
        Scope scope(plan);
        // The first point of the kind passes, the second fails, the third passes.
        int failures = 0;
        for (int i = 0; i < 3; ++i) {
            errno = 0;
            bool ok = true;
            switch (c.kind) {
            case Op::OpenForWriting:
                ok = File::open("A").isOpen();
                break;
            case Op::PositionedWrite:
            case Op::Write: {
                File f = File::open("A", File::Access::ReadOnly); // no point
                File w = File::create("B");
                ok = w.writeAt(0, "x", 1) == 1;
                break;
            }
            case Op::Sync:
                ok = File::open("A", File::Access::ReadOnly).sync() == 0;
                break;
            case Op::Rename:
                // B is rewritten every round because a successful rename or unlink has removed it.
                writeFileBytes("B", "b");
                ok = platform::renameFile("B", "C");
                break;
            case Op::Unlink:
                writeFileBytes("B", "b");
                ok = platform::removeFile("B");
                break;
            }
            if (!ok) {
                ++failures;
                EXPECT_EQ(i, 1);
                EXPECT_EQ(errno, c.error);
            }
        }
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(platform::faults::injected(), 1);
    }
}

TEST(File, NothingFailsUnarmedAndCountingFailsNothing)
{
    TempDir dir;
    // Counting mode arms a plan that only tallies: the create, writeAt, rename and remove make the
    // 4 points seen.
    platform::faults::count();
    File file = File::create("F");
    EXPECT_EQ(file.writeAt(0, "ab", 2), 2);
    EXPECT_TRUE(platform::renameFile("F", "G"));
    EXPECT_TRUE(platform::removeFile("G"));
    EXPECT_EQ(platform::faults::points(), 4);
    EXPECT_EQ(platform::faults::injected(), 0);
    platform::faults::disarm();
    EXPECT_EQ(platform::faults::points(), 0);
}

TEST(File, ATemporaryFileIsNewAndReadableByOthers)
{
    TempDir dir;
    std::string first;
    std::string second;
    File a = File::createTemporary("NEWS.", first);
    File b = File::createTemporary("NEWS.", second);
    ASSERT_TRUE(a.isOpen());
    ASSERT_TRUE(b.isOpen());
    EXPECT_NE(first, second);
    // rfind from position 0 can only match at the start, so 0 means the name begins with the
    // prefix.
    EXPECT_EQ(first.rfind("NEWS.", 0), 0u);
    const auto perms = std::filesystem::status(first).permissions();
    EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

} // namespace
