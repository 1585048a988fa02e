// Repair of the program's tables: a crash mid-change, damaged index and
// data files, records that cannot belong, one key twice. After each repair
// the table passes the structural checker, and every record is either kept
// or in the .bad file.
#include "engine/repair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/checker.h"
#include "common/tablefixture.h"
#include "data/tableshape.h"
#include "engine/isamv3.h"
#include "enginetest.h"
#include "platform/faults.h"
#include "platform/file.h"
#include "support/littleendian.h"

namespace {

// Each slot in a news data file is a 4-byte stamp followed by the record, so the tests take
// kNewsSlot bytes starting at record - 4 and patch key bytes at slot + 4.
constexpr size_t kNewsSlot = 3416;
constexpr size_t kConferenceSlot = 152;

// Records are numbered from 1, and their slots start after the 1274 bytes of header and layout;
// for example, slotAt(3, 3416) = 1274 + 2 * 3416 = 8106.
size_t slotAt(int32_t number, size_t slot) { return 1274 + static_cast<size_t>(number - 1) * slot; }

// Matches a substring of any report line, so a finding only needs to appear somewhere in one line.
bool mentions(const TableRepair& r, const std::string& text)
{
    return std::any_of(r.lines.begin(), r.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Every line gets its own newline, including the last, so a one-line report compares equal to
// "text\n".
std::string linesOf(const TableRepair& r)
{
    std::string all;
    for (const std::string& line : r.lines)
        all += line + "\n";
    return all;
}

// Repaired, structurally sound, and holding exactly `expected`.
void expectRepairedTo(const TableRepair& r, const std::string& name, const std::vector<std::string>& expected)
{
    // Puts the whole report into every failure below, because the lines say what the repair
    // decided.
    SCOPED_TRACE(linesOf(r));
    EXPECT_EQ(r.outcome, RepairOutcome::Repaired);
    EXPECT_TRUE(r.indexRebuilt);
    EXPECT_EQ(r.records, static_cast<int32_t>(expected.size()));
    // The checker's fault is empty exactly when it found nothing wrong in the repaired files.
    EXPECT_EQ(checkTable(name).fault, "");
    // Compared with == so that a failure prints a short note instead of dumping records several
    // kilobytes long.
    EXPECT_TRUE(tableRecords(name) == expected) << "records differ";
}

// Before each test the fixture builds a fresh news table of 60 records and keeps their bytes, in
// key order, as the reference every repair is measured against.
class Repair : public EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(createNewsTable(4, 15));
        original = tableRecords("CBTEXT");
        ASSERT_EQ(original.size(), 60u);
    }

    // The records without those numbered in `gone` (records are numbered in
    // the order they were added, which is their key order here).
    std::vector<std::string> originalWithout(const std::vector<int32_t>& gone) const
    {
        // original[i] is record i + 1, so a number listed in gone drops the record at index number
        // - 1.
        std::vector<std::string> kept;
        for (size_t i = 0; i < original.size(); ++i)
            if (std::find(gone.begin(), gone.end(), static_cast<int32_t>(i + 1)) == gone.end())
                kept.push_back(original[i]);
        return kept;
    }

    std::vector<std::string> original;
};

TEST_F(Repair, TableLeftChangedAndNotClosed)
{
    // The table is changed with 15 adds and 4 deletes; its state at that moment is then captured
    // as the crash.
    IsamTable* table = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(table, nullptr);
    char* record = isam_alloc_record(table, 0);
    for (int s = 16; s <= 30; ++s) {
        const std::string item = newsItemBytes(2, s, 100, 5);
        std::memcpy(record, item.data(), item.size());
        ASSERT_GT(isam_add(table, record), 0);
    }
    for (int s : {1, 7, 8, 15}) {
        const std::string item = newsItemBytes(3, s);
        std::memcpy(record, item.data(), item.size());
        ASSERT_GT(isam_find_equal(table, record), 0);
        ASSERT_EQ(isam_delete(table), 0);
    }
    // What the table holds at the moment of the crash, read through it.
    std::vector<std::string> expected;
    int32_t largestStamp = 0;
    for (int n = isam_first(table, record); n > 0; n = isam_next(table, record)) {
        // Reading stops at the first record reported with status kIsamAtLast after the first one,
        // so only the records read before it are expected.
        if (!expected.empty() && isam_status(table) == kIsamAtLast)
            break;
        // The stamp is kept together with the record, so the expected bytes are whole slots.
        expected.emplace_back(record - 4, kNewsSlot);
        largestStamp = std::max(largestStamp, getLe32s(record - 4));
    }
    // The bytes are captured while the table is still open, before isam_close can write its clean
    // state.
    const std::string crashedData = readFileBytes("CBTEXT.dt");
    const std::string crashedIndex = readFileBytes("CBTEXT.nx");
    isam_free_record(record);
    isam_close(table);
    // Writing the captured bytes back over the closed files restores the table exactly as it stood
    // mid-change.
    writeFileBytes("CBTEXT.dt", crashedData);
    writeFileBytes("CBTEXT.nx", crashedIndex);
    ASSERT_EQ(fileShort("CBTEXT.dt", 18), 38);
    ASSERT_EQ(isam_open("CBTEXT", 0x4001), nullptr);

    const TableRepair r = repairTable(newsTableShape());
    expectRepairedTo(r, "CBTEXT", expected);
    EXPECT_TRUE(mentions(r, "data file not closed cleanly"));
    // The four deleted records leave four free slots, which the repair must keep.
    EXPECT_EQ(r.freeSlots, 4);
    EXPECT_EQ(readFileBytes("CBTEXT.dt.bak"), crashedData);
    EXPECT_EQ(readFileBytes("CBTEXT.nx.bak"), crashedIndex);
    EXPECT_FALSE(platform::fileExists("CBTEXT.dt.bad"));
    EXPECT_GE(fileLong("CBTEXT.dt", 44), largestStamp);

    // Once repaired, the table is clean.
    EXPECT_EQ(repairTable(newsTableShape()).outcome, RepairOutcome::Clean);
}

TEST_F(Repair, DamagedIndexIsRebuiltWithEveryRecord)
{
    // An index from before the last record was added: both files clean.
    const std::string stale = readFileBytes("CBTEXT.nx");
    // The lambda adds a 61st record and returns the index as it stands after that add, while stale
    // still holds the 60-key index from before it.
    const std::string withNewItem = [] {
        IsamTable* table = isam_open("CBTEXT", 0x4001);
        char* record = isam_alloc_record(table, 0);
        const std::string item = newsItemBytes(9, 1);
        std::memcpy(record, item.data(), item.size());
        isam_add(table, record);
        isam_free_record(record);
        isam_close(table);
        return readFileBytes("CBTEXT.nx");
    }();
    const std::vector<std::string> withNew = tableRecords("CBTEXT");
    ASSERT_EQ(withNew.size(), 61u);

    // A fixed seed makes the random noise the same on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::string noise(withNewItem.size(), '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* finding;
    };
    const Case cases[] = {
        {"random bytes", [&] { writeFileBytes("CBTEXT.nx", noise); }, "index file unreadable"},
        {"last page cut off", [&] { writeFileBytes("CBTEXT.nx", withNewItem.substr(0, withNewItem.size() - 244)); },
         "index pages damaged"},
        {"missing", [] { platform::removeFile("CBTEXT.nx"); }, "index file missing"},
        {"one key short", [&] { writeFileBytes("CBTEXT.nx", stale); }, "index holds 60 keys for 61 records"},
    };
    // The data file is read after the 61st add, so every case starts from the same 61 records and
    // an intact index before its damage is applied.
    const std::string data = readFileBytes("CBTEXT.dt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes("CBTEXT.dt", data);
        writeFileBytes("CBTEXT.nx", withNewItem);
        c.damage();
        const TableRepair r = repairTable(newsTableShape());
        expectRepairedTo(r, "CBTEXT", withNew);
        EXPECT_TRUE(mentions(r, c.finding)) << linesOf(r);
    }
}

TEST_F(Repair, DamagedDataFileHeader)
{
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
        const char* finding;
    };
    // Each case overwrites one field of the data header or layout at the given offset, and the
    // finding gives the damaged value next to the one it should hold.
    const Case cases[] = {
        {"magic", 0, le32(0), "data file header damaged (magic 0, not 310): rebuilt"},
        {"slot length", 58, le16(100), "data file header damaged (slot length 100, not 3416): rebuilt"},
        {"user header", 16, le16(0), "data file header damaged (user header 0, not 1024): rebuilt"},
        {"key type in the layout", 252, le16(5), "key layout damaged: rebuilt"},
        {"counts", 24, le32(3), "header counts 3 records and 0 free slots, the file holds 60 and 0: recounted"},
        {"free list", 32, le32(9), "free list broken: rebuilt"},
    };
    const std::string data = readFileBytes("CBTEXT.dt");
    const std::string index = readFileBytes("CBTEXT.nx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes("CBTEXT.dt", data);
        writeFileBytes("CBTEXT.nx", index);
        patchFile("CBTEXT.dt", c.at, c.bytes);
        const TableRepair r = repairTable(newsTableShape());
        expectRepairedTo(r, "CBTEXT", original);
        EXPECT_TRUE(mentions(r, c.finding)) << linesOf(r);
    }
}

TEST_F(Repair, PartialLastSlotIsDropped)
{
    const std::string whole = readFileBytes("CBTEXT.dt");
    writeFileBytes("CBTEXT.dt", whole + std::string(100, 'x'));
    const TableRepair r = repairTable(newsTableShape());
    expectRepairedTo(r, "CBTEXT", original);
    EXPECT_TRUE(mentions(r, "partial last slot of 100 bytes dropped")) << linesOf(r);
    EXPECT_EQ(readFileBytes("CBTEXT.dt").size(), whole.size());
}

TEST_F(Repair, RecordsThatCannotBelongGoToTheBadFile)
{
    patchFile("CBTEXT.dt", slotAt(3, kNewsSlot) + 4 + 4, std::string(1, '\0')); // key cut after 4 characters
    patchFile("CBTEXT.dt", slotAt(7, kNewsSlot) + 4 + 8, "x");                  // no NUL after 8 characters
    const std::string data = readFileBytes("CBTEXT.dt");
    // The .bad file receives whole slots, stamp included, in record order.
    const std::string bad = data.substr(slotAt(3, kNewsSlot), kNewsSlot) + data.substr(slotAt(7, kNewsSlot), kNewsSlot);

    const TableRepair r = repairTable(newsTableShape());
    expectRepairedTo(r, "CBTEXT", originalWithout({3, 7}));
    EXPECT_EQ(r.movedToBad, 2);
    // Each record moved to the .bad file leaves its slot free.
    EXPECT_EQ(r.freeSlots, 2);
    EXPECT_TRUE(mentions(r, "record 3 moved to CBTEXT.dt.bad: item key is not 8 characters and a NUL"));
    EXPECT_TRUE(mentions(r, "record 7 moved to CBTEXT.dt.bad: item key is not 8 characters and a NUL"));
    EXPECT_EQ(readFileBytes("CBTEXT.dt.bad"), bad);

    // A later repair appends; what is in the .bad file stays.
    patchFile("CBTEXT.dt", slotAt(9, kNewsSlot) + 4, std::string(1, '\0'));
    const std::string third = readFileBytes("CBTEXT.dt").substr(slotAt(9, kNewsSlot), kNewsSlot);
    EXPECT_EQ(repairTable(newsTableShape()).movedToBad, 1);
    EXPECT_EQ(readFileBytes("CBTEXT.dt.bad"), bad + third);
}

// The repair's own writes failing, each in turn: the .bak copies, the
// crash mark, the .bad file, the new index and its installation, the free
// list and the clean mark. A repair that fails says so and leaves the
// table refused (or whole, when only its last steps failed); a repair run
// again without faults then mends it, with every record kept or in the
// .bad file.
TEST_F(Repair, ARepairWhoseWritesFailSaysSoAndCanBeRunAgain)
{
    // The crash mark at offset 18 makes the repair do its full work instead of reporting the table
    // clean.
    patchFile("CBTEXT.dt", 18, le16(38));
    patchFile("CBTEXT.dt", slotAt(3, kNewsSlot) + 4 + 4, std::string(1, '\0')); // a record for the .bad file
    const std::string data = readFileBytes("CBTEXT.dt");
    const std::string index = readFileBytes("CBTEXT.nx");
    const std::string bad = data.substr(slotAt(3, kNewsSlot), kNewsSlot);

    // A first run with no fault counts every point where the repair writes, and that count becomes
    // the number of fault runs.
    platform::faults::count();
    ASSERT_TRUE(repairTable(newsTableShape()).usable());
    const int64_t points = platform::faults::points();
    platform::faults::disarm();
    ASSERT_GT(points, 10);

    std::vector<std::string> failures;
    // Run n makes the nth write point fail with EIO, so every write the repair makes fails once
    // across the loop.
    for (int64_t n = 1; n <= points; ++n) {
        SCOPED_TRACE("point " + std::to_string(n));
        // Leftovers from the previous run are removed so they cannot change how this run goes.
        for (const char* leftover : {"CBTEXT.dt.bak", "CBTEXT.nx.bak", "CBTEXT.dt.bad", "CBTEXT.nx.new"})
            std::filesystem::remove(leftover);
        writeFileBytes("CBTEXT.dt", data);
        writeFileBytes("CBTEXT.nx", index);
        platform::faults::Plan plan;
        plan.nth = n;
        plan.error = EIO;
        TableRepair r;
        {
            platform::faults::Scope scope(plan);
            r = repairTable(newsTableShape());
        }
        if (!r.usable()) {
            ASSERT_FALSE(r.lines.empty());
            failures.push_back(r.lines.back());
            // The half-built index does not stay beside the table.
            EXPECT_FALSE(platform::fileExists("CBTEXT.nx.new")) << r.lines.back();
            // Refused, or, when only the last sync or the check after it
            // failed, whole: never clean-looking over a half-done repair.
            if (IsamTable* opened = isam_open("CBTEXT", 0x4001)) {
                isam_close(opened);
                EXPECT_EQ(checkTable("CBTEXT").fault, "") << r.lines.back();
                EXPECT_TRUE(tableRecords("CBTEXT") == originalWithout({3})) << r.lines.back();
            }
        }
        const TableRepair again = repairTable(newsTableShape());
        SCOPED_TRACE(linesOf(again));
        ASSERT_TRUE(again.usable());
        EXPECT_EQ(checkTable("CBTEXT").fault, "");
        EXPECT_TRUE(tableRecords("CBTEXT") == originalWithout({3})) << "records differ";
        // Only the first slot is compared, because a failed run may already have written record 3
        // and the rerun then appends it again.
        EXPECT_EQ(readFileBytes("CBTEXT.dt.bad").substr(0, kNewsSlot), bad);
    }
    const auto failedWith = [&](const std::string& text) {
        return std::any_of(failures.begin(), failures.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // Each message must come from at least one fault point, which shows that every kind of write
    // failure is reported.
    EXPECT_TRUE(failedWith("could not copy CBTEXT.dt to CBTEXT.dt.bak; nothing was changed"));
    EXPECT_TRUE(failedWith("could not copy CBTEXT.nx to CBTEXT.nx.bak; nothing was changed"));
    EXPECT_TRUE(failedWith("record 3 cannot be written to CBTEXT.dt.bad"));
    EXPECT_TRUE(failedWith("new index not"));
    EXPECT_TRUE(failedWith("index file CBTEXT.nx cannot be written"));
    EXPECT_TRUE(failedWith("data file CBTEXT.dt cannot be written"));
}

TEST_F(Repair, ConferenceWithAnUnprintableLayout)
{
    std::vector<std::string> conferences;
    for (int n = 1; n <= 5; ++n)
        conferences.push_back(conferenceBytes(n));
    ASSERT_TRUE(createTable("CRIERBOX", conferences));
    const std::vector<std::string> all = tableRecords("CRIERBOX");
    // Byte 147 of the second conference record, which the message calls layout byte 0, is set to
    // NUL so it is not a printable character.
    patchFile("CRIERBOX.dt", slotAt(2, kConferenceSlot) + 4 + 147, std::string(1, '\0'));

    const TableRepair r = repairTable(conferenceTableShape());
    expectRepairedTo(r, "CRIERBOX", {all[0], all[2], all[3], all[4]});
    EXPECT_TRUE(mentions(r, "record 2 moved to CRIERBOX.dt.bad: layout byte 0 is not a printable character"))
        << linesOf(r);
    // Only the damaged record is moved, so the .bad file holds exactly one 152-byte slot.
    EXPECT_EQ(readFileBytes("CRIERBOX.dt.bad").size(), kConferenceSlot);
}

TEST_F(Repair, TwoRecordsWithOneKeyKeepTheFirst)
{
    // The 9 bytes are the 8-character key and its NUL; copying them onto record 6 gives two
    // records the same key, and the lower-numbered record 2 is kept.
    const std::string key2 = fileSlice("CBTEXT.dt", slotAt(2, kNewsSlot) + 4, 9);
    patchFile("CBTEXT.dt", slotAt(6, kNewsSlot) + 4, key2);
    const std::string sixth = readFileBytes("CBTEXT.dt").substr(slotAt(6, kNewsSlot), kNewsSlot);

    const TableRepair r = repairTable(newsTableShape());
    expectRepairedTo(r, "CBTEXT", originalWithout({6}));
    EXPECT_TRUE(mentions(r, "record 6 moved to CBTEXT.dt.bad: its key is already taken by record 2")) << linesOf(r);
    EXPECT_EQ(readFileBytes("CBTEXT.dt.bad"), sixth);
}

TEST_F(Repair, CleanTableIsLeftUntouched)
{
    // Two deletes followed by a proper close leave a table that has free slots but is still clean.
    IsamTable* table = isam_open("CBTEXT", 0x4001);
    char* record = isam_alloc_record(table, 0);
    for (int s : {2, 4}) {
        const std::string item = newsItemBytes(1, s);
        std::memcpy(record, item.data(), item.size());
        ASSERT_GT(isam_find_equal(table, record), 0);
        ASSERT_EQ(isam_delete(table), 0);
    }
    isam_free_record(record);
    ASSERT_EQ(isam_close(table), 0);
    const std::string data = readFileBytes("CBTEXT.dt");
    const std::string index = readFileBytes("CBTEXT.nx");

    const TableRepair r = repairTable(newsTableShape());
    EXPECT_EQ(r.outcome, RepairOutcome::Clean);
    // The whole report is this single line, and the byte checks that follow show that neither file
    // was rewritten.
    EXPECT_EQ(linesOf(r), "clean: 58 records, 2 free slots; left untouched\n");
    EXPECT_EQ(readFileBytes("CBTEXT.dt"), data);
    EXPECT_EQ(readFileBytes("CBTEXT.nx"), index);
    // An untouched table gets no .bak copies.
    EXPECT_FALSE(platform::fileExists("CBTEXT.dt.bak"));
}

TEST_F(Repair, MissingFiles)
{
    // With the data file gone the repair fails, but with both files gone it reports the table as
    // missing.
    platform::removeFile("CBTEXT.dt");
    EXPECT_EQ(repairTable(newsTableShape()).outcome, RepairOutcome::Failed);
    platform::removeFile("CBTEXT.nx");
    EXPECT_EQ(repairTable(newsTableShape()).outcome, RepairOutcome::Missing);
}

} // namespace
