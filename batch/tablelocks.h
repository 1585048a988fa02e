#pragma once
// The tables a batch run works on, held from before its first job to after
// its last (the engine locks a table's files while it is open, see
// engine/flen3.h; these locks are the same, shared within the process).
//
// A run takes the locks of every existing file of the tables it needs, all
// or none, before anything is done, and the jobs' own opens of the tables
// share them. So no other CrierBox run comes between the steps of a job
// (the export's deleting and rewriting of the bulletins, the purge's walk
// and its deletes), and no job is done by halves: it holds everything it
// needs, or it does nothing.
//
// While another CrierBox process holds one of the locks, the run lets go
// of what it took and tries again ten times a second, sleeping between the
// tries, for at most the seconds given (`--wait`, 120 unless given); the
// "Information" window shows that it waits and how long it still will.
// When the time is up, each job asked for writes its header line and
//   "Tables in use by another CrierBox run -- nothing done"
// into CBEVENT.PRC, and the run ends as every batch run does, with exit
// code 0 (1 with --strict: the jobs were not done).
#include "batch/report.h"
#include "batch/status.h"
#include "platform/filelock.h"

#include <string>
#include <vector>

inline constexpr int defaultWaitSeconds = 120;
inline constexpr const char* tablesInUseLine = "Tables in use by another CrierBox run -- nothing done";

class TableLocks {
public:
    // Every existing file of the tables ("name.dt", "name.nx"), all or
    // none, without waiting; false when another process holds one. A file
    // that cannot be opened at all is left to the job, which reports it.
    bool tryTake(const std::vector<std::string>& tables);
    // tryTake until it succeeds, for at most `seconds` (0: one try), the
    // wait shown on `status`; false when the time ran out.
    bool waitFor(const std::vector<std::string>& tables, int seconds, StatusSink& status);
    // The file of the first lock another process held at the last try.
    const std::string& busyFile() const { return busy_; }
    void release() { held_.clear(); }

private:
    std::vector<platform::FileLock> held_;
    std::string busy_;
};

// The tables the batch jobs asked for need: the purge the news table, the
// export the conference table too.
std::vector<std::string> batchTables(bool purge, bool exportBulletins);

// Each job's header line and tablesInUseLine, the purge's first.
void reportTablesInUse(ReportStream& report, bool purge, bool exportBulletins);
