/*
 * Tests ConferenceTable in a fresh folder, recording every message box instead of showing it. add
 * stores a numbered conference and returns the saveCurrent result, 148 when stored and 0 for a
 * duplicate number. walk repeats the readNext and atEnd loop the callers use. The tests cover
 * opening with and without createIfMissing, damaged files that must be reported and left as they
 * are, key-order walking, find, rewrite, delete, and handing out sequence numbers.
 */
#include "data/conferencetable.h"

#include "common/tempdir.h"
#include "tablefiles.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class ConferenceTableTest : public testing::Test {
protected:
    TempDir dir;
    tv::MessageBoxRecorder boxes;

    static int add(ConferenceTable& table, int16_t number, int16_t nextSeq = 1)
    {
        // The record is reset first so fields from an earlier conference do not carry over.
        table.record = ConferenceRecord{};
        table.record.confNumber = number;
        table.record.confName.set("Conference " + std::to_string(number));
        table.record.nextSeq = nextSeq;
        table.record.layout = layoutSimple;
        table.isNew = true;
        return table.saveCurrent();
    }

    // The conference numbers the callers' walk visits.
    static std::vector<int> walk(ConferenceTable& table)
    {
        std::vector<int> seen;
        // An empty table has no first conference to report, so the loop would otherwise push a
        // stale buffer.
        if (table.recordCount() <= 0)
            return seen;
        while (true) {
            // The first push reads the buffer before any readNext, relying on opening leaving the
            // first conference there, as the expected {1, 2, 3} asserts.
            seen.push_back(table.record.confNumber);
            table.readNext();
            if (table.atEnd())
                return seen;
        }
    }
};

} // namespace

TEST_F(ConferenceTableTest, MissingTableIsCreatedOnlyWhenAsked)
{
    {
        ConferenceTable table;
        EXPECT_TRUE(table.openFailed());
        EXPECT_EQ(table.recordCount(), 0);
        EXPECT_EQ(table.readNext(), 0);
    }
    // The failed open shows exactly one error box and creates no file.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Cannot open conference database");
    EXPECT_EQ(boxes.shown()[0].options, mfError | mfOKButton);
    EXPECT_FALSE(std::filesystem::exists("CRIERBOX.dt"));

    ConferenceTable table(true);
    EXPECT_FALSE(table.openFailed());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists("CRIERBOX.dt"));
    EXPECT_TRUE(std::filesystem::exists("CRIERBOX.nx"));
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(ConferenceTableTest, DamagedTablesAreShownAndNotReplaced)
{
    TableFiles crashed;
    {
        ConferenceTable table(true);
        ASSERT_EQ(add(table, 1), 148);
        // Read while the table is still open after the add, as a crash would leave the files;
        // `clean` is read after the close.
        crashed = readTableFiles(ConferenceTable::tableName);
    }
    const TableFiles clean = readTableFiles(ConferenceTable::tableName);

    struct Case {
        const char* what;
        bool createIfMissing;
        bool leftOpen; // else the index is missing
        const char* box;
    };
    const Case cases[] = {
        {"left changed and not closed", true, true, "Conference File corrupted -- run [F]ile F[i]x"},
        {"left changed and not closed", false, true, "Cannot open conference database"},
        // Damaged, not missing: mended by the repair, never created over.
        {"index missing", true, false, "Conference File corrupted -- run [F]ile F[i]x"},
        {"index missing", false, false, "Cannot open conference database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.createIfMissing ? ", createIfMissing" : ""));
        // Each case starts from restored files, so an earlier case cannot leave damage behind for
        // the next.
        writeTableFiles(ConferenceTable::tableName, c.leftOpen ? crashed : clean);
        if (!c.leftOpen)
            std::filesystem::remove("CRIERBOX.nx");
        const std::size_t before = boxes.shown().size();
        {
            ConferenceTable table(c.createIfMissing);
            EXPECT_TRUE(table.openFailed());
            EXPECT_EQ(table.recordCount(), 0);
        }
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.lastText(), c.box);
        EXPECT_EQ(boxes.shown().back().options, mfError | mfOKButton);
        // The data file is byte-for-byte unchanged, so neither opening mode replaced or repaired
        // the damaged table.
        EXPECT_EQ(readFileBytes("CRIERBOX.dt"), c.leftOpen ? crashed.data : clean.data);
    }
}

TEST_F(ConferenceTableTest, WalkVisitsEveryConferenceOnceInNumberOrder)
{
    {
        ConferenceTable table(true);
        // Added out of order, so the walk's 1, 2, 3 comes from the key and not from insertion.
        for (int16_t number : {3, 1, 2})
            ASSERT_EQ(add(table, number), 148);
    }
    ConferenceTable table;
    ASSERT_FALSE(table.openFailed());
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(walk(table), (std::vector<int>{1, 2, 3}));
    // After the walk reaches the end, readPrev steps back from conference 3 to conference 2.
    EXPECT_EQ(table.readPrev(), 148);
    EXPECT_EQ(table.record.confNumber, 2);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ConferenceTableTest, FindRewriteAndDelete)
{
    ConferenceTable table(true);
    for (int16_t number : {10, 20, 30})
        ASSERT_EQ(add(table, number), 148);

    // A number already present is refused and nothing is shown.
    EXPECT_EQ(add(table, 20), 0);
    EXPECT_EQ(table.recordCount(), 3);

    ASSERT_EQ(table.findConference(20), 148);
    EXPECT_EQ(table.record.confName.str(), "Conference 20");
    table.record.hostName.set("Jim");
    // isNew false makes saveCurrent rewrite the conference just found instead of adding one.
    table.isNew = false;
    EXPECT_EQ(table.saveCurrent(), 148);

    // deleteCurrent answers 0 on success, unlike the reads and saves that answer 148.
    EXPECT_EQ(table.deleteCurrent(), 0);
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.findConference(20), 0);
    EXPECT_EQ(table.currentRecordNumber(), 0);
    // Without a current conference a rewrite is refused.
    EXPECT_EQ(table.saveCurrent(), -1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ConferenceTableTest, TakeNextSeqHandsOutTheNumberAndStoresTheNext)
{
    {
        ConferenceTable table(true);
        ASSERT_EQ(add(table, 4), 148);
        ASSERT_EQ(add(table, 12, 7), 148);
        // Conference 12 was stored with next sequence 7: 7 is handed out and 8 is saved, as the
        // reopened table shows.
        EXPECT_EQ(table.takeNextSeq(12), 7);
        EXPECT_FALSE(table.isNew);
    }
    ConferenceTable table;
    ASSERT_EQ(table.findConference(12), 148);
    EXPECT_EQ(table.record.nextSeq, 8);
    EXPECT_EQ(table.record.confName.str(), "Conference 12");
    ASSERT_EQ(table.findConference(4), 148);
    EXPECT_EQ(table.record.nextSeq, 1);
}

TEST_F(ConferenceTableTest, TakeNextSeqOfAnAbsentConferenceTakesNothing)
{
    {
        ConferenceTable table(true);
        ASSERT_EQ(add(table, 4, 9), 148);
        ASSERT_EQ(add(table, 12, 7), 148);
        // The first conference in the buffer must not lend its number.
        ASSERT_EQ(table.readFirst(), 148);
        EXPECT_EQ(table.takeNextSeq(5), std::nullopt);
    }
    ConferenceTable table;
    ASSERT_EQ(table.findConference(4), 148);
    EXPECT_EQ(table.record.nextSeq, 9);
    ASSERT_EQ(table.findConference(12), 148);
    EXPECT_EQ(table.record.nextSeq, 7);
    // Still two conferences: the failed take added nothing.
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_F(ConferenceTableTest, FindingAnAbsentNumberLeavesNoCurrentConference)
{
    ConferenceTable table(true);
    ASSERT_EQ(add(table, 1), 148);
    ASSERT_EQ(add(table, 3), 148);
    // Conference 2 falls between 1 and 3; the failed find clears the current record, so the delete
    // is refused with -1.
    EXPECT_EQ(table.findConference(2), 0);
    EXPECT_EQ(table.currentRecordNumber(), 0);
    EXPECT_EQ(table.deleteCurrent(), -1);
    EXPECT_EQ(table.recordCount(), 2);
}
