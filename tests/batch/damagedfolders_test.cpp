// The program itself, run as cron runs it, on folders whose tables a
// damaged disk, a wrong backup or a half-copied folder left behind: it
// ends, names the damaged table in the report and changes no byte of the
// tables; crierbox --repair then mends them, and the jobs run clean.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/checker.h"
#include "common/damagedtables.h"
#include "common/tempdir.h"
#include "platform/file.h"

namespace {

constexpr const char* newsDamaged = "News database damaged -- run crierbox --repair";

// The program under test: this build's, or the one CRIERBOX_PROGRAM names
// (the release build, say).
std::string program()
{
    const char* other = std::getenv("CRIERBOX_PROGRAM");
    return other && *other ? other : CRIERBOX_BINARY;
}

// Runs the program without a terminal; its exit code, or 124 when it had
// to be stopped (a hang).
int run(const std::string& arguments)
{
    const std::string command = "env -u TERM timeout 60 " + program() + " " + arguments + " </dev/null >out 2>err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class DamagedFolder : public testing::TestWithParam<::DamagedFolder> {
protected:
    TempDir dir;
};

TEST_P(DamagedFolder, JobsEndAndChangeNothingThenRepairMendsIt)
{
    const ::DamagedFolder& folder = GetParam();
    ASSERT_TRUE(folder.write());
    const auto before = tableFiles();
    if (!folder.damagedTable) {
        // A sound folder whose conference 1 has no news path.
        ASSERT_EQ(run("-e"), 0);
        const std::string report = readFileBytes("CBEVENT.PRC");
        EXPECT_TRUE(contains(report, "Conference 1 has no news path -- no bulletin written\r\n")) << report;
        EXPECT_FALSE(platform::fileExists("/CBX14A"));
        EXPECT_FALSE(platform::fileExists("/CBX14G"));
        EXPECT_TRUE(platform::fileExists("NEWS2A"));
        EXPECT_EQ(tableFiles(), before);
        return;
    }
    ASSERT_EQ(run("-p -e"), 0) << readFileBytes("err");
    const std::string report = readFileBytes("CBEVENT.PRC");
    EXPECT_TRUE(contains(report, std::string(newsDamaged) + "\r\n")) << report;
    EXPECT_EQ(tableFiles(), before) << report;

    ASSERT_EQ(run("--repair"), 0) << readFileBytes("out");
    EXPECT_TRUE(contains(readFileBytes("out"), std::string(folder.damagedTable) + ": repaired")) << readFileBytes("out");
    EXPECT_EQ(checkTable(folder.damagedTable).fault, "");
    platform::removeFile("CBEVENT.PRC");
    ASSERT_EQ(run("-p -e"), 0);
    EXPECT_FALSE(contains(readFileBytes("CBEVENT.PRC"), "damaged")) << readFileBytes("CBEVENT.PRC");
    EXPECT_EQ(checkTable(folder.damagedTable).fault, "");
}

INSTANTIATE_TEST_SUITE_P(Folders, DamagedFolder, testing::ValuesIn(damagedFolders()),
                         [](const testing::TestParamInfo<::DamagedFolder>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (*c != '-')
                                     name += *c;
                             return name;
                         });

} // namespace
