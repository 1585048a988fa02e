/*
 * Repairs the conference table and then the news table while holding locks on both for the whole
 * run. It collects each table's findings into one block, appends that block to the batch report
 * and returns it, with any side errors and an exit code, to runRepair, which prints them. The
 * locks come before any table is opened, so a busy file stops the run with nothing changed.
 */
#include "batch/repair.h"

#include <ostream>
#include <string>
#include <vector>

#include "batch/report.h"
#include "batch/status.h"
#include "batch/tablelocks.h"
#include "data/tableshape.h"

RepairRun repairTables(int waitSeconds)
{
    RepairRun run;
    const std::vector<TableShape> tables = {conferenceTableShape(), newsTableShape()};
    TableLocks locks;
    SilentStatus nowhere;
    // The wait shows nothing on any screen, and a failed wait returns before the header line, so
    // the report gets no block.
    if (!locks.waitFor({tables[0].name, tables[1].name}, waitSeconds, nowhere)) {
        run.inUse = true;
        run.errors.push_back(locks.busyFile() + " is in use by another process; nothing was changed");
        return run;
    }
    run.block.push_back(reportHeader("CrierBox repair for "));
    bool usable = true;
    for (const TableShape& table : tables) {
        const TableRepair repair = repairTable(table);
        // repairTable has already run on the line above, so the short-circuit skips only the flag
        // update and never a table's repair.
        usable = usable && repair.usable();
        for (const std::string& line : repair.lines)
            run.block.push_back(table.name + ": " + line);
    }
    ReportStream report;
    OpenReport open(report);
    if (!report.isOpen())
        run.errors.push_back(std::string(reportFileName) + " cannot be appended to");
    for (const std::string& line : run.block)
        report.line(line);
    run.exitCode = usable ? 0 : 1;
    return run;
}

int runRepair(std::ostream& console, std::ostream& errors, int waitSeconds)
{
    const RepairRun run = repairTables(waitSeconds);
    for (const std::string& line : run.errors)
        errors << "CrierBox repair: " << line << '\n';
    for (const std::string& line : run.block)
        console << line << '\n';
    return run.exitCode;
}
