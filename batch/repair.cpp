#include "batch/repair.h"

#include <ostream>
#include <string>
#include <vector>

#include "batch/report.h"
#include "data/tableshape.h"
#include "platform/file.h"

namespace {

// Locks every existing file of the tables; false, with the reason on
// `errors`, when one cannot be locked.
bool lockTables(const std::vector<TableShape>& tables, std::vector<platform::File>& locks, std::ostream& errors)
{
    for (const TableShape& table : tables) {
        for (const char* extension : {".dt", ".nx"}) {
            const std::string path = table.name + extension;
            if (!platform::fileExists(path))
                continue;
            platform::File file = platform::File::open(path, platform::File::Access::ReadOnly);
            if (!file.isOpen()) {
                errors << "CrierBox repair: " << path << " cannot be opened; nothing was changed\n";
                return false;
            }
            if (!file.tryLockExclusive()) {
                errors << "CrierBox repair: " << path << " is in use by another process; nothing was changed\n";
                return false;
            }
            locks.push_back(std::move(file));
        }
    }
    return true;
}

} // namespace

int runRepair(std::ostream& console, std::ostream& errors)
{
    const std::vector<TableShape> tables = {conferenceTableShape(), newsTableShape()};
    std::vector<platform::File> locks;
    if (!lockTables(tables, locks, errors))
        return 1;
    std::vector<std::string> block = {reportHeader("CrierBox repair for ")};
    bool usable = true;
    for (const TableShape& table : tables) {
        const TableRepair repair = repairTable(table);
        usable = usable && repair.usable();
        for (const std::string& line : repair.lines)
            block.push_back(table.name + ": " + line);
    }
    ReportStream report;
    OpenReport open(report);
    if (!report.isOpen())
        errors << "CrierBox repair: " << reportFileName << " cannot be appended to\n";
    for (const std::string& line : block) {
        console << line << '\n';
        report.line(line);
    }
    return usable ? 0 : 1;
}
