// -C DIR / --directory=DIR: which arguments name the data folder, and
// entering it before anything else, with one line of error when it cannot
// be entered.
#include "app/commandline.h"
#include "app/datafolder.h"

#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<const char*>;

// argv[0] first, as the program would get it; the literals outlive the vector that points to them.
std::vector<const char*> withProgram(const Arguments& arguments)
{
    std::vector<const char*> argv{"crierbox"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::string joined(const Arguments& arguments)
{
    std::string out;
    for (const char* argument : arguments)
        out += std::string(out.empty() ? "" : " ") + argument;
    return out;
}

TEST(DataFolderTest, TheFolderArgumentIsTakenWholeAndNeverReadAsASwitch)
{
    struct Case {
        Arguments arguments;
        std::vector<std::string> directories;
        const char* missingAfter;
        bool purge;
        bool exportNews;
    };
    // A folder argument is taken whole, even "-p", so only -e stays a switch there; "-C/export"
    // attaches it, "--directory=" names an empty folder, several accumulate in order, and an
    // option with nothing after it is recorded in folderMissingAfter instead.
    const Case cases[] = {
        {{"-C", "/etc/bbs", "-p"}, {"/etc/bbs"}, "", true, false},
        {{"-C/export", "-e"}, {"/export"}, "", false, true},
        {{"--directory=/export"}, {"/export"}, "", false, false},
        {{"--directory", "-p", "-e"}, {"-p"}, "", false, true},
        {{"-C", "a", "--directory=b", "-Cc"}, {"a", "b", "c"}, "", false, false},
        {{"--directory="}, {""}, "", false, false},
        {{"-p", "-C"}, {}, "-C", true, false},
        {{"-e", "--directory"}, {}, "--directory", false, true},
        // Not the data folder: lower-case -c is no switch, and the
        // argument after it is an ordinary ignored one.
        {{"-c", "/e"}, {}, "", false, true},
        {{"--directoryx", "-p"}, {}, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const auto argv = withProgram(c.arguments);
        const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line.directories, c.directories);
        EXPECT_EQ(line.folderMissingAfter, c.missingAfter);
        EXPECT_EQ(line.purgeRequested, c.purge);
        EXPECT_EQ(line.exportRequested, c.exportNews);
    }
}

TEST(DataFolderTest, EntersTheFolderOrSaysInOneLineWhyNot)
{
    TempDir dir;
    // top is the temporary folder TempDir made current; every case below is measured from it.
    const fs::path top = fs::current_path();
    fs::create_directories(top / "bbs" / "node1");
    writeFileBytes("plain", "not a folder");
    // strerror gives the host's own wording, so the expected messages match whatever the C library
    // says.
    const auto notFound = std::string(std::strerror(ENOENT));
    const auto notAFolder = std::string(std::strerror(ENOTDIR));
    const std::string absolute = (top / "bbs").string();
    struct Case {
        Arguments arguments;
        bool entered;
        fs::path where;
        std::string error;
    };
    // Relative folders are entered in turn (bbs, then node1 inside it); each failure leaves the
    // folder unchanged and writes one line naming the program, the quoted folder and the system's
    // reason.
    const Case cases[] = {
        {{}, true, top, ""},
        {{"-p", "-e"}, true, top, ""},
        {{"-C", "bbs", "-p"}, true, top / "bbs", ""},
        {{"--directory=bbs", "-C", "node1"}, true, top / "bbs" / "node1", ""},
        {{"-C", absolute.c_str()}, true, top / "bbs", ""},
        {{"-C", "nowhere", "-p"}, false, top, "crierbox: cannot work in the folder \"nowhere\": " + notFound + "\n"},
        {{"--directory=plain"}, false, top, "crierbox: cannot work in the folder \"plain\": " + notAFolder + "\n"},
        {{"-p", "-C"}, false, top, "crierbox: -C needs the name of a folder\n"},
        {{"--directory"}, false, top, "crierbox: --directory needs the name of a folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        // Back to top before each case, since a successful one leaves the process in the folder it
        // entered.
        fs::current_path(top);
        const auto argv = withProgram(c.arguments);
        std::ostringstream errors;
        // enterDataFolder writes its complaint to the stream it is given, which lets the test
        // compare the text exactly.
        EXPECT_EQ(enterDataFolder(static_cast<int>(argv.size()), argv.data(), errors), c.entered);
        EXPECT_EQ(errors.str(), c.error);
        EXPECT_EQ(fs::current_path(), c.where);
    }
}

TEST(DataFolderTest, AFolderThatCannotBeEnteredIsRefused)
{
    // Root is not held back by permission bits, so the folder would open.
    if (geteuid() == 0)
        GTEST_SKIP() << "root enters every folder";
    TempDir dir;
    fs::create_directory("locked");
    // Mode 0 takes away search permission, so entering the folder fails with EACCES.
    ASSERT_EQ(chmod("locked", 0), 0);
    const char* argv[] = {"crierbox", "-C", "locked"};
    std::ostringstream errors;
    EXPECT_FALSE(enterDataFolder(3, argv, errors));
    // Access is given back before the remaining checks, whatever they find.
    chmod("locked", 0700);
    EXPECT_EQ(errors.str(), "crierbox: cannot work in the folder \"locked\": " + std::string(std::strerror(EACCES)) + "\n");
    // The refusal leaves the working folder where TempDir put it.
    EXPECT_EQ(fs::current_path(), dir.path());
}

} // namespace
