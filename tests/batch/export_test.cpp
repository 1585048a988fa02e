// The export job against real tables: the report block, which bulletins
// are deleted and written again, and the early ways out.
#include "batch/export.h"

#include "batchfixture.h"

#include <gtest/gtest.h>

#include "platform/faults.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The date is the fixture's fixed clock day.
const char* const exportHeader = "CrierBox automatic export for 05/26/1992";
// The headings give the item columns: Created at 0, Export at 12, Conf at 20 and Title at 26 with
// 30 columns, so each item line is padded to 26 + 30 = 56.
const char* const exportHeadings = "Created     Export  Conf  Title                         ";
const char* const exportStatus = "    Exporting news";

class ExportTest : public BatchTest {
protected:
    // Runs the job with the fixture's report stream and recording status sink, which the checks
    // read afterwards through reportLines() and status.calls.
    void exportNews() { runExport(reportStream, status); }

    // Conferences 5, 7 and 9, each with its old bulletins in its own news
    // path (one given with a trailing separator).
    static void addConferencesWithOldBulletins()
    {
        for (const int16_t number : {5, 7, 9}) {
            const std::string path = "N" + std::to_string(number);
            std::filesystem::create_directory(path);
            addConference(number, number == 7 ? path + "/" : path);
            // Old bulletins under both names, so the checks can tell which ones the job rewrote,
            // deleted or left alone.
            for (const std::string& name : bulletins(number))
                writeFileBytes(name, "old bulletin");
        }
    }

    static std::vector<std::string> bulletins(int16_t conference)
    {
        // For conference 5 this gives {"N5/NEWS5", "N5/NEWS5G"}, ASCII name first, relative to the
        // working folder.
        const std::string stem = "N" + std::to_string(conference) + "/NEWS" + std::to_string(conference);
        return {stem, stem + "G"};
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
};

TEST_F(ExportTest, ListsTheItemsAndRewritesTheBulletinsOfConferencesWithNews)
{
    addConferencesWithOldBulletins();
    addItem(5, 1, "First of five", day(5, 24));
    addItem(5, 2, "Second of five", day(5, 25));
    addItem(7, 1, "Only of seven", today());
    exportNews();

    // Items come in key order, 5/1, 5/2 and then 7/1. A short conference line follows the first
    // item of each conference. Conference 9 has no news and gets no lines.
    const std::vector<std::string> expected = {
        exportHeader,
        exportHeadings,
        padded("5/24/1992   YES     5     First of five", 56),
        "5     YES     ",
        padded("5/25/1992   YES     5     Second of five", 56),
        padded("5/26/1992   YES     7     Only of seven", 56),
        "7     YES     ",
    };
    EXPECT_EQ(reportLines(), expected);
    EXPECT_EQ(status.calls, windowOf(exportStatus));
    EXPECT_FALSE(reportStream.isOpen());
    EXPECT_TRUE(boxes.shown().empty());

    // PCBoard codes: one file per conference, under the ASCII name.
    const std::string five = readFileBytes(bulletins(5)[0]);
    EXPECT_NE(five.find("Second of five"), std::string::npos);
    // The bulletin puts the newer item, from 5/25, before the older one from 5/24.
    EXPECT_LT(five.find("Second of five"), five.find("First of five"));
    EXPECT_EQ(five.find("old bulletin"), std::string::npos);
    EXPECT_NE(readFileBytes(bulletins(7)[0]).find("Only of seven"), std::string::npos);
    // The ANSI files of conferences with news go too, and both of conference 9's files are deleted
    // because it has no news.
    for (const std::string& gone : {bulletins(5)[1], bulletins(7)[1], bulletins(9)[0], bulletins(9)[1]})
        EXPECT_FALSE(exists(gone)) << gone;
    // The export changes no table.
    EXPECT_EQ(storedTitles().size(), 3u);
}

TEST_F(ExportTest, TitlesKeepTheirColumns)
{
    addConference(1, ".");
    const std::string thirty(30, 'T');
    const std::string longer(50, 'L');
    addItem(1, 1, thirty, today());
    addItem(1, 2, longer, today());
    exportNews();
    EXPECT_EQ(reportLines()[2], "5/26/1992   YES     1     " + thirty);
    EXPECT_EQ(reportLines()[4], "5/26/1992   YES     1     " + longer);
}

TEST_F(ExportTest, EarlyWaysOutCloseTheReportAndTheWindow)
{
    struct Case {
        const char* what;
        void (*prepare)();
        const char* line;
        const char* box;
        bool bulletinsDeleted;
        const char* then = nullptr;
    };
    // Each case gives the line after the header, the box text (null for none), whether the old
    // bulletins must be gone, and an optional third line.
    const Case cases[] = {
        {"a fresh folder", [] {}, "Cannot open conference database", "Cannot open conference database", false},
        {"no conferences",
         [] {
             addConferencesWithOldBulletins();
             ConferenceTable table;
             // Deleting and rereading the first record until none are left produces a conference
             // table that exists but is empty.
             while (table.recordCount() > 0) {
                 table.deleteCurrent();
                 table.readFirst();
             }
         },
         "Conference database is empty--no news to export", nullptr, false},
        {"conferences without news", [] { addConferencesWithOldBulletins(); },
         "News database is empty--no news to export", nullptr, true},
        {"a news table left changed",
         [] {
             addConferencesWithOldBulletins();
             leaveNewsTableChanged();
         },
         "Error opening news database", "File corrupted -- run [R]epair", false,
         "News database damaged -- run crierbox --repair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works in its own empty folder, as the relative paths below rely on, so one
        // case's tables do not reach the next.
        TempDir fresh;
        c.prepare();
        expectStoppedEarly(runExport, exportHeader, exportStatus, c.line, c.box, c.then);
        // Cases that made no conferences have no bulletins to check.
        if (!exists("N5"))
            continue;
        for (const int16_t conference : {5, 7, 9}) {
            for (const std::string& name : bulletins(conference))
                EXPECT_EQ(exists(name), !c.bulletinsDeleted) << name;
        }
    }
    // A table the export could not open is not created by it.
    TempDir fresh;
    // Run in an empty folder, where neither table exists.
    exportNews();
    EXPECT_FALSE(exists("CRIERBOX.dt"));
    EXPECT_FALSE(exists("CBTEXT.dt"));
}

TEST_F(ExportTest, WildcatBulletinsOfConferencesWithoutNewsAreDeleted)
{
    struct Case {
        int16_t colorCodes;
        bool bbsDeleted;
    };
    // Only Wildcat codes delete the .BBS file of a conference without news; under every code the
    // ASCII bulletin NEWS9 is deleted.
    for (const Case c : {Case{ccWildcat, true}, Case{ccPCBoard, false}, Case{ccAnsi, false}}) {
        SCOPED_TRACE(c.colorCodes);
        TempDir fresh;
        BbsOptions options = loadOptions();
        options.colorCodes = c.colorCodes;
        ASSERT_TRUE(saveOptions(options));
        addConferencesWithOldBulletins();
        writeFileBytes("N9/NEWS9.BBS", "old bulletin");
        addItem(5, 1, "Only of five", today());
        exportNews();
        EXPECT_EQ(exists("N9/NEWS9.BBS"), !c.bbsDeleted);
        EXPECT_FALSE(exists("N9/NEWS9"));
    }
}

TEST_F(ExportTest, AStepThatFailsEndsTheList)
{
    addConference(1, ".");
    for (int16_t sequence = 1; sequence <= 4; ++sequence)
        addItem(1, sequence, "Item " + std::to_string(sequence), today());
    // The index entry for item 3 now points past the data file, so the step from item 2 fails.
    breakIndexEntry(1, 3);
    writeFileBytes("NEWS1", "old bulletin");
    exportNews();
    const std::vector<std::string> lines = reportLines();
    // Header, headings, item 1, the conference line, item 2, the error and the damage line: seven
    // in all, with items 3 and 4 missing.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], padded("5/26/1992   YES     1     Item 2", 56));
    // The items after the failed step would lose their bulletin: none is
    // touched, and the report says why and that the table is damaged.
    const std::string stopped = "Error reading news database: Error ";
    EXPECT_EQ(lines[5].substr(0, stopped.size()), stopped) << lines[5];
    EXPECT_EQ(lines[6], "News database damaged -- run crierbox --repair");
    EXPECT_EQ(readFileBytes("NEWS1"), "old bulletin");
    EXPECT_TRUE(reportStream.failed());
    EXPECT_EQ(status.calls, windowOf(exportStatus));
}

// The files in a folder, by name.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, so the comparison does not depend on the directory's own order.
    std::sort(names.begin(), names.end());
    return names;
}

// A bulletin that cannot be written, or put in place, or an old one that
// cannot be deleted: the old file stays, no temporary file is left, and
// the report names the file and the reason. The other bulletins are
// written as always.
TEST_F(ExportTest, ABulletinThatCannotBeWrittenKeepsTheOldOneAndIsReported)
{
    using platform::faults::Op;
    struct Case {
        const char* what;
        Op kind;
        int error;
        const char* line;
    };
    // Each fault hits the first operation of its kind (nth = 1) and fails with the given errno,
    // whose text ends the expected line.
    const Case cases[] = {
        {"a full disk", Op::PositionedWrite, ENOSPC, "Bulletin N5/NEWS5 could not be written: No space left on device"},
        {"a failed rename", Op::Rename, EIO, "Bulletin N5/NEWS5 could not replace the old bulletin: Input/output error"},
        {"a failed delete", Op::Unlink, EACCES, "Bulletin N5/NEWS5G could not be deleted: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string clean5;
        std::string clean7;
        {
            // What a run without faults writes.
            TempDir other;
            // A run without faults in a separate folder gives the bytes that the unfaulted
            // bulletins must match.
            addConferencesWithOldBulletins();
            addItem(5, 1, "Only of five", today());
            addItem(7, 1, "Only of seven", today());
            exportNews();
            clean5 = readFileBytes("N5/NEWS5");
            clean7 = readFileBytes("N7/NEWS7");
        }
        TempDir fresh;
        addConferencesWithOldBulletins();
        addItem(5, 1, "Only of five", today());
        addItem(7, 1, "Only of seven", today());
        loadOptions(); // the defaults written before the faults start
        platform::faults::Plan plan;
        plan.kind = c.kind;
        plan.nth = 1;
        plan.error = c.error;
        {
            platform::faults::Scope scope(plan);
            exportNews();
            EXPECT_EQ(platform::faults::injected(), 1);
        }
        const std::vector<std::string> lines = reportLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.line);
        EXPECT_TRUE(reportStream.failed());
        // A failed delete comes after NEWS5 has been written, so NEWS5 holds the new text and the
        // undeletable NEWS5G stays. In the other cases NEWS5 keeps its old text, NEWS5G is gone,
        // and no temporary file is left beside it.
        if (c.kind == Op::Unlink) {
            EXPECT_EQ(readFileBytes("N5/NEWS5"), clean5);
            EXPECT_EQ(filesIn("N5"), (std::vector<std::string>{"NEWS5", "NEWS5G"}));
        } else {
            EXPECT_EQ(readFileBytes("N5/NEWS5"), "old bulletin");
            EXPECT_EQ(filesIn("N5"), (std::vector<std::string>{"NEWS5"}));
        }
        EXPECT_EQ(readFileBytes("N7/NEWS7"), clean7);
        EXPECT_EQ(filesIn("N7"), (std::vector<std::string>{"NEWS7"}));
        // Conference 9 has no news, so both of its bulletins are deleted despite the fault.
        EXPECT_TRUE(filesIn("N9").empty());
    }
}

// A bulletin whose folder does not exist is reported; the others are
// written.
TEST_F(ExportTest, ABulletinInAMissingFolderIsReported)
{
    // The folder MISSING is never created.
    addConference(3, "MISSING");
    addConference(4, ".");
    addItem(3, 1, "Nowhere to go", today());
    addItem(4, 1, "Here", today());
    exportNews();
    const std::vector<std::string> lines = reportLines();
    EXPECT_EQ(lines.back(), "Bulletin MISSING/NEWS3 cannot be created: No such file or directory");
    EXPECT_NE(readFileBytes("NEWS4").find("Here"), std::string::npos);
}

// A report line the disk refuses goes to standard error with the reason;
// the job goes on and the lines after it reach the report.
TEST_F(ExportTest, AReportLineThatCannotBeWrittenGoesToStandardError)
{
    addConference(1, ".");
    addItem(1, 1, "Item", today());
    std::ostringstream errors;
    reportStream.setErrorStream(errors);
    platform::faults::Plan plan;
    plan.kind = platform::faults::Op::Write;
    // The second write is the headings line, the header being the first.
    plan.nth = 2;
    plan.error = EIO;
    {
        platform::faults::Scope scope(plan);
        exportNews();
    }
    // The refused line goes to the error stream with the program name, the report file, the reason
    // and the line itself.
    EXPECT_EQ(errors.str(), "crierbox: CBEVENT.PRC: Input/output error: " + std::string(exportHeadings) + "\n");
    const std::vector<std::string> lines = reportLines();
    // The report then holds the header, the item and the conference line, with no headings.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], exportHeader);
    EXPECT_EQ(lines[1], padded("5/26/1992   YES     1     Item", 56));
    EXPECT_TRUE(reportStream.failed());
    EXPECT_NE(readFileBytes("NEWS1").find("Item"), std::string::npos);
}

TEST_F(ExportTest, EachRunAppendsABlock)
{
    addConference(1, ".");
    addItem(1, 1, "Item", today());
    exportNews();
    const std::string first = report();
    // The second run finds the same tables and the same fixed day, so its block is identical to
    // the first and is appended after it.
    exportNews();
    EXPECT_EQ(report(), first + first);
}

} // namespace
