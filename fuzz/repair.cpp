// Fuzz target: the repair on a data folder from fuzzed bytes
// (fuzz/folder.h). Whatever the repair calls usable must open, walk both
// ways through exactly its record count without a failure, and be found
// clean by a second repair.
#include <cstdint>
#include <string>

#include "data/tableshape.h"
#include "engine/error.h"
#include "engine/isamv3.h"
#include "engine/repair.h"
#include "fuzz/folder.h"

namespace {

std::string linesOf(const TableRepair& repair)
{
    std::string out;
    for (const std::string& line : repair.lines)
        out += "\n  " + line;
    return out;
}

// Every record once, one way; the number of records read.
int32_t walk(IsamTable* table, char* record, bool forward, const std::string& name)
{
    const int end = forward ? kIsamAtLast : kIsamAtFirst;
    int r = forward ? isam_first(table, record) : isam_last(table, record);
    int32_t read = 0;
    while (r > 0) {
        ++read;
        if (read > isam_count(table))
            finding(name + ": a walk reads more records than the table counts");
        r = forward ? isam_next(table, record) : isam_prev(table, record);
        if (r > 0 && isam_status(table) == end)
            break;
    }
    if (r < 0)
        finding(name + ": a walk through the repaired table fails: " + eng_error_text());
    return read;
}

void checkUsable(const TableShape& shape, const TableRepair& first)
{
    IsamTable* table = isam_open(shape.name.c_str(), 0x4001);
    if (!table)
        finding(shape.name + ": usable after the repair, yet it does not open: " + eng_error_text() +
                linesOf(first));
    char* record = isam_alloc_record(table, 0);
    for (bool forward : {true, false})
        if (walk(table, record, forward, shape.name) != isam_count(table))
            finding(shape.name + ": a walk misses records of the repaired table" + linesOf(first));
    isam_free_record(record);
    if (isam_close(table) != 0)
        finding(shape.name + ": the repaired table does not close: " + eng_error_text());
    const TableRepair second = repairTable(shape);
    if (second.outcome != RepairOutcome::Clean)
        finding(shape.name + ": a second repair is not clean:" + linesOf(second) + "\nafter:" + linesOf(first));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterEmptyScratch();
    writeFolder(parseFolder(data, size).files);
    for (const TableShape& shape : {conferenceTableShape(), newsTableShape()}) {
        const TableRepair first = repairTable(shape);
        if (first.usable() && first.outcome != RepairOutcome::Missing)
            checkUsable(shape, first);
    }
    return 0;
}
