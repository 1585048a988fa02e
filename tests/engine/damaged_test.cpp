// Index files with broken pages: every operation fails with an error code,
// never crashes, loops or reads outside its buffers (the tests run under
// AddressSanitizer and UBSan).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/btreev33.h"
#include "engine/error.h"
#include "engine/flen3.h"
#include "enginetest.h"

namespace {

class Damaged : public EngineTest {
protected:
    // Keys 1..16 of 16 bits (records key * 10): root [8] at 2792, left leaf
    // at 2500, right leaf at 2646, closed.
    void twoLevels()
    {
        ASSERT_EQ(rf_create("t.nx", 2, 3, 0, 10), 0);
        FileMember* m = rf_open("t.nx", 0x4001);
        ASSERT_NE(m, nullptr);
        for (int k = 1; k <= 16; ++k)
            ASSERT_EQ(bt_insert(m, le16(static_cast<int16_t>(k)).data(), k * 10), k * 10);
        ASSERT_EQ(rf_close(m), 0);
    }

    struct Operation {
        const char* name;
        std::function<int32_t(FileMember*)> run;
    };

    static std::vector<Operation> operations()
    {
        static char out[4];
        return {
            {"find", [](FileMember* m) { return bt_find(m, le16(12).data()); }},
            {"insert", [](FileMember* m) { return bt_insert(m, le16(17).data(), 170); }},
            {"delete", [](FileMember* m) { return bt_delete(m, le16(12).data()); }},
            {"first", [](FileMember* m) { return bt_first(m, out); }},
            {"last", [](FileMember* m) { return bt_last(m, out); }},
            {"seek", [](FileMember* m) { return bt_seek(m, le16(12).data(), out, 0); }},
            {"next", [](FileMember* m) { return bt_next(m, out); }},
            {"prev", [](FileMember* m) { return bt_prev(m, out); }},
        };
    }

    // Runs every operation on a fresh copy of the damaged file; each must
    // fail with an error code of its own somewhere on its way.
    void expectEveryOperationFails(const std::string& damaged, const std::vector<std::string>& spared = {})
    {
        for (const Operation& op : operations()) {
            if (std::find(spared.begin(), spared.end(), op.name) != spared.end())
                continue;
            SCOPED_TRACE(op.name);
            writeFileBytes("d.nx", damaged);
            FileMember* m = rf_open("d.nx", 0x4001);
            ASSERT_NE(m, nullptr);
            eng_errno = 0;
            EXPECT_EQ(op.run(m), -1);
            EXPECT_NE(eng_errno, 0);
            rf_close(m);
        }
    }
};

TEST_F(Damaged, BrokenPagesFailEveryOperation)
{
    twoLevels();
    const std::string good = readFileBytes("t.nx");
    auto patched = [&](size_t at, const std::string& with) { return std::string(good).replace(at, with.size(), with); };
    // Both children of the root, so that every way down meets the damage.
    auto children = [&](int32_t child) {
        return std::string(good).replace(2792 + 1, 4, le32(child)).replace(2792 + 7, 4, le32(child));
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"root count negative", patched(2792, "\xff")},
        {"root count above 2n", patched(2792, "\x0f")},
        {"child inside the header block", children(100)},
        {"child beyond the end", children(1000000)},
        {"child is the root itself", children(2792)},
        {"child is the root's page, unaligned", children(2793)},
        {"root beyond the end", patched(40, le32(5000))},
        {"root inside the header block", patched(40, le32(7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectEveryOperationFails(c.bytes);
    }
    // A leaf whose count cannot be: only operations that reach it fail.
    expectEveryOperationFails(patched(2646, "\x80"), {"first", "next", "prev"});
}

TEST_F(Damaged, TreeDeeperThanTenLevels)
{
    // Eleven pages of one key each, each the leftmost child of the one before.
    ASSERT_EQ(rf_create("t.nx", 2, 3, 0, 10), 0);
    std::string file = readFileBytes("t.nx");
    for (int level = 0; level < 11; ++level) {
        std::string page(146, '\0');
        page[0] = 1;
        page.replace(1, 4, le32(level < 10 ? 2500 + (level + 1) * 146 : 0));
        page.replace(5, 2, le16(static_cast<int16_t>(100 - level)));
        page.replace(11, 4, le32(level + 1));
        file += page;
    }
    file.replace(12, 4, le32(2500 + 11 * 146)); // end offset
    file.replace(24, 4, le32(11));              // pages in use
    file.replace(36, 4, le32(11));              // keys
    file.replace(40, 4, le32(2500));            // root
    expectEveryOperationFails(file, {"last", "next", "prev", "seek"});
    writeFileBytes("d.nx", file);
    FileMember* m = rf_open("d.nx", 0x4001);
    ASSERT_NE(m, nullptr);
    char out[4];
    EXPECT_EQ(bt_first(m, out), -1);
    EXPECT_EQ(eng_errno, 23);
    rf_close(m);
}

TEST_F(Damaged, LoopingPageFreeList)
{
    twoLevels();
    FileMember* m = rf_open("t.nx", 0x4001);
    ASSERT_NE(m, nullptr);
    for (int k = 16; k >= 9; --k)
        ASSERT_EQ(bt_delete(m, le16(static_cast<int16_t>(k)).data()), k * 10);
    ASSERT_EQ(rf_close(m), 0);
    const int32_t head = fileLong("t.nx", 32);
    ASSERT_GT(head, 0);
    patchFile("t.nx", static_cast<size_t>(head) + 5, le32(head)); // the freed page names itself
    m = rf_open("t.nx", 0x4001);
    ASSERT_NE(m, nullptr);
    for (int k = 20; k < 40 && eng_errno != 23; ++k)
        if (bt_insert(m, le16(static_cast<int16_t>(k)).data(), k) < 0)
            break;
    EXPECT_EQ(eng_errno, 23);
    rf_close(m);
}

} // namespace
