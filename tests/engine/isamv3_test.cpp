#include "engine/isamv3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/btreev33.h"
#include "engine/error.h"
#include "engine/flen3.h"
#include "enginetest.h"
#include "platform/file.h"

namespace {

const KeyDescription kConferenceKey[] = {0, 2, 3, -1};
const KeyDescription kNewsKey[] = {0, 9, 1, -1};
// A 9-byte unique text key and a 16-bit key with duplicates at offset 10.
const KeyDescription kTwoKeys[] = {0, 9, 1, 10, 2, 0x80 | 3, -1};

class Isam : public EngineTest {
protected:
    ~Isam() override
    {
        if (record)
            isam_free_record(record);
        if (table)
            isam_close(table);
    }

    void openNews()
    {
        ASSERT_EQ(isam_create("CBTEXT", 3412, kNewsKey), 0);
        openAs("CBTEXT");
    }

    void openAs(const char* name)
    {
        table = isam_open(name, 0x4001);
        ASSERT_NE(table, nullptr) << eng_error_text();
        record = isam_alloc_record(table, 0);
        ASSERT_NE(record, nullptr);
    }

    // Puts an item key like the news table's: 4-column numbers, then NUL.
    void key(int conference, int sequence)
    {
        std::memset(record, 0, 3412);
        std::snprintf(record, 10, "%4d%4d", conference, sequence);
    }

    int add(int conference, int sequence, const std::string& text = "")
    {
        key(conference, sequence);
        std::memcpy(record + 20, text.data(), text.size());
        return isam_add(table, record);
    }

    std::string keyRead() const { return std::string(record, 8); }

    // Adds a record of the kTwoKeys table: text at 0, a 16-bit number at 10.
    int putTwoKeys(const char* text, int16_t number)
    {
        std::memset(record, 0, 20);
        std::strncpy(record, text, 9);
        putLe16(record + 10, number);
        return isam_add(table, record);
    }

    IsamTable* table = nullptr;
    char* record = nullptr;
};

TEST_F(Isam, CreateWritesTheLayoutAndTheFiles)
{
    ASSERT_EQ(isam_create("CRIERBOX", 148, kConferenceKey), 0);
    EXPECT_EQ(fileShort("CRIERBOX.dt", 58), 152);
    EXPECT_EQ(fileLong("CRIERBOX.dt", 12), 1274);
    std::string layout;
    for (int16_t v : {1, 3, 0, 2, -1, -1})
        layout += le16(v);
    EXPECT_EQ(fileSlice("CRIERBOX.dt", 250, 1024), layout + std::string(1024 - layout.size(), '\0'));
    EXPECT_EQ(fileShort("CRIERBOX.nx", 20), 10);
    EXPECT_EQ(fileShort("CRIERBOX.nx", 56), 7);
    EXPECT_EQ(fileShort("CRIERBOX.nx", 52), 2);
    EXPECT_EQ(fileShort("CRIERBOX.nx", 58), 146);

    ASSERT_EQ(isam_create("CBTEXT", 3412, kNewsKey), 0);
    EXPECT_EQ(fileShort("CBTEXT.dt", 58), 3416);
    EXPECT_EQ(fileShort("CBTEXT.nx", 58), 244);

    EXPECT_EQ(isam_create("CBTEXT", 3412, kNewsKey), -1);
    EXPECT_EQ(eng_errno, 10);
}

TEST_F(Isam, FurtherKeysGetAnOrderForTheirPageSize)
{
    const KeyDescription keys[] = {0, 2, 3, 2, 9, 1, 0, 100, 5, -1};
    ASSERT_EQ(isam_create("T", 200, keys), 0);
    EXPECT_EQ(fileShort("T.nx", 56), 7);
    EXPECT_EQ(fileShort("T.nx", 250 + 56), 12); // a 9-byte key: order 11 still fits 1800 bytes
    EXPECT_EQ(fileShort("T.nx", 500 + 56), 8);  // a 100-byte key: 108 x 16 + 6 is the last within
    EXPECT_EQ(bt_set_order(0), 8);              // and the default stays changed
}

TEST_F(Isam, BadDescriptionsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<KeyDescription> description;
        int16_t recordLength;
        int code, line;
    };
    std::vector<KeyDescription> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.insert(eleven.end(), {static_cast<KeyDescription>(i), 1, 1});
    eleven.push_back(-1);
    const Case cases[] = {
        {"eleven keys", eleven, 20, 344, 440},
        {"no key", {-1}, 20, 344, 440},
        {"continuation first", {0, 2, 0x20 | 1, -1}, 20, 343, 572},
        {"negative offset", {-2, 2, 1, -1}, 20, 343, 553},
        {"segment over 100", {0, 101, 1, -1}, 200, 343, 553},
        {"key longer than the record", {0, 9, 1, -1}, 8, 343, 460},
        {"segments over 100", {0, 60, 1, 60, 60, 0x20, -1}, 200, 343, 460},
        {"empty key", {0, 0, 1, -1}, 20, 343, 460},
        {"segment past the record's end", {8, 5, 1, -1}, 10, 343, 460}, // no open could load it
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "B" + std::to_string(i++);
        EXPECT_EQ(isam_create(name.c_str(), c.recordLength, c.description.data()), -1);
        EXPECT_EQ(eng_errno, c.code);
        EXPECT_EQ(eng_errline, c.line);
        EXPECT_FALSE(platform::fileExists(name + ".dt"));
    }
}

TEST_F(Isam, AddingAndReadingCarryTheStamp)
{
    openNews();
    EXPECT_EQ(isam_count(table), 0);
    ASSERT_EQ(add(1, 1, "first"), 3412);
    EXPECT_EQ(getLe32s(record - 4), 1);
    EXPECT_EQ(isam_record_number(table), 1);
    EXPECT_EQ(isam_status(table), -3);
    ASSERT_EQ(add(1, 2, "second"), 3412);
    EXPECT_EQ(getLe32s(record - 4), 2);

    key(1, 1);
    ASSERT_EQ(isam_find_equal(table, record), 3412);
    EXPECT_EQ(std::string(record + 20), "first");
    EXPECT_EQ(getLe32s(record - 4), 1);
    EXPECT_EQ(isam_count(table), 2);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    EXPECT_EQ(fileSlice("CBTEXT.dt", 1274, 4), le32(1));
    EXPECT_EQ(fileSlice("CBTEXT.dt", 1274 + 4, 9), std::string("   1   1\0", 9));
    EXPECT_EQ(fileLong("CBTEXT.dt", 44), 2); // stamp counter
}

TEST_F(Isam, DuplicateUniqueKeyIsRefusedAndUndone)
{
    ASSERT_EQ(isam_create("T", 20, kTwoKeys), 0);
    openAs("T");
    ASSERT_EQ(putTwoKeys("alpha", 5), 20);
    ASSERT_EQ(putTwoKeys("beta", 5), 20);
    EXPECT_EQ(putTwoKeys("ALPHA", 7), 0);
    EXPECT_EQ(eng_errno, 356);
    EXPECT_EQ(eng_errline, 1568);
    EXPECT_EQ(eng_errfunc, 321);
    EXPECT_EQ(isam_count(table), 2);
    EXPECT_EQ(putTwoKeys("gamma", 5), 20);
    EXPECT_EQ(getLe32s(record - 4), 4); // the refused add used up stamp 3

    // An update onto another record's unique key puts the changed key back.
    std::memset(record, 0, 20);
    std::strcpy(record, "gamma");
    ASSERT_EQ(isam_find_equal(table, record), 20);
    std::strcpy(record, "beta");
    putLe16(record + 10, int16_t{9});
    EXPECT_EQ(isam_update(table, record), 0);
    EXPECT_EQ(eng_errno, 356);
    std::memset(record, 0, 20);
    std::strcpy(record, "gamma");
    ASSERT_EQ(isam_find_equal(table, record), 20);
    EXPECT_EQ(getLe16s(record + 10), 5);
    putLe16(record + 10, int16_t{9});
    EXPECT_EQ(isam_update(table, record), 20);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    openAs("T");
    EXPECT_EQ(isam_count(table), 3);
}

TEST_F(Isam, RefusedAddLeavesItsSlotFreedAndItsUndoneKeyBehindTheCount)
{
    ASSERT_EQ(isam_create("T", 20, kTwoKeys), 0);
    openAs("T");
    ASSERT_EQ(putTwoKeys("alpha", 5), 20);
    ASSERT_EQ(putTwoKeys("beta", 5), 20);
    // The key with duplicates goes in first (stamp 3, then 7); the unique
    // key refuses ALPHA, and the undo deletes stamp 3's key again.
    ASSERT_EQ(putTwoKeys("ALPHA", 7), 0);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;

    EXPECT_EQ(fileSlice("T.dt", 1322, 24), "\x1b" "del" "\x1b" + std::string(19, '\0'));
    EXPECT_EQ(fileLong("T.dt", 12), 1346); // end offset: three slots
    EXPECT_EQ(fileLong("T.dt", 24), 2);    // live
    EXPECT_EQ(fileLong("T.dt", 28), 1);    // free
    EXPECT_EQ(fileLong("T.dt", 32), 3);    // free list head
    EXPECT_EQ(fileLong("T.dt", 44), 3);    // stamp counter
    // An open data file does not load the counter: its first mark writes 1,
    // then three slots, the free and the close.
    EXPECT_EQ(fileShort("T.dt", 60), 6);

    // Key 1 (stamp + 16-bit number, order 12, 342-byte pages) got the first
    // page, key 0 (9-byte text, order 7, 244 bytes) the next.
    auto stamped = [](int32_t stamp, int16_t number, int32_t rec) {
        return le32(stamp) + le16(number) + le32(0) + le32(rec);
    };
    std::string dups = std::string(1, 2) + le32(0) + stamped(1, 5, 1) + stamped(2, 5, 2) + stamped(3, 7, 3);
    dups.resize(342, '\0');
    EXPECT_EQ(fileSlice("T.nx", 2500, 342), dups);
    auto text = [](const char* t, int32_t rec) {
        std::string k(t);
        k.resize(9, '\0');
        return k + le32(0) + le32(rec);
    };
    std::string unique = std::string(1, 2) + le32(0) + text("alpha", 1) + text("beta", 2);
    unique.resize(244, '\0');
    EXPECT_EQ(fileSlice("T.nx", 2842, 244), unique);
    EXPECT_EQ(fileLong("T.nx", 36), 2);
    EXPECT_EQ(fileLong("T.nx", 250 + 36), 2);
    EXPECT_EQ(fileLong("T.nx", 12), 3086);
    // The first mark is key 1's, counted from that member's own 0; then two
    // write-backs and the close.
    EXPECT_EQ(fileShort("T.nx", 60), 4);
}

TEST_F(Isam, EmptyTable)
{
    openNews();
    EXPECT_EQ(isam_first(table, record), 0);
    EXPECT_EQ(eng_errno, 238);
    EXPECT_EQ(isam_status(table), -2);
    EXPECT_EQ(isam_last(table, record), 0);
    EXPECT_EQ(isam_status(table), -1);
    key(1, 1);
    EXPECT_EQ(isam_find_nearest(table, record), 0);
    EXPECT_EQ(isam_update(table, record), -1);
    EXPECT_EQ(eng_errno, 347);
    EXPECT_EQ(isam_delete(table), -1);
    EXPECT_EQ(eng_errno, 347);
}

TEST_F(Isam, WalkStatuses)
{
    openNews();
    ASSERT_EQ(add(1, 2), 3412);
    ASSERT_EQ(add(1, 3), 3412);
    ASSERT_EQ(add(1, 1), 3412);
    struct Step {
        int (*op)(IsamTable*, char*);
        std::string key;
        int status;
    };
    const Step steps[] = {
        {isam_first, "   1   1", -2}, {isam_next, "   1   2", -4}, {isam_next, "   1   3", -4},
        {isam_next, "   1   3", -1}, {isam_prev, "   1   2", -4}, {isam_prev, "   1   1", -4},
        {isam_prev, "   1   1", -2}, {isam_last, "   1   3", -1},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(s.op(table, record), 3412);
        EXPECT_EQ(keyRead(), s.key);
        EXPECT_EQ(isam_status(table), s.status);
    }
}

TEST_F(Isam, FindModes)
{
    openNews();
    for (int s : {10, 20, 30})
        ASSERT_EQ(add(1, s), 3412);
    struct Case {
        int mode, sequence;
        const char* found; // null: nothing qualifies
    };
    const Case cases[] = {
        {1, 20, "   1  10"}, {1, 25, "   1  20"}, {1, 10, nullptr},   {1, 99, "   1  30"},
        {2, 20, "   1  30"}, {2, 25, "   1  30"}, {2, 30, nullptr},   {2, 5, "   1  10"},
        {3, 20, "   1  20"}, {3, 25, "   1  20"}, {3, 5, nullptr},    {3, 99, "   1  30"},
        {4, 20, "   1  20"}, {4, 25, "   1  30"}, {4, 99, nullptr},   {5, 20, "   1  20"},
        {5, 25, nullptr},    {7, 25, "   1  30"}, {7, 99, "   1  30"}, {7, 5, "   1  10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sequence " << c.sequence);
        key(1, c.sequence);
        const int n = isam_find(table, record, c.mode);
        if (!c.found) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(isam_record_number(table), 0);
            EXPECT_EQ(isam_status(table), -3);
            continue;
        }
        EXPECT_EQ(n, 3412);
        EXPECT_EQ(keyRead(), c.found);
        EXPECT_EQ(isam_status(table), -3);
    }
    key(1, 20);
    EXPECT_EQ(isam_find(table, record, 8), -1);
    EXPECT_EQ(eng_errno, 20);
    EXPECT_EQ(eng_errline, 1912);
}

TEST_F(Isam, FindModesOnADescendingKeyWithDuplicates)
{
    // Sixty records over the values 0 to 5 span several leaves. In a
    // descending index the stamps of equal values descend too, so the
    // search key's stamp must put it in front of them (past them for
    // "greater than") in that order, wherever the page boundaries fall.
    const KeyDescription key[] = {0, 2, 0x80 | 0x40 | 3, -1};
    ASSERT_EQ(isam_create("D", 10, key), 0);
    openAs("D");
    for (int i = 0; i < 60; ++i) {
        std::memset(record, 0, 10);
        putLe16(record, static_cast<int16_t>(i % 6));
        ASSERT_EQ(isam_add(table, record), 10);
    }
    struct Case {
        int mode, value, found; // -1: nothing qualifies
    };
    std::vector<Case> cases;
    for (int v = 0; v <= 5; ++v) {
        cases.push_back({kIsamEqual, v, v});
        cases.push_back({kIsamGreater, v, v > 0 ? v - 1 : -1}); // later in descending order
        cases.push_back({kIsamLess, v, v < 5 ? v + 1 : -1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
        std::memset(record, 0, 10);
        putLe16(record, static_cast<int16_t>(c.value));
        const int n = isam_find(table, record, c.mode);
        EXPECT_EQ(n == 10 ? getLe16s(record) : n == 0 ? -1 : -99, c.found);
    }
}

TEST_F(Isam, FindWithoutReadingOnlyPositions)
{
    openNews();
    for (int s : {10, 20, 30})
        ASSERT_EQ(add(1, s), 3412);
    key(1, 20);
    std::memcpy(record + 20, "untouched", 9);
    ASSERT_EQ(isam_find(table, record, 5 | 0x40), 3412);
    EXPECT_EQ(std::string(record + 20, 9), "untouched");
    EXPECT_EQ(isam_record_number(table), 2);
    EXPECT_EQ(isam_update(table, record), -1);
    EXPECT_EQ(eng_errno, 348);
    ASSERT_EQ(isam_next(table, record), 3412);
    EXPECT_EQ(keyRead(), "   1  30");
}

TEST_F(Isam, DeleteRepositions)
{
    openNews();
    for (int s : {10, 20, 30, 40})
        ASSERT_EQ(add(1, s), 3412);
    key(1, 20);
    ASSERT_EQ(isam_find_equal(table, record), 3412);
    ASSERT_EQ(isam_delete(table), 0);
    EXPECT_EQ(isam_record_number(table), 3); // on the following record, not read
    EXPECT_EQ(isam_update(table, record), -1);
    EXPECT_EQ(eng_errno, 348);
    ASSERT_EQ(isam_next(table, record), 3412);
    EXPECT_EQ(keyRead(), "   1  40"); // steps past the following record

    key(1, 30);
    ASSERT_EQ(isam_find_equal(table, record), 3412);
    ASSERT_EQ(isam_delete(table), 0);
    ASSERT_EQ(isam_prev(table, record), 3412);
    EXPECT_EQ(keyRead(), "   1  10"); // the record before the deleted one

    key(1, 40);
    ASSERT_EQ(isam_find_equal(table, record), 3412);
    ASSERT_EQ(isam_delete(table), 0); // the last in key order
    EXPECT_EQ(isam_record_number(table), 1);

    ASSERT_EQ(isam_read_at(table, 1, record), 3412);
    ASSERT_EQ(isam_delete(table), 0); // the only one
    EXPECT_EQ(isam_record_number(table), 0);
    EXPECT_EQ(isam_update(table, record), -1);
    EXPECT_EQ(eng_errno, 347);
    EXPECT_EQ(isam_count(table), 0);
}

TEST_F(Isam, ReadAtChecksTheIndex)
{
    openNews();
    for (int s : {10, 20, 30})
        ASSERT_EQ(add(1, s), 3412);
    ASSERT_EQ(isam_read_at(table, 2, record), 3412);
    EXPECT_EQ(keyRead(), "   1  20");
    ASSERT_EQ(isam_next(table, record), 3412);
    EXPECT_EQ(keyRead(), "   1  30");
    EXPECT_EQ(isam_read_at(table, 0, record), 0);

    ASSERT_EQ(isam_read_at(table, 2, record), 3412);
    ASSERT_EQ(isam_delete(table), 0);
    EXPECT_EQ(isam_read_at(table, 2, record), -1);
    EXPECT_EQ(isam_record_number(table), 0);
    EXPECT_EQ(isam_read_at(table, 99, record), -1);
    EXPECT_EQ(isam_record_number(table), 0);
    EXPECT_EQ(isam_read_at(table, -1, record), -1);

    EXPECT_EQ(isam_read_at(table, 3, nullptr), 3412); // positions only
    EXPECT_EQ(isam_record_number(table), 3);
}

TEST_F(Isam, OpenRefusesDamagedTables)
{
    EXPECT_EQ(isam_open("NONE", 0x4001), nullptr);
    EXPECT_EQ(eng_errno, 11);
    EXPECT_EQ(eng_errline, 932);

    openNews();
    ASSERT_EQ(add(1, 1), 3412);
    // A copy taken while the table is open carries the crash mark.
    writeFileBytes("CRASH.dt", readFileBytes("CBTEXT.dt"));
    writeFileBytes("CRASH.nx", readFileBytes("CBTEXT.nx"));
    ASSERT_EQ(add(1, 2), 3412);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;

    EXPECT_EQ(isam_open("CRASH", 0x4001), nullptr);
    EXPECT_EQ(eng_errno, 142);
    EXPECT_EQ(eng_errline, 970);
    EXPECT_EQ(eng_errfunc, 302);
    EXPECT_STREQ(eng_errfile, "isamv3");
    EXPECT_STREQ(eng_error_text(), "Error  142 (line  970, isamv3)");

    // The data file of two records beside an index of one.
    writeFileBytes("MIX.dt", readFileBytes("CBTEXT.dt"));
    writeFileBytes("MIX.nx", readFileBytes("CBTEXT.nx"));
    patchFile("MIX.nx", 36, le32(1));
    EXPECT_EQ(isam_open("MIX", 0x4001), nullptr);
    EXPECT_EQ(eng_errno, 361);
    EXPECT_EQ(eng_errline, 1018);
    // Nothing was left open: the files can be opened and closed again.
    patchFile("MIX.nx", 36, le32(2));
    openAs("MIX");
    EXPECT_EQ(isam_count(table), 2);
}

TEST_F(Isam, IndexNotClosedCleanlyOpensReadOnly)
{
    openNews();
    ASSERT_EQ(add(1, 1), 3412);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    patchFile("CBTEXT.nx", 18, le16(38));
    openAs("CBTEXT");
    EXPECT_EQ(eng_errno, 142);
    key(1, 1);
    ASSERT_EQ(isam_find_equal(table, record), 3412);
    EXPECT_EQ(add(1, 2), -1);
    EXPECT_EQ(eng_errno, 21);
}

TEST_F(Isam, RecordBuffers)
{
    EXPECT_EQ(isam_alloc_record(nullptr, 0), nullptr);
    EXPECT_EQ(eng_errno, 6);
    EXPECT_EQ(eng_errline, 774);
    char* loose = isam_alloc_record(nullptr, 10);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(std::string(loose - 4, 14), std::string(14, '\0'));
    EXPECT_EQ(isam_free_record(loose), 0);
}

// A buffer shorter than the table's slot, or not from isam_alloc_record,
// never carries a slot: every operation that would move one refuses it.
TEST_F(Isam, BuffersTooShortForTheSlotAreRefused)
{
    openNews();
    ASSERT_EQ(add(1, 1), 3412);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    const std::string data = readFileBytes("CBTEXT.dt");
    table = isam_open("CBTEXT", 0x4001);
    ASSERT_NE(table, nullptr);
    char* shortBuffer = isam_alloc_record(nullptr, 148);
    std::vector<char> foreign(3416 + 4, 0);
    std::snprintf(shortBuffer, 10, "%4d%4d", 1, 2);
    for (char* buffer : {shortBuffer, foreign.data() + 4}) {
        using Operation = int (*)(IsamTable*, char*);
        const Operation operations[] = {isam_add, isam_find_equal, isam_first, isam_last, isam_next, isam_prev};
        for (Operation op : operations) {
            eng_errno = 0;
            EXPECT_EQ(op(table, buffer), -1);
            EXPECT_EQ(eng_errno, 20);
        }
        EXPECT_EQ(isam_read_at(table, 1, buffer), -1);
        EXPECT_EQ(eng_errno, 20);
        ASSERT_EQ(isam_read_at(table, 1, record), 3412);
        EXPECT_EQ(isam_update(table, buffer), -1);
        EXPECT_EQ(eng_errno, 20);
    }
    isam_free_record(shortBuffer);
    // A buffer asked for with the record's own length holds the slot too.
    char* sized = isam_alloc_record(table, 3412);
    EXPECT_EQ(isam_first(table, sized), 3412);
    isam_free_record(sized);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    EXPECT_TRUE(readFileBytes("CBTEXT.dt") == data);
}

// A delete that finds the record's key leading elsewhere changes nothing:
// the slot stays live and every key stays in its index.
TEST_F(Isam, ARefusedDeleteChangesNothing)
{
    openNews();
    ASSERT_EQ(add(1, 1), 3412);
    ASSERT_EQ(add(1, 2), 3412);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    // The two leaf entries' record numbers swapped: key 1 leads to record
    // 2 and key 2 to record 1.
    const int32_t root = fileLong("CBTEXT.nx", 40);
    const size_t first = static_cast<size_t>(root) + 5 + 9 + 4;
    patchFile("CBTEXT.nx", first, le32(2));
    patchFile("CBTEXT.nx", first + 17, le32(1));
    const std::string data = readFileBytes("CBTEXT.dt");
    const std::string index = readFileBytes("CBTEXT.nx");
    openAs("CBTEXT");
    ASSERT_EQ(isam_first(table, record), 3412);
    EXPECT_EQ(keyRead(), "   1   2");
    EXPECT_EQ(isam_delete(table), -1);
    EXPECT_EQ(eng_errno, 351);
    EXPECT_EQ(isam_count(table), 2);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    EXPECT_TRUE(readFileBytes("CBTEXT.dt") == data);
    EXPECT_TRUE(readFileBytes("CBTEXT.nx") == index);
}

// An index whose root has its children swapped, so that every key is on
// the wrong side of the root's: a walk either way ends, and the forward
// one fails with 23 where it would have gone back.
TEST_F(Isam, WalksThroughAnIndexOutOfOrderEnd)
{
    openNews();
    for (int s = 1; s <= 15; ++s)
        ASSERT_EQ(add(1, s), 3412);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    const auto root = static_cast<size_t>(fileLong("CBTEXT.nx", 40));
    const int32_t left = fileLong("CBTEXT.nx", root + 1);
    const int32_t right = fileLong("CBTEXT.nx", root + 14);
    patchFile("CBTEXT.nx", root + 1, le32(right));
    patchFile("CBTEXT.nx", root + 14, le32(left));
    openAs("CBTEXT");
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        int steps = 0;
        int result = forward ? isam_first(table, record) : isam_last(table, record);
        const int end = forward ? kIsamAtLast : kIsamAtFirst;
        while (result > 0 && isam_status(table) != end && steps < 100) {
            result = forward ? isam_next(table, record) : isam_prev(table, record);
            ++steps;
        }
        EXPECT_LE(steps, 16);
        if (forward) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(eng_errno, 23);
        }
    }
}

TEST_F(Isam, KeysBeyondTheIndexFileLiveInTheExtraFile)
{
    ASSERT_EQ(isam_create("T", 20, kTwoKeys), 0);
    const KeyDescription first[] = {0, 9, 1, -1};
    const KeyDescription second[] = {10, 2, 0x80 | 3, -1};
    ASSERT_EQ(isam_create("A", 20, first), 0);
    ASSERT_EQ(isam_create("B", 20, second), 0);
    writeFileBytes("T.nx", readFileBytes("A.nx"));
    writeFileBytes("T.nx$", readFileBytes("B.nx"));
    openAs("T");
    std::strcpy(record, "one");
    putLe16(record + 10, int16_t{4});
    ASSERT_EQ(isam_add(table, record), 20);
    ASSERT_EQ(isam_close(table), 0);
    table = nullptr;
    EXPECT_EQ(fileLong("T.nx$", 36), 1);
    EXPECT_EQ(fileShort("T.nx$", 18), 42);
    openAs("T");
    EXPECT_EQ(isam_count(table), 1);
}

} // namespace
