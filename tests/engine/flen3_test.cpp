/*
 * Tests the fixed-length record file layer: the bytes rf_create writes for data and index files,
 * slot allocation over a stacked free list, the state short that marks a changed file until close,
 * header checks at open, and buffer pool settings. Each test builds files with rf_create, reads or
 * patches their raw bytes, then checks return values. It also checks eng_errno and eng_errline,
 * which together pin down which check in the engine fired.
 */
#include "engine/flen3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/btreev33.h"
#include "engine/error.h"
#include "enginetest.h"
#include "platform/file.h"

namespace {

class Flen3 : public EngineTest {
protected:
    // A data file with a 1024-byte user header and 152-byte slots, open.
    FileMember* dataFile(const char* name = "t.dt")
    {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; on failure a null member is returned.
        EXPECT_EQ(rf_create(name, 152, kKindData, 1024, 0), 0);
        FileMember* f = rf_open(name, 0x4001);
        EXPECT_NE(f, nullptr);
        return f;
    }

    static std::string record(char fill) { return std::string(152, fill); }
};

TEST_F(Flen3, NewDataFileHeaderBytes)
{
    ASSERT_EQ(rf_create("t.dt", 152, kKindData, 1024, 0), 0);
    const std::string bytes = readFileBytes("t.dt");
    // 250 fixed header bytes plus the 1024-byte user header give 1274, which is also the end
    // offset stored at 12 and where slot 1 begins.
    ASSERT_EQ(bytes.size(), 1274u);
    std::string expected(1274, '\0');
    auto put = [&](size_t at, const std::string& b) { expected.replace(at, b.size(), b); };
    put(0, le32(310));
    put(4, le32(250));
    put(8, le32(1));
    put(12, le32(1274));
    put(16, le16(1024));
    put(18, le16(42));
    put(20, le16(1));
    put(54, le16(6));
    put(58, le16(152));
    put(60, le16(1)); // the header write at creation
    EXPECT_EQ(bytes, expected);
}

TEST_F(Flen3, SlotsFollowTheUserHeaderAndFreedSlotsAreStacked)
{
    FileMember* f = dataFile();
    for (int n = 1; n <= 10; ++n) {
        // With no free slots, each alloc appends, giving slots 1 to 10 in order.
        ASSERT_EQ(rf_alloc(f), n);
        ASSERT_EQ(rf_write(f, n, record(static_cast<char>('A' + n)).data()), 152);
    }
    // Slot n starts at 1274 + (n - 1) * 152: slot 1 holds 'A' + 1 = 'B', and slot 2 at 1426 holds
    // 'C'.
    EXPECT_EQ(fileSlice("t.dt", 1274, 152), record('B'));
    EXPECT_EQ(fileSlice("t.dt", 1426, 152), record('C'));

    ASSERT_EQ(rf_free(f, 3), 0);
    ASSERT_EQ(rf_free(f, 7), 0);
    EXPECT_EQ(rf_count(f), 8);
    // A freed slot holds a five-byte marker, then the next free slot as a little-endian 32-bit
    // number, then zeros. Slot 7, freed after slot 3, names 3.
    std::string freed = "\x1b" "del" "\x1b" + le32(3) + std::string(152 - 9, '\0');
    EXPECT_EQ(fileSlice("t.dt", 1274 + 6 * 152, 152), freed);

    // Freed slots come back last-freed first, 7 then 3, and only then does alloc append slot 11.
    EXPECT_EQ(rf_alloc(f), 7);
    EXPECT_EQ(rf_alloc(f), 3);
    EXPECT_EQ(rf_alloc(f), 11);
    EXPECT_EQ(rf_count(f), 11);
    EXPECT_EQ(rf_close(f), 0);
}

TEST_F(Flen3, CountIsLiveRecords)
{
    FileMember* f = dataFile();
    for (int n = 1; n <= 5; ++n)
        ASSERT_EQ(rf_write(f, rf_alloc(f), record('x').data()), 152);
    rf_free(f, 2);
    rf_free(f, 4);
    EXPECT_EQ(rf_count(f), 3);
    EXPECT_EQ(rf_close(f), 0);
}

TEST_F(Flen3, CreateOnAnExistingNameLeavesTheFileAlone)
{
    writeFileBytes("t.dt", "keep me");
    // Creating over an existing name fails with code 10 and leaves the file's bytes untouched.
    EXPECT_EQ(rf_create("t.dt", 152, kKindData, 1024, 0), -1);
    EXPECT_EQ(eng_errno, 10);
    EXPECT_EQ(eng_errline, 112);
    EXPECT_EQ(readFileBytes("t.dt"), "keep me");
}

TEST_F(Flen3, StateMarksAChangedFileUntilClose)
{
    FileMember* f = dataFile();
    // A fresh file reads 42 here; the first write turns it to 38 until the close restores 42. The
    // copy taken in between is what a crash would leave.
    EXPECT_EQ(fileShort("t.dt", 18), 42);
    ASSERT_EQ(rf_write(f, rf_alloc(f), record('r').data()), 152);
    EXPECT_EQ(fileShort("t.dt", 18), 38);
    writeFileBytes("crash.dt", readFileBytes("t.dt")); // as a crash leaves it

    EXPECT_EQ(rf_close(f), 0);
    EXPECT_EQ(fileShort("t.dt", 18), 42);
    EXPECT_EQ(fileLong("t.dt", 24), 1);

    FileMember* crashed = rf_open("crash.dt", 0x4001);
    ASSERT_NE(crashed, nullptr);
    // The open succeeds but records code 142, so a file not closed cleanly is still reachable,
    // only in a restricted mode.
    EXPECT_EQ(eng_errno, 142);
    EXPECT_EQ(eng_errline, 591);
    EXPECT_EQ(rf_set_mode(crashed, 0), 0x8002);
    EXPECT_EQ(rf_set_mode(crashed, 0x4001), 0); // recovery access keeps its mode
    // In that mode alloc is refused with code 21, and the close writes no clean mark.
    EXPECT_EQ(rf_alloc(crashed), -1);
    EXPECT_EQ(eng_errno, 21);
    EXPECT_EQ(eng_errline, 1665);
    EXPECT_EQ(rf_close(crashed), 0);
    EXPECT_EQ(fileShort("crash.dt", 18), 38); // never marked clean by recovery access
}

TEST_F(Flen3, ReservedHeaderBytesSurviveARewrite)
{
    ASSERT_EQ(rf_create("t.dt", 152, kKindData, 1024, 0), 0);
    const std::string reserved = "sysop's own bytes";
    // Offset 100 lies inside the 250-byte fixed header, past the fields the engine sets; a rewrite
    // must keep those bytes.
    patchFile("t.dt", 100, reserved);
    FileMember* f = rf_open("t.dt", 0x4001);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(rf_write(f, rf_alloc(f), record('r').data()), 152);
    ASSERT_EQ(rf_close(f), 0);
    EXPECT_EQ(fileSlice("t.dt", 100, reserved.size()), reserved);
}

TEST_F(Flen3, UserHeaderRoundTrip)
{
    FileMember* f = dataFile();
    std::string area(1024, '\0');
    area.replace(0, 6, "layout");
    // A null buffer still reports the user header's size, 1024.
    EXPECT_EQ(rf_read_user_header(f, nullptr), 1024);
    EXPECT_EQ(rf_write_user_header(f, area.data()), 1024);
    std::string back(1024, 'x');
    EXPECT_EQ(rf_read_user_header(f, back.data()), 1024);
    EXPECT_EQ(back, area);
    EXPECT_EQ(rf_close(f), 0);
    // The user header sits at 250 to 1273, right after the fixed header.
    EXPECT_EQ(fileSlice("t.dt", 250, 1024), area);
}

TEST_F(Flen3, IndexFileLayout)
{
    ASSERT_EQ(rf_create("t.nx", 2, 3, 0, 10), 0);
    // Capacity 10, stored at 20, gives a 2500-byte header block, 250 bytes per member header; no
    // pages exist yet, so the end offset is also 2500.
    EXPECT_EQ(readFileBytes("t.nx").size(), 2500u);
    EXPECT_EQ(fileLong("t.nx", 4), 2500);  // header_bytes
    EXPECT_EQ(fileLong("t.nx", 8), 1);     // member_count
    EXPECT_EQ(fileLong("t.nx", 12), 2500); // end_offset
    EXPECT_EQ(fileShort("t.nx", 18), 42);
    EXPECT_EQ(fileShort("t.nx", 20), 10);
    EXPECT_EQ(fileShort("t.nx", 50), 1);
    EXPECT_EQ(fileShort("t.nx", 52), 2);
    EXPECT_EQ(fileShort("t.nx", 54), 3);
    EXPECT_EQ(fileShort("t.nx", 56), 7);
    // Page lengths fit 14 bytes per key byte plus a fixed part: 146 here for 2-byte keys, and 244
    // for the 9-byte member below (244 - 146 = 98 = 14 * 7).
    EXPECT_EQ(fileShort("t.nx", 58), 146);

    FileMember* f = rf_open("t.nx", 0x4001);
    ASSERT_NE(f, nullptr);
    // The new member is number 1; its end offset stays 0 until it gets a page.
    EXPECT_EQ(rf_add_index(f, 9, 1), 1);
    EXPECT_EQ(rf_member(f, 1)->hdr().slotLength(), 244);
    EXPECT_EQ(rf_member(f, 1)->hdr().endOffset(), 0);
    // Members share one stream of appended pages: member 0 at 2500, member 1 at 2500 + 146 = 2646,
    // then member 0 again at 2646 + 244 = 2890.
    EXPECT_EQ(rf_alloc(f), 2500);
    EXPECT_EQ(rf_alloc(rf_member(f, 1)), 2646);
    EXPECT_EQ(rf_alloc(f), 2890);
    EXPECT_EQ(rf_close(f), 0);
}

TEST_F(Flen3, AddIndexRefusals)
{
    // Capacity 2, so member 0 plus one added member fill the header block.
    ASSERT_EQ(rf_create("t.nx", 2, 3, 0, 2), 0);
    FileMember* f = rf_open("t.nx", 0x4001);
    ASSERT_NE(f, nullptr);
    struct Case {
        int16_t length, flags;
        int code, line;
    };
    // The 0x80 flag adds 4 bytes to a key (96 becomes 100), so 97 and a plain 101 both go past 100
    // and fail at one check; kind 2 is refused at another.
    const Case cases[] = {
        {97, 0x80 | 1, 135, 313},
        {101, 1, 135, 313},
        {10, 2, 143, 336},
        {10, 0x40 | 2, 143, 336},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " flags " << c.flags);
        EXPECT_EQ(rf_add_index(f, c.length, c.flags), -1);
        EXPECT_EQ(eng_errno, c.code);
        EXPECT_EQ(eng_errline, c.line);
    }
    EXPECT_EQ(rf_add_index(f, 96, 0x80 | 1), 1);
    EXPECT_EQ(rf_member(f, 1)->hdr().keyLength(), 100); // suffix number added
    // Code 131 once the header block is full; code 127 for adding to member 1 rather than to
    // member 0.
    EXPECT_EQ(rf_add_index(f, 2, 1), -1);
    EXPECT_EQ(eng_errno, 131);
    EXPECT_EQ(rf_add_index(rf_member(f, 1), 2, 1), -1);
    EXPECT_EQ(eng_errno, 127);
    EXPECT_EQ(rf_close(f), 0);
}

TEST_F(Flen3, KeyTypeForcesItsLength)
{
    struct Case {
        int16_t length, flags, keyLength, kind, direction;
    };
    // Kind 3 forces length 2 and kind 4 forces length 4. 0x40 turns the direction to -1. 0x80 |
    // 0x10 | 3 is stored as kind 19 with length 5 kept. 0x80 | 1 adds 4 bytes, giving 5 + 4 = 9.
    const Case cases[] = {
        {5, 3, 2, 3, 1},
        {5, 4, 4, 4, 1},
        {5, 0x40 | 3, 2, 3, -1},
        {5, 0x80 | 0x10 | 3, 5, 19, 1}, // a prefix stamp keeps the given length
        {5, 0x80 | 1, 9, 1, 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        const std::string name = "k" + std::to_string(i++) + ".nx";
        ASSERT_EQ(rf_create(name.c_str(), c.length, c.flags, 0, 10), 0);
        EXPECT_EQ(fileShort(name, 52), c.keyLength);
        EXPECT_EQ(fileShort(name, 54), c.kind);
        EXPECT_EQ(fileShort(name, 50), c.direction);
    }
}

TEST_F(Flen3, DamagedHeadersFailToOpen)
{
    ASSERT_EQ(rf_create("good.dt", 152, kKindData, 1024, 0), 0);
    ASSERT_EQ(rf_create("good.nx", 9, 1, 0, 10), 0);
    const std::string dt = readFileBytes("good.dt");
    const std::string nx = readFileBytes("good.nx");
    struct Case {
        const char* what;
        std::string bytes;
        int code, line;
    };
    auto patched = [](std::string b, size_t at, const std::string& with) { return b.replace(at, with.size(), with); };
    const Case cases[] = {
        {"wrong magic", patched(dt, 0, le32(311)), 22, 545},
        {"truncated header", dt.substr(0, 200), 137, 536},
        {"empty file", "", 137, 536},
        {"capacity 0", patched(nx, 20, le16(0)), 138, 553},
        {"negative capacity", patched(nx, 20, le16(-3)), 138, 553},
        {"header block cut short", nx.substr(0, 1000), 139, 580},
        {"capacity beyond the file", patched(nx, 20, le16(400)), 139, 580},
        {"slot length 0", patched(dt, 58, le16(0)), 139, 581},
        {"negative user header", patched(dt, 16, le16(-2)), 139, 581},
        {"slot count beyond the end offset", patched(dt, 24, le32(5)), 139, 581},
        {"key length over 100", patched(nx, 52, le16(101)), 139, 581},
        {"order 13", patched(nx, 56, le16(13)), 139, 581},
        {"page size not the order's", patched(nx, 58, le16(300)), 139, 581},
        {"more members than headers", patched(nx, 8, le32(11)), 139, 581},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes("bad", c.bytes);
        // Cleared so that a code left by the previous case cannot pass.
        eng_errno = 0;
        EXPECT_EQ(rf_open("bad", 0x4001), nullptr);
        EXPECT_EQ(eng_errno, c.code);
        EXPECT_EQ(eng_errline, c.line);
        EXPECT_STREQ(eng_errfile, "flen3");
    }
    EXPECT_EQ(rf_open("missing", 0x4001), nullptr);
    EXPECT_EQ(eng_errno, 126);
}

TEST_F(Flen3, LoopingFreeListIsRefused)
{
    FileMember* f = dataFile();
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(rf_write(f, rf_alloc(f), record('r').data()), 152);
    ASSERT_EQ(rf_free(f, 2), 0);
    ASSERT_EQ(rf_close(f), 0);
    // Slot 2 now names itself as the next free slot.
    patchFile("t.dt", 1274 + 152 + 5, le32(2));
    f = rf_open("t.dt", 0x4001);
    ASSERT_NE(f, nullptr);
    // Following the list would return to slot 2 forever; alloc stops with code 23 instead of
    // looping.
    EXPECT_EQ(rf_alloc(f), -1);
    EXPECT_EQ(eng_errno, 23);
    EXPECT_EQ(rf_close(f), 0);

    // A free count that runs out while the list goes on: slot 2 names the
    // live slot 3 as the next free one.
    patchFile("t.dt", 1274 + 152 + 5, le32(3));
    f = rf_open("t.dt", 0x4001);
    ASSERT_NE(f, nullptr);
    // Slot 2 is handed out, then the next alloc finds the free count at zero while the list still
    // names slot 3, and refuses.
    EXPECT_EQ(rf_alloc(f), 2);
    EXPECT_EQ(rf_alloc(f), -1);
    EXPECT_EQ(eng_errno, 23);
    EXPECT_EQ(rf_close(f), 0);

    // Counts that disagree with the list are refused at open already.
    patchFile("t.dt", 1274 + 152 + 5, le32(0));
    patchFile("t.dt", 28, le32(0));
    // Offsets 24, 28 and 32 hold the slot count, the free count and the free head. Count 0 with
    // head 2 still set is refused at open.
    patchFile("t.dt", 24, le32(3)); // keep the counts in step with the end offset
    EXPECT_EQ(rf_open("t.dt", 0x4001), nullptr);
    EXPECT_EQ(eng_errno, 139);
    EXPECT_EQ(eng_errline, 581);
}

TEST_F(Flen3, FreeCountAndHeadMustAgreeAtOpen)
{
    FileMember* f = dataFile();
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(rf_write(f, rf_alloc(f), record('r').data()), 152);
    ASSERT_EQ(rf_free(f, 2), 0);
    ASSERT_EQ(rf_close(f), 0);
    const std::string sound = readFileBytes("t.dt");
    struct Case {
        const char* what;
        int32_t freeHead;
    };
    // With one slot free, a head of 0, of 4 (past the 3 slots) or of -1 each fails the open.
    const Case cases[] = {{"one slot free, no head", 0}, {"head beyond the slots", 4}, {"head below them", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes("t.dt", sound);
        patchFile("t.dt", 32, le32(c.freeHead));
        EXPECT_EQ(rf_open("t.dt", 0x4001), nullptr);
        EXPECT_EQ(eng_errno, 139);
    }
    // A list lost while the file is open: the append would take slot 3,
    // which is in use, so it is refused.
    writeFileBytes("t.dt", sound);
    f = rf_open("t.dt", 0x4001);
    ASSERT_NE(f, nullptr);
    // Wipes the list in the in-memory header only; with the free count at 0 the append lands on
    // live slot 3.
    FileHeader(f->header).setFreeHead(0);
    FileHeader(f->header).setFreeCount(0);
    EXPECT_EQ(rf_alloc(f), -1);
    EXPECT_EQ(eng_errno, 23);
    EXPECT_EQ(eng_errline, 1695);
    EXPECT_EQ(rf_close(f), 0);
    // The refused alloc wrote nothing over slot 3.
    EXPECT_EQ(readFileBytes("t.dt").substr(1274 + 2 * 152, 152), sound.substr(1274 + 2 * 152, 152));
}

TEST_F(Flen3, SlotsOutsideTheFileFail)
{
    FileMember* f = dataFile();
    std::vector<char> buffer(152);
    // Slot 5 lies past the end of an empty file (code 2); slot 0 and negative slots fail earlier,
    // with code 1.
    EXPECT_EQ(rf_read(f, 5, buffer.data()), -1);
    EXPECT_EQ(eng_errno, 2);
    EXPECT_EQ(rf_read(f, 0, buffer.data()), -1);
    EXPECT_EQ(eng_errno, 1);
    EXPECT_EQ(rf_read(f, -7, buffer.data()), -1);
    EXPECT_EQ(eng_errno, 1);
    EXPECT_EQ(rf_close(f), 0);
}

TEST_F(Flen3, BufferDefaultsAndPoolSizeLimit)
{
    ASSERT_EQ(rf_create("t.nx", 9, 1, 0, 10), 0);
    // A null member sets the defaults that later opens pick up.
    EXPECT_EQ(rf_set_buffers(nullptr, 2, 3), 0);
    FileMember* f = rf_open("t.nx", 0x4001);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->buffer_mode, 2);
    EXPECT_EQ(f->pool->buffers.size(), 3u);
    EXPECT_EQ(rf_set_buffers(f, 1, 300), -1); // 300 x (244 + 16) does not fit 16 bits
    EXPECT_EQ(eng_errno, 6);
    EXPECT_EQ(rf_set_buffers(f, 1, 4), 0);
    EXPECT_EQ(f->buffer_mode, 1);
    EXPECT_EQ(f->pool->buffers.size(), 4u);
    EXPECT_EQ(rf_close(f), 0);
}

TEST_F(Flen3, SwitchingToANewSharedPoolKeepsTheAccessCounter)
{
    // Root 2792 over leaves 2500 and 2646. Two hits after the flush move the
    // access counter to 2; the member's clean private pool then gives way to
    // a new shared one. The counter still at 2, the empty buffers fill in
    // order: the root in buffer 0, the leaf in buffer 1 (with the counter
    // back at 0, buffer 0's stamp 0 would make it the leaf's victim too).
    ASSERT_EQ(rf_create("t.nx", 2, 3, 0, 10), 0);
    FileMember* f = rf_open("t.nx", 0x4001);
    ASSERT_NE(f, nullptr);
    for (int16_t k = 1; k <= 15; ++k)
        ASSERT_EQ(bt_insert(f, le16(k).data(), k), k);
    ASSERT_EQ(rf_flush(f), 0);
    // One lookup after the flush, so two hits have moved the access counter to 2 before the
    // switch.
    ASSERT_EQ(bt_find(f, le16(1).data()), 1);
    ASSERT_EQ(rf_set_buffers(f, 2, 5), 0);
    ASSERT_EQ(bt_find(f, le16(15).data()), 15);
    // The root is read first into buffer 0, then the right leaf into buffer 1.
    EXPECT_EQ(f->pool->buffers[0].page, 2792);
    EXPECT_EQ(f->pool->buffers[1].page, 2646);
    EXPECT_EQ(rf_close(f), 0);
}

} // namespace
