/*
 * Checks that a table's data file (.dt) and index file (.nx) agree. In the data file it checks the
 * free list of deleted slots, counts live records against the header, and reads each key's layout
 * from the user header. Then it walks each index member's B-tree, checking page fill, that all
 * leaves sit at one depth, strict key order, page and free-page accounting, and that each entry
 * names a distinct live record whose key, rebuilt from the layout, matches. Only the first fault
 * is kept in TableCheck.fault, and checking stops there. checkData must run first because it fills
 * the live records and layouts that checkIndex uses.
 */
#include "common/checker.h"

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "engine/btreev33.h"
#include "engine/flen3.h"
#include "support/littleendian.h"

namespace {

// One piece of a key: its offset is counted from byte 4 of the record slot, and its length in
// bytes.
struct Segment {
    int offset, length;
};

// A key's layout from the user header. Flag 0x80 puts the slot's first four bytes ahead of the
// segments.
struct KeyLayoutEntry {
    int flags = 0;
    std::vector<Segment> segments;
};

class Checker {
public:
    explicit Checker(TableCheck& out) : out_(out) {}

    // Keeps only the first message and always returns false, so callers can write return
    // fail(...).
    bool fail(const std::string& what)
    {
        if (out_.fault.empty())
            out_.fault = what;
        return false;
    }

    bool checkData(FileMember* data);
    bool checkIndex(FileMember* m, int key);

private:
    bool visit(FileMember* m, int32_t page, int depth, bool isRoot);
    bool freeList(FileMember* m, std::set<int32_t>& freed);

    TableCheck& out_;
    // Filled by checkData; checkIndex looks up each entry's record here and rebuilds its key from
    // these bytes.
    std::map<int32_t, std::string> live_; // record number -> slot bytes
    std::vector<KeyLayoutEntry> layout_;
    // The walk state is reset by checkIndex for each member: -1 means no leaf has been reached
    // yet.
    int leafDepth_ = -1;
    int pages_ = 0;
    std::set<int32_t> used_;
    // The stored key bytes and record number of each entry, in walk order.
    std::vector<std::pair<std::string, int32_t>> entries_;
};

// A deleted slot starts with a five-byte mark, and the next free link follows it.
bool isDeleted(const std::vector<char>& slot) { return std::memcmp(slot.data(), "\x1b" "del" "\x1b", 5) == 0; }

bool Checker::freeList(FileMember* m, std::set<int32_t>& freed)
{
    FileHeader h = m->hdr();
    // Filled with zeros so that the link bytes start at zero.
    std::vector<char> slot(static_cast<size_t>(h.slotLength()) + 9, 0);
    // The next free slot is the little-endian 32-bit value at byte 5, right after the mark, and 0
    // ends the chain. The duplicate check below stops a cycle from looping forever.
    for (int32_t at = h.freeHead(); at != 0; at = getLe32s(slot.data() + 5)) {
        if (!freed.insert(at).second)
            return fail("free list visits " + std::to_string(at) + " twice");
        if (rf_read(m, at, slot.data()) < 0 || !isDeleted(slot))
            return fail("free slot " + std::to_string(at) + " without the deleted mark");
    }
    if (static_cast<int32_t>(freed.size()) != h.freeCount())
        return fail("free list holds " + std::to_string(freed.size()) + ", header says " +
                    std::to_string(h.freeCount()));
    return true;
}

bool Checker::checkData(FileMember* data)
{
    FileHeader h = data->hdr();
    // The slot count is the bytes after a 250-byte header and the user header, divided by the slot
    // length; for example (1250 - 250 - 0) / 100 gives 10 slots.
    const int32_t slots = (h.endOffset() - 250 - h.userHeaderBytes()) / h.slotLength();
    std::set<int32_t> freed;
    if (!freeList(data, freed))
        return false;
    std::vector<char> slot(static_cast<size_t>(h.slotLength()));
    // Record numbers run from 1. Every slot not on the free list must be readable and unmarked.
    for (int32_t n = 1; n <= slots; ++n) {
        if (freed.count(n))
            continue;
        if (rf_read(data, n, slot.data()) < 0 || isDeleted(slot))
            return fail("live record " + std::to_string(n) + " unreadable or marked deleted");
        live_[n] = std::string(slot.data(), slot.size());
    }
    if (static_cast<int32_t>(live_.size()) != h.liveCount())
        return fail("live records " + std::to_string(live_.size()) + ", header says " + std::to_string(h.liveCount()));

    // The call with nullptr supplies the area's size, and the second call reads the area into it.
    std::vector<char> area(static_cast<size_t>(rf_read_user_header(data, nullptr)));
    rf_read_user_header(data, area.data());
    // The area is read as little-endian 16-bit words. Word 0 is the key count; each key then has a
    // flags word followed by (offset, length) pairs ended by -1. For example, 1, 0x80, 2, 6, -1 is
    // one key with flag 0x80 and a single segment of six bytes at offset 2.
    auto at = [&](size_t i) { return static_cast<int>(getLe16s(area.data() + 2 * i)); };
    size_t i = 1;
    for (int k = 0; k < at(0); ++k) {
        KeyLayoutEntry e;
        e.flags = at(i++);
        for (; at(i) != -1; i += 2)
            e.segments.push_back({at(i), at(i + 1)});
        ++i;
        layout_.push_back(e);
    }
    return true;
}

bool Checker::visit(FileMember* m, int32_t page, int depth, bool isRoot)
{
    // A page reached twice means the tree shares or loops pages.
    if (!used_.insert(page).second)
        return fail("page " + std::to_string(page) + " reached twice");
    ++pages_;
    const char* bytes = rf_fetch_page(m, page);
    if (!bytes)
        return fail("page " + std::to_string(page) + " unreadable");
    const int kl = m->hdr().keyLength();
    const int stride = kl + 8;
    const std::string image(bytes, static_cast<size_t>(m->hdr().slotLength())); // the buffer may be reused below
    // Byte 0 is the key count, read as signed. Bytes 1 to 4 hold the leftmost child, and each
    // entry then holds kl key bytes, a 32-bit child and a 32-bit record number.
    const int count = static_cast<signed char>(image[0]);
    const int n = m->hdr().order();
    // A page holds at most 2n keys. A non-root page holds at least n, and the root at least one.
    if (count > 2 * n || count < (isRoot ? 1 : n))
        return fail("page " + std::to_string(page) + " holds " + std::to_string(count) + " keys");
    auto child = [&](int i) { return getLe32s(image.data() + (i < 0 ? 1 : 5 + i * stride + kl)); };
    // A page is a leaf when its leftmost child is 0, and then all its children must be 0 too.
    const bool leaf = child(-1) == 0;
    if (leaf) {
        if (leafDepth_ < 0)
            leafDepth_ = depth;
        if (depth != leafDepth_)
            return fail("leaves at depths " + std::to_string(leafDepth_) + " and " + std::to_string(depth));
    }
    // Visits child i before key i+1, so the entries come out in ascending order across the whole
    // tree. The comparison is strict, so equal keys are reported as out of order.
    for (int i = -1; i < count; ++i) {
        if ((child(i) == 0) != leaf)
            return fail("page " + std::to_string(page) + " mixes leaf and inner children");
        if (!leaf && !visit(m, child(i), depth + 1, false))
            return false;
        if (i + 1 < count) {
            const char* key = image.data() + 5 + (i + 1) * stride;
            if (!entries_.empty() && bt_compare(m, entries_.back().first.data(), key) >= 0)
                return fail("keys out of order in page " + std::to_string(page));
            entries_.emplace_back(std::string(key, static_cast<size_t>(kl)), getLe32s(key + kl + 4));
        }
    }
    return true;
}

bool Checker::checkIndex(FileMember* m, int key)
{
    FileHeader h = m->hdr();
    leafDepth_ = -1;
    pages_ = 0;
    used_.clear();
    entries_.clear();
    // A root of 0 is an empty index, which then needs zero pages and zero keys.
    if (h.root() != 0 && !visit(m, h.root(), 0, true))
        return false;
    // For an index member, the header's liveCount is the number of pages in use.
    if (pages_ != h.liveCount())
        return fail("index " + std::to_string(key) + ": pages in use " + std::to_string(pages_) + ", header says " +
                    std::to_string(h.liveCount()));
    // Each index must hold exactly one entry per live record.
    if (static_cast<int32_t>(entries_.size()) != h.keyCount() || h.keyCount() != static_cast<int32_t>(live_.size()))
        return fail("index " + std::to_string(key) + ": keys " + std::to_string(entries_.size()) + ", header " +
                    std::to_string(h.keyCount()) + ", records " + std::to_string(live_.size()));
    std::set<int32_t> freed;
    if (!freeList(m, freed))
        return false;
    for (int32_t p : freed)
        if (used_.count(p))
            return fail("page " + std::to_string(p) + " both in use and free");

    // Every live record once, under the key built from it.
    std::set<int32_t> seen;
    // at() throws if the index has more members than the user header described layouts.
    const KeyLayoutEntry& layout = layout_.at(static_cast<size_t>(key));
    for (const auto& [stored, record] : entries_) {
        auto it = live_.find(record);
        if (it == live_.end() || !seen.insert(record).second)
            return fail("index " + std::to_string(key) + " names record " + std::to_string(record) + " wrongly");
        std::string built;
        // With flag 0x80, the key starts with the slot's first four bytes, followed by each
        // segment taken from byte 4 onward.
        if (layout.flags & 0x80)
            built = it->second.substr(0, 4);
        for (const Segment& s : layout.segments)
            built += it->second.substr(4 + static_cast<size_t>(s.offset), static_cast<size_t>(s.length));
        if (bt_compare(m, stored.data(), built.data()) != 0)
            return fail("index " + std::to_string(key) + ": key of record " + std::to_string(record) + " differs");
    }
    // Only the first index's entries are handed back to the caller.
    if (key == 0)
        out_.keys0 = entries_;
    return true;
}

} // namespace

// Opens both files with the same mode. When the data check passes, the index members are checked
// in order, stopping at the first failure. Whichever files opened are closed before the result is
// returned.
TableCheck checkTable(const std::string& name)
{
    TableCheck out;
    Checker checker(out);
    FileMember* data = rf_open((name + ".dt").c_str(), 0x4002);
    FileMember* index = rf_open((name + ".nx").c_str(), 0x4002);
    if (!data || !index) {
        checker.fail("files do not open");
    } else if (checker.checkData(data)) {
        for (int k = 0; k < index->hdr().memberCount(); ++k)
            if (!checker.checkIndex(rf_member(index, k), k))
                break;
    }
    if (data)
        rf_close(data);
    if (index)
        rf_close(index);
    return out;
}
