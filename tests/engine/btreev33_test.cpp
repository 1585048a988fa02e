/*
 * Exercises the engine's B-tree index through its C-style calls. Files are made with rf_create and
 * opened with rf_open under relative names, keys go in with bt_insert and out with bt_delete, and
 * bt_first, bt_next, bt_prev, bt_last, bt_seek and bt_find move the cursor. Most tests use 2-byte
 * signed keys whose record numbers are the key times 10, so the page helper can rebuild page
 * images and compare them with file bytes at known offsets. Further tests cover splits, borrowing,
 * merging, freed pages, comparison types, duplicate keys, the order setting, write-through mode, a
 * shared buffer pool and the limit on page images.
 */
#include "engine/btreev33.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/flen3.h"
#include "enginetest.h"

namespace {

class Btree : public EngineTest {
protected:
    // An index file of capacity 10 whose member 0 has the given key.
    FileMember* open(int16_t keyLength, int16_t flags, const char* name = "t.nx")
    {
        EXPECT_EQ(rf_create(name, keyLength, flags, 0, 10), 0);
        FileMember* f = rf_open(name, 0x4001);
        EXPECT_NE(f, nullptr);
        return f;
    }

    // 16-bit keys 'first' to 'last' with records key * 10.
    static void insertRange(FileMember* m, int first, int last)
    {
        // On success bt_insert returns the record number it stored, here k * 10.
        for (int k = first; k <= last; ++k)
            ASSERT_EQ(bt_insert(m, le16(static_cast<int16_t>(k)).data(), k * 10), k * 10) << "key " << k;
    }

    static void erase(FileMember* m, int key)
    {
        // bt_delete returns the record number of the key it removed.
        ASSERT_EQ(bt_delete(m, le16(static_cast<int16_t>(key)).data()), key * 10) << "key " << key;
    }

    // The significant bytes of a page of 16-bit keys with records key * 10.
    static std::string page(int32_t left, const std::vector<int>& keys, const std::vector<int32_t>& children = {})
    {
        // A page is a count byte and a 4-byte leftmost child, then one 10-byte slot per key: the
        // key, its right child and its record. One key therefore takes 15 bytes, which is the 146
        // - 15 of zero padding in the first test.
        std::string b(1, static_cast<char>(keys.size()));
        b += le32(left);
        for (size_t i = 0; i < keys.size(); ++i)
            b += le16(static_cast<int16_t>(keys[i])) + le32(i < children.size() ? children[i] : 0) +
                 le32(keys[i] * 10);
        return b;
    }

    static std::vector<int> range(int first, int last)
    {
        std::vector<int> v;
        for (int k = first; k <= last; ++k)
            v.push_back(k);
        return v;
    }

    static std::string onDisk(int32_t offset, const std::string& expected)
    {
        return fileSlice("t.nx", static_cast<size_t>(offset), expected.size());
    }

    static std::vector<int32_t> walk(FileMember* m)
    {
        std::vector<int32_t> records;
        char key[104];
        // At the last key bt_next returns the last record again, so the loop also stops on a
        // repeat, not only on zero or a negative result.
        int32_t r = bt_first(m, key);
        for (int32_t previous = 0; r > 0 && r != previous; previous = r, r = bt_next(m, key))
            records.push_back(r);
        return records;
    }
};

TEST_F(Btree, FirstKeyMakesARootLeaf)
{
    FileMember* m = open(2, 3);
    insertRange(m, 5, 5);
    // The first page sits at offset 2500; later pages follow at 146-byte steps, at 2646 and then
    // at 2792.
    EXPECT_EQ(m->hdr().root(), 2500);
    EXPECT_EQ(m->hdr().liveCount(), 1);
    EXPECT_EQ(m->hdr().keyCount(), 1);
    ASSERT_EQ(rf_close(m), 0);
    EXPECT_EQ(fileSlice("t.nx", 2500, 146), page(0, {5}) + std::string(146 - 15, '\0'));
}

TEST_F(Btree, FifteenthKeySplitsTheFullRootLeaf)
{
    FileMember* m = open(2, 3);
    insertRange(m, 1, 14);
    insertRange(m, 15, 15);
    ASSERT_EQ(rf_close(m), 0);

    // The old root keeps 1..7; the page image leaves its former keys 8..14
    // behind the count, as the page buffer still holds them.
    const std::string left = page(0, range(1, 7)) + page(0, range(8, 14)).substr(5) + std::string(1, '\0');
    EXPECT_EQ(fileSlice("t.nx", 2500, 146), left);
    // For the new right page only the significant bytes are compared.
    EXPECT_EQ(onDisk(2646, page(0, range(9, 15))), page(0, range(9, 15)));
    EXPECT_EQ(fileSlice("t.nx", 2792, 146), page(2500, {8}, {2646}) + std::string(146 - 15, '\0'));
    EXPECT_EQ(fileLong("t.nx", 40), 2792);   // root
    EXPECT_EQ(fileLong("t.nx", 24), 3);      // pages in use
    EXPECT_EQ(fileLong("t.nx", 36), 15);     // keys
    // 2938 is 2792 + 146, the end of the third page.
    EXPECT_EQ(fileLong("t.nx", 12), 2938);   // end offset
    EXPECT_EQ(fileShort("t.nx", 60), 6);     // 1 at creation, the mark, three write-backs, the close
}

TEST_F(Btree, SplitPositions)
{
    // The key passed up is the new key itself, the last of the left half,
    // or the first of the right half, by where the new key falls.
    struct Case {
        std::vector<int> keys;
        int added, up;
    };
    const Case cases[] = {
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}, 75, 75},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}, 5, 70},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}, 85, 80},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "adding " << c.added);
        const std::string name = "s" + std::to_string(i++) + ".nx";
        FileMember* m = open(2, 3, name.c_str());
        for (int k : c.keys)
            insertRange(m, k, k);
        insertRange(m, c.added, c.added);
        ASSERT_EQ(rf_close(m), 0);
        // The key passed up is the root's first key, at offset 2792 + 5, just after the count byte
        // and the leftmost child link.
        EXPECT_EQ(fileShort(name, 2792 + 5), c.up);
        // Both halves keep 7 keys, so in the sorted 15 the 8th key goes up: 75 itself, 70 when 5
        // is added, or 80 when 85 is added.
        EXPECT_EQ(fileSlice(name, 2500, 1)[0], 7);
        EXPECT_EQ(fileSlice(name, 2646, 1)[0], 7);
    }
}

TEST_F(Btree, BorrowThenMergeThenCollapse)
{
    FileMember* m = open(2, 3);
    insertRange(m, 1, 16); // root [8], left 1..7, right 9..16
    // The left page drops to 6 keys (2 to 7); its sibling holds 8 (9 to 16), so 8 moves down into
    // it and 9 moves up into the root.
    erase(m, 1);           // the right sibling of 8 lends one key
    ASSERT_EQ(rf_flush(m), 0);
    EXPECT_EQ(onDisk(2500, page(0, range(2, 8))), page(0, range(2, 8)));
    EXPECT_EQ(onDisk(2646, page(0, range(10, 16))), page(0, range(10, 16)));
    EXPECT_EQ(onDisk(2792, page(2500, {9}, {2646})), page(2500, {9}, {2646}));

    // Left 3 to 8 and right 10 to 16 hold 6 and 7 keys, so no key can be lent; they merge with the
    // separator 9 into 14 keys, and the emptied root is freed.
    erase(m, 2); // a sibling of 7: merged into 14 keys, the root empties and goes
    ASSERT_EQ(rf_close(m), 0);
    EXPECT_EQ(onDisk(2500, page(0, range(3, 16))), page(0, range(3, 16)));
    // A freed page gets the marker and a link to the next free page; 2646 was freed first, so its
    // link is 0, and 2792 links to it. The list head at 32 is 2792 and the free count at 28 is 2.
    EXPECT_EQ(fileSlice("t.nx", 2646, 146), "\x1b" "del" "\x1b" + le32(0) + std::string(137, '\0'));
    EXPECT_EQ(fileSlice("t.nx", 2792, 146), "\x1b" "del" "\x1b" + le32(2646) + std::string(137, '\0'));
    EXPECT_EQ(fileLong("t.nx", 40), 2500);
    EXPECT_EQ(fileLong("t.nx", 24), 1);
    EXPECT_EQ(fileLong("t.nx", 28), 2);
    EXPECT_EQ(fileLong("t.nx", 32), 2792);
    EXPECT_EQ(fileLong("t.nx", 36), 14);
}

TEST_F(Btree, RightmostChildBorrowsAndMergesToTheLeft)
{
    FileMember* m = open(2, 3);
    insertRange(m, 1, 15); // root [8], left 1..7, right 9..15
    insertRange(m, 0, 0);  // left 0..7
    // The rightmost child has no right sibling, so it borrows from its left one: 7 goes up and 8
    // comes down.
    erase(m, 15);
    ASSERT_EQ(rf_flush(m), 0);
    EXPECT_EQ(onDisk(2500, page(0, range(0, 6))), page(0, range(0, 6)));
    EXPECT_EQ(onDisk(2646, page(0, range(8, 14))), page(0, range(8, 14)));
    EXPECT_EQ(onDisk(2792, page(2500, {7}, {2646})), page(2500, {7}, {2646}));

    // 8 to 13 and 0 to 6 merge with the separator 7 into 14 keys on the left page.
    erase(m, 14);
    ASSERT_EQ(rf_close(m), 0);
    EXPECT_EQ(onDisk(2500, page(0, range(0, 13))), page(0, range(0, 13)));
    EXPECT_EQ(fileLong("t.nx", 40), 2500);
    EXPECT_EQ(fileLong("t.nx", 32), 2792);
    EXPECT_EQ(fileLong("t.nx", 28), 2);
}

TEST_F(Btree, DeletingEveryKeyEmptiesTheTree)
{
    FileMember* m = open(2, 3);
    insertRange(m, 1, 40);
    for (int k = 40; k >= 1; --k)
        erase(m, k);
    // An empty tree has root 0; the calls below show how each cursor call answers when there are
    // no keys.
    EXPECT_EQ(m->hdr().root(), 0);
    EXPECT_EQ(m->hdr().liveCount(), 0);
    EXPECT_EQ(m->hdr().keyCount(), 0);
    EXPECT_EQ(bt_delete(m, le16(3).data()), 0);
    char key[4];
    EXPECT_EQ(bt_first(m, key), 0);
    EXPECT_EQ(eng_errno, 238);
    EXPECT_EQ(bt_find(m, le16(3).data()), -1);
    EXPECT_EQ(bt_next(m, key), -1);
    EXPECT_EQ(bt_seek(m, le16(3).data(), key, 0), 0);
    // Pages come back from the member's free list.
    insertRange(m, 1, 1);
    // Every page allocated earlier is now either on the free list or the new root, so the file did
    // not grow.
    EXPECT_EQ(m->hdr().endOffset(), m->hdr().freeCount() * 146 + 2500 + 146);
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, InsertingAPresentKeyChangesNothing)
{
    FileMember* m = open(2, 3);
    insertRange(m, 1, 3);
    // A key that is already present keeps its record 20; the 99 given here is not stored.
    EXPECT_EQ(bt_insert(m, le16(2).data(), 99), 20);
    EXPECT_EQ(m->hdr().keyCount(), 3);
    EXPECT_EQ(bt_find(m, le16(2).data()), 20);
    EXPECT_EQ(bt_find(m, le16(4).data()), 0);
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, WalkingBothWaysStopsAtTheEnds)
{
    FileMember* m = open(2, 3);
    std::vector<int32_t> expected;
    for (int k = 1; k <= 200; ++k) {
        const int key = (k * 37) % 211; // not in order: 37 is prime to 211, so 200 distinct keys
        insertRange(m, key, key);
        expected.push_back(key * 10);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walk(m), expected);

    char key[4];
    const int32_t last = bt_last(m, key);
    EXPECT_EQ(last, expected.back());
    // At the last key, bt_next stays there and returns the same record.
    EXPECT_EQ(bt_next(m, key), last);
    std::vector<int32_t> backwards{last};
    // The loop ends when bt_prev repeats a record, which happens once the first key is reached.
    for (int32_t r = bt_prev(m, key); r != backwards.back(); r = bt_prev(m, key))
        backwards.push_back(r);
    EXPECT_EQ(std::vector<int32_t>(backwards.rbegin(), backwards.rend()), expected);
    EXPECT_EQ(bt_prev(m, key), expected.front());
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, SeekFindsTheFirstKeyNotSmaller)
{
    FileMember* m = open(2, 3);
    for (int k = 10; k <= 300; k += 10)
        insertRange(m, k, k);
    char key[4];
    struct Case {
        int sought;
        int32_t record;
    };
    // bt_seek returns the record of the first key not below the one sought: 15 finds 20, giving
    // 200. Past the last key both modes give the last record, 3000.
    const Case cases[] = {{5, 100}, {10, 100}, {15, 200}, {295, 3000}, {300, 3000}, {999, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sought);
        EXPECT_EQ(bt_seek(m, le16(static_cast<int16_t>(c.sought)).data(), key, 0), c.record);
        EXPECT_EQ(bt_seek(m, le16(static_cast<int16_t>(c.sought)).data(), key, 1), c.record);
    }
    EXPECT_EQ(bt_seek(m, le16(150).data(), key, 0), 1500);
    EXPECT_EQ(bt_next(m, key), 1600); // the cursor stays on the key found
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, KeyComparison)
{
    struct Case {
        int16_t length, type;
        std::string a, b;
        int sign;
    };
    // Type 1 is text folded to upper case up to a NUL; type 5 folds too but reads every byte;
    // types 3 and 4 are signed 16-bit and 32-bit little-endian numbers.
    const Case cases[] = {
        {3, 1, "abc", "ABC", 0},
        {5, 1, std::string("ab\0xy", 5), std::string("AB\0zz", 5), 0}, // nothing counts after a zero byte
        {3, 1, std::string("ab\0", 3), "abc", -1},
        {3, 1, "abd", "abc", 1},
        {2, 1, "\xe9" "a", "za", 1}, // bytes compare as 0 to 255
        {3, 5, "abc", "ABC", 0},
        {3, 5, std::string("a\0x", 3), std::string("a\0y", 3), -1}, // type 5 reads every byte
        {2, 3, le16(-5), le16(3), -1},
        {2, 3, le16(-30000), le16(30000), -1},
        {4, 4, le32(-2000000000), le32(2000000000), -1},
        {4, 4, le32(7), le32(7), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.a << " vs " << c.b);
        const int d = key_compare(c.length, c.type, c.a.data(), c.b.data());
        EXPECT_EQ((d > 0) - (d < 0), c.sign);
    }
    // Here the result must be exactly 1, not just some positive number.
    EXPECT_EQ(key_compare(4, 4, le32(9).data(), le32(-9).data()), 1);
}

// Text keys are compared eight bytes at a time up to the first byte that
// differs or is NUL: every answer, difference included, must be the plain
// byte-by-byte one, whatever the lengths and wherever NULs and case
// differences fall.
TEST_F(Btree, TextKeysCompareAsFoldedBytesUpToTheFirstNul)
{
    // The model returns the exact difference of the first folded bytes that differ, and
    // key_compare must match that value as well as its sign.
    auto model = [](int length, const char* a, const char* b) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c); };
        for (int i = 0; i < length; ++i) {
            if (const int d = fold(a[i]) - fold(b[i]); d != 0)
                return d;
            if (a[i] == 0)
                return 0;
        }
        return 0;
    };
    const char alphabet[] = {'a', 'A', 'b', 'B', ' ', '1', '\0', '\x01', '\x80', '\xe9'};
    // A fixed seed makes every run test the same 4000 key pairs.
    std::mt19937 random(1992);
    for (int round = 0; round < 4000; ++round) {
        // Lengths from 1 to 24 fall on both sides of the eight-byte steps.
        const int length = 1 + static_cast<int>(random() % 24);
        std::string a(static_cast<size_t>(length), ' ');
        for (char& c : a)
            c = alphabet[random() % sizeof alphabet];
        // Mostly a copy of a with a change or two, so long equal runs occur.
        std::string b = a;
        for (int changes = static_cast<int>(random() % 3); changes > 0; --changes)
            b[random() % b.size()] = alphabet[random() % sizeof alphabet];
        SCOPED_TRACE(testing::Message() << "length " << length << " round " << round);
        EXPECT_EQ(key_compare(static_cast<int16_t>(length), 1, a.data(), b.data()), model(length, a.data(), b.data()));
    }
}

TEST_F(Btree, CallerDefinedComparison)
{
    // Swaps the two keys to reverse type 5 order; the type argument is ignored.
    auto reversed = [](int16_t length, int16_t, const char* a, const char* b) {
        return key_compare(length, 5, b, a);
    };
    EXPECT_EQ(bt_set_comparator(nullptr), nullptr);
    // Unary + turns the captureless lambda into a function pointer; each call returns the
    // comparator then in effect.
    EXPECT_EQ(bt_set_comparator(+reversed), +reversed);
    // Type 7 is routed to the comparator set by the caller.
    EXPECT_GT(key_compare(1, 7, "a", "b"), 0);
    FileMember* m = open(1, 7);
    for (char c : std::string("dbca"))
        ASSERT_EQ(bt_insert(m, std::string(1, c).data(), c), c);
    EXPECT_EQ(walk(m), (std::vector<int32_t>{'d', 'c', 'b', 'a'}));
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, DescendingOrder)
{
    FileMember* m = open(2, 0x40 | 3);
    const int16_t keys[] = {3, -5, 30000, -30000, 0};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(bt_insert(m, le16(keys[i]).data(), i + 1), i + 1);
    // Descending order gives 30000, 3, 0, -5, -30000, which are records 3, 1, 5, 2 and 4.
    EXPECT_EQ(walk(m), (std::vector<int32_t>{3, 1, 5, 2, 4}));
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, SuffixNumberedDuplicatesKeepInsertionOrder)
{
    // Flag 0x80 adds a 4-byte number after the 4-byte user part, counted per run of equal user
    // keys.
    FileMember* m = open(4, 0x80 | 1); // user part 4 bytes, then the number
    EXPECT_EQ(bt_has_duplicates(m), 1);
    EXPECT_EQ(m->user_key_length, 4);
    ASSERT_EQ(bt_insert(m, "BBBB", 1), 1);
    ASSERT_EQ(bt_insert(m, "AAAA", 2), 2);
    // Under type 1 folding, "bbbb" equals "BBBB", so it joins that run with number 1.
    ASSERT_EQ(bt_insert(m, "bbbb", 3), 3);
    ASSERT_EQ(bt_insert(m, "BBBB", 4), 4);
    EXPECT_EQ(m->hdr().stampCounter(), 2);
    EXPECT_EQ(walk(m), (std::vector<int32_t>{2, 1, 3, 4}));
    EXPECT_EQ(bt_find(m, "BbBb"), 1);
    EXPECT_EQ(bt_find(m, "CCCC"), 0);
    // The stored keys carry their numbers: 0 for the first, then 1 and 2.
    char key[8];
    bt_first(m, key);
    std::vector<int32_t> numbers;
    for (int i = 0; i < 4; ++i, bt_next(m, key))
        numbers.push_back(getLe32s(m->current_key.data() + 4));
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 0, 1, 2}));
    // Deleting removes the first of the equal keys, record 1, and bt_find then reaches record 3.
    EXPECT_EQ(bt_delete(m, "BBBB"), 1);
    EXPECT_EQ(bt_find(m, "BBBB"), 3);
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, PrefixStampedDuplicatesSortByStamp)
{
    // Flag 0x10 puts a 4-byte stamp ahead of the user part, which therefore starts at offset 4.
    FileMember* m = open(5, 0x80 | 0x10 | 1); // stamp, then 5 bytes
    EXPECT_EQ(m->user_key_offset, 4);
    // c_str adds a NUL to "AAAA", which makes up the 5-byte user part.
    ASSERT_EQ(bt_insert(m, (le32(9) + "AAAA").c_str(), 9), 9);
    ASSERT_EQ(bt_insert(m, (le32(5) + "AAAA").c_str(), 5), 5);
    ASSERT_EQ(bt_insert(m, (le32(1) + "ZZZZ").c_str(), 1), 1);
    // Keys order by user part first and stamp second: AAAA with stamp 5, AAAA with stamp 9, then
    // ZZZZ.
    EXPECT_EQ(walk(m), (std::vector<int32_t>{5, 9, 1}));
    EXPECT_EQ(bt_find(m, (le32(0) + "AAAA").c_str()), 5); // the first of the equal user parts
    char key[9];
    EXPECT_EQ(bt_seek(m, (le32(0x7FFFFFFF) + "AAAA").c_str(), key, 1), 1);
    EXPECT_EQ(bt_seek(m, (le32(0x7FFFFFFF) + "AAAA").c_str(), key, 0), 5);
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, OrderSetting)
{
    // 0 only asks for the current order, 7; 13 and -1 are refused with -1 and the order stays as
    // it was.
    EXPECT_EQ(bt_set_order(0), 7);
    EXPECT_EQ(bt_set_order(13), -1);
    EXPECT_EQ(eng_errno, 20);
    EXPECT_EQ(eng_errline, 222);
    EXPECT_EQ(bt_set_order(-1), -1);
    EXPECT_EQ(bt_set_order(2), 2);
    FileMember* m = open(2, 3);
    // A page holds twice the order in keys, each with a 10-byte slot, plus 6 bytes: order 2 gives
    // 4 * 10 + 6 = 46, as order 7 gave 14 * 10 + 6 = 146.
    EXPECT_EQ(m->hdr().slotLength(), 10 * 4 + 6);
    insertRange(m, 1, 300);
    std::vector<int32_t> all;
    std::vector<int32_t> even;
    for (int k = 1; k <= 300; ++k) {
        all.push_back(k * 10);
        if (k % 2 == 0)
            even.push_back(k * 10);
    }
    EXPECT_EQ(walk(m), all);
    for (int k = 1; k <= 300; k += 2)
        erase(m, k);
    EXPECT_EQ(walk(m), even);
    EXPECT_EQ(rf_close(m), 0);
}

TEST_F(Btree, HasDuplicatesOfADataFile)
{
    ASSERT_EQ(rf_create("t.dt", 10, kKindData, 0, 0), 0);
    FileMember* d = rf_open("t.dt", 0x4001);
    // A data file has no index, so the call fails with -1 and error 20.
    EXPECT_EQ(bt_has_duplicates(d), -1);
    EXPECT_EQ(eng_errno, 20);
    EXPECT_EQ(eng_errline, 263);
    EXPECT_EQ(rf_close(d), 0);
}

TEST_F(Btree, WriteThroughKeepsBuffersClean)
{
    FileMember* m = open(2, 3);
    EXPECT_EQ(rf_set_mode(m, 0x4008), 0x400C);
    insertRange(m, 1, 20);
    // In write-through mode each change goes straight to the file, so no buffer is left dirty.
    for (const PageCache& b : m->pool->buffers)
        EXPECT_EQ(b.dirty, 0);
    EXPECT_EQ(fileShort("t.nx", 18), 38); // a new page is always marked
    EXPECT_EQ(rf_close(m), 0);
    EXPECT_EQ(fileShort("t.nx", 18), 42);
}

TEST_F(Btree, SharedPoolServesTwoFiles)
{
    rf_set_buffers(nullptr, 2, 3);
    FileMember* a = open(2, 3, "a.nx");
    FileMember* b = open(9, 1, "b.nx");
    EXPECT_EQ(a->pool, b->pool);
    // The pool page is sized for the larger member: 14 slots of a 9-byte key plus 8 bytes, plus 6,
    // gives 244.
    EXPECT_EQ(a->pool->pageSize, 244);
    insertRange(a, 1, 100);
    std::vector<int32_t> inA;
    std::vector<std::pair<std::string, int32_t>> inB;
    for (int k = 0; k < 100; ++k) {
        // Only the first 9 bytes form the key, and the text comparison stops at the NUL after the
        // digits.
        const std::string key = "key" + std::to_string(k) + std::string(9, '\0');
        ASSERT_EQ(bt_insert(b, key.data(), k + 1), k + 1);
        inA.push_back((k + 1) * 10);
        inB.emplace_back("key" + std::to_string(k), k + 1);
    }
    // Text keys in byte order: "key0", "key1", "key10", ...
    std::sort(inB.begin(), inB.end());
    std::vector<int32_t> byKey;
    for (const auto& entry : inB)
        byKey.push_back(entry.second);
    EXPECT_EQ(walk(a), inA);
    EXPECT_EQ(walk(b), byKey);
    EXPECT_EQ(rf_close(a), 0);
    // After a is closed, the pool still serves b.
    EXPECT_EQ(walk(b), byKey);
    EXPECT_EQ(rf_close(b), 0);
}

} // namespace

namespace {

TEST_F(Btree, TwentyPageImagesAtMost)
{
    // Order 1 and ascending keys: the tree deepens until an insertion that
    // splits every page of a 10-level path needs a 21st page image.
    bt_set_order(1);
    FileMember* m = open(2, 3);
    int k = 1;
    int32_t r = 0;
    // The loop stops at the first insertion that does not return its key; r then holds that
    // result.
    for (; k < 30000; ++k)
        if ((r = bt_insert(m, le16(static_cast<int16_t>(k)).data(), k)) != k)
            break;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(eng_errno, 236);
    EXPECT_EQ(eng_errline, 644);
    EXPECT_EQ(k, 2047); // the first insertion that splits a full 10-level spine
    EXPECT_EQ(rf_close(m), 0);
}

} // namespace
