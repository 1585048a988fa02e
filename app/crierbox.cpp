/*
 * CrierBox parses the command line once in its constructor. run then dispatches in a fixed order:
 * help, version, repair, the batch jobs, and otherwise it only prints the version. runBatch sends
 * message boxes to standard error while it runs and picks a console or silent status by
 * runsWithoutTerminal. It then runs the purge before the export, both writing to the one report
 * stream.
 */
#include "app/crierbox.h"

#include "batch/export.h"
#include "batch/purge.h"
#include "batch/repair.h"
#include "tv/msgbox.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {

// A batch run started by hand in a terminal: each job's status line on
// standard output.
class ConsoleStatus final : public StatusSink {
public:
    // A negative line, which closes the window in the windowed sink, prints nothing here.
    void showInformation(int16_t line, const std::string& text) override
    {
        if (line >= 0)
            std::cout << text << '\n' << std::flush;
    }
};

} // namespace

bool runsWithoutTerminal()
{
    const char* term = std::getenv("TERM");
    // Any one condition is enough: a pipe, an unset or empty TERM, or TERM set to "dumb".
    return !isatty(STDOUT_FILENO) || term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

CrierBox::CrierBox(int argc, const char* const* argv) : commandLine_(parseCommandLine(argc, argv)) {}

int CrierBox::run()
{
    if (commandLine_.helpRequested) {
        std::cout << usageText();
        return 0;
    }
    if (commandLine_.versionRequested) {
        std::cout << "CrierBox " << CRIERBOX_VERSION << '\n';
        return 0;
    }
    if (commandLine_.repairRequested)
        return runRepair(std::cout, std::cerr);
    if (commandLine_.batchMode) {
        runBatch();
        return 0;
    }
    std::cout << "CrierBox " << CRIERBOX_VERSION << '\n';
    return 0;
}

void CrierBox::runBatch()
{
    // Nothing in a batch run waits for input: the tables' boxes go to
    // standard error.
    tv::StderrMessageBoxes boxes;
    // The override lasts until runBatch returns, so both jobs' boxes go to standard error.
    tv::MessageBoxPresenterOverride useBoxes(&boxes);
    SilentStatus silent;
    ConsoleStatus console;
    StatusSink& status = runsWithoutTerminal() ? static_cast<StatusSink&>(silent) : console;
    if (commandLine_.purgeRequested)
        runPurge(reportStream_, status);
    if (commandLine_.exportRequested)
        runExport(reportStream_, status);
}
