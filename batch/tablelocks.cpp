/*
 * Takes the file locks of every existing data and index file of the named tables, all or none,
 * either at once or by retrying until a deadline. It writes the jobs' report lines when the time
 * runs out. WaitStatus puts a countdown in the Information window only once a retry is needed, and
 * closes the window when the wait ends.
 */
#include "batch/tablelocks.h"

#include "data/conferencetable.h"
#include "data/newstable.h"
#include "platform/file.h"

#include <chrono>
#include <thread>

namespace {

constexpr auto retryPause = std::chrono::milliseconds(100);

// The wait in the "Information" window, updated once a second.
class WaitStatus {
public:
    explicit WaitStatus(StatusSink& sink) : sink_(sink) {}
    ~WaitStatus()
    {
        // Closes the window only if show() ever opened it, so a success on the first try leaves
        // the caller's window alone.
        if (shown_ >= 0)
            sink_.showInformation(-1, " ");
    }
    WaitStatus(const WaitStatus&) = delete;
    WaitStatus& operator=(const WaitStatus&) = delete;

    void show(int secondsLeft)
    {
        // The window is redrawn only when the whole-second count changes, although the loop tries
        // ten times a second.
        if (secondsLeft == shown_)
            return;
        if (shown_ < 0)
            sink_.showInformation(4, "  Tables in use by another run");
        sink_.showInformation(6, "  Waiting: " + std::to_string(secondsLeft) +
                                     (secondsLeft == 1 ? " second left" : " seconds left"));
        shown_ = secondsLeft;
    }

private:
    StatusSink& sink_;
    int shown_ = -1;
};

} // namespace

bool TableLocks::tryTake(const std::vector<std::string>& tables)
{
    // Locks from an earlier try are dropped first, so each retry starts from nothing.
    held_.clear();
    for (const std::string& table : tables) {
        for (const char* extension : {".dt", ".nx"}) {
            const std::string path = table + extension;
            if (!platform::fileExists(path))
                continue;
            platform::FileLock::Result result;
            platform::FileLock lock = platform::FileLock::take(path, result);
            if (result == platform::FileLock::Result::busy) {
                busy_ = path;
                // Letting go of what was already taken keeps the locks all or none: nothing is
                // held while waiting.
                held_.clear();
                return false;
            }
            if (lock.held())
                held_.push_back(std::move(lock));
        }
    }
    busy_.clear();
    return true;
}

bool TableLocks::waitFor(const std::vector<std::string>& tables, int seconds, StatusSink& status)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    WaitStatus shown(status);
    while (!tryTake(tables)) {
        const Clock::duration left = end - Clock::now();
        // With seconds 0 the deadline has passed at the first check, so exactly one try is made.
        if (left <= Clock::duration::zero())
            return false;
        // Rounded up, so 1.3 seconds left shows as 2 seconds left.
        shown.show(static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count()));
        // The last sleep is cut to the time left, so the final try comes at the deadline.
        std::this_thread::sleep_for(std::min<Clock::duration>(retryPause, left));
    }
    return true;
}

std::vector<std::string> batchTables(bool purge, bool exportBulletins)
{
    if (exportBulletins)
        return {ConferenceTable::tableName, NewsTable::tableName};
    if (purge)
        return {NewsTable::tableName};
    return {};
}

void reportTablesInUse(ReportStream& report, bool purge, bool exportBulletins)
{
    OpenReport open(report);
    // The jobs' own header lines.
    // A job not done is a failure (--strict), though the run still ends 0.
    if (purge) {
        report.header("CrierBox automatic purge for ");
        report.failure(tablesInUseLine);
    }
    if (exportBulletins) {
        report.header("CrierBox automatic export for ");
        report.failure(tablesInUseLine);
    }
}
