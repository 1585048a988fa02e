#include "platform/spawn.h"

#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

const std::string probe = std::string(CRIERBOX_SOURCE_DIR) + "/tests/editors/probe.sh";

struct Outcome {
    uint16_t result;
    uint16_t number;
};

Outcome spawn(const std::string& program)
{
    uint16_t number = 0xFFFF;
    const uint16_t result = platform::spawnProgram(program, "NEWS.WRK", number, "CB.SWP", 3);
    return {result, number};
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A signal mask line of /proc/PID/status ("SigIgn:\t0000000000000006").
unsigned long mask(const std::string& line)
{
    return std::stoul(line.substr(line.find_first_of("0123456789abcdef")), nullptr, 16);
}

volatile sig_atomic_t interrupts = 0;
volatile sig_atomic_t quits = 0;
volatile sig_atomic_t stops = 0;

// Counting handlers for SIGINT, SIGQUIT and SIGTSTP while the object lives.
class CountedSignals {
public:
    CountedSignals()
    {
        interrupts = 0;
        quits = 0;
        stops = 0;
        std::signal(SIGINT, [](int) { interrupts = interrupts + 1; });
        std::signal(SIGQUIT, [](int) { quits = quits + 1; });
        std::signal(SIGTSTP, [](int) { stops = stops + 1; });
    }
    ~CountedSignals()
    {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGTSTP, SIG_DFL);
    }
};

TEST(Spawn, RunsTheProgramWithTheOneArgumentInTheWorkingDirectoryAndWaits)
{
    TempDir dir;
    CountedSignals counted;
    ::setenv("PROBE_EXIT", "7", 1);
    const Outcome o = spawn(probe);
    ::unsetenv("PROBE_EXIT");

    EXPECT_EQ(o.result, platform::spawnRan);
    EXPECT_EQ(o.number, 7) << "the filled number is the exit status";
    // probe.out is complete when the call returns: the call waited.
    const std::vector<std::string> got = lines(readFileBytes("probe.out"));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "1");
    EXPECT_EQ(got[1], "NEWS.WRK");
    EXPECT_EQ(std::filesystem::canonical(got[2]), std::filesystem::canonical(dir.path()));
    // Ctrl-C belongs to the program: it does not ignore SIGINT (bit 1) or
    // SIGQUIT (bit 2), while its parent ignored both.
    EXPECT_EQ(mask(got[3]) & 0x6, 0u) << got[3];
    // Meanwhile the parent catches no SIGTSTP (bit 19): Ctrl-Z stops both.
    EXPECT_EQ(mask(got[4]) & (1u << 19), 0u) << got[4];
    EXPECT_EQ(interrupts, 0);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(std::filesystem::exists("CB.SWP")) << "nothing is swapped";

    std::raise(SIGINT);
    std::raise(SIGQUIT);
    std::raise(SIGTSTP);
    EXPECT_EQ(interrupts, 1) << "the handlers are back after the call";
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(stops, 1);
}

TEST(Spawn, AProgramThatCannotStartGivesThreeWithTheSystemsErrorCode)
{
    TempDir dir;
    std::filesystem::create_directory("folder");
    writeFileBytes("plain.txt", "not a program\n");
    ::chmod("plain.txt", 0644);
    writeFileBytes("noformat", "echo no interpreter line\n");
    ::chmod("noformat", 0755);
    struct Case {
        std::string program;
        uint16_t error;
    } cases[] = {
        {dir.file("missing.exe"), ENOENT},
        {"sh", ENOENT}, // a bare name is not looked up in PATH
        {"", ENOENT},
        {probe + " ", ENOENT}, // the name is taken exactly as given
        {"folder", EACCES},
        {"plain.txt", EACCES},
        {"noformat", ENOEXEC}, // no command interpreter stands in
    };
    for (const Case& c : cases) {
        const Outcome o = spawn(c.program);
        EXPECT_EQ(o.result, platform::spawnExecFailed) << "'" << c.program << "'";
        EXPECT_EQ(o.number, c.error) << "'" << c.program << "'";
    }
}

TEST(Spawn, AFailedForkGivesOne)
{
    TempDir dir;
    platform::ForkFailure failing;
    const Outcome o = spawn(probe);
    EXPECT_EQ(o.result, platform::spawnNoProcess);
    EXPECT_EQ(o.number, EAGAIN);
    EXPECT_FALSE(std::filesystem::exists("probe.out"));
}

} // namespace
