// The command line: the two batch switches by their second character, the
// long options, and the batch dispatch without a screen (purge first, exit
// code 0, boxes on standard error).
#include "app/commandline.h"
#include "app/longoptions.h"
#include "app/newsapp.h"

#include "common/tempdir.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Puts "crierbox" in front as argv[0]; the literals outlive the call, so the vector's pointers
// stay valid while parseCommandLine reads them.
CommandLine parse(const std::vector<const char*>& arguments)
{
    std::vector<const char*> argv{"crierbox"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Space-joined arguments for SCOPED_TRACE, so a failing case names its command line; no arguments
// give an empty text.
std::string joined(const std::vector<const char*>& arguments)
{
    std::string out;
    for (const char* argument : arguments)
        out += std::string(out.empty() ? "" : " ") + argument;
    return out;
}

TEST(CommandLineTest, SwitchesAreNamedByTheirSecondCharacter)
{
    struct Case {
        std::vector<const char*> arguments;
        bool purge;
        bool exportNews;
    };
    // The letter after '-' or '/' decides, in either case ("/P"), and the rest of the argument is
    // ignored ("-export", "/purge"); no prefix ("e"), an unknown letter ("-x"), a lone "-" and
    // "--p" set nothing, and an unknown switch does not stop the ones after it.
    const Case cases[] = {
        {{"-p", "-e"}, true, true},   {{"-e", "-p"}, true, true}, {{"/P", "/E"}, true, true},
        {{"-export"}, false, true},   {{"/purge"}, true, false},  {{"e"}, false, false},
        {{"-"}, false, false},        {{"-x"}, false, false},     {{"-x", "-p"}, true, false},
        {{}, false, false},           {{"p", "--p", "-"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.purgeRequested, c.purge);
        EXPECT_EQ(line.exportRequested, c.exportNews);
        EXPECT_EQ(line.batchMode, c.purge || c.exportNews);
        // Switches alone never set the long-option flags.
        EXPECT_FALSE(line.helpRequested || line.versionRequested || line.repairRequested);
    }
}

TEST(CommandLineTest, LongOptionsAreWholeArguments)
{
    EXPECT_TRUE(parse({"--help"}).helpRequested);
    EXPECT_TRUE(parse({"--version"}).versionRequested);
    EXPECT_TRUE(parse({"--repair"}).repairRequested);
    // --strict is set alongside -e but does not by itself make a batch run; like every long option
    // it must match the whole argument, so "--strictly" and "--helpme" match nothing.
    EXPECT_TRUE(parse({"-e", "--strict"}).strictRequested);
    EXPECT_FALSE(parse({"--strict"}).batchMode);
    EXPECT_FALSE(parse({"-e", "--strictly"}).strictRequested);
    EXPECT_FALSE(parse({"--help"}).batchMode);
    EXPECT_FALSE(parse({"--helpme"}).helpRequested);
    // A switch and a long option in one command line both take effect.
    const CommandLine both = parse({"-p", "--version"});
    EXPECT_TRUE(both.versionRequested && both.purgeRequested);
}

TEST(CommandLineTest, PreviewTakesItsArgumentWhole)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* target;
        bool plain;
        bool exportNews;
    };
    // The word after --preview is its target even when it looks like a switch ("-e") or starts
    // with '/' and 'e'; arguments after the target are parsed as usual, and a --preview with
    // nothing after it has an empty target.
    const Case cases[] = {
        {{"--preview", "5"}, "5", false, false},
        {{"--preview=5", "--plain"}, "5", true, false},
        {{"--plain", "--preview", "/etc/news"}, "/etc/news", true, false}, // not the switch e
        {{"--preview", "-e"}, "-e", false, false},
        {{"--preview", "NEWS1", "-e"}, "NEWS1", false, true},
        {{"--preview"}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        const CommandLine line = parse(c.arguments);
        EXPECT_TRUE(line.previewRequested);
        EXPECT_EQ(line.previewTarget, c.target);
        EXPECT_EQ(line.plainRequested, c.plain);
        EXPECT_EQ(line.exportRequested, c.exportNews);
    }
    EXPECT_FALSE(parse({"-p"}).previewRequested);
}

TEST(CommandLineTest, LongOptionsRunAloneWithoutAScreen)
{
    struct Case {
        std::vector<const char*> arguments;
        bool ran;
        const char* output;
    };
    const std::string version = std::string("CrierBox ") + CRIERBOX_VERSION + "\n";
    // --version runs after a switch too; with --help also present the help text is printed;
    // command lines with no long option are left alone and print nothing.
    const Case cases[] = {
        {{"--version"}, true, version.c_str()},
        {{"-e", "--version"}, true, version.c_str()},
        {{"--version", "--help"}, true, nullptr}, // the help text, below
        {{"-p"}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        std::vector<const char*> argv{"crierbox"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        int exitCode = -1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(runLongOption(static_cast<int>(argv.size()), argv.data(), exitCode), c.ran);
        const std::string output = testing::internal::GetCapturedStdout();
        if (c.output) {
            EXPECT_EQ(output, c.output);
        } else {
            // rfind from position 0 can only match at the start, so this checks that the usage
            // line opens the output.
            EXPECT_EQ(output.rfind("Usage: crierbox [-C DIR] [--wait SECONDS] [-p] [-e] [--strict]\n", 0), 0u) << output;
            for (const char* option : {"\n  -p ", "\n  -e ", "\n  --strict   with -p or -e: exit with 1 when anything failed",
                                       "\n  --repair ", "\n  --help ", "\n  --version ", "CBEVENT.PRC"})
                EXPECT_NE(output.find(option), std::string::npos) << option;
        }
        // exitCode starts at -1, so 0 here shows it is written even in the cases where nothing
        // ran.
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(TProgram::application, nullptr);
    }
}

TEST(CommandLineTest, TheJobsRunPurgeFirstAndEndWithCodeZero)
{
    // Skipped when standard input and output are both a terminal, which the run would take over.
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        GTEST_SKIP() << "run from a terminal: the run would take it";
    TempDir dir;
    const platform::FixedClock clock{platform::DateTime{1992, 5, 26, 8, 0, 0, 0}};
    const platform::ClockOverride useClock{clock};
    const char* argv[] = {"crierbox", "-e", "-p"};
    // The constructor runs in a child process whose standard error must be exactly this one line;
    // -e is given before -p, yet the report below lists the purge first.
    EXPECT_EXIT(TNewsApp(3, argv), testing::ExitedWithCode(0), "^Error: Cannot open conference database\n$");
    EXPECT_EQ(readFileBytes("CBEVENT.PRC"),
              "CrierBox automatic purge for 05/26/1992\r\n"
              "News database empty--no news to purge\r\n"
              "CrierBox automatic export for 05/26/1992\r\n"
              "Cannot open conference database\r\n");
}

} // namespace
