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
        else if (argument == "--strict")
            line.strictRequested = true;
        else
            readSwitch(argument, line);
    }
    return line;
}

const char* usageText()
{
    return "Usage: crierbox [-p] [-e] [--strict]\n"
           "       crierbox --repair | --help | --version\n"
           "\n"
           "Without a switch CrierBox starts its full-screen news manager.\n"
           "  -p         purge the news items whose retain period has run out\n"
           "  -e         export: write the bulletins of every conference again\n"
           "             (with both, the purge runs first; /p and /e work too)\n"
           "  --strict   with -p or -e: exit with 1 when anything failed (the\n"
           "             report or standard error says what); otherwise 0\n"
           "  --repair   repair tables left not closed cleanly after a crash\n"
           "  --help     show this text\n"
           "  --version  show the version\n"
           "\n"
           "Files, all in the working directory:\n"
           "  CRIERBOX.dt, CRIERBOX.nx   the conferences\n"
           "  CBTEXT.dt, CBTEXT.nx       the news items\n"
           "  CRIERBOX.OPT               the BBS options\n"
           "  CB.CFG, CBNC.CFG           the screen and news colours\n"
           "  CBEVENT.PRC                the report that -p, -e and --repair append to\n";
}
