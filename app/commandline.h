#pragma once
// The command line. The two batch switches follow the DOS program's rule:
// an argument whose first character is '-' or '/' is a switch named by its
// second character alone, letter case ignored, so -e, /E and -export are
// the same; 'p' asks for the purge, 'e' for the export, and every other
// argument is ignored. Whatever their order, the purge runs first.
//
// The long options (--help, --version, --repair, --strict) are whole arguments;
// their second character '-' names no switch.
//
// --preview takes the argument after it whole (or the one after "="), a
// conference number or a bulletin file, which is never read as a switch;
// --plain asks for the preview without colours.
//
// The data folder is named as make, git and tar take it: -C DIR, -CDIR,
// --directory=DIR or --directory DIR. The folder argument is taken whole,
// so a folder such as /etc is never read as the switch e. Several are
// entered in turn, each from the one before.
//
// --wait SECONDS (or --wait=SECONDS): how long a batch run, --repair or a
// command waits for tables another CrierBox run has open
// (batch/tablelocks.h); a batch run waits 120 seconds unless told,
// --repair and the commands not at all.
#include <string>
#include <vector>

struct CommandLine {
    bool batchMode = false;
    bool purgeRequested = false;
    bool exportRequested = false;
    bool helpRequested = false;
    bool versionRequested = false;
    bool repairRequested = false;
    bool strictRequested = false;
    bool previewRequested = false;
    bool plainRequested = false;
    // Empty when --preview ended the line.
    std::string previewTarget;
    std::vector<std::string> directories;
    // The -C or --directory that ended the line without its folder.
    std::string folderMissingAfter;
    // The seconds --wait gave; -1 when it was not given.
    int waitSeconds = -1;
    // The --wait whose value was missing or not a number of seconds.
    bool waitInvalid = false;
    // The index of the word naming a command (app/scriptcommands.h), 0 for
    // none; the arguments after it are the command's and are not read here.
    int commandAt = 0;
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// The text --help prints.
const char* usageText();
