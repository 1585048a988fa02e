// Files shortened behind an open table (a copy restored over them, a disk
// error): slots and pages are read through a mapping of the file, and a
// read of what the file no longer holds must give the engine's read error,
// never a fault, and the table must go on once the file is whole again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/error.h"
#include "engine/flen3.h"
#include "engine/isamv3.h"
#include "enginetest.h"

namespace {

const KeyDescription kNewsKey[] = {0, 9, 1, -1};
constexpr int kRecords = 20;
constexpr int kRecordLength = 3412;
// Data file: header 250 + layout 1024, then slots of stamp + record.
constexpr int64_t kDataSlots = 250 + 1024;
constexpr int64_t kDataSlot = kRecordLength + 4;
constexpr int64_t kDataBytes = kDataSlots + kRecords * kDataSlot;
// Index file: 10 headers, then 244-byte pages of the 9-byte key (order 7,
// 14 keys a page): 20 keys fill two leaves and the root split off last.
constexpr int64_t kIndexHeader = 2500;
constexpr int64_t kPage = (9 + 8) * 2 * 7 + 6;
constexpr int64_t kIndexBytes = kIndexHeader + 3 * kPage;

std::string keyOf(int i)
{
    char key[10];
    std::snprintf(key, sizeof key, "ITEM%05d", i);
    return key;
}

class Shortened : public EngineTest {
protected:
    Shortened()
    {
        EXPECT_EQ(isam_create("CBTEXT", kRecordLength, kNewsKey), 0);
        IsamTable* t = isam_open("CBTEXT", 0x4001);
        char* rec = isam_alloc_record(t, 0);
        for (int i = 1; i <= kRecords; ++i) {
            std::string r(kRecordLength, static_cast<char>('a' + i));
            r.replace(0, 9, keyOf(i));
            r[9] = '\0';
            r.copy(rec, r.size());
            EXPECT_EQ(isam_add(t, rec), kRecordLength);
        }
        isam_free_record(rec);
        EXPECT_EQ(isam_close(t), 0);
    }
};

struct Case {
    const char* what;
    const char* file;
    int64_t keep;   // bytes left in the file
    bool byKey;     // a find (reads the root page), else a read of the record
    int32_t number; // the record read, or the key looked up
};

TEST_F(Shortened, ReadsPastTheNewEndFailAndTheTableGoesOn)
{
    ASSERT_EQ(std::filesystem::file_size("CBTEXT.dt"), static_cast<uintmax_t>(kDataBytes));
    ASSERT_EQ(std::filesystem::file_size("CBTEXT.nx"), static_cast<uintmax_t>(kIndexBytes));
    const Case cases[] = {
        {"data file by one slot", "CBTEXT.dt", kDataBytes - kDataSlot, false, kRecords},
        {"data file to the header", "CBTEXT.dt", kDataSlots, false, 1},
        {"data file to the header, a record in a later page", "CBTEXT.dt", kDataSlots, false, 12},
        {"data file to zero", "CBTEXT.dt", 0, false, 5},
        {"index file by one slot", "CBTEXT.nx", kIndexBytes - kPage, true, 7},
        {"index file to the header", "CBTEXT.nx", kIndexHeader, true, 7},
        {"index file to zero", "CBTEXT.nx", 0, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whole = readFileBytes(c.file);
        IsamTable* t = isam_open("CBTEXT", 0x4001);
        ASSERT_NE(t, nullptr);
        char* rec = isam_alloc_record(t, 0);
        auto read = [&] {
            if (!c.byKey)
                return isam_read_at(t, c.number, rec);
            keyOf(c.number).copy(rec, 9);
            return isam_find_equal(t, rec);
        };

        std::filesystem::resize_file(c.file, static_cast<uintmax_t>(c.keep));
        eng_errno = 0;
        EXPECT_EQ(read(), -1);
        EXPECT_EQ(eng_errno, 2) << "read short";
        EXPECT_STREQ(eng_errfile, "flen3");

        // The copy put back over the file is read through the same handle.
        writeFileBytes(c.file, whole);
        ASSERT_EQ(read(), kRecordLength);
        EXPECT_EQ(std::string(rec, 9), keyOf(c.number));
        EXPECT_EQ(rec[100], static_cast<char>('a' + c.number));
        isam_free_record(rec);
        EXPECT_EQ(isam_close(t), 0);
        EXPECT_EQ(readFileBytes(c.file), whole) << "nothing written by the failed read";
    }
}

// A read hands the record over in one copy; the table takes its own copy
// from the slot only when a change needs the old keys. Shortened by then,
// the change fails with the read error and leaves the table as it was.
TEST_F(Shortened, AChangeAfterTheFileWasShortenedFailsWithTheReadError)
{
    const std::string whole = readFileBytes("CBTEXT.dt");
    for (const bool update : {true, false}) {
        SCOPED_TRACE(update ? "update" : "delete");
        IsamTable* t = isam_open("CBTEXT", 0x4001);
        ASSERT_NE(t, nullptr);
        char* rec = isam_alloc_record(t, 0);
        ASSERT_EQ(isam_read_at(t, kRecords, rec), kRecordLength);
        std::filesystem::resize_file("CBTEXT.dt", static_cast<uintmax_t>(kDataBytes - kDataSlot));
        rec[100] = 'z';
        eng_errno = 0;
        EXPECT_EQ(update ? isam_update(t, rec) : isam_delete(t), -1);
        EXPECT_EQ(eng_errno, 2) << "read short";
        EXPECT_EQ(isam_count(t), kRecords);
        writeFileBytes("CBTEXT.dt", whole);
        isam_free_record(rec);
        EXPECT_EQ(isam_close(t), 0);
        EXPECT_EQ(readFileBytes("CBTEXT.dt"), whole);
    }
}

} // namespace
