#include "engine/isamv3.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/btreev33.h"
#include "engine/error.h"
#include "engine/flen3.h"
#include "platform/file.h"
#include "support/littleendian.h"

namespace {

constexpr const char* kModule = "isamv3";
constexpr int kMaxKeys = 10;
constexpr int kMaxKeyBytes = 100;
constexpr int kLayoutBytes = 1024;
constexpr int kOpenMode = 0x4001;
constexpr size_t kNameRoom = 66; // name + ".nx$" + terminating zero

int fail(int function, int code, int line) { return eng_error(kModule, function, code, line); }

struct Segment {
    int16_t offset;
    int16_t length;
};

// A built key: room for the longest stored key and its stamp, zero beyond
// the bytes built, since an index may read a fixed length.
using KeyBytes = std::array<char, kMaxKeyBytes + 12>;

enum class Outcome { Done, Duplicate, Failed };

} // namespace

struct IsamTable {
    std::string name;
    FileMember* data = nullptr;
    std::array<FileMember*, kMaxKeys> index{};
    FileMember* extra = nullptr;     // member 0 of NAME.nx$, or none
    FileMember* indexFile = nullptr; // member 0 of NAME.nx
    int16_t slotLength = 0;
    int currentIndex = 0;
    int keyCount = 0;
    std::array<std::vector<Segment>, kMaxKeys> segments;
    std::vector<char> current;       // stamp and record last read, added or updated
    int32_t currentNumber = 0;
    int16_t loaded = 0;              // 2: the current record is held (below)
    int16_t status = kIsamByKey;
    // A read copies the record once, into the caller's buffer; the table's
    // copy is taken from the data file's slot (which holds the same bytes)
    // only when an update or delete needs it. Until then currentKey, the
    // current index's key built as the record was read, serves the steps.
    bool copyPending = false;
    KeyBytes currentKey{};

    int recordLength() const { return slotLength - 4; }
    FileMember* key() const { return index[static_cast<size_t>(currentIndex)]; }
    const char* currentRecord() const { return current.data() + 4; }
};

namespace {

// Tables and record buffers handed out, owned here until closed or freed.
struct RecordBuffer {
    std::unique_ptr<char[]> bytes; // the stamp, then the record
    size_t size = 0;
};

struct Registry {
    std::vector<std::unique_ptr<IsamTable>> tables;
    std::vector<RecordBuffer> records;
} registry;

// Whether `record` is a buffer from isam_alloc_record with room for the
// table's whole slot: every read and write through it moves a slot, so a
// shorter buffer (one allocated for another table) is refused, never
// overrun.
bool holdsSlot(const IsamTable* t, const char* record)
{
    for (const RecordBuffer& b : registry.records)
        if (b.bytes.get() + 4 == record)
            return b.size >= static_cast<size_t>(t->slotLength);
    return false;
}

bool nameFits(const char* name) { return std::strlen(name) + 5 <= kNameRoom; }

std::string fileName(const char* name, const char* extension) { return std::string(name) + extension; }

void zeroHeld(IsamTable* t)
{
    std::fill(t->current.begin(), t->current.end(), 0);
    t->currentKey = KeyBytes{};
}

// No current record; the copy is zeroed unless the caller reads a record
// over it at once.
void resetPosition(IsamTable* t, bool zeroCopy = true)
{
    t->currentNumber = 0;
    t->loaded = 0;
    t->copyPending = false;
    t->status = kIsamByKey;
    if (zeroCopy)
        zeroHeld(t);
}

KeyBytes buildKey(const IsamTable* t, int index, const char* record)
{
    KeyBytes key{};
    size_t at = 0;
    if (t->index[static_cast<size_t>(index)]->user_key_offset == 4) {
        std::memcpy(key.data(), record - 4, 4);
        at = 4;
    }
    for (const Segment& s : t->segments[static_cast<size_t>(index)]) {
        std::memcpy(key.data() + at, record + s.offset, static_cast<size_t>(s.length));
        at += static_cast<size_t>(s.length);
    }
    return key;
}

bool userPartsEqual(FileMember* m, const char* a, const char* b)
{
    const int offset = m->user_key_offset;
    return key_compare(static_cast<int16_t>(m->user_key_length - offset), m->hdr().kind(), a + offset, b + offset) == 0;
}

// Unique keys other than the current index, then keys with duplicates,
// the current index last.
std::vector<int> maintenanceOrder(const IsamTable* t)
{
    std::vector<int> order;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < t->keyCount; ++i)
            if (i != t->currentIndex && (bt_has_duplicates(t->index[static_cast<size_t>(i)]) != 0) == (pass == 1))
                order.push_back(i);
    order.push_back(t->currentIndex);
    return order;
}

// Moving one key of a record from its old key (or none) to its new key.
Outcome moveKey(FileMember* m, int32_t number, const char* oldKey, const char* newKey)
{
    if (oldKey && bt_compare(m, oldKey, newKey) == 0)
        return Outcome::Done;
    int32_t reference = number;
    if (oldKey) {
        reference = bt_find(m, oldKey);
        if (reference < 0)
            return fail(321, 0, 0), Outcome::Failed;
        if (reference == 0)
            return fail(321, 353, 1656), Outcome::Failed;
        if (bt_delete(m, nullptr) < 0)
            return fail(321, 0, 0), Outcome::Failed;
    }
    const int32_t stored = bt_insert(m, newKey, number);
    if (stored < 0)
        return fail(321, 0, 0), Outcome::Failed;
    if (stored == number)
        return Outcome::Done;
    if (oldKey && bt_insert(m, oldKey, reference) != number)
        fail(321, 354, 1671);
    fail(321, 356, 1673);
    return Outcome::Duplicate;
}

// Key maintenance (321): every key moved from the old record's (or none)
// to the new record's; a duplicate undoes the keys already moved.
Outcome maintainKeys(IsamTable* t, int32_t number, const char* oldRecord, const char* newRecord)
{
    const std::vector<int> order = maintenanceOrder(t);
    std::vector<KeyBytes> oldKeys(order.size());
    std::vector<KeyBytes> newKeys(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        FileMember* m = t->index[static_cast<size_t>(order[i])];
        if (oldRecord)
            oldKeys[i] = buildKey(t, order[i], oldRecord);
        newKeys[i] = buildKey(t, order[i], newRecord);
        const Outcome moved = moveKey(m, number, oldRecord ? oldKeys[i].data() : nullptr, newKeys[i].data());
        if (moved == Outcome::Failed)
            return Outcome::Failed;
        if (moved == Outcome::Duplicate) {
            for (size_t j = i; j-- > 0;) {
                FileMember* back = t->index[static_cast<size_t>(order[j])];
                if (oldRecord)
                    moveKey(back, number, newKeys[j].data(), oldKeys[j].data());
                else
                    bt_delete(back, newKeys[j].data());
            }
            fail(321, 356, 1568);
            return Outcome::Duplicate;
        }
    }
    return Outcome::Done;
}

// Making a record current (335): read into the copy and the caller's
// buffer, or only positioned on when there is no buffer.
int makeCurrent(IsamTable* t, int32_t number, char* record)
{
    if (number <= 0) {
        fail(335, 0, 0);
        return number == 0 ? 0 : -1;
    }
    if (record && !holdsSlot(t, record))
        return fail(335, 20, 2000);
    t->copyPending = false;
    if (record) {
        if (rf_read(t->data, number, record - 4) < 0) {
            t->loaded = 0;
            return fail(335, 0, 0);
        }
        t->currentKey = buildKey(t, t->currentIndex, record);
        t->copyPending = true;
        t->loaded = 2;
    } else {
        t->loaded = 0;
    }
    t->currentNumber = number;
    return t->recordLength();
}

// The table's copy of a loaded current record, taken from its slot when a
// read left it pending; null (the read error recorded) when that fails.
const char* heldRecord(IsamTable* t)
{
    if (t->copyPending) {
        if (rf_read(t->data, t->currentNumber, t->current.data()) < 0)
            return nullptr;
        t->copyPending = false;
    }
    return t->currentRecord();
}

// Holds the caller's record as the current record's copy.
void holdRecord(IsamTable* t, const char* record)
{
    std::memcpy(t->current.data(), record - 4, t->current.size());
    t->currentKey = buildKey(t, t->currentIndex, record);
    t->copyPending = false;
}

// ---- layout ----

struct KeySpec {
    int16_t flags = 0;
    std::vector<Segment> segments;
    int length() const
    {
        int sum = 0;
        for (const Segment& s : segments)
            sum += s.length;
        return sum;
    }
};

// Key description conversion (301).
bool convertDescription(const KeyDescription* description, std::vector<KeySpec>& keys)
{
    for (const KeyDescription* d = description; d[0] != -1; d += 3) {
        const int16_t offset = d[0];
        const int16_t length = d[1];
        const int16_t flags = d[2];
        if (offset < 0 || length < 0 || length > kMaxKeyBytes)
            return fail(301, 343, 553), false;
        if (flags & 0x20) {
            if (keys.empty())
                return fail(301, 343, 572), false;
            keys.back().segments.push_back({offset, length});
            continue;
        }
        // Eleven keys are already one too many; stop reading there.
        if (keys.size() > kMaxKeys)
            break;
        KeySpec key;
        key.flags = static_cast<int16_t>((flags & 0x80) ? flags | 0x10 : flags);
        key.segments.push_back({offset, length});
        keys.push_back(key);
    }
    return true;
}

bool writeLayout(const std::vector<KeySpec>& keys, std::vector<char>& layout)
{
    size_t at = 0;
    auto put = [&](int16_t v) {
        if (at + 2 > layout.size())
            return false;
        putLe16(layout.data() + at, v);
        at += 2;
        return true;
    };
    bool fits = put(static_cast<int16_t>(keys.size()));
    for (const KeySpec& key : keys) {
        fits = fits && put(key.flags);
        for (const Segment& s : key.segments)
            fits = fits && put(s.offset) && put(s.length);
        fits = fits && put(-1);
    }
    fits = fits && put(-1);
    if (!fits)
        fail(301, 343, 575);
    return fits;
}

// Key layout load (304): the segments of every key; they must lie inside
// the record, since keys are copied out of record buffers.
bool loadLayout(IsamTable* t, const std::vector<char>& area)
{
    const size_t shorts = area.size() / 2;
    auto at = [&](size_t i) { return i < shorts ? getLe16s(area.data() + 2 * i) : int16_t{-1}; };
    const int keys = at(0);
    if (keys < 1 || keys > kMaxKeys)
        return fail(304, 344, 682), false;
    size_t i = 1;
    for (int k = 0; k < keys; ++k) {
        ++i; // flags: kept in the index header
        int sum = 0;
        auto& segments = t->segments[static_cast<size_t>(k)];
        segments.clear();
        for (; i < shorts && at(i) != -1; i += 2) {
            const Segment s{at(i), at(i + 1)};
            sum += s.length;
            if (i + 1 >= shorts || s.offset < 0 || s.length < 0 || s.offset + s.length > t->recordLength() ||
                sum > kMaxKeyBytes)
                return fail(304, 343, 690), false;
            segments.push_back(s);
        }
        if (i >= shorts)
            return fail(304, 343, 690), false;
        ++i;
    }
    t->keyCount = keys;
    return true;
}

// The order for a further key: the largest from 5 to 11 whose page stays
// within 1800 bytes, 12 when 11 still fits, 4 when 5 does not.
int orderForKey(int keyLength)
{
    auto page = [&](int order) { return (keyLength + 8) * 2 * order + 6; };
    if (page(11) <= 1800)
        return 12;
    for (int order = 10; order >= 5; --order)
        if (page(order) <= 1800)
            return order;
    return 4;
}

int storedLength(const KeySpec& key) { return key.length() + ((key.flags & 0x80) ? 4 : 0); }

// Index creation for isam_create (319).
int createIndex(const char* name, int16_t recordLength, const std::vector<KeySpec>& keys)
{
    for (const KeySpec& key : keys) {
        if (key.length() == 0 || key.length() > kMaxKeyBytes || key.length() > recordLength)
            return fail(319, 343, 460);
        // A segment past the record's end would build keys from bytes the
        // data file never keeps, and no open could load the layout.
        for (const Segment& s : key.segments)
            if (s.offset + s.length > recordLength)
                return fail(319, 343, 460);
    }
    const std::string path = fileName(name, ".nx");
    if (rf_create(path.c_str(), static_cast<int16_t>(storedLength(keys[0])), keys[0].flags, 0, 10) < 0)
        return fail(319, 0, 0);
    FileMember* file = rf_open(path.c_str(), kOpenMode);
    if (!file)
        return fail(319, 0, 0);
    for (size_t k = 1; k < keys.size(); ++k) {
        const int length = storedLength(keys[k]);
        bt_set_order(orderForKey(length));
        if (rf_add_index(file, static_cast<int16_t>(length), keys[k].flags) < 0) {
            rf_close(file);
            return fail(319, 0, 0);
        }
    }
    return rf_close(file) < 0 ? fail(319, 0, 0) : 0;
}

// The index files are closed first: the data file carries the table's
// crash mark, so it is marked closed cleanly only once every index page is
// written. A write that failed in any file of the table, or a close that
// failed, keeps the files after it from being marked clean.
void closeFiles(IsamTable* t, bool& failed)
{
    const std::array<FileMember**, 3> files = {&t->indexFile, &t->extra, &t->data};
    bool writeFailed = false;
    for (FileMember** f : files)
        writeFailed = writeFailed || (*f && rf_write_failed(*f));
    for (FileMember** f : files) {
        if (!*f)
            continue;
        if (writeFailed)
            rf_mark_failed(*f);
        if (rf_close(*f) < 0)
            failed = writeFailed = true;
        *f = nullptr;
    }
}

// A change that failed part way may have left the index and the data file
// apart, in memory or on disk: the table is kept from being marked closed
// cleanly, so the next open sends it to the repair.
int changeFailed(IsamTable* t, int function)
{
    for (FileMember* f : {t->indexFile, t->extra, t->data})
        if (f)
            rf_mark_failed(f);
    return fail(function, 0, 0);
}

void release(IsamTable* t)
{
    auto& tables = registry.tables;
    tables.erase(std::remove_if(tables.begin(), tables.end(), [t](const auto& p) { return p.get() == t; }),
                 tables.end());
}

// Opens the index files and maps every key to its member.
bool openIndexes(IsamTable* t, int mode)
{
    t->indexFile = rf_open(fileName(t->name.c_str(), ".nx").c_str(), mode);
    if (!t->indexFile)
        return false;
    const int inIndex = t->indexFile->hdr().memberCount();
    if (t->keyCount > inIndex) {
        t->extra = rf_open(fileName(t->name.c_str(), ".nx$").c_str(), mode);
        if (!t->extra)
            return false;
    }
    for (int k = 0; k < t->keyCount; ++k) {
        FileMember* m = k < inIndex ? rf_member(t->indexFile, k) : rf_member(t->extra, k - inIndex);
        if (!m)
            return fail(302, 344, 1005), false;
        t->index[static_cast<size_t>(k)] = m;
    }
    return true;
}

int findFailed(IsamTable* t)
{
    resetPosition(t);
    return fail(318, 0, 0);
}

} // namespace

int isam_create(const char* name, int16_t record_length, const KeyDescription* description)
{
    // The DOS program keeps names in 66 bytes and records in 16-bit slots.
    if (!nameFits(name))
        return fail(300, 20, 330);
    if (record_length < 1 || record_length > 0x7FFF - 4)
        return fail(300, 20, 331);
    std::vector<KeySpec> keys;
    if (!convertDescription(description, keys))
        return fail(300, 0, 0);
    if (keys.empty() || keys.size() > kMaxKeys)
        return fail(319, 344, 440);
    std::vector<char> layout(kLayoutBytes, 0);
    const std::string path = fileName(name, ".dt");
    const std::string indexPath = fileName(name, ".nx");
    // A create that fails takes back the files it made, so that it can be
    // tried again: rf_create refuses a file that is there, and a table
    // without its data file is taken for one never created.
    const bool fresh = !platform::fileExists(path) && !platform::fileExists(indexPath);
    const auto undo = [&] {
        if (fresh) {
            platform::removeFile(path);
            platform::removeFile(indexPath);
        }
        return fail(300, 0, 0);
    };
    if (!writeLayout(keys, layout) || createIndex(name, record_length, keys) < 0)
        return undo();
    if (rf_create(path.c_str(), static_cast<int16_t>(record_length + 4), kKindData, kLayoutBytes, 0) < 0)
        return undo();
    FileMember* data = rf_open(path.c_str(), kOpenMode);
    if (!data)
        return undo();
    if (rf_write_user_header(data, layout.data()) != kLayoutBytes) {
        rf_close(data);
        return undo();
    }
    return rf_close(data) < 0 ? undo() : 0;
}

IsamTable* isam_open(const char* name, int mode)
{
    if (!nameFits(name)) {
        fail(302, 20, 905);
        return nullptr;
    }
    const std::string dataPath = fileName(name, ".dt");
    if (!platform::fileExists(dataPath)) {
        fail(302, 11, 932);
        return nullptr;
    }
    registry.tables.push_back(std::make_unique<IsamTable>());
    IsamTable* t = registry.tables.back().get();
    t->name = name;
    bool ignored = false;
    auto abandon = [&](int code, int line) -> IsamTable* {
        closeFiles(t, ignored);
        release(t);
        fail(302, code, line);
        return nullptr;
    };
    t->data = rf_open(dataPath.c_str(), mode);
    if (!t->data)
        return abandon(0, 0);
    if (rf_set_mode(t->data, 0) & kModeRecovery)
        return abandon(142, 970);
    t->slotLength = t->data->hdr().slotLength();
    if (t->slotLength < 5)
        return abandon(343, 960);
    std::vector<char> area(static_cast<size_t>(std::max(rf_read_user_header(t->data, nullptr), 0)));
    if (rf_read_user_header(t->data, area.data()) < 0 || !loadLayout(t, area))
        return abandon(0, 0);
    if (!openIndexes(t, mode))
        return abandon(0, 0);
    const int32_t records = rf_count(t->data);
    for (int k = 0; k < t->keyCount; ++k)
        if (rf_count(t->index[static_cast<size_t>(k)]) != records)
            return abandon(361, 1018);
    t->currentIndex = 0;
    t->current.assign(static_cast<size_t>(t->slotLength), 0);
    resetPosition(t);
    return t;
}

int isam_close(IsamTable* table)
{
    bool failed = false;
    closeFiles(table, failed);
    release(table);
    return failed ? fail(305, 0, 0) : 0;
}

char* isam_alloc_record(IsamTable* table, int16_t size)
{
    if (!table && size <= 0) {
        fail(333, 6, 774);
        return nullptr;
    }
    const size_t room = static_cast<size_t>(std::max<int>(size, table ? table->slotLength : 0));
    registry.records.push_back({std::make_unique<char[]>(room + 4), room + 4});
    return registry.records.back().bytes.get() + 4;
}

int isam_free_record(char* record)
{
    auto& records = registry.records;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [record](const auto& b) { return record && b.bytes.get() + 4 == record; }),
                  records.end());
    return 0;
}

int isam_add(IsamTable* table, char* record)
{
    if (!holdsSlot(table, record))
        return fail(306, 20, 1400);
    const int32_t number = rf_alloc(table->data);
    if (number < 0)
        return changeFailed(table, 306);
    FileHeader h = table->data->hdr();
    h.setStampCounter(h.stampCounter() + 1);
    putLe32(record - 4, h.stampCounter());
    if (rf_write(table->data, number, record - 4) != table->slotLength) {
        rf_free(table->data, number);
        return changeFailed(table, 306);
    }
    const Outcome keys = maintainKeys(table, number, nullptr, record);
    if (keys != Outcome::Done) {
        if (rf_free(table->data, number) < 0 || keys == Outcome::Failed)
            return changeFailed(table, 306);
        return 0;
    }
    holdRecord(table, record);
    table->currentNumber = number;
    table->loaded = 2;
    table->status = kIsamByKey;
    return table->recordLength();
}

int isam_update(IsamTable* table, char* record)
{
    if (table->currentNumber == 0)
        return fail(309, 347, 1960);
    if (table->loaded != 2)
        return fail(309, 348, 1963);
    if (!holdsSlot(table, record))
        return fail(309, 20, 1965);
    const char* held = heldRecord(table);
    if (!held)
        return fail(309, 0, 0);
    const Outcome keys = maintainKeys(table, table->currentNumber, held, record);
    if (keys == Outcome::Duplicate)
        return 0;
    if (keys == Outcome::Failed)
        return changeFailed(table, 309);
    if (rf_write(table->data, table->currentNumber, record - 4) != table->slotLength)
        return changeFailed(table, 309);
    holdRecord(table, record);
    table->status = kIsamByKey;
    return table->recordLength();
}

int isam_delete(IsamTable* table)
{
    if (table->currentNumber == 0)
        return fail(317, 347, 2406);
    if (table->loaded != 2)
        return fail(317, 348, 2412);
    if (!heldRecord(table))
        return fail(317, 0, 0);
    // Every key is checked before anything changes, so a refused delete
    // leaves the slot and every index as they were. Each find leaves its
    // own member's cursor on the key, which the deletes below remove.
    const std::vector<int> order = maintenanceOrder(table);
    for (int k : order) {
        FileMember* m = table->index[static_cast<size_t>(k)];
        const KeyBytes key = buildKey(table, k, table->currentRecord());
        const int32_t found = bt_find(m, key.data());
        if (found < 0)
            return fail(317, 0, 0); // nothing changed yet
        if (found == 0)
            return fail(317, 347, 2455);
        if (found != table->currentNumber)
            return fail(317, 351, 2453);
    }
    if (rf_free(table->data, table->currentNumber) < 0)
        return changeFailed(table, 317);
    for (int k : order)
        if (bt_delete(table->index[static_cast<size_t>(k)], nullptr) < 0)
            return changeFailed(table, 317);
    const KeyBytes key = buildKey(table, table->currentIndex, table->currentRecord());
    KeyBytes following{};
    const int32_t next = bt_seek(table->key(), key.data(), following.data(), 1);
    // A seek that fails is not the end of the table: the caller would stop
    // its walk as if it were done.
    if (next < 0) {
        resetPosition(table);
        return changeFailed(table, 317);
    }
    if (next == 0) {
        resetPosition(table);
        return 0;
    }
    table->currentNumber = next;
    table->loaded = 0;
    return 0;
}

int isam_find(IsamTable* table, char* record, int mode)
{
    // The copy is zeroed by the reset unless a record is read over it.
    resetPosition(table, false);
    struct ZeroUnlessRead {
        IsamTable* t;
        ~ZeroUnlessRead()
        {
            if (t->loaded != 2)
                zeroHeld(t);
        }
    } zeroUnlessRead{table};
    if (!holdsSlot(table, record))
        return fail(318, 20, 1905);
    const bool noRead = (mode & kIsamNoRead) != 0;
    mode &= ~kIsamNoRead;
    FileMember* m = table->key();
    // The stamp decides among equal user parts. The search key must come in
    // front of every record with an equal key, or past them all for
    // "greater than": 0 and the largest stamp in an ascending index, the
    // other way round in a descending one, whose stamps descend too. (The
    // DOS program always takes 0 for the front, which in a descending index
    // lands past the equal keys: the seek then misses them unless one shares
    // the page where the search ends.)
    const bool past = (mode == kIsamGreater) != (m->hdr().direction() < 0);
    putLe32(record - 4, past ? int32_t{0x7FFFFFFF} : int32_t{0});
    KeyBytes key = buildKey(table, table->currentIndex, record);
    if (mode == kIsamNearestComplement)
        for (char& c : key)
            c = static_cast<char>(~c);
    KeyBytes found{};
    const int32_t seek = bt_seek(m, key.data(), found.data(), mode == kIsamGreater);
    if (seek == 0)
        return 0;
    if (seek < 0)
        return findFailed(table);
    const int offset = m->user_key_offset;
    const int h = key_compare(static_cast<int16_t>(m->user_key_length - offset), m->hdr().kind(),
                              found.data() + offset, key.data() + offset) *
                  m->hdr().direction();
    int32_t take = 0;
    auto stepped = [&](int32_t r) { return r < 0 ? -1 : (r == seek ? 0 : r); };
    switch (mode) {
    case kIsamLess:
        take = h < 0 ? seek : stepped(bt_prev(m, found.data()));
        break;
    case kIsamGreater:
        take = h > 0 ? seek : (h == 0 ? stepped(bt_next(m, found.data())) : 0);
        break;
    case kIsamLessOrEqual:
        take = h <= 0 ? seek : stepped(bt_prev(m, found.data()));
        break;
    case kIsamGreaterOrEqual:
        take = h >= 0 ? seek : 0;
        break;
    case kIsamEqual:
        take = h == 0 ? seek : 0;
        break;
    case kIsamNearestComplement:
    case kIsamNearest:
        take = seek;
        break;
    default:
        return fail(318, 20, 1912);
    }
    if (take < 0)
        return findFailed(table);
    if (take == 0)
        return 0;
    table->status = kIsamByKey;
    const int n = makeCurrent(table, take, noRead ? nullptr : record);
    return n < 0 ? findFailed(table) : n;
}

int isam_find_equal(IsamTable* table, char* record) { return isam_find(table, record, kIsamEqual); }

int isam_find_nearest(IsamTable* table, char* record) { return isam_find(table, record, kIsamNearest); }

namespace {

int edge(IsamTable* table, char* record, bool last)
{
    KeyBytes key{};
    const int32_t r = last ? bt_last(table->key(), key.data()) : bt_first(table->key(), key.data());
    table->status = static_cast<int16_t>(last ? kIsamAtLast : kIsamAtFirst);
    if (r == 0)
        return 0;
    if (r < 0)
        return fail(last ? 315 : 312, 0, 0);
    const int n = makeCurrent(table, r, record);
    return n < 0 ? fail(last ? 315 : 312, 0, 0) : n;
}

int step(IsamTable* table, char* record, bool forward)
{
    const int function = forward ? 314 : 315;
    FileMember* m = table->key();
    KeyBytes key{};
    KeyBytes before{};
    std::memcpy(before.data(), m->current_key.data(), std::min(before.size(), m->current_key.size()));
    const int32_t r = forward ? bt_next(m, key.data()) : bt_prev(m, key.data());
    if (r < 0)
        return fail(function, 0, 0);
    // A step that reaches another record must have moved the cursor
    // strictly on in key order; one that came back (an index out of order,
    // whose last key lies before the key the walk stands on) could lead a
    // walk round for ever. Returning the current record is the end.
    if (r != table->currentNumber &&
        bt_compare(m, m->current_key.data(), before.data()) * (forward ? 1 : -1) <= 0)
        return fail(function, 23, forward ? 2210 : 2290);
    if (r == table->currentNumber) {
        table->status = static_cast<int16_t>(forward ? kIsamAtLast : kIsamAtFirst);
    } else {
        table->status =
            static_cast<int16_t>(userPartsEqual(m, key.data(), table->currentKey.data()) ? kIsamByKey : kIsamStepped);
    }
    const int n = makeCurrent(table, r, record);
    return n < 0 ? fail(function, 0, 0) : n;
}

} // namespace

int isam_first(IsamTable* table, char* record) { return edge(table, record, false); }

int isam_last(IsamTable* table, char* record) { return edge(table, record, true); }

int isam_next(IsamTable* table, char* record)
{
    return table->currentNumber == 0 ? isam_first(table, record) : step(table, record, true);
}

int isam_prev(IsamTable* table, char* record)
{
    return table->currentNumber == 0 ? isam_last(table, record) : step(table, record, false);
}

int isam_read_at(IsamTable* table, int32_t number, char* record)
{
    if (number == 0)
        return 0;
    const int n = makeCurrent(table, number, record);
    if (n < 0) {
        resetPosition(table);
        return fail(310, 0, 0);
    }
    if (!record)
        return n;
    table->status = kIsamByKey;
    if (bt_find(table->key(), table->currentKey.data()) != number) {
        resetPosition(table);
        return fail(310, 0, 0);
    }
    return n;
}

int isam_status(IsamTable* table) { return table->status; }

int32_t isam_record_number(IsamTable* table) { return table->currentNumber; }

int32_t isam_count(IsamTable* table) { return rf_count(table->data); }

int isam_record_length(IsamTable* table) { return table->recordLength(); }
