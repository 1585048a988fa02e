#include "batch/repair.h"

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "data/tableshape.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "support/text.h"

namespace {

constexpr const char* kReportFile = "CBEVENT.PRC";

// As the batch jobs date their blocks: month and day with leading zeros.
std::string headerLine()
{
    const platform::DateTime now = platform::clock().now();
    return "CrierBox repair for " + twoDigits(now.month) + "/" + twoDigits(now.day) + "/" + std::to_string(now.year);
}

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
    std::vector<std::string> block = {headerLine()};
    bool usable = true;
    for (const TableShape& table : tables) {
        const TableRepair repair = repairTable(table);
        usable = usable && repair.usable();
        for (const std::string& line : repair.lines)
            block.push_back(table.name + ": " + line);
    }
    std::ofstream report(kReportFile, std::ios::binary | std::ios::app);
    for (const std::string& line : block) {
        console << line << '\n';
        report << line << "\r\n";
    }
    report.close();
    if (!report)
        errors << "CrierBox repair: the report could not be appended to " << kReportFile << '\n';
    return usable ? 0 : 1;
}
