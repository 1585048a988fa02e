// The directory check behind the news path and the write fault seam.
#include "platform/file.h"

#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

TEST(EnterableDirectory, OnlyAnExistingSearchableDirectoryPasses)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("news"));
    platform::File::create(dir.file("plain"));
    const auto before = std::filesystem::current_path();

    EXPECT_TRUE(platform::isEnterableDirectory(dir.file("news")));
    EXPECT_TRUE(platform::isEnterableDirectory("news")) << "relative to the working directory";
    EXPECT_FALSE(platform::isEnterableDirectory(dir.file("missing")));
    EXPECT_FALSE(platform::isEnterableDirectory(dir.file("plain"))) << "a file is no directory";
    EXPECT_FALSE(platform::isEnterableDirectory(""));
    EXPECT_FALSE(platform::isEnterableDirectory("NEWS")) << "names keep their case";
    // Root bypasses permission checks, so the search-permission case runs only for other users.
    if (::geteuid() != 0) {
        // owner_read alone drops the execute bit that makes a directory searchable; owner_all
        // afterwards restores it before the directory is removed.
        std::filesystem::permissions(dir.file("news"), std::filesystem::perms::owner_read);
        EXPECT_FALSE(platform::isEnterableDirectory(dir.file("news"))) << "no search permission";
        std::filesystem::permissions(dir.file("news"), std::filesystem::perms::owner_all);
    }
    // The check must not leave the process in another directory, so the working directory is
    // unchanged afterwards.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(WriteFailure, WritesFailWhileTheSeamLives)
{
    TempDir dir;
    platform::File f = platform::File::create(dir.file("x"));
    {
        // While WriteFailure lives, writeAt returns -1 and the file stays at size 0; once it is
        // destroyed the same write succeeds.
        platform::WriteFailure full;
        EXPECT_EQ(f.writeAt(0, "abc", 3), -1);
        EXPECT_EQ(f.size(), 0);
    }
    EXPECT_EQ(f.writeAt(0, "abc", 3), 3);
}

// Reads through a mapping answer as system reads would: what another
// handle appends is seen, and what the file no longer holds gives the
// short count, never a fault.
TEST(MappedReads, FollowTheFileAsItGrowsAndShrinks)
{
    TempDir dir;
    const std::string path = dir.file("slots");
    const std::string page(4096, 'p');
    platform::File writer = platform::File::create(path);
    ASSERT_EQ(writer.writeAt(0, page.data(), page.size()), 4096);
    platform::File reader = platform::File::open(path, platform::File::Access::ReadOnly);
    reader.mapReads();
    char got[8] = {};
    ASSERT_EQ(reader.readAt(4090, got, 6), 6);
    EXPECT_EQ(std::string(got, 6), "pppppp");

    // Grown past the mapping by another handle.
    const std::string far(8, 'f');
    // Offset 300000 lies far past the single page written before mapReads, so the reader must see
    // growth made through another handle.
    ASSERT_EQ(writer.writeAt(300000, far.data(), far.size()), 8);
    ASSERT_EQ(reader.readAt(300000, got, 8), 8);
    EXPECT_EQ(std::string(got, 8), far);
    // The file now ends at 300008, so 8 bytes asked at 300004 give 4.
    EXPECT_EQ(reader.readAt(300004, got, 8), 4) << "a read over the end is short";
    EXPECT_EQ(reader.readAt(5000, got, 8), 8) << "the hole reads as zeros";
    EXPECT_EQ(std::string(got, 8), std::string(8, '\0'));

    struct Case {
        int64_t keep;
        int64_t at;
        int64_t expected;
    };
    // Each case truncates to keep bytes and reads 8 at at: keep 4100 at 4096 leaves 4, keep 4096
    // at 4092 gives 4, and reads at or past the end give 0.
    for (const Case c : {Case{4100, 300000, 0}, Case{4100, 4096, 4}, Case{4096, 4092, 4}, Case{3000, 3000, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.keep);
        ASSERT_EQ(::truncate(path.c_str(), c.keep), 0);
        EXPECT_EQ(reader.readAt(c.at, got, 8), c.expected);
    }
}
