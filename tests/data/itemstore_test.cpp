/*
 * Tests storing news items. A new item takes its key from the conference's next sequence number,
 * which is raised and written back before the item is saved. The item is then stamped with day
 * count, date and time from a fixed clock, in the saved formats. Each failure (a conference table
 * that will not open, a conference not on file, a key already in use, a failed write) comes back
 * as StoreResult error text and adds no news record. A changed item keeps its key and stamps even
 * after the formats and the clock change. The fixture saves date format 1 and 12-hour time, and
 * fixes the clock on 26 May 1992 at 16:30:57.
 */
#include "data/itemstore.h"

#include "common/conferences.h"
#include "common/disklimit.h"
#include "common/tempdir.h"
#include "data/conferencetable.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "support/timeofday.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// 26 May 1992 is day count 2448768 (its Julian Day Number less one).
constexpr int32_t may26of1992 = 2448768;

class ItemStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        BbsOptions options;
        options.dateFormat = 1;
        options.dateOptions = 0;
        options.timeFormat = tf12AmPm;
        ASSERT_TRUE(saveOptions(options));
    }

    // ASSERT here only leaves this helper on failure, so the calling test runs on; a failed store
    // shows as a failure all the same.
    static void addConference(int16_t number, int16_t nextSeq)
    {
        ConferenceRecord record{};
        record.confNumber = number;
        record.confName.set("Conference " + std::to_string(number));
        record.nextSeq = nextSeq;
        record.layout = layoutSimple;
        ASSERT_EQ(storeConference(record), 148);
    }

    // Resets the whole record so nothing from an earlier item carries over. Only title, retain
    // days and text are set; key, conference and stamps are left for the store call to fill in.
    static void write(NewsTable& news, const std::string& title)
    {
        news.record = NewsItemRecord{};
        news.record.title.set(title);
        news.record.retainDays = 14;
        news.record.newsText.setPadded("Line one\r\n");
    }

    TempDir dir;
    tv::MessageBoxRecorder boxes;
    platform::FixedClock clock{{1992, 5, 26, 16, 30, 57, 12}};
    platform::ClockOverride useClock{clock};
};

} // namespace

TEST_F(ItemStoreTest, NewItemIsStampedNumberedAndKeyed)
{
    // Conference 12 hands out 7 as its next sequence number.
    addConference(12, 7);
    {
        NewsTable news;
        write(news, "Meeting");
        const StoreResult result = storeNewNewsItem(news, 12);
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(news.currentRecordNumber(), 1);
    }
    // Storing the item raised the conference counter from 7 to 8.
    EXPECT_EQ(nextSeqOf(12), 8);

    NewsTable news;
    ASSERT_EQ(news.recordCount(), 1);
    const NewsItemRecord& r = news.record;
    // The key is the conference and the sequence, each right-aligned in four columns, then a NUL:
    // "  12" + "   7" + "\0".
    EXPECT_EQ(std::string(r.itemKey.bytes().data(), 9), std::string("  12   7\0", 9));
    EXPECT_EQ(r.conference, 12);
    EXPECT_EQ(r.createdMark, 1);
    EXPECT_EQ(r.createdDay, may26of1992);
    // The date field is 20 bytes and the time field 12; each holds its text with NUL padding
    // behind it.
    EXPECT_EQ(std::string(r.createdDate.bytes().data(), 20), std::string("26 May 1992").append(9, '\0'));
    EXPECT_EQ(std::string(r.createdTime.bytes().data(), 12), std::string("4:30 PM").append(5, '\0'));
    EXPECT_EQ(r.title.str(), "Meeting");
    EXPECT_EQ(r.retainDays, 14);
    EXPECT_EQ(r.newsText.str(), "Line one\r\n");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ItemStoreTest, AKeyInUseStoresNothingAndSaysSo)
{
    addConference(12, 7);
    {
        NewsTable news;
        write(news, "First");
        ASSERT_TRUE(storeNewNewsItem(news, 12));
    }
    {
        // The sysop lowered the conference's counter by hand.
        ConferenceTable table;
        ASSERT_EQ(table.findConference(12), 148);
        // Sets the counter back to 7, so the next store picks a key that "First" already holds.
        table.record.nextSeq = 7;
        ASSERT_GT(table.saveCurrent(), 0);
    }
    NewsTable news;
    write(news, "Second");
    const StoreResult result = storeNewNewsItem(news, 12);
    EXPECT_FALSE(result);
    // The duplicate key is reported as text, and no second record is added.
    EXPECT_EQ(result.error, "News item could not be saved: its key is already in use");
    EXPECT_EQ(news.recordCount(), 1);
    // The number was handed out; the next attempt gets the next one.
    EXPECT_EQ(nextSeqOf(12), 8);
    write(news, "Second");
    EXPECT_TRUE(storeNewNewsItem(news, 12));
    EXPECT_EQ(news.recordCount(), 2);
    EXPECT_TRUE(boxes.shown().empty());
}

// The test runs first with no conference table at all, then with one that lacks conference 12.
TEST_F(ItemStoreTest, NoSequenceNumberMeansNoItem)
{
    {
        NewsTable news;
        write(news, "Nowhere");
        const StoreResult result = storeNewNewsItem(news, 12);
        EXPECT_EQ(result.error, "News item could not be saved: the conference database cannot be opened");
        EXPECT_EQ(news.recordCount(), 0);
    }
    // The conference table's own box is still shown, alongside the StoreResult error.
    EXPECT_EQ(boxes.lastText(), "Cannot open conference database");

    addConference(4, 1);
    NewsTable news;
    write(news, "Nowhere");
    const StoreResult result = storeNewNewsItem(news, 12);
    EXPECT_EQ(result.error, "News item could not be saved: conference 12 is not on file");
    EXPECT_EQ(news.recordCount(), 0);
    // The failed lookup of 12 must not touch conference 4's counter.
    EXPECT_EQ(nextSeqOf(4), 1);

    // The raised number cannot be written back.
    StoreResult refused;
    {
        // Every write fails while `full` is in scope, so writing back the raised counter fails and
        // no item is added.
        platform::WriteFailure full;
        refused = storeNewNewsItem(news, 4);
    }
    // rfind(..., 0) == 0 checks only the prefix; the rest of the text comes from the storage
    // engine.
    EXPECT_EQ(refused.error.rfind("News item could not be saved: Error ", 0), 0u) << refused.error;
    EXPECT_EQ(news.recordCount(), 0);
}

TEST_F(ItemStoreTest, AFullDiskIsReportedWithTheEngineText)
{
    addConference(12, 7);
    NewsTable news;
    write(news, "Too much");
    StoreResult result;
    {
        // Caps the disk at the data file's current size, so the new item cannot be written.
        DiskLimit full(std::filesystem::file_size("CBTEXT.dt"));
        result = storeNewNewsItem(news, 12);
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error.rfind("News item could not be saved: Error ", 0), 0u) << result.error;
    EXPECT_EQ(news.recordCount(), 0);
}

TEST_F(ItemStoreTest, ChangedItemKeepsItsKeyAndStamps)
{
    addConference(12, 7);
    int32_t at = 0;
    NewsItemRecord first;
    {
        NewsTable news;
        write(news, "Meeting");
        ASSERT_TRUE(storeNewNewsItem(news, 12));
        at = news.currentRecordNumber();
        first = news.record;
    }
    // Changes the date and time formats and moves the clock, so any restamping of the changed item
    // would show in the comparison.
    BbsOptions options = loadOptions();
    options.dateFormat = 0;
    options.timeFormat = tf24Hundredths;
    ASSERT_TRUE(saveOptions(options));
    clock.set({1993, 1, 2, 8, 0, 0, 0});

    NewsTable news;
    ASSERT_GT(news.readAt(at), 0);
    news.record.title.set("Meeting moved");
    ASSERT_TRUE(storeChangedNewsItem(news));
    ASSERT_GT(news.readAt(at), 0);
    NewsItemRecord expected = first;
    expected.title.set("Meeting moved");
    // The whole stored record must equal the first save except for its title.
    EXPECT_EQ(news.record, expected);
    // A change uses no sequence number.
    EXPECT_EQ(nextSeqOf(12), 8);
}
