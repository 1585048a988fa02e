// The export job against real tables: the report block, which bulletins
// are deleted and written again, and the early ways out.
#include "batch/export.h"

#include "batchfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const exportHeader = "CrierBox automatic export for 05/26/1992";
const char* const exportHeadings = "Created     Export  Conf  Title                         ";
const char* const exportStatus = "    Exporting news";

class ExportTest : public BatchTest {
protected:
    void exportNews() { runExport(reportStream, status); }

    // Conferences 5, 7 and 9, each with its old bulletins in its own news
    // path (one given with a trailing separator).
    static void addConferencesWithOldBulletins()
    {
        for (const int16_t number : {5, 7, 9}) {
            const std::string path = "N" + std::to_string(number);
            std::filesystem::create_directory(path);
            addConference(number, number == 7 ? path + "/" : path);
            for (const std::string& name : bulletins(number))
                writeFileBytes(name, "old bulletin");
        }
    }

    static std::vector<std::string> bulletins(int16_t conference)
    {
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
    EXPECT_LT(five.find("Second of five"), five.find("First of five"));
    EXPECT_EQ(five.find("old bulletin"), std::string::npos);
    EXPECT_NE(readFileBytes(bulletins(7)[0]).find("Only of seven"), std::string::npos);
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
    const Case cases[] = {
        {"a fresh folder", [] {}, "Cannot open conference database", "Cannot open conference database", false},
        {"no conferences",
         [] {
             addConferencesWithOldBulletins();
             ConferenceTable table;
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
         "Error opening news database", "File corrupted -- run [R]epair", true,
         "News database damaged -- run crierbox --repair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        c.prepare();
        expectStoppedEarly(runExport, exportHeader, exportStatus, c.line, c.box, c.then);
        if (!exists("N5"))
            continue;
        for (const int16_t conference : {5, 7, 9}) {
            for (const std::string& name : bulletins(conference))
                EXPECT_EQ(exists(name), !c.bulletinsDeleted) << name;
        }
    }
    // A table the export could not open is not created by it.
    TempDir fresh;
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
    breakIndexEntry(1, 3);
    exportNews();
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], padded("5/26/1992   YES     1     Item 2", 56));
    EXPECT_EQ(lines[5], "News database damaged -- run crierbox --repair");
    EXPECT_EQ(status.calls, windowOf(exportStatus));
}

TEST_F(ExportTest, EachRunAppendsABlock)
{
    addConference(1, ".");
    addItem(1, 1, "Item", today());
    exportNews();
    const std::string first = report();
    exportNews();
    EXPECT_EQ(report(), first + first);
}

} // namespace
