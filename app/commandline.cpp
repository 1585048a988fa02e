/*
 * Turns argv into a CommandLine in one pass, left to right, in parseCommandLine. Each argument is
 * tested against the whole-word long options first, then the directory and wait forms, then a
 * script command word. Only what is left goes to readSwitch. The helpers for options that take a
 * value return the index of the last argument they used, and the loop stores it back into its
 * counter, so a value is never read again as an option of its own. A command word stops the pass.
 */
#include "app/commandline.h"

#include "app/scriptcommands.h"

#include <cctype>
#include <string_view>

namespace {

// Only the first two characters decide: "-e", "/E" and "-export" all ask for the export. An
// argument shorter than two characters, or one starting with another character, changes nothing.
// Both letters also set batchMode, so any purge or export request makes the run a batch run.
void readSwitch(std::string_view argument, CommandLine& line)
{
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/'))
        return;
    // The cast to unsigned char keeps tolower defined for bytes above 127 where char is signed.
    switch (std::tolower(static_cast<unsigned char>(argument[1]))) {
    case 'p':
        line.purgeRequested = true;
        line.batchMode = true;
        break;
    case 'e':
        line.exportRequested = true;
        line.batchMode = true;
        break;
    default:
        break;
    }
}

constexpr std::string_view directoryWithFolder = "--directory=";

// Any argument starting with -C matches, so both "-C" and the joined "-C/srv/bbs" reach
// readDirectory. A bare "--directory" expects its folder in the next argument.
bool isDirectoryOption(std::string_view argument)
{
    return argument.starts_with("-C") || argument == "--directory" || argument.starts_with(directoryWithFolder);
}

// Returns the index of the last argument it used.
int readDirectory(int argc, const char* const* argv, int at, CommandLine& line)
{
    const std::string_view argument = argv[at];
    if (argument.starts_with(directoryWithFolder)) {
        line.directories.emplace_back(argument.substr(directoryWithFolder.size()));
        return at;
    }
    // Joined form: "-C/srv/bbs" gives "/srv/bbs". A bare "-C" has size 2, so it falls through and
    // takes the next argument.
    if (argument.starts_with("-C") && argument.size() > 2) {
        line.directories.emplace_back(argument.substr(2));
        return at;
    }
    // With nothing left, the option is kept in folderMissingAfter and directories stays unchanged;
    // enterDataFolder reports it before any folder is entered.
    if (at + 1 >= argc) {
        line.folderMissingAfter = argument;
        return at;
    }
    // The next argument is taken whole even when it starts with '-' or '/'. Returning at + 1 makes
    // the caller skip it.
    line.directories.emplace_back(argv[at + 1]);
    return at + 1;
}

constexpr std::string_view waitWithSeconds = "--wait=";
// One day in seconds, the largest value --wait accepts.
constexpr int mostWaitSeconds = 86400;

bool isWaitOption(std::string_view argument) { return argument == "--wait" || argument.starts_with(waitWithSeconds); }

// Accepts only a non-empty run of decimal digits worth at most 86400. A non-digit, or a total
// already over the bound, returns early with waitInvalid set and waitSeconds left as it was.
void setWait(std::string_view value, CommandLine& line)
{
    int seconds = 0;
    for (const char c : value) {
        // The bound is tested before each digit is appended, so the total stays below ten times
        // 86400 and cannot overflow int. For "999999" it reaches 99999 after five digits and stops
        // at the sixth.
        if (!std::isdigit(static_cast<unsigned char>(c)) || seconds > mostWaitSeconds) {
            line.waitInvalid = true;
            return;
        }
        seconds = seconds * 10 + (c - '0');
    }
    // This catches an empty value ("--wait=") and a last digit that crosses the bound. For
    // "86401", 8640 passes the loop's check and the final digit makes 86401.
    line.waitInvalid = value.empty() || seconds > mostWaitSeconds;
    line.waitSeconds = line.waitInvalid ? -1 : seconds;
}

// Returns the index of the last argument it used.
int readWait(int argc, const char* const* argv, int at, CommandLine& line)
{
    const std::string_view argument = argv[at];
    if (argument.starts_with(waitWithSeconds)) {
        setWait(argument.substr(waitWithSeconds.size()), line);
        return at;
    }
    // A bare --wait at the end of the line counts as invalid rather than being ignored.
    if (at + 1 >= argc) {
        line.waitInvalid = true;
        return at;
    }
    // The next argument is used as the value whatever it is. So "--wait -p" marks the wait
    // invalid, and the -p is skipped rather than read as a switch.
    setWait(argv[at + 1], line);
    return at + 1;
}

constexpr std::string_view previewWithTarget = "--preview=";

// Returns the index of the last argument it used.
int readPreview(int argc, const char* const* argv, int at, CommandLine& line)
{
    const std::string_view argument = argv[at];
    // previewRequested is set even when no target follows; previewTarget then stays empty.
    line.previewRequested = true;
    if (argument.starts_with(previewWithTarget)) {
        line.previewTarget = argument.substr(previewWithTarget.size());
        return at;
    }
    if (at + 1 >= argc)
        return at;
    line.previewTarget = argv[at + 1];
    return at + 1;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    // Index 0 is the program name and is never read.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Exact matches come before readSwitch, so --help or --plain never reach it. An unknown
        // "--x" does reach it, and its second character '-' matches no case.
        if (argument == "--help")
            line.helpRequested = true;
        else if (argument == "--version")
            line.versionRequested = true;
        else if (argument == "--repair")
            line.repairRequested = true;
        else if (argument == "--strict")
            line.strictRequested = true;
        else if (argument == "--preview" || argument.starts_with(previewWithTarget))
            i = readPreview(argc, argv, i, line);
        else if (argument == "--plain")
            line.plainRequested = true;
        else if (isDirectoryOption(argument))
            i = readDirectory(argc, argv, i, line);
        else if (isWaitOption(argument))
            i = readWait(argc, argv, i, line);
        else if (isScriptCommand(argument)) {
            // Breaking here leaves every later argument, even one like -p, to the command that
            // starts at commandAt.
            line.commandAt = i;
            break;
        } else
            readSwitch(argument, line);
    }
    return line;
}

// Returns a string literal with static storage, so the pointer stays valid for the whole run.
const char* usageText()
{
    return "Usage: crierbox [-C DIR] [--wait SECONDS] [-p] [-e] [--strict]\n"
           "       crierbox [-C DIR] --preview NUMBER|FILE [--plain]\n"
           "       crierbox [-C DIR] [--wait SECONDS] --repair | --help | --version\n"
           "       crierbox [-C DIR] [--wait SECONDS] COMMAND [ARGUMENTS]\n"
           "\n"
           "Without a switch CrierBox starts its full-screen news manager.\n"
           "  -p         purge the news items whose retain period has run out\n"
           "  -e         export: write the bulletins of every conference again\n"
           "             (with both, the purge runs first; /p and /e work too)\n"
           "  --strict   with -p or -e: exit with 1 when anything failed (the\n"
           "             report or standard error says what); otherwise 0\n"
           "  -C DIR, --directory=DIR\n"
           "             work in the data folder DIR instead of the working directory\n"
           "  --wait SECONDS, --wait=SECONDS\n"
           "             while another CrierBox run has the tables open, wait at most\n"
           "             this long for them (-p and -e: 120 unless given, --repair and\n"
           "             the commands: 0);\n"
           "             then -p and -e report that nothing was done\n"
           "  --preview NUMBER|FILE\n"
           "             show the bulletin of conference NUMBER, or any bulletin FILE,\n"
           "             as the callers see it: in colour on a terminal, plain in a pipe\n"
           "  --plain    with --preview: the text without colours, also on a terminal\n"
           "  --repair   repair tables left not closed cleanly after a crash\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "\n"
           "Commands, for scripts (no terminal needed; exit status 0, or 1 with one line\n"
           "on standard error and no table changed):\n"
           "  conferences [--json]\n"
           "             list the conferences: number, name, layout, next sequence\n"
           "             number and news path, tab-separated (--json: a JSON array)\n"
           "  news [CONF] [--json]\n"
           "             list the news items, of conference CONF or all: conference,\n"
           "             sequence, created, retain days, expires (date or never), title\n"
           "             (--json: a JSON array, the text included)\n"
           "  post CONF --title TITLE [--retain DAYS] [--export]\n"
           "             add a news item to conference CONF, its text read from standard\n"
           "             input (UTF-8), and print its key: CONF and its sequence number\n"
           "  delete CONF SEQ [--export]\n"
           "             delete item SEQ of conference CONF\n"
           "  --export   afterwards write the conference's bulletins again; one that\n"
           "             cannot be written is said on standard error, exit status 1\n"
           "\n"
           "Files, all in the data folder (the working directory unless -C names one):\n"
           "  CRIERBOX.dt, CRIERBOX.nx   the conferences\n"
           "  CBTEXT.dt, CBTEXT.nx       the news items\n"
           "  CRIERBOX.OPT               the BBS options\n"
           "  CB.CFG, CBNC.CFG           the screen and news colours\n"
           "  CBEVENT.PRC                the report that -p, -e and --repair append to\n";
}
