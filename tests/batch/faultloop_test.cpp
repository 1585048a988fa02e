// The batch jobs under injected file-system failures, in the manner of an
// I/O-error test loop: each job runs once on realistic tables to count the
// points where it touches the disk (writes, opens for writing, renames,
// unlinks), then once per point with that point failing, and once per
// kilobyte of a disk that fills. After each faulty run:
//   - the run said what failed (a failure line in the report, a line on
//     standard error, or an error box);
//   - a run without faults (after the repair, when a table is reported not
//     closed cleanly) leaves both tables sound, every item the purge was
//     not meant to delete still stored, and the bulletins equal to those of
//     a run that never saw a fault.
// `make test` tries a sample of the points; CRIERBOX_FAULT_LOOP=full (make
// check-faults) tries every one. Each job prints its figures.
#include "batch/export.h"
#include "batch/purge.h"
#include "batch/repair.h"

#include "batchfixture.h"
#include "common/checker.h"
#include "common/tablefixture.h"
#include "engine/error.h"
#include "engine/isamv3.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::faults::Plan;

constexpr int kConferences = 6;
constexpr int kItemsPerConference = 50;

// Every regular file under the working folder but the report, by path.
std::map<std::string, std::string> filesUnder(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = fs::relative(entry.path(), root).string();
        if (path != reportFileName)
            files[path] = readFileBytes(entry.path().string());
    }
    return files;
}

// The bulletins: the files in the conferences' folders.
std::map<std::string, std::string> bulletinFiles(const fs::path& root)
{
    std::map<std::string, std::string> bulletins;
    for (const auto& [path, bytes] : filesUnder(root))
        if (path.find('/') != std::string::npos)
            bulletins[path] = bytes;
    return bulletins;
}

bool leftChanged(const char* table)
{
    IsamTable* t = isam_open(table, tableOpenMode);
    if (t) {
        isam_close(t);
        return false;
    }
    return eng_errno == notClosedCleanly;
}

struct Figures {
    int64_t points = 0;
    int tried = 0;
    int truthful = 0;   // the run said it failed
    int nothingLost = 0; // sound tables, items and bulletins as a clean run's
};

class FaultLoop : public BatchTest {
protected:
    using Jobs = std::function<void(ReportStream&, StatusSink&)>;

    static bool full() { const char* v = std::getenv("CRIERBOX_FAULT_LOOP"); return v && std::string(v) == "full"; }

    // Conferences 1 to 6, each in its own folder with its own layout, 50
    // items each: a third expired, some never expiring; ANSI codes, so
    // every conference has two bulletins.
    void SetUp() override
    {
        template_ = dir.path() / "template";
        fs::create_directory(template_);
        fs::current_path(template_);
        BbsOptions options = loadOptions();
        options.colorCodes = ccAnsi;
        options.expirationDays = 30;
        ASSERT_TRUE(saveOptions(options));
        for (int16_t number = 1; number <= kConferences; ++number) {
            const std::string folder = "B" + std::to_string(number);
            fs::create_directory(folder);
            ConferenceTable table(true);
            table.record = ConferenceRecord{};
            table.record.confNumber = number;
            table.record.confName.set("Conference " + std::to_string(number));
            table.record.newsPath.set(folder);
            table.record.asciiName.set("NEWS" + std::to_string(number));
            table.record.ansiName.set("NEWS" + std::to_string(number) + "G");
            table.record.nextSeq = kItemsPerConference + 1;
            table.record.layout = static_cast<char>('1' + (number - 1) % 4);
            table.isNew = true;
            ASSERT_GT(table.saveCurrent(), 0);
            writeFileBytes(folder + "/NEWS" + std::to_string(number), "last night's bulletin");
        }
        NewsTable news;
        ASSERT_FALSE(news.openFailed());
        for (int16_t conference = 1; conference <= kConferences; ++conference) {
            for (int16_t sequence = 1; sequence <= kItemsPerConference; ++sequence) {
                news.record = NewsItemRecord{};
                news.record.itemKey = makeItemKey(conference, sequence);
                news.record.conference = conference;
                news.record.title.set("Item " + std::to_string(conference) + "/" + std::to_string(sequence));
                news.record.createdDay = today() - (sequence * 7 + conference) % 45;
                news.record.retainDays = static_cast<int16_t>(sequence % 5 == 0 ? -1 : 0);
                news.record.newsText.setPadded("News of the board, item " + std::to_string(sequence) +
                                               ".\nA second line of text for the bulletin.\n");
                news.record.createdMark = 1;
                news.saveMode = 1;
                ASSERT_GT(news.saveCurrent(), 0);
            }
        }
        ASSERT_TRUE(news.close());
        fs::current_path(dir.path());
    }

    // A fresh copy of the template as the working folder.
    void freshCopy(const std::string& name)
    {
        const fs::path run = dir.path() / name;
        fs::remove_all(run);
        fs::copy(template_, run, fs::copy_options::recursive);
        fs::current_path(run);
    }

    struct Outcome {
        bool saidSo = false;
        int64_t injected = 0;
        int64_t points = 0;
        int64_t bytes = 0;
    };

    // Runs the jobs in the current folder under the plan (none: counting).
    Outcome run(const Jobs& jobs, const Plan* plan)
    {
        ReportStream report;
        std::ostringstream errors;
        report.setErrorStream(errors);
        tv::MessageBoxRecorder shown;
        if (plan)
            platform::faults::arm(*plan);
        else
            platform::faults::count();
        jobs(report, status);
        Outcome outcome;
        outcome.points = platform::faults::points();
        outcome.injected = platform::faults::injected();
        outcome.bytes = platform::faults::bytesWritten();
        platform::faults::disarm();
        bool errorBox = false;
        for (const auto& box : shown.shown())
            errorBox = errorBox || (box.options & mfKindMask) == mfError;
        outcome.saidSo = report.failed() || !errors.str().empty() || errorBox;
        return outcome;
    }

    // What a run without faults leaves: the news items and the bulletins.
    struct State {
        std::vector<std::string> items;
        std::map<std::string, std::string> bulletins;
    };

    State stateHere() { return {tableRecords(NewsTable::tableName), bulletinFiles(fs::current_path())}; }

    // Recovers as a sysop would, runs the jobs again without faults and
    // compares with the clean run; the reason when they differ, else empty.
    std::string recoverAndCompare(const Jobs& jobs, const State& clean)
    {
        if (leftChanged(NewsTable::tableName) || leftChanged(ConferenceTable::tableName)) {
            std::ostringstream console;
            std::ostringstream errors;
            if (runRepair(console, errors) != 0)
                return "the repair failed: " + console.str() + errors.str();
        }
        tv::MessageBoxRecorder shown;
        ReportStream report;
        std::ostringstream errors;
        report.setErrorStream(errors);
        jobs(report, status);
        if (report.failed() || !errors.str().empty())
            return "the run after it failed: " + errors.str();
        for (const char* table : {NewsTable::tableName, ConferenceTable::tableName}) {
            const std::string fault = checkTable(table).fault;
            if (!fault.empty())
                return std::string(table) + " unsound: " + fault;
        }
        const State now = stateHere();
        if (now.items != clean.items)
            return "the items differ from a clean run's (" + std::to_string(now.items.size()) + " stored, " +
                   std::to_string(clean.items.size()) + " expected)";
        if (now.bulletins != clean.bulletins)
            return "the bulletins differ from a clean run's";
        return "";
    }

    // The whole loop for one job; its figures are printed and checked.
    void loop(const std::string& name, const Jobs& jobs)
    {
        freshCopy(name + "-clean");
        const Outcome counted = run(jobs, nullptr);
        ASSERT_FALSE(counted.saidSo) << "the clean run reported a failure";
        const State clean = stateHere();
        const int64_t bytes = counted.bytes;

        std::vector<Plan> plans;
        const int64_t stride = full() ? 1 : std::max<int64_t>(1, counted.points / 25);
        for (int64_t n = 1; n <= counted.points; n += stride) {
            Plan p;
            p.nth = n;
            p.error = n % 2 ? EIO : ENOSPC;
            plans.push_back(p);
        }
        if (counted.points > 0 && (counted.points - 1) % stride != 0) {
            Plan last;
            last.nth = counted.points;
            last.error = EIO;
            plans.push_back(last);
        }
        const int64_t kb = 1024;
        const int64_t step = full() ? kb : std::max<int64_t>(kb, (bytes / 10) / kb * kb);
        for (int64_t budget = 0; budget < bytes; budget += step) {
            Plan p;
            p.byteBudget = budget;
            plans.push_back(p);
        }

        Figures figures;
        figures.points = counted.points;
        for (const Plan& plan : plans) {
            const std::string what = plan.nth ? "point " + std::to_string(plan.nth)
                                              : "disk full after " + std::to_string(plan.byteBudget) + " bytes";
            SCOPED_TRACE(name + ", " + what);
            freshCopy(name + "-run");
            const Outcome outcome = run(jobs, &plan);
            if (outcome.injected == 0)
                continue; // the disk did not fill before the run ended
            ++figures.tried;
            if (outcome.saidSo)
                ++figures.truthful;
            else
                ADD_FAILURE() << "a failure passed for success";
            const std::string differs = recoverAndCompare(jobs, clean);
            if (differs.empty())
                ++figures.nothingLost;
            else
                ADD_FAILURE() << differs;
        }
        std::cout << "[ fault loop ] " << name << ": " << figures.points << " points, " << bytes << " bytes written; "
                  << figures.tried << " faulty runs (" << (full() ? "all points" : "sampled")
                  << ", disk full at each " << step << " bytes), " << figures.truthful << " reported the failure, "
                  << figures.nothingLost << " lost nothing\n";
        RecordProperty(name + "_points", static_cast<int>(figures.points));
        RecordProperty(name + "_tried", figures.tried);
        RecordProperty(name + "_truthful", figures.truthful);
        RecordProperty(name + "_nothing_lost", figures.nothingLost);
        fs::current_path(dir.path());
    }

    fs::path template_;
};

TEST_F(FaultLoop, Purge) { loop("purge", runPurge); }

TEST_F(FaultLoop, Export) { loop("export", runExport); }

TEST_F(FaultLoop, PurgeThenExport)
{
    loop("purge-export", [](ReportStream& report, StatusSink& status) {
        runPurge(report, status);
        runExport(report, status);
    });
}

} // namespace
