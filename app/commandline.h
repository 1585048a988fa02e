#pragma once
// The command line. The two batch switches follow the DOS program's rule:
// an argument whose first character is '-' or '/' is a switch named by its
// second character alone, letter case ignored, so -e, /E and -export are
// the same; 'p' asks for the purge, 'e' for the export, and every other
// argument is ignored. Whatever their order, the purge runs first.
//
// The long options (--help, --version, --repair) are whole arguments;
// their second character '-' names no switch.
//
// The data folder is named as make, git and tar take it: -C DIR, -CDIR,
// --directory=DIR or --directory DIR. The folder argument is taken whole,
// so a folder such as /etc is never read as the switch e. Several are
// entered in turn, each from the one before.
#include <string>
#include <vector>

struct CommandLine {
    bool batchMode = false;
    bool purgeRequested = false;
    bool exportRequested = false;
    bool helpRequested = false;
    bool versionRequested = false;
    bool repairRequested = false;
    std::vector<std::string> directories;
    // The -C or --directory that ended the line without its folder.
    std::string folderMissingAfter;
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// The text --help prints.
const char* usageText();
