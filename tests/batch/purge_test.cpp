// The purge job against real tables: the report block, which items go,
// the early ways out, and a delete that fails.
#include "batch/purge.h"

#include "batchfixture.h"
#include "engine/error.h"
#include "engine/isamv3.h"
#include "support/text.h"

#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

namespace {

const char* const purgeHeader = "CrierBox automatic purge for 05/26/1992";
// Column starts: Created at 0, Purged at 12, Conf at 20, Title at 26 (40 wide), Will Purge at 66;
// decisions() and the expected lines below rely on these offsets.
const char* const purgeHeadings =
    "Created     Purged  Conf  Title                                    Will Purge  ";
const char* const purgeStatus = "   Purging News Files";

class PurgeTest : public BatchTest {
protected:
    // Each call appends one more block to the same report file instead of replacing it, as
    // EachRunAppendsABlock checks.
    void purge() { runPurge(reportStream, status); }

    // "decision title" for each item line of the first block.
    static std::vector<std::string> decisions()
    {
        std::vector<std::string> out;
        const std::vector<std::string> lines = reportLines();
        // Starting at 2 skips the header and the headings; every later line must be an item line
        // at least 26 characters long, or substr throws out_of_range.
        for (std::size_t i = 2; i < lines.size(); ++i)
            out.push_back(trimRight(lines[i].substr(12, 8)) + " " + trimRight(lines[i].substr(26, 40)));
        return out;
    }
};

TEST_F(PurgeTest, ReportsEveryItemWithItsDecision)
{
    // Expiry here is 30 days: 4/16 is 40 days before 5/26 and goes, while 5/24 is kept until 6/23.
    addItem(1, 1, "Old news", day(4, 16));
    addItem(1, 2, "Fresh news", day(5, 24));
    // A retainDays of 3 overrides the 30 days: 5/21 + 3 is 5/24, before 5/26, so the item goes.
    addItem(1, 3, "Three days", day(5, 21), 3);
    // A retainDays of -1 never expires, so its line ends in NEVER, whatever its age.
    addItem(2, 1, "Forever", day(1, 2, 1990), -1);
    purge();

    const std::vector<std::string> expected = {
        purgeHeader,
        purgeHeadings,
        padded("4/16/1992   YES     1     Old news", 66),
        padded("5/24/1992   NO      1     Fresh news", 66) + " 6/23/1992",
        padded("5/21/1992   YES     1     Three days", 66),
        padded("1/2/1990    NO      2     Forever", 66) + " NEVER",
    };
    EXPECT_EQ(reportLines(), expected);
    // Lines end in CR LF, including the last one.
    EXPECT_EQ(report().substr(report().size() - 2), "\r\n");
    // The date of a kept item starts in column 68.
    EXPECT_EQ(reportLines()[3].find("6/23/1992"), 67u);
    // Only the kept items are still stored after the run.
    EXPECT_EQ(storedTitles(), (std::vector<std::string>{"Fresh news", "Forever"}));
    EXPECT_EQ(status.calls, windowOf(purgeStatus));
    EXPECT_FALSE(reportStream.isOpen());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PurgeTest, WalksOnFromTheItemAfterEachDelete)
{
    // An item created 30 days ago expires today and goes; the test pins that boundary as
    // inclusive.
    const int32_t expiresToday = today() - 30;
    struct Item {
        const char* title;
        int32_t createdDay;
        int16_t retainDays;
    };
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<std::string> decisions;
        std::vector<std::string> kept;
    };
    // The cases delete neighbouring items, the last item in key order, every item and the only
    // item, so that the walk must resume correctly after each delete.
    const std::vector<Case> cases = {
        {"an expiry of today goes, of tomorrow stays",
         {{"today", expiresToday, 0}, {"tomorrow", expiresToday + 1, 0}},
         {"YES today", "NO tomorrow"},
         {"tomorrow"}},
        {"two expired in a row",
         {{"first", expiresToday, 0}, {"second", expiresToday - 5, 0}, {"kept", today(), 0}},
         {"YES first", "YES second", "NO kept"},
         {"kept"}},
        {"the last item in key order",
         {{"kept", today(), 0}, {"last", expiresToday, 0}},
         {"NO kept", "YES last"},
         {"kept"}},
        {"every item", {{"a", expiresToday, 0}, {"b", today() - 1, 1}}, {"YES a", "YES b"}, {}},
        {"the only item", {{"only", expiresToday, 0}}, {"YES only"}, {}},
        {"retainDays before expirationDays",
         {{"short", today() - 2, 2}, {"long", expiresToday, 31}},
         {"YES short", "NO long"},
         {"long"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works in its own empty folder, so items from earlier cases do not carry over.
        TempDir fresh;
        int16_t sequence = 1;
        for (const Item& item : c.items)
            addItem(3, sequence++, item.title, item.createdDay, item.retainDays);
        purge();
        EXPECT_EQ(decisions(), c.decisions);
        EXPECT_EQ(storedTitles(), c.kept);
    }
}

TEST_F(PurgeTest, ExpirationDaysDecidesForItemsWithoutTheirOwn)
{
    addItem(1, 1, "Default", day(1, 1, 1980));
    addItem(1, 2, "Own", day(5, 1), 10);

    // A negative expirationDays keeps items that have no retainDays of their own forever. Own, at
    // 5/1 + 10 days, still goes.
    setExpirationDays(-5);
    purge();
    EXPECT_EQ(decisions(), (std::vector<std::string>{"NO Default", "YES Own"}));
    EXPECT_EQ(reportLines()[2].substr(66), " NEVER");

    // Zero is rejected before any item is touched: the second block has only the header and the
    // error line, and the data file is byte for byte unchanged.
    setExpirationDays(0);
    const std::string before = readFileBytes("CBTEXT.dt");
    purge();
    const std::vector<std::string> lines = reportLines();
    // The report now holds two blocks, so only its last two lines belong to this run.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{purgeHeader, "Invalid value in days to purge in options -- exiting"}));
    EXPECT_EQ(readFileBytes("CBTEXT.dt"), before);
    EXPECT_EQ(storedTitles(), (std::vector<std::string>{"Default"}));
}

TEST_F(PurgeTest, TitlesKeepTheirColumns)
{
    const std::string forty(40, 'T');
    const std::string longer = std::string(45, 'L');
    // Forty characters fill the Title column exactly. The 45-character title is printed whole and
    // pushes NEVER five columns to the right.
    addItem(1, 1, forty, today(), -1);
    addItem(1, 2, longer, today(), -1);
    purge();
    EXPECT_EQ(reportLines()[2], "5/26/1992   NO      1     " + forty + " NEVER");
    EXPECT_EQ(reportLines()[3], "5/26/1992   NO      1     " + longer + " NEVER");
}

TEST_F(PurgeTest, EarlyWaysOutCloseTheReportAndTheWindow)
{
    struct Case {
        const char* what;
        void (*prepare)();
        const char* line;
        const char* box;
        // The optional third line, checked after the box line when it is not null.
        const char* then = nullptr;
    };
    const Case cases[] = {
        {"a fresh folder", [] {}, "News database empty--no news to purge", nullptr},
        {"no news items",
         [] {
             // The table exists but holds no item once its only record is deleted, and the message
             // is the same as for a fresh folder.
             addItem(1, 1, "gone", today());
             NewsTable table;
             table.deleteCurrent();
         },
         "News database empty--no news to purge", nullptr},
        {"a news table left changed", [] { leaveNewsTableChanged(); },
         "Error opening news file - terminating purge", "File corrupted -- run [R]epair",
         "News database damaged -- run crierbox --repair"},
        {"expirationDays 0", [] { setExpirationDays(0); }, "Invalid value in days to purge in options -- exiting",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        c.prepare();
        expectStoppedEarly(runPurge, purgeHeader, purgeStatus, c.line, c.box, c.then);
    }
}

// An item whose stored key no longer matches its index entry cannot be
// deleted: the engine frees nothing it cannot account for.
TEST_F(PurgeTest, AFailedDeleteIsReportedAndStopsThePurge)
{
    addItem(1, 1, "Kept", today(), -1);
    addItem(1, 2, "Damaged", day(1, 1));
    addItem(1, 3, "Never reached", day(1, 1));
    std::string data = readFileBytes("CBTEXT.dt");
    // The key is nine bytes with its terminating null, hence the length constructor: a plain C
    // string would stop at the null.
    const std::string key("   1   2\0", 9);
    const std::size_t at = data.find(key);
    ASSERT_NE(at, std::string::npos);
    // Sequence 2 becomes 7 in the data file only, so the stored key no longer matches the index
    // entry that points to it.
    data.replace(at, key.size(), std::string("   1   7\0", 9));
    writeFileBytes("CBTEXT.dt", data);
    const std::string index = readFileBytes("CBTEXT.nx");

    purge();
    const std::vector<std::string> lines = reportLines();
    // Header, headings, Kept, the FAILED line and the damage notice: Never reached is not listed
    // because the purge stops at the failure.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], padded("5/26/1992   NO      1     Kept", 66) + " NEVER");
    const std::string failed = padded("1/1/1992    FAILED  1     Damaged", 66) + " Error  347";
    // Only the prefix is compared, so the text after the error number is not checked.
    EXPECT_EQ(lines[3].substr(0, failed.size()), failed) << lines[3];
    EXPECT_EQ(lines[4], "News database damaged -- run crierbox --repair");
    EXPECT_EQ(status.calls, windowOf(purgeStatus));
    // The refused delete changed nothing: both files are as they were, and
    // the table opens with its three records.
    EXPECT_EQ(readFileBytes("CBTEXT.dt"), data);
    EXPECT_EQ(readFileBytes("CBTEXT.nx"), index);
    IsamTable* table = isam_open(NewsTable::tableName, tableOpenMode);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(isam_count(table), 3);
    isam_close(table);
}

TEST_F(PurgeTest, AStepThatFailsEndsThePurge)
{
    for (int16_t sequence = 1; sequence <= 4; ++sequence)
        addItem(1, sequence, "Item " + std::to_string(sequence), today(), -1);
    // The third item's index entry is broken, so the walk reads items 1 and 2 and then fails.
    breakIndexEntry(1, 3);
    purge();
    // The items after the failed step were never examined: the report says
    // so, and that the table is damaged.
    std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 6u);
    const std::string stopped = "Error reading news file - terminating purge: Error ";
    EXPECT_EQ(lines[4].substr(0, stopped.size()), stopped) << lines[4];
    EXPECT_EQ(lines[5], "News database damaged -- run crierbox --repair");
    // The report is rewritten with only its first four lines because decisions() treats every line
    // after the headings as an item line.
    lines.resize(4);
    writeFileBytes(reportFileName, "");
    for (const std::string& line : lines)
        writeFileBytes(reportFileName, readFileBytes(reportFileName) + line + "\r\n");
    EXPECT_EQ(decisions(), (std::vector<std::string>{"NO Item 1", "NO Item 2"}));
    EXPECT_TRUE(reportStream.failed());
    EXPECT_EQ(status.calls, windowOf(purgeStatus));
    EXPECT_FALSE(reportStream.isOpen());
}

// The deletes reach the disk at the close: a close that cannot write them
// is reported, not taken for a purge that went well, and the table is left
// for the repair rather than marked closed cleanly over a stale index.
TEST_F(PurgeTest, ACloseThatCannotWriteIsReportedAndTheTableLeftForTheRepair)
{
    // All 30 items expire: 1/1 plus 30 days is long before 5/26, so the close has deletes to
    // write.
    for (int16_t sequence = 1; sequence <= 30; ++sequence)
        addItem(1, sequence, "Item " + std::to_string(sequence), day(1, 1), 0);
    setExpirationDays(30);
    const std::string data = readFileBytes("CBTEXT.dt");
    const std::string index = readFileBytes("CBTEXT.nx");
    // A first run only counts the positioned writes, so the second run can fail exactly the last
    // one.
    platform::faults::count();
    purge();
    const int64_t writes = platform::faults::points(platform::faults::Op::PositionedWrite);
    platform::faults::disarm();
    // Again, the last write (the close's) failing.
    writeFileBytes("CBTEXT.dt", data);
    writeFileBytes("CBTEXT.nx", index);
    writeFileBytes(reportFileName, "");
    platform::faults::Plan plan;
    plan.kind = platform::faults::Op::PositionedWrite;
    plan.nth = writes;
    plan.error = EIO;
    {
        platform::faults::Scope scope(plan);
        purge();
        // Exactly one fault was injected, so the error in the report comes from the close alone.
        ASSERT_EQ(platform::faults::injected(), 1);
    }
    const std::vector<std::string> lines = reportLines();
    ASSERT_FALSE(lines.empty());
    const std::string said = "Error writing news file - run crierbox --repair: Error ";
    EXPECT_EQ(lines.back().substr(0, said.size()), said) << lines.back();
    // The message carries the system's text for EIO.
    EXPECT_NE(lines.back().find("Input/output error"), std::string::npos) << lines.back();
    EXPECT_TRUE(reportStream.failed());
    // The next night's purge is told the table needs the repair.
    writeFileBytes(reportFileName, "");
    // The failed close left the table not closed cleanly, so the next purge cannot open it and
    // points to the repair.
    purge();
    const std::vector<std::string> next = reportLines();
    ASSERT_GE(next.size(), 2u);
    EXPECT_EQ(next[next.size() - 2], "Error opening news file - terminating purge");
    EXPECT_EQ(next.back(), "News database damaged -- run crierbox --repair");
}

TEST_F(PurgeTest, EachRunAppendsABlock)
{
    addItem(1, 1, "Stays", today(), -1);
    purge();
    const std::string first = report();
    purge();
    // The kept item and the date are the same both times, so the second block repeats the first
    // exactly.
    EXPECT_EQ(report(), first + first);
}

} // namespace
