/*
 * Parses the command line again and handles the options that end the program. An invalid --wait is
 * tested first, so it fails even alongside --help. Returns false with exitCode 0 when none
 * applies.
 */
#include "app/longoptions.h"

#include "app/commandline.h"
#include "app/preview.h"
#include "batch/repair.h"

#include <iostream>

#include <unistd.h>

bool runLongOption(int argc, const char* const* argv, int& exitCode)
{
    const CommandLine line = parseCommandLine(argc, argv);
    exitCode = 0;
    if (line.waitInvalid) {
        std::cerr << "crierbox: --wait needs a number of seconds\n";
        exitCode = 1;
    } else if (line.helpRequested)
        std::cout << usageText();
    else if (line.versionRequested)
        std::cout << "CrierBox " << CRIERBOX_VERSION << '\n';
    else if (line.repairRequested)
        exitCode = runRepair(std::cout, std::cerr, line.waitSeconds < 0 ? 0 : line.waitSeconds);
    else if (line.previewRequested)
        exitCode = runPreview(line.previewTarget, !line.plainRequested && isatty(STDOUT_FILENO), std::cout, std::cerr);
    else
        return false;
    return true;
}
