#pragma once
// crierbox --repair, and File > Fix Tables on the desktop: repairs the
// conference table "CRIERBOX" and then the news table "CBTEXT" in the
// working directory after a crash, a power loss or a kill left them "not
// closed cleanly" (engine/repair.h tells how). It never asks.
//
// First every existing file of both tables is locked, all or none, and
// held to the end (batch/tablelocks.h; the repair's own opens of the
// tables share the locks). While another process holds one, the repair
// tries again for at most the seconds given (0: not at all) and then stops
// before anything is changed. What was found and done is reported as a
// block under the line "CrierBox repair for " and the date, which is also
// appended to the batch report "CBEVENT.PRC".
#include <iosfwd>
#include <string>
#include <vector>

struct RepairRun {
    // Another process held a table's file: nothing was changed or reported.
    bool inUse = false;
    // The block: the header line, then "NAME: " and each line of a table.
    std::vector<std::string> block;
    // What went wrong beside the tables, one sentence a line.
    std::vector<std::string> errors;
    // The exit code of the command: 0 when both tables are usable
    // afterwards, 1 otherwise.
    int exitCode = 1;
};

RepairRun repairTables(int waitSeconds);

// The command: the block on `console`, the errors on `errors`; the exit code.
int runRepair(std::ostream& console, std::ostream& errors, int waitSeconds = 0);
