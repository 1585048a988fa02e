// Whole page images after splits, borrows and merges, worked out by hand
// from the DOS program's algorithms: the bytes behind a page's count are
// whatever its page buffer held, so they show which buffer was reused and
// which entries a rewrite left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/btreev33.h"
#include "engine/flen3.h"
#include "enginetest.h"

namespace {

struct Entry {
    std::string key;
    int32_t child;
    int32_t record;
};

// A 16-bit key with the record key * 10, as every test here stores them.
Entry k16(int key, int32_t child = 0) { return {le16(static_cast<int16_t>(key)), child, key * 10}; }

std::vector<Entry> k16s(const std::vector<int>& keys)
{
    std::vector<Entry> entries;
    for (int k : keys)
        entries.push_back(k16(k));
    return entries;
}

// Count byte, leftmost child, the entries (stale ones behind the count
// included), zeros up to the page size.
std::string image(int count, int32_t left, const std::vector<Entry>& entries, size_t size)
{
    std::string b(1, static_cast<char>(count));
    b += le32(left);
    for (const Entry& e : entries)
        b += e.key + le32(e.child) + le32(e.record);
    b.resize(size, '\0');
    return b;
}

std::string freed(int32_t next, size_t size)
{
    std::string b = "\x1b" "del" "\x1b" + le32(next);
    b.resize(size, '\0');
    return b;
}

class PageImage : public EngineTest {
protected:
    FileMember* open(int order, int16_t keyLength, int16_t flags, const char* name = "t.nx")
    {
        bt_set_order(order);
        EXPECT_EQ(rf_create(name, keyLength, flags, 0, 10), 0);
        FileMember* f = rf_open(name, 0x4001);
        EXPECT_NE(f, nullptr);
        return f;
    }

    static void insert(FileMember* m, const std::vector<int>& keys)
    {
        for (int k : keys)
            ASSERT_EQ(bt_insert(m, le16(static_cast<int16_t>(k)).data(), k * 10), k * 10) << "key " << k;
    }

    static void erase(FileMember* m, int key)
    {
        ASSERT_EQ(bt_delete(m, le16(static_cast<int16_t>(key)).data()), key * 10) << "key " << key;
    }

    struct Page {
        int32_t offset;
        std::string bytes;
    };

    static void expectPages(const char* name, const std::vector<Page>& pages)
    {
        for (const Page& p : pages) {
            SCOPED_TRACE(testing::Message() << name << " page " << p.offset);
            EXPECT_EQ(fileSlice(name, static_cast<size_t>(p.offset), p.bytes.size()), p.bytes);
        }
    }
};

TEST_F(PageImage, LeafSplitsAtOrderThree)
{
    // Six keys fill the root leaf (buffer 0); the new right half takes the
    // first empty buffer, the new root the next one. The left half is
    // rewritten over its own buffer, so its old entries 3 to 5 stay.
    struct Case {
        const char* name;
        int added;
        std::vector<int> left, right;
        int up;
    };
    const Case cases[] = {
        {"less.nx", 15, {10, 15, 20}, {40, 50, 60}, 30}, // p = 1 < n: the last key of the left half goes up
        {"more.nx", 55, {10, 20, 30}, {50, 55, 60}, 40}, // p = 5 > n: the key at n goes up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileMember* m = open(3, 2, 3, c.name);
        insert(m, {10, 20, 30, 40, 50, 60, c.added});
        ASSERT_EQ(rf_close(m), 0);
        std::vector<int> leftBytes = c.left;
        leftBytes.insert(leftBytes.end(), {40, 50, 60});
        expectPages(c.name, {{2500, image(3, 0, k16s(leftBytes), 66)},
                             {2566, image(3, 0, k16s(c.right), 66)},
                             {2632, image(1, 2500, {k16(c.up, 2566)}, 66)}});
        EXPECT_EQ(fileLong(c.name, 40), 2632);
        EXPECT_EQ(fileLong(c.name, 36), 7);
        EXPECT_EQ(fileShort(c.name, 60), 6); // creation, the first mark, three write-backs, the close
    }
}

TEST_F(PageImage, RightmostChildBorrowsTwoThenMergesAndTheRootGoes)
{
    FileMember* m = open(3, 2, 3);
    // Root [40], left 10 11 12 13 20 30, right 50 60 70.
    insert(m, {10, 20, 30, 40, 50, 60, 70, 11, 12, 13});

    // The right leaf falls to 50 70; its left sibling has 6 keys, so
    // k = (7 - 3) / 2 = 2: 30 from the sibling and 40 from the root move
    // in front, 20 goes up.
    erase(m, 60);
    ASSERT_EQ(rf_flush(m), 0);
    expectPages("t.nx", {{2500, image(4, 0, k16s({10, 11, 12, 13, 20, 30}), 66)},
                         {2566, image(4, 0, k16s({30, 40, 50, 70}), 66)},
                         {2632, image(1, 2500, {k16(20, 2566)}, 66)}});

    // Now 30 40 next to a sibling of 3: they merge behind 20 and the root,
    // left without keys, is freed after the freed leaf.
    erase(m, 11);
    erase(m, 70);
    erase(m, 50);
    EXPECT_EQ(fileShort("t.nx", 18), 42); // the first change was a page rewrite
    ASSERT_EQ(rf_close(m), 0);
    expectPages("t.nx", {{2500, image(6, 0, k16s({10, 12, 13, 20, 30, 40}), 66)},
                         {2566, freed(0, 66)},
                         {2632, freed(2566, 66)}});
    EXPECT_EQ(fileLong("t.nx", 40), 2500); // root
    EXPECT_EQ(fileLong("t.nx", 24), 1);    // pages in use
    EXPECT_EQ(fileLong("t.nx", 28), 2);    // free pages
    EXPECT_EQ(fileLong("t.nx", 32), 2632); // free list head
    EXPECT_EQ(fileLong("t.nx", 36), 6);    // keys
    EXPECT_EQ(fileShort("t.nx", 60), 10);  // 2 marks; 3 write-backs and a mark (flush); 2 frees; 1 and a mark (close)
}

TEST_F(PageImage, InnerKeyGivesWayToItsPredecessorAndTheLeafBorrowsFromTheLeft)
{
    // Order 1 and three levels: root [40]; [20] over [5 10] and [30];
    // [60] over [50] and [70]. Five buffers: the splits and the fetch of
    // [5 10] write back evicted pages, so entries left behind travel into
    // other pages' buffers.
    FileMember* m = open(1, 2, 3);
    insert(m, {10, 20, 30, 40, 50, 60, 70, 5});

    // 40 gives way to 30, the last key of its left subtree; the leaf of 30,
    // a rightmost child, borrows from [5 10] (k = 1): 20 comes down, 10 goes up.
    erase(m, 40);
    ASSERT_EQ(rf_close(m), 0);
    expectPages("t.nx", {{2500, image(1, 0, k16s({5, 10}), 26)},
                         {2526, image(1, 0, k16s({20, 40}), 26)},
                         {2552, image(1, 2500, {k16(10, 2526), k16(40, 2578)}, 26)},
                         {2578, image(1, 0, k16s({50, 60}), 26)},
                         {2604, image(1, 0, k16s({70}), 26)},
                         {2630, image(1, 2578, {k16(60, 2604), k16(20)}, 26)},
                         {2656, image(1, 2552, {k16(30, 2630), k16(40)}, 26)}});
    EXPECT_EQ(fileLong("t.nx", 40), 2656);
    EXPECT_EQ(fileLong("t.nx", 36), 7);
    EXPECT_EQ(fileShort("t.nx", 60), 12); // 2 marks, 4 evictions, then 5 write-backs and the mark of the close
}

TEST_F(PageImage, DescendingSplitAtOrderTwo)
{
    FileMember* m = open(2, 2, 0x40 | 3);
    insert(m, {10, 20, 30, 40, 50}); // every key lands in front: p = 0 < n
    ASSERT_EQ(rf_close(m), 0);
    expectPages("t.nx", {{2500, image(2, 0, k16s({50, 40, 20, 10}), 46)},
                         {2546, image(2, 0, k16s({20, 10}), 46)},
                         {2592, image(1, 2500, {k16(30, 2546)}, 46)}});
}

TEST_F(PageImage, SuffixNumbersThroughASplit)
{
    // 4-byte text keys numbered by the index: each user part met again
    // takes stamp_counter + 1.
    FileMember* m = open(2, 4, 0x80 | 1);
    const std::pair<const char*, int32_t> adds[] = {
        {"BBBB", 1}, {"AAAA", 2}, {"BBBB", 3}, {"BBBB", 4}, {"AAAA", 5}};
    for (const auto& [key, record] : adds)
        ASSERT_EQ(bt_insert(m, key, record), record) << key << " " << record;
    ASSERT_EQ(rf_close(m), 0);
    auto e = [](const char* user, int32_t number, int32_t record, int32_t child = 0) {
        return Entry{std::string(user) + le32(number), child, record};
    };
    expectPages("t.nx", {{2500, image(2, 0, {e("AAAA", 0, 2), e("AAAA", 3, 5), e("BBBB", 1, 3), e("BBBB", 2, 4)}, 70)},
                         {2570, image(2, 0, {e("BBBB", 1, 3), e("BBBB", 2, 4)}, 70)},
                         {2640, image(1, 2500, {e("BBBB", 0, 1, 2570)}, 70)}});
    EXPECT_EQ(fileLong("t.nx", 44), 3); // stamp_counter
    EXPECT_EQ(fileLong("t.nx", 36), 5);
}

} // namespace
