#pragma once
// The program as the entry point builds it: reads the command line and
// runs what it asks for: --help, else --version, else --repair, else the
// batch jobs, else the interactive program. With a batch switch the purge and then the export
// run and the exit code is 0 whatever happened: BBS event schedulers rely
// on it, and the jobs put every failure in their report.
#include "app/commandline.h"
#include "batch/report.h"

class CrierBox {
public:
    CrierBox(int argc, const char* const* argv);
    // The process's exit code.
    int run();

private:
    void runBatch();

    CommandLine commandLine_;
    ReportStream reportStream_;
};

// True when the jobs run with no screen at all: standard output is not a
// terminal, or TERM is unset or "dumb" (as under cron).
bool runsWithoutTerminal();
