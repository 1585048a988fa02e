/*
 * Parses the command line only for its folders. A -C with no folder is reported before any folder
 * is changed. Otherwise each folder is entered in order, each relative to the one before, stopping
 * at the first that fails.
 */
#include "app/datafolder.h"

#include "app/commandline.h"
#include "platform/file.h"

#include <ostream>
#include <string>

bool enterDataFolder(int argc, const char* const* argv, std::ostream& errors)
{
    const CommandLine line = parseCommandLine(argc, argv);
    if (!line.folderMissingAfter.empty()) {
        errors << "crierbox: " << line.folderMissingAfter << " needs the name of a folder\n";
        return false;
    }
    for (const std::string& folder : line.directories) {
        std::string reason;
        if (!platform::changeDirectory(folder, reason)) {
            errors << "crierbox: cannot work in the folder \"" << folder << "\": " << reason << '\n';
            return false;
        }
    }
    return true;
}
