#include "engine/repair.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/btreev33.h"
#include "engine/error.h"
#include "engine/flen3.h"
#include "engine/isamv3.h"
#include "platform/file.h"
#include "support/littleendian.h"

namespace {

using Bytes = std::vector<char>;

constexpr int kUserHeaderBytes = 1024;
constexpr int64_t kFirstSlot = FileHeader::Size + kUserHeaderBytes; // record 1
constexpr char kDeletedMark[5] = {0x1B, 'd', 'e', 'l', 0x1B};
constexpr int kLayoutShorts = 6; // 1, flags, offset, length, -1, -1
constexpr int kUpdateMode = 0x4001;
constexpr int kReadMode = 0x4002;

int16_t slotLength(const TableShape& s) { return static_cast<int16_t>(s.recordLength + 4); }

// Types 3 and 4 are numbers; the index keeps them in 2 and 4 bytes.
int16_t storedKeyLength(const TableShape& s)
{
    if (s.keyType == 3)
        return 2;
    if (s.keyType == 4)
        return 4;
    return s.keyLength;
}

int64_t slotOffset(const TableShape& s, int32_t number) { return kFirstSlot + int64_t{number - 1} * slotLength(s); }

// "1 record", "2 records".
std::string plural(int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The user-header area isam_create writes for one unique key of one
// segment; the bytes after the layout are zero.
Bytes expectedLayout(const TableShape& s)
{
    Bytes area(kUserHeaderBytes, 0);
    const int16_t shorts[kLayoutShorts] = {1, s.keyType, s.keyOffset, s.keyLength, -1, -1};
    for (int i = 0; i < kLayoutShorts; ++i)
        putLe16(area.data() + 2 * i, shorts[i]);
    return area;
}

// A clean header block as rf_create writes it for the table's data file.
Bytes freshHeader(const TableShape& s)
{
    Bytes block(FileHeader::Size, 0);
    FileHeader h(block.data());
    h.setMagic(kFileMagic);
    h.setHeaderBytes(FileHeader::Size);
    h.setMemberCount(1);
    h.setEndOffset(static_cast<int32_t>(kFirstSlot));
    h.setUserHeaderBytes(kUserHeaderBytes);
    h.setState(kStateClean);
    h.setCapacity(1);
    h.setKind(kKindData);
    h.setSlotLength(slotLength(s));
    return block;
}

// The first field of a data file header that the table's files never
// hold, as "name found, not expected"; empty when there is none.
std::string headerFault(Bytes header, const TableShape& s)
{
    const FileHeader h(header.data());
    struct Field {
        const char* name;
        int32_t found;
        int32_t expected;
    };
    const Field fields[] = {
        {"magic", h.magic(), kFileMagic},
        {"kind", h.kind(), kKindData},
        {"slot length", h.slotLength(), slotLength(s)},
        {"user header", h.userHeaderBytes(), kUserHeaderBytes},
        {"header size", h.headerBytes(), FileHeader::Size},
        {"members", h.memberCount(), 1},
        {"capacity", h.capacity(), 1},
    };
    for (const Field& f : fields)
        if (f.found != f.expected)
            return std::string(f.name) + " " + std::to_string(f.found) + ", not " + std::to_string(f.expected);
    return {};
}

struct Record {
    int32_t number;
    Bytes key; // as the index stores it
};

// What a scan of the data file found. Slots are counted with the table's
// slot length, whatever the header says.
struct DataScan {
    Bytes header = Bytes(FileHeader::Size, 0); // zeros where the file is short
    Bytes layout = Bytes(kUserHeaderBytes, 0);
    int32_t slots = 0;
    int64_t partial = 0;                      // bytes of a last slot cut short
    std::vector<int32_t> nextFree;            // by number: the next-free number of a free slot, -1 for a record
    std::vector<int32_t> freeSlots;           // ascending
    std::vector<Record> records;              // ascending
    std::vector<std::pair<int32_t, std::string>> rejected; // number, why it cannot be a record
    int32_t largestStamp = 0;

    FileHeader head() { return FileHeader(header.data()); }
};

bool scanData(const platform::File& file, const TableShape& s, DataScan& scan)
{
    const int64_t size = file.size();
    if (size < 0 || file.readAt(0, scan.header.data(), scan.header.size()) < 0 ||
        file.readAt(FileHeader::Size, scan.layout.data(), scan.layout.size()) < 0)
        return false;
    const int64_t area = std::max<int64_t>(size - kFirstSlot, 0);
    scan.slots = static_cast<int32_t>(area / slotLength(s));
    scan.partial = area % slotLength(s);
    scan.nextFree.assign(static_cast<size_t>(scan.slots) + 1, -1);
    Bytes slot(static_cast<size_t>(slotLength(s)));
    for (int32_t n = 1; n <= scan.slots; ++n) {
        if (file.readAt(slotOffset(s, n), slot.data(), slot.size()) != static_cast<int64_t>(slot.size()))
            return false;
        if (std::memcmp(slot.data(), kDeletedMark, sizeof kDeletedMark) == 0) {
            scan.nextFree[static_cast<size_t>(n)] = getLe32s(slot.data() + 5);
            scan.freeSlots.push_back(n);
            continue;
        }
        const char* record = slot.data() + 4;
        std::string why = s.fault ? s.fault(record) : std::string();
        if (!why.empty()) {
            scan.rejected.emplace_back(n, std::move(why));
            continue;
        }
        scan.largestStamp = std::max(scan.largestStamp, getLe32s(slot.data()));
        const char* key = record + s.keyOffset;
        scan.records.push_back({n, Bytes(key, key + storedKeyLength(s))});
    }
    return true;
}

// The free list from the header's head visits every free slot once and
// nothing else.
bool freeListSound(DataScan& scan)
{
    size_t visited = 0;
    for (int32_t at = scan.head().freeHead(); at != 0; ++visited) {
        if (at < 1 || at > scan.slots || visited == scan.freeSlots.size())
            return false;
        const int32_t next = scan.nextFree[static_cast<size_t>(at)];
        if (next < 0)
            return false;
        at = next;
    }
    return visited == scan.freeSlots.size();
}

// What is wrong with the data file, each with what the repair does about
// it; empty when nothing is.
std::vector<std::string> dataFindings(DataScan& scan, const TableShape& s)
{
    std::vector<std::string> found;
    FileHeader h = scan.head();
    if (h.state() != kStateClean)
        found.push_back("data file not closed cleanly");
    const std::string fault = headerFault(scan.header, s);
    if (!fault.empty()) {
        // The counts of a header like that mean nothing.
        found.push_back("data file header damaged (" + fault + "): rebuilt");
        return found;
    }
    if (!std::equal(scan.layout.begin(), scan.layout.begin() + 2 * kLayoutShorts, expectedLayout(s).begin()))
        found.push_back("key layout damaged: rebuilt");
    if (scan.partial != 0)
        found.push_back("partial last slot of " + plural(scan.partial, "byte", "bytes") + " dropped");
    const auto freeSlots = static_cast<int32_t>(scan.freeSlots.size());
    const int32_t used = scan.slots - freeSlots;
    if (h.liveCount() != used || h.freeCount() != freeSlots || h.endOffset() != slotOffset(s, scan.slots + 1))
        found.push_back("header counts " + plural(h.liveCount(), "record", "records") + " and " +
                        plural(h.freeCount(), "free slot", "free slots") + ", the file holds " +
                        std::to_string(used) + " and " + std::to_string(freeSlots) + ": recounted");
    if (!freeListSound(scan))
        found.push_back("free list broken: rebuilt");
    if (h.stampCounter() < scan.largestStamp)
        found.push_back("stamp counter " + std::to_string(h.stampCounter()) + " below the largest stamp " +
                        std::to_string(scan.largestStamp) + ": raised");
    return found;
}

// Every key of an open index in order: ascending and as many as the
// header counts.
std::string walkFault(FileMember* m)
{
    const int32_t keys = m->hdr().keyCount();
    if (m->hdr().root() == 0)
        return keys == 0 ? std::string() : "index holds no pages for " + plural(keys, "key", "keys");
    Bytes key(static_cast<size_t>(m->hdr().keyLength()), 0);
    Bytes previous = key;
    if (bt_first(m, key.data()) < 0)
        return std::string("index pages damaged: ") + eng_error_text();
    int32_t walked = 1;
    while (walked <= keys) {
        previous = key;
        if (bt_next(m, key.data()) < 0)
            return std::string("index pages damaged: ") + eng_error_text();
        const int order = bt_compare(m, previous.data(), key.data());
        if (order == 0) // the last key again: the end
            break;
        if (order > 0)
            return "index keys out of order";
        ++walked;
    }
    if (walked != keys)
        return "index holds " + std::string(walked > keys ? "more than " : "") + plural(walked, "key", "keys") +
               ", its header counts " + std::to_string(keys);
    return {};
}

std::string openIndexFault(FileMember* file, const TableShape& s, const std::vector<Record>& records)
{
    if (rf_set_mode(file, 0) & kModeRecovery)
        return "index file not closed cleanly";
    FileMember* m = rf_member(file, 0);
    const FileHeader h = file->hdr();
    if (!m || h.memberCount() != 1 || h.kind() != s.keyType || h.keyLength() != storedKeyLength(s) ||
        h.duplicates() != 0 || h.direction() != 1)
        return "index file describes another key";
    if (h.keyCount() != static_cast<int32_t>(records.size()))
        return "index holds " + plural(h.keyCount(), "key", "keys") + " for " +
               plural(static_cast<int64_t>(records.size()), "record", "records");
    for (const Record& r : records) {
        const int32_t found = bt_find(m, r.key.data());
        if (found < 0)
            return std::string("index pages damaged: ") + eng_error_text();
        if (found != r.number)
            return "the key of record " + std::to_string(r.number) + " leads " +
                   (found == 0 ? std::string("nowhere") : "to record " + std::to_string(found));
    }
    return walkFault(m);
}

// Empty when the index file is closed cleanly, describes the table's key,
// and holds exactly the records' keys, each leading to its own record.
std::string indexFault(const std::string& path, const TableShape& s, const std::vector<Record>& records)
{
    if (!platform::fileExists(path))
        return "index file missing";
    FileMember* file = rf_open(path.c_str(), kReadMode);
    if (!file)
        return std::string("index file unreadable: ") + eng_error_text();
    std::string fault = openIndexFault(file, s, records);
    rf_close(file);
    return fault;
}

// The whole file, written and synced; false when any step fails.
bool copyFile(const std::string& from, const std::string& to)
{
    const platform::File source = platform::File::open(from, platform::File::Access::ReadOnly);
    Bytes bytes(static_cast<size_t>(std::max<int64_t>(source.size(), 0)));
    if (!source.isOpen() || source.readAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
        return false;
    platform::File copy = platform::File::create(to);
    return copy.isOpen() && copy.writeAt(0, bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()) &&
           copy.sync() == 0 && copy.close() == 0;
}

bool writeAll(platform::File& file, int64_t offset, const Bytes& bytes)
{
    return file.writeAt(offset, bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
}

class Repair {
public:
    Repair(const TableShape& shape, TableRepair& out)
        : s_(shape), out_(out), dataPath_(shape.name + ".dt"), indexPath_(shape.name + ".nx"),
          badPath_(dataPath_ + ".bad"), newIndexPath_(indexPath_ + ".new")
    {
    }

    void run();

private:
    bool fail(const std::string& line)
    {
        out_.outcome = RepairOutcome::Failed;
        out_.lines.push_back(line);
        return false;
    }
    bool inspect(bool& clean);
    bool saveCopies();
    bool markChanged();
    bool moveToBad(int32_t number, const std::string& why);
    bool buildIndex();
    bool installIndex();
    bool finish();

    const TableShape& s_;
    TableRepair& out_;
    std::string dataPath_, indexPath_, badPath_, newIndexPath_;
    platform::File data_;
    DataScan scan_;
    bool headerSound_ = false;
    std::vector<Record> kept_;
    std::vector<int32_t> freed_; // slots the repair frees
};

void Repair::run()
{
    const bool haveData = platform::fileExists(dataPath_);
    if (!haveData && !platform::fileExists(indexPath_)) {
        out_.outcome = RepairOutcome::Missing;
        out_.lines.push_back("no table files: nothing to repair");
        return;
    }
    if (!haveData) {
        fail("data file " + dataPath_ + " missing: the index alone holds no records");
        return;
    }
    bool clean = false;
    if (!inspect(clean))
        return;
    if (clean) {
        out_.outcome = RepairOutcome::Clean;
        out_.records = static_cast<int32_t>(scan_.records.size());
        out_.freeSlots = static_cast<int32_t>(scan_.freeSlots.size());
        out_.lines.push_back("clean: " + plural(out_.records, "record", "records") + ", " +
                             plural(out_.freeSlots, "free slot", "free slots") + "; left untouched");
        return;
    }
    if (!saveCopies() || !markChanged())
        return;
    for (const auto& [number, why] : scan_.rejected)
        if (!moveToBad(number, why))
            return;
    if (!buildIndex() || !installIndex()) {
        platform::removeFile(newIndexPath_); // half built or not installed: of no use
        return;
    }
    if (!finish())
        return;
    IsamTable* table = isam_open(s_.name.c_str(), kUpdateMode);
    if (!table) {
        fail(std::string("the table still does not open: ") + eng_error_text());
        return;
    }
    isam_close(table);
    out_.outcome = RepairOutcome::Repaired;
    out_.indexRebuilt = true;
    out_.lines.push_back("repaired: " + plural(out_.records, "record", "records") + " kept, " +
                         plural(out_.freeSlots, "free slot", "free slots") + ", " +
                         plural(out_.movedToBad, "record", "records") + " moved to " + badPath_ + ", index rebuilt");
}

// Reads everything and decides; changes nothing.
bool Repair::inspect(bool& clean)
{
    const platform::File file = platform::File::open(dataPath_, platform::File::Access::ReadOnly);
    if (!file.isOpen() || !scanData(file, s_, scan_))
        return fail("data file " + dataPath_ + " unreadable");
    headerSound_ = headerFault(scan_.header, s_).empty();
    std::vector<std::string> found = dataFindings(scan_, s_);
    const std::string index = indexFault(indexPath_, s_, scan_.records);
    if (!index.empty())
        found.push_back(index);
    clean = found.empty() && scan_.rejected.empty();
    out_.lines.insert(out_.lines.end(), found.begin(), found.end());
    return true;
}

bool Repair::saveCopies()
{
    std::string saved = dataPath_ + ".bak";
    if (!copyFile(dataPath_, saved))
        return fail("could not copy " + dataPath_ + " to " + saved + "; nothing was changed");
    if (platform::fileExists(indexPath_)) {
        if (!copyFile(indexPath_, indexPath_ + ".bak"))
            return fail("could not copy " + indexPath_ + " to " + indexPath_ + ".bak; nothing was changed");
        saved += " and " + indexPath_ + ".bak";
    }
    out_.lines.push_back("copies saved as " + saved);
    return true;
}

// The crash mark goes on first, on a sound or a rebuilt header, so that a
// repair cut short is found again; a partial last slot goes.
bool Repair::markChanged()
{
    data_ = platform::File::open(dataPath_);
    if (!data_.isOpen())
        return fail("data file " + dataPath_ + " cannot be written");
    if (!headerSound_)
        scan_.header = freshHeader(s_);
    scan_.head().setState(kStateChanged);
    const Bytes layout = expectedLayout(s_);
    const bool layoutSound = headerSound_ && std::equal(layout.begin(), layout.begin() + 2 * kLayoutShorts,
                                                        scan_.layout.begin());
    if (!writeAll(data_, 0, scan_.header) || data_.sync() != 0 ||
        (!layoutSound && !writeAll(data_, FileHeader::Size, layout)))
        return fail("data file " + dataPath_ + " cannot be written");
    std::error_code ec;
    if (scan_.partial != 0)
        std::filesystem::resize_file(dataPath_, static_cast<uintmax_t>(slotOffset(s_, scan_.slots + 1)), ec);
    return ec ? fail("data file " + dataPath_ + " cannot be cut to whole slots") : true;
}

// Appends the record's whole slot to the .bad file (never overwritten, so
// nothing is lost), and frees the slot when the repair finishes.
bool Repair::moveToBad(int32_t number, const std::string& why)
{
    Bytes slot(static_cast<size_t>(slotLength(s_)));
    if (data_.readAt(slotOffset(s_, number), slot.data(), slot.size()) != static_cast<int64_t>(slot.size()))
        return fail("record " + std::to_string(number) + " cannot be read");
    platform::File bad = platform::fileExists(badPath_) ? platform::File::open(badPath_) : platform::File::create(badPath_);
    const int64_t end = bad.size();
    if (!bad.isOpen() || end < 0 || !writeAll(bad, end, slot) || bad.sync() != 0)
        return fail("record " + std::to_string(number) + " cannot be written to " + badPath_);
    freed_.push_back(number);
    ++out_.movedToBad;
    out_.lines.push_back("record " + std::to_string(number) + " moved to " + badPath_ + ": " + why);
    return true;
}

// A new index beside the old one, every key inserted in record-number
// order; a key already taken sends its record to the .bad file.
bool Repair::buildIndex()
{
    platform::removeFile(newIndexPath_); // left over from a repair cut short
    if (rf_create(newIndexPath_.c_str(), storedKeyLength(s_), s_.keyType, 0, 10) < 0)
        return fail(std::string("new index not created: ") + eng_error_text());
    FileMember* file = rf_open(newIndexPath_.c_str(), kUpdateMode);
    if (!file)
        return fail(std::string("new index not opened: ") + eng_error_text());
    for (const Record& r : scan_.records) {
        const int32_t stored = bt_insert(file, r.key.data(), r.number);
        if (stored < 0) {
            rf_close(file);
            return fail(std::string("new index not built: ") + eng_error_text());
        }
        if (stored == r.number) {
            kept_.push_back(r);
        } else if (!moveToBad(r.number, "its key is already taken by record " + std::to_string(stored))) {
            rf_close(file);
            return false;
        }
    }
    if (rf_close(file) < 0)
        return fail(std::string("new index not written: ") + eng_error_text());
    const std::string fault = indexFault(newIndexPath_, s_, kept_);
    return fault.empty() ? true : fail("new index fails its check: " + fault);
}

// The new index goes into the index file itself, so that a lock held on
// that file stays on the file the table uses.
bool Repair::installIndex()
{
    const platform::File built = platform::File::open(newIndexPath_, platform::File::Access::ReadOnly);
    Bytes bytes(static_cast<size_t>(std::max<int64_t>(built.size(), 0)));
    platform::File index = platform::File::create(indexPath_);
    if (!built.isOpen() || built.readAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()) ||
        !index.isOpen() || !writeAll(index, 0, bytes) || index.sync() != 0)
        return fail("index file " + indexPath_ + " cannot be written");
    platform::removeFile(newIndexPath_);
    return true;
}

// The free list, ascending, and the header counts; state 42 is the last
// thing written.
bool Repair::finish()
{
    std::vector<int32_t> free = scan_.freeSlots;
    free.insert(free.end(), freed_.begin(), freed_.end());
    std::sort(free.begin(), free.end());
    Bytes image(static_cast<size_t>(slotLength(s_)), 0);
    std::memcpy(image.data(), kDeletedMark, sizeof kDeletedMark);
    for (size_t i = 0; i < free.size(); ++i) {
        putLe32(image.data() + 5, i + 1 < free.size() ? free[i + 1] : 0);
        if (!writeAll(data_, slotOffset(s_, free[i]), image))
            return fail("data file " + dataPath_ + " cannot be written");
    }
    FileHeader h = scan_.head();
    out_.records = static_cast<int32_t>(kept_.size());
    out_.freeSlots = static_cast<int32_t>(free.size());
    h.setLiveCount(out_.records);
    h.setFreeCount(out_.freeSlots);
    h.setFreeHead(free.empty() ? 0 : free.front());
    h.setEndOffset(static_cast<int32_t>(slotOffset(s_, scan_.slots + 1)));
    // Stamps are never issued twice: a counter already past every stamp stays.
    h.setStampCounter(std::max(headerSound_ ? h.stampCounter() : 0, scan_.largestStamp));
    if (data_.sync() != 0)
        return fail("data file " + dataPath_ + " cannot be written");
    h.setState(kStateClean);
    if (!writeAll(data_, 0, scan_.header) || data_.sync() != 0)
        return fail("data file " + dataPath_ + " cannot be written");
    return true;
}

} // namespace

TableRepair repairTable(const TableShape& shape)
{
    TableRepair out;
    Repair(shape, out).run();
    return out;
}
