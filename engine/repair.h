#pragma once
// Repair of a keyed table whose files were left "not closed cleanly" (a
// crash, a power loss or a kill while the table was open and changed) or
// were damaged otherwise. The records in the data file are what counts;
// everything else is rebuilt from them and from what the table is:
//
//   - the data file's header block and key layout (record length, key);
//   - the slot count, from the file's size; a partial last slot is cut off;
//   - the free list and the header counts, from a scan of every slot: a slot
//     with the deleted mark is free, any other slot is a record;
//   - the index file, from scratch, with the B-tree layer's own insertion,
//     every record's key in record-number order.
//
// Records keep their numbers and stamps. A record the table cannot hold
// (the shape's fault test), or whose unique key a record with a lower number
// already holds, is appended as its whole slot (stamp and record) to the
// data file's name with ".bad" appended, and its slot is freed. Before the
// first change both files are copied to their names with ".bak" appended.
//
// A table whose files are both closed cleanly and pass every check is left
// untouched, byte for byte. Otherwise the data file carries state 38 from
// the repair's first write to its last, which writes 42: a repair cut short
// leaves the crash mark, and the repair is simply run again.
//
// The repair takes no locks; its caller holds them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the repair knows of a table: its name (files name.dt and name.nx),
// its record length and its one key, a unique ascending key of one segment.
struct TableShape {
    std::string name;
    int16_t recordLength = 0;
    int16_t keyOffset = 0;
    int16_t keyLength = 0;
    int16_t keyType = 0; // btreev33 key type: 1 text, 3 16-bit, 4 32-bit, 5 bytes
    // Why the record bytes cannot be a record of the table; empty when they can.
    std::function<std::string(const char* record)> fault;
};

enum class RepairOutcome {
    Missing,  // neither file exists: nothing to repair
    Clean,    // closed cleanly and sound: left untouched
    Repaired, // rebuilt, and the table opens again
    Failed,   // the table is still not usable
};

struct TableRepair {
    RepairOutcome outcome = RepairOutcome::Failed;
    std::vector<std::string> lines; // what was found and what was done, in order
    int32_t records = 0;            // records kept
    int32_t freeSlots = 0;
    int32_t movedToBad = 0;
    bool indexRebuilt = false;

    bool usable() const { return outcome != RepairOutcome::Failed; }
};

TableRepair repairTable(const TableShape& shape);
