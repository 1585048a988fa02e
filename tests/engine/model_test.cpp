// Thousands of random table operations against a std::map model, with the
// structural checker after every batch. Seeds are fixed and printed on
// failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "common/checker.h"
#include "engine/btreev33.h"
#include "engine/error.h"
#include "engine/flen3.h"
#include "engine/isamv3.h"
#include "enginetest.h"
#include "support/littleendian.h"

namespace {

// Each record is 40 bytes: the 9-byte text key at 0, the 16-bit value at 10, and a NUL-terminated
// payload from 12. Payloads such as "p123" or "u4567" stay far below the 28 bytes left, so the
// fill's zeroing keeps them terminated.
constexpr int kRecordLength = 40;
// A unique 9-byte text key and a 16-bit key with duplicates.
const KeyDescription kKeys[] = {0, 9, 1, 10, 2, 0x80 | 3, -1};

// The model's view of one record: the record number the table reported at add time, which an
// update keeps, plus the value and payload written.
struct Item {
    int32_t number;
    int16_t value;
    std::string payload;
};

// The order goes to bt_set_order and the last two fields go to rf_set_buffers before the table is
// created; the defaults apply when a setting gives only three values.
struct Setting {
    unsigned seed;
    int order;
    int operations;
    int bufferMode = 1;
    int buffers = 5;
};

class Model : public EngineTest, public ::testing::WithParamInterface<Setting> {
protected:
    void SetUp() override
    {
        // The order is set before isam_create so that the index created next is built with it.
        bt_set_order(GetParam().order);
        rf_set_buffers(nullptr, GetParam().bufferMode, GetParam().buffers);
        ASSERT_EQ(isam_create("M", kRecordLength, kKeys), 0);
        reopen();
    }

    void TearDown() override
    {
        isam_free_record(record);
        if (table)
            isam_close(table);
    }

    // Closes any open table and opens it again from its files. The record buffer is allocated only
    // on the first open and is then reused across every later reopen.
    void reopen()
    {
        if (table) {
            ASSERT_EQ(isam_close(table), 0);
        }
        table = isam_open("M", 0x4001);
        ASSERT_NE(table, nullptr) << eng_error_text();
        if (!record)
            record = isam_alloc_record(table, 0);
    }

    // Keys come from only 400 values, so adds and updates often hit an existing key and exercise
    // the unique-key refusal path.
    unsigned pick(unsigned n) { return static_cast<unsigned>(rng() % n); }
    std::string randomKey() { return keyText(static_cast<int>(pick(400))); }
    // For example, 42 becomes "00000042": eight digits plus the NUL fill the 9-byte key.
    static std::string keyText(int k)
    {
        char text[10];
        std::snprintf(text, sizeof text, "%08d", k);
        return text;
    }

    void fill(const std::string& key, int16_t value, const std::string& payload)
    {
        std::memset(record, 0, kRecordLength);
        std::memcpy(record, key.data(), key.size());
        putLe16(record + 10, value);
        std::memcpy(record + 12, payload.data(), payload.size());
    }

    std::string keyRead() const { return std::string(record, strnlen(record, 9)); }

    // The record read must be the model's item under that key.
    void expectRecord(const std::string& key)
    {
        ASSERT_EQ(keyRead(), key);
        const Item& item = model.at(key);
        EXPECT_EQ(isam_record_number(table), item.number);
        EXPECT_EQ(getLe16s(record + 10), item.value);
        EXPECT_EQ(std::string(record + 12), item.payload);
    }

    // Positions on an existing key, read.
    std::string positionOnSome()
    {
        // Picks a uniformly random existing key. Callers must first return on an empty model,
        // because pick(0) would divide by zero. The find then overwrites the filled buffer with
        // the stored record.
        auto it = std::next(model.begin(), static_cast<long>(pick(static_cast<unsigned>(model.size()))));
        fill(it->first, 0, "");
        EXPECT_EQ(isam_find_equal(table, record), kRecordLength);
        return it->first;
    }

    void add()
    {
        const std::string key = randomKey();
        const int16_t value = static_cast<int16_t>(pick(20));
        const std::string payload = "p" + std::to_string(++counter);
        fill(key, value, payload);
        const int r = isam_add(table, record);
        // A duplicate text key must be refused with 0 and error 356 while the model stays
        // unchanged; the refused add's partial keys are undone by the engine.
        if (model.count(key)) {
            ASSERT_EQ(r, 0);
            EXPECT_EQ(eng_errno, 356);
            return;
        }
        ASSERT_EQ(r, kRecordLength) << eng_error_text();
        model[key] = {isam_record_number(table), value, payload};
        EXPECT_EQ(isam_status(table), -3);
    }

    void erase()
    {
        if (model.empty())
            return;
        const std::string key = positionOnSome();
        ASSERT_EQ(isam_delete(table), 0) << eng_error_text();
        model.erase(key);
        // After a delete, the table sits on the key that followed the deleted one. If the deleted
        // key was the last, it sits on the new last key. If nothing remains, the record number is
        // 0.
        auto following = model.upper_bound(key);
        if (following == model.end() && !model.empty())
            following = std::prev(model.end());
        EXPECT_EQ(isam_record_number(table), following == model.end() ? 0 : following->second.number);
    }

    void update()
    {
        if (model.empty())
            return;
        const std::string old = positionOnSome();
        // Half the updates move the record to a random key, which may collide with another
        // record's unique key and must then be refused.
        const std::string key = pick(2) ? old : randomKey();
        const int16_t value = static_cast<int16_t>(pick(20));
        const std::string payload = "u" + std::to_string(++counter);
        fill(key, value, payload);
        const int r = isam_update(table, record);
        if (key != old && model.count(key)) {
            ASSERT_EQ(r, 0);
            EXPECT_EQ(eng_errno, 356);
            return;
        }
        ASSERT_EQ(r, kRecordLength) << eng_error_text();
        // A successful update keeps the record number. The item moves to its new key in the model,
        // or is simply rewritten when the key is unchanged.
        const int32_t number = model[old].number;
        model.erase(old);
        model[key] = {number, value, payload};
    }

    // The key each find mode must reach, or "" for none.
    std::string expectedFind(int mode, const std::string& key) const
    {
        // Maps each mode to std::map bounds. Mode 1 is less than, 2 greater than, 3 at most, 4 at
        // least, 5 equal, and 7 at least or else the last key. With keys "00000010" and
        // "00000020", a search for "00000015" gives "00000010" under mode 1 and "00000020" under
        // modes 2, 4 and 7.
        auto ge = model.lower_bound(key);
        auto gt = model.upper_bound(key);
        switch (mode) {
        case 1:
            return ge == model.begin() ? "" : std::prev(ge)->first;
        case 2:
            return gt == model.end() ? "" : gt->first;
        case 3:
            return gt == model.begin() ? "" : std::prev(gt)->first;
        case 4:
            return ge == model.end() ? "" : ge->first;
        case 5:
            return ge != model.end() && ge->first == key ? key : "";
        case 6: // the complement of a digit key lies beyond every key
            return model.empty() ? "" : std::prev(model.end())->first;
        default:
            return ge != model.end() ? ge->first : (model.empty() ? "" : std::prev(model.end())->first);
        }
    }

    void find()
    {
        const int mode = 1 + static_cast<int>(pick(7));
        // One search in three uses a stored key, so the equality edges of every mode are hit, not
        // only gaps between keys.
        const std::string key = pick(3) == 0 && !model.empty()
                                    ? std::next(model.begin(), static_cast<long>(pick(static_cast<unsigned>(model.size()))))->first
                                    : randomKey();
        fill(key, 0, "");
        SCOPED_TRACE(testing::Message() << "find mode " << mode << " key " << key);
        const int r = isam_find(table, record, mode);
        const std::string expected = expectedFind(mode, key);
        if (expected.empty()) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(isam_record_number(table), 0);
            return;
        }
        ASSERT_EQ(r, kRecordLength) << eng_error_text();
        EXPECT_EQ(isam_status(table), -3);
        expectRecord(expected);
    }

    void walk()
    {
        if (model.empty())
            return;
        auto it = model.find(positionOnSome());
        for (int i = 0; i < 12; ++i) {
            const bool forward = pick(2) != 0;
            ASSERT_EQ(forward ? isam_next(table, record) : isam_prev(table, record), kRecordLength);
            // Stepping past either end rereads the end record. The model's iterator then stays
            // put, and the status is -1 at the last or -2 at the first, where an ordinary step
            // gives -4.
            int status = -4;
            if (forward && std::next(it) == model.end())
                status = -1;
            else if (!forward && it == model.begin())
                status = -2;
            else
                it = forward ? std::next(it) : std::prev(it);
            SCOPED_TRACE(testing::Message() << (forward ? "next" : "prev") << " onto " << it->first);
            EXPECT_EQ(isam_status(table), status);
            expectRecord(it->first);
        }
    }

    void check()
    {
        // The table is closed first so that the checker reads only what reached the files. Key 0's
        // entries must then match the model in order, comparing the 8 digits without the stored
        // NUL.
        ASSERT_EQ(isam_close(table), 0);
        table = nullptr;
        const TableCheck result = checkTable("M");
        ASSERT_EQ(result.fault, "");
        ASSERT_EQ(result.keys0.size(), model.size());
        auto it = model.begin();
        for (const auto& [key, number] : result.keys0) {
            EXPECT_EQ(key.substr(0, 8), it->first);
            EXPECT_EQ(number, it->second.number);
            ++it;
        }
        reopen();
    }

    IsamTable* table = nullptr;
    char* record = nullptr;
    std::map<std::string, Item> model;
    std::mt19937 rng{GetParam().seed};
    int counter = 0;
};

TEST_P(Model, RandomOperationsKeepTheTableSound)
{
    SCOPED_TRACE(testing::Message() << "seed " << GetParam().seed << " order " << GetParam().order);
    for (int op = 0; op < GetParam().operations; ++op) {
        SCOPED_TRACE(testing::Message() << "operation " << op);
        // Roughly 40% adds, 15% deletes, 12% updates, 23% finds and 10% walks.
        const unsigned kind = pick(100);
        if (kind < 40)
            ASSERT_NO_FATAL_FAILURE(add());
        else if (kind < 55)
            ASSERT_NO_FATAL_FAILURE(erase());
        else if (kind < 67)
            ASSERT_NO_FATAL_FAILURE(update());
        else if (kind < 90)
            ASSERT_NO_FATAL_FAILURE(find());
        else
            ASSERT_NO_FATAL_FAILURE(walk());
        // Stops at the first non-fatal failure so that later operations do not run against a model
        // that has already diverged.
        if (HasFailure())
            return;
        // A full structural check after operations 249, 499, and so on, which also closes and
        // reopens the table each time.
        if (op % 250 == 249) {
            ASSERT_NO_FATAL_FAILURE(check());
        }
    }
    ASSERT_NO_FATAL_FAILURE(check());
    EXPECT_EQ(isam_count(table), static_cast<int32_t>(model.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Model,
                         ::testing::Values(Setting{1, 2, 3000}, Setting{2, 3, 3000}, Setting{3, 7, 3000},
                                           Setting{4, 1, 2000}, Setting{5, 2, 3000, 1, 40},
                                           Setting{6, 2, 3000, 2, 17}),
                         [](const auto& info) {
                             // Setting{6, 2, 3000, 2, 17} is named "seed6order2shared17", and
                             // Setting{1, 2, 3000} is named "seed1order25" because the default
                             // five buffers are appended.
                             return "seed" + std::to_string(info.param.seed) + "order" +
                                    std::to_string(info.param.order) + (info.param.bufferMode == 2 ? "shared" : "") +
                                    std::to_string(info.param.buffers);
                         });

} // namespace
