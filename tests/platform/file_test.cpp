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
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir.file("news"), std::filesystem::perms::owner_read);
        EXPECT_FALSE(platform::isEnterableDirectory(dir.file("news"))) << "no search permission";
        std::filesystem::permissions(dir.file("news"), std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(WriteFailure, WritesFailWhileTheSeamLives)
{
    TempDir dir;
    platform::File f = platform::File::create(dir.file("x"));
    {
        platform::WriteFailure full;
        EXPECT_EQ(f.writeAt(0, "abc", 3), -1);
        EXPECT_EQ(f.size(), 0);
    }
    EXPECT_EQ(f.writeAt(0, "abc", 3), 3);
}
