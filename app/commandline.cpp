#include "app/commandline.h"

#include <cctype>
#include <string_view>

namespace {

void readSwitch(std::string_view argument, CommandLine& line)
{
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/'))
        return;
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
    if (argument.starts_with("-C") && argument.size() > 2) {
        line.directories.emplace_back(argument.substr(2));
        return at;
    }
    if (at + 1 >= argc) {
        line.folderMissingAfter = argument;
        return at;
    }
    line.directories.emplace_back(argv[at + 1]);
    return at + 1;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help")
            line.helpRequested = true;
        else if (argument == "--version")
            line.versionRequested = true;
        else if (argument == "--repair")
            line.repairRequested = true;
        else if (isDirectoryOption(argument))
            i = readDirectory(argc, argv, i, line);
        else
            readSwitch(argument, line);
    }
    return line;
}

const char* usageText()
{
    return "Usage: crierbox [-C DIR] [-p] [-e]\n"
           "       crierbox [-C DIR] --repair | --help | --version\n"
           "\n"
           "Without a switch CrierBox starts its full-screen news manager.\n"
           "  -p         purge the news items whose retain period has run out\n"
           "  -e         export: write the bulletins of every conference again\n"
           "             (with both, the purge runs first; /p and /e work too)\n"
           "  -C DIR, --directory=DIR\n"
           "             work in the data folder DIR instead of the working directory\n"
           "  --repair   repair tables left not closed cleanly after a crash\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "\n"
           "Files, all in the data folder (the working directory unless -C names one):\n"
           "  CRIERBOX.dt, CRIERBOX.nx   the conferences\n"
           "  CBTEXT.dt, CBTEXT.nx       the news items\n"
           "  CRIERBOX.OPT               the BBS options\n"
           "  CB.CFG, CBNC.CFG           the screen and news colours\n"
           "  CBEVENT.PRC                the report that -p, -e and --repair append to\n";
}
