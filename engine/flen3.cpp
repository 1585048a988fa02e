#include "engine/flen3.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/btreev33.h"
#include "engine/error.h"
#include "platform/file.h"
#include "platform/filelock.h"

// The descriptors, header block and operating-system file of one open file.
// members never grows after allocation, so member pointers stay valid.
// Once a write to the file has failed, the file is never marked closed
// cleanly again by this process: its slots, pages and header counts may
// disagree, and only a repair can tell.
struct OpenFile {
    platform::FileLock lock; // held while the file is open; declared first, so let go after fd closes
    platform::File fd;
    std::vector<char> headerBlock;
    std::vector<FileMember> members;
    bool writeFailed = false;
};

namespace {

constexpr const char* kModule = "flen3";
constexpr char kDeletedMark[5] = {0x1B, 'd', 'e', 'l', 0x1B};

// Process-wide state of this layer.
struct Engine {
    int16_t defaultBufferMode = 1;
    int16_t defaultBufferCount = 5;
    std::unique_ptr<PagePool> shared;
    std::vector<FileMember*> openIndexMembers; // in the order they were set up
    int16_t accessCounter = 0;                 // stamp source, reset by every pool flush
    std::vector<std::unique_ptr<OpenFile>> files;
} engine;

int fail(int function, int code, int line) { return eng_error(kModule, function, code, line); }

int16_t wrapIncrement(int16_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v) + 1); }

int16_t nextStamp()
{
    const int16_t stamp = engine.accessCounter;
    engine.accessCounter = wrapIncrement(engine.accessCounter);
    return stamp;
}

bool readOnly(const FileMember* m) { return (m->owner->mode & kModeReadOnly) != 0; }
bool recovery(const FileMember* m) { return (m->owner->mode & kModeRecovery) != 0; }
bool cleanMarkMode(const FileMember* m) { return (m->owner->mode & kModeCleanMark) != 0; }

std::unique_ptr<OpenFile> allocateDescriptors(int capacity)
{
    auto of = std::make_unique<OpenFile>();
    of->headerBlock.assign(static_cast<size_t>(capacity) * FileHeader::Size, 0);
    of->members.resize(static_cast<size_t>(capacity));
    for (int i = 0; i < capacity; ++i) {
        FileMember& m = of->members[static_cast<size_t>(i)];
        m.header = of->headerBlock.data() + i * FileHeader::Size;
        m.self = &m;
        m.file = of.get();
        m.owner = &of->members[0];
    }
    FileHeader(of->headerBlock.data()).setCapacity(static_cast<int16_t>(capacity));
    return of;
}

OpenFile* keep(std::unique_ptr<OpenFile> of)
{
    engine.files.push_back(std::move(of));
    return engine.files.back().get();
}

void discard(OpenFile* of)
{
    auto& files = engine.files;
    files.erase(std::remove_if(files.begin(), files.end(), [of](const auto& p) { return p.get() == of; }),
                files.end());
}

// Header mark (115): writes the whole header block with the given state.
int writeHeaderBlock(FileMember* m, int16_t state)
{
    FileMember* m0 = m->owner;
    if (readOnly(m))
        return 0;
    FileHeader h0 = m->hdr0();
    const int16_t before = h0.state();
    h0.setState(state);
    m->seen_change = wrapIncrement(m->seen_change);
    h0.setChangeCounter(m->seen_change);
    const int64_t n = m0->file->fd.writeAt(0, m0->file->headerBlock.data(), static_cast<size_t>(m->header_bytes));
    if (n == m->header_bytes)
        return 0;
    // The disk may still say clean: the next change must try the mark again.
    h0.setState(before);
    m0->file->writeFailed = true;
    return n < 0 ? fail(115, 1, 985) : fail(115, 5, 988);
}

// The mark rule after a slot write or free: the first change after a clean
// state rewrites the header block as changed (still clean under mode bit 3).
int markChanged(FileMember* m)
{
    if (recovery(m) || m->hdr0().state() != kStateClean)
        return 0;
    return writeHeaderBlock(m, cleanMarkMode(m) ? kStateClean : kStateChanged);
}

// File offset of a slot; below the slot area (record 0, a page inside the
// header block) there is no slot: -1.
int64_t slotOffset(const FileMember* m, int32_t slot)
{
    if (m->isData()) {
        if (slot < 1)
            return -1;
        const FileHeader h = m->hdr0();
        return int64_t{FileHeader::Size} + h.userHeaderBytes() + int64_t{slot - 1} * h.slotLength();
    }
    return slot < m->header_bytes ? -1 : slot;
}

// Slot read (120).
int readSlot(FileMember* m, int32_t slot, char* buffer)
{
    const int16_t length = m->hdr().slotLength();
    const int64_t at = slotOffset(m, slot);
    if (at < 0)
        return fail(120, 1, 1892);
    const int64_t n = m->owner->file->fd.readAt(at, buffer, static_cast<size_t>(length));
    if (n < 0)
        return fail(120, 1, 1892);
    if (n != length)
        return fail(120, 2, 1895);
    return length;
}

// Plain slot write (121): no mark rule, but the change counter moves and
// member 0 sees its own change.
int writeSlot(FileMember* m, int32_t slot, const char* buffer)
{
    const int16_t length = m->hdr().slotLength();
    const int64_t at = slotOffset(m, slot);
    if (at < 0)
        return fail(121, 1, 1918);
    const int64_t n = m->owner->file->fd.writeAt(at, buffer, static_cast<size_t>(length));
    if (n != length)
        m->owner->file->writeFailed = true;
    if (n < 0)
        return fail(121, 1, 1918);
    if (n != length)
        return fail(121, 5, 1921);
    FileHeader h0 = m->hdr0();
    h0.setChangeCounter(wrapIncrement(h0.changeCounter()));
    m->owner->seen_change = h0.changeCounter();
    return length;
}

// ---- page buffers ----

// Pool allocation (113): the DOS program sizes a pool in 16 bits, so a
// pool whose size does not fit is refused rather than cut short.
std::unique_ptr<PagePool> allocatePool(int count, int pageSize)
{
    const int64_t bytes = int64_t{count} * (pageSize + 16);
    if (count <= 0 || pageSize <= 0 || bytes > 0xFFFF) {
        fail(113, 20, 1424);
        return nullptr;
    }
    auto pool = std::make_unique<PagePool>();
    pool->pageSize = static_cast<int16_t>(pageSize);
    pool->area.assign(static_cast<size_t>(count) * static_cast<size_t>(pageSize), 0);
    pool->buffers.resize(static_cast<size_t>(count));
    pool->stamps.assign(static_cast<size_t>(count), 0);
    size_t slots = 4;
    while (slots < 2 * static_cast<size_t>(count))
        slots *= 2;
    pool->byPage.assign(slots, -1);
    for (int i = 0; i < count; ++i)
        pool->buffers[static_cast<size_t>(i)].data = pool->area.data() + static_cast<size_t>(i) * pageSize;
    return pool;
}

// A page whose write fails stays dirty, so its change is neither lost from
// memory nor taken for written.
int writeBack(PageCache& b)
{
    FileMember* m = b.member;
    if (rf_write(m, b.page, b.data) != m->hdr().slotLength())
        return -1;
    b.dirty = 0;
    return 0;
}

// The dirty buffers written back in order, up to the first empty one.
int writeBackDirty(PagePool* pool)
{
    for (PageCache& b : pool->buffers) {
        if (b.page == 0)
            break;
        if (b.dirty && writeBack(b) < 0)
            return -1;
    }
    return 0;
}

// Pool flush (114).
int flushPool(PagePool* pool)
{
    if (!pool)
        return 0;
    if (writeBackDirty(pool) < 0)
        return fail(114, 0, 0);
    engine.accessCounter = 0;
    return 0;
}

// File flush (125): the pools of every open member of one index file.
int flushFilePools(FileMember* m0)
{
    for (FileMember* x : engine.openIndexMembers)
        if (x->owner == m0 && flushPool(x->pool) < 0)
            return fail(125, 0, 0);
    return 0;
}

// Lookup shared by fetch and get: the buffer holding the page, or the
// victim, the first buffer with the smallest stamp below the counter, the
// scan stopping after the first empty buffer. Filled buffers always form a
// prefix of the pool (a buffer is never emptied again), so the hit can be
// looked for on its own, and the victim only on a miss.
struct Lookup {
    PageCache* hit = nullptr;
    PageCache* victim = nullptr;
};

size_t pageSlot(const PagePool* pool, int32_t page)
{
    return (static_cast<uint32_t>(page) * 2654435761u) & (pool->byPage.size() - 1);
}

Lookup lookup(FileMember* m, int32_t page)
{
    Lookup r;
    PagePool* pool = m->pool;
    auto& buffers = pool->buffers;
    const size_t mask = pool->byPage.size() - 1;
    for (size_t at = pageSlot(pool, page); pool->byPage[at] >= 0; at = (at + 1) & mask) {
        PageCache& b = buffers[static_cast<size_t>(pool->byPage[at])];
        if (b.page == page && b.member == m) {
            r.hit = &b;
            return r;
        }
    }
    // The smallest stamp first, then the first buffer holding it.
    const size_t scanned = std::min(pool->filled + 1, buffers.size());
    const int16_t* stamps = pool->stamps.data();
    int16_t smallest = engine.accessCounter;
    for (size_t i = 0; i < scanned; ++i)
        smallest = std::min(smallest, stamps[i]);
    size_t victim = 0;
    if (smallest < engine.accessCounter)
        while (stamps[victim] != smallest)
            ++victim;
    r.victim = &buffers[victim];
    return r;
}

void freshStamp(PagePool* pool, const PageCache& b)
{
    pool->stamps[static_cast<size_t>(&b - pool->buffers.data())] = nextStamp();
}

// Takes buffer number `index` out of the page table; the entries after it
// in its probe run move back so that every run stays unbroken.
void unlistBuffer(PagePool* pool, int32_t page, int16_t index)
{
    auto& table = pool->byPage;
    const size_t mask = table.size() - 1;
    size_t at = pageSlot(pool, page);
    while (table[at] != index)
        at = (at + 1) & mask;
    for (size_t next = (at + 1) & mask; table[next] >= 0; next = (next + 1) & mask) {
        const size_t home = pageSlot(pool, pool->buffers[static_cast<size_t>(table[next])].page);
        // The entry at next may fill the hole unless its home lies in (at, next].
        const bool homeBetween = at <= next ? (home > at && home <= next) : (home > at || home <= next);
        if (!homeBetween) {
            table[at] = table[next];
            at = next;
        }
    }
    table[at] = -1;
}

void listBuffer(PagePool* pool, int32_t page, int16_t index)
{
    auto& table = pool->byPage;
    const size_t mask = table.size() - 1;
    size_t at = pageSlot(pool, page);
    while (table[at] >= 0)
        at = (at + 1) & mask;
    table[at] = index;
}

// A buffer taking up a page of a member.
void place(PagePool* pool, PageCache& b, int32_t page, FileMember* m)
{
    if (b.page != page) {
        const auto index = static_cast<int16_t>(&b - pool->buffers.data());
        if (b.page != 0)
            unlistBuffer(pool, b.page, index);
        else
            ++pool->filled;
        b.page = page;
        listBuffer(pool, page, index);
    }
    b.member = m;
}

// Recovery access works through the pool's first buffer alone. Should that
// buffer hold another member's page (a shared pool), it is written back
// first and given up, so the page read over it is never taken for that page.
PageCache* recoveryBuffer(FileMember* m)
{
    PageCache& b = m->pool->buffers[0];
    if (b.page != 0 && b.member != m) {
        if (b.dirty && writeBack(b) < 0)
            return nullptr;
        b.member = nullptr;
    }
    return &b;
}

bool poolFits(FileMember* m) { return m->pool && !m->pool->buffers.empty() && m->pool->pageSize >= m->hdr().slotLength(); }

// Members of a closed or replaced pool owner are never found again.
void forgetMember(PagePool* pool, const FileMember* m)
{
    if (!pool)
        return;
    for (PageCache& b : pool->buffers)
        if (b.member == m) {
            b.member = nullptr;
            b.dirty = 0;
        }
}

// ---- member set-up ----

// Index member set-up (119); false on failure.
bool setUpIndexMember(FileMember* x, uint16_t mode)
{
    FileMember* m0 = x->owner;
    FileHeader h = x->hdr();
    FileHeader h0 = x->hdr0();
    const int16_t keyLength = h.keyLength();
    x->current_key.assign(static_cast<size_t>(std::max<int16_t>(keyLength, 0)), 0);
    const bool dups = h.duplicates() != 0;
    if (dups && (h.kind() & 16)) {
        x->user_key_offset = 4;
        x->user_key_length = keyLength;
    } else {
        x->user_key_offset = 0;
        x->user_key_length = static_cast<int16_t>(dups ? keyLength - 4 : keyLength);
    }
    x->max_entries = static_cast<int16_t>(2 * h.order());
    m0->seen_change = h0.changeCounter();
    m0->mode = mode;
    x->depth = 0;
    std::fill(std::begin(x->path), std::end(x->path), 0);
    x->resync = 0;
    x->header_bytes = h0.capacity() * FileHeader::Size;
    h0.setHeaderBytes(x->header_bytes);
    engine.openIndexMembers.push_back(x);
    return rf_set_buffers(x, engine.defaultBufferMode, engine.defaultBufferCount) == 0;
}

void releaseIndexMember(FileMember* x)
{
    forgetMember(engine.shared.get(), x);
    x->private_pool.reset();
    x->pool = nullptr;
    x->current_key.clear();
    auto& open = engine.openIndexMembers;
    open.erase(std::remove(open.begin(), open.end(), x), open.end());
}

// Releases everything of one file without flushing: used on failed opens
// and creates, and at the end of a close.
int releaseFile(OpenFile* of)
{
    for (FileMember& x : of->members)
        if (std::find(engine.openIndexMembers.begin(), engine.openIndexMembers.end(), &x) !=
            engine.openIndexMembers.end())
            releaseIndexMember(&x);
    if (engine.openIndexMembers.empty())
        engine.shared.reset();
    const int closed = of->fd.close();
    discard(of);
    return closed;
}

// A member's free list is empty exactly when its count is 0, and its head
// names a slot of the file (lowest to highest). Otherwise rf_alloc would
// take a slot still in use for a new one.
bool freeListHeadHolds(const FileHeader& h, int64_t lowest, int64_t highest)
{
    if (h.freeCount() == 0 || h.freeHead() == 0)
        return h.freeCount() == 0 && h.freeHead() == 0;
    return h.freeHead() >= lowest && h.freeHead() <= highest;
}

// Header fields that no file written by the engine can hold; a clean file
// also keeps its slot area in step with its counts. The checks keep every
// later slot and page access inside its buffers.
bool headerHolds(OpenFile* of)
{
    FileHeader h0(of->headerBlock.data());
    const bool clean = h0.state() == kStateClean;
    if (h0.kind() == kKindData) {
        if (h0.slotLength() < 1 || h0.userHeaderBytes() < 0)
            return false;
        if (!clean)
            return true;
        if (h0.liveCount() < 0 || h0.freeCount() < 0)
            return false;
        const int64_t slots = int64_t{h0.liveCount()} + h0.freeCount();
        return freeListHeadHolds(h0, 1, slots) &&
               h0.endOffset() == FileHeader::Size + h0.userHeaderBytes() + slots * h0.slotLength();
    }
    const int capacity = h0.capacity();
    if (h0.memberCount() < 0 || h0.memberCount() > capacity)
        return false;
    int64_t pageBytes = 0;
    for (int i = 0; i < h0.memberCount(); ++i) {
        FileHeader h(of->headerBlock.data() + i * FileHeader::Size);
        const int kl = h.keyLength();
        if (kl < 0 || kl > 100 || (h.duplicates() != 0 && kl < 4))
            return false;
        if (h.order() < 1 || h.order() > 12 || h.slotLength() != (kl + 8) * 2 * h.order() + 6)
            return false;
        if (h.liveCount() < 0 || h.freeCount() < 0)
            return false;
        if (clean && !freeListHeadHolds(h, int64_t{capacity} * FileHeader::Size, int64_t{h0.endOffset()} - h.slotLength()))
            return false;
        pageBytes += (int64_t{h.liveCount()} + h.freeCount()) * h.slotLength();
    }
    return !clean || h0.endOffset() == int64_t{capacity} * FileHeader::Size + pageBytes;
}

} // namespace

// ---- creating, opening, closing ----

int rf_create(const char* path, int16_t length, int16_t kind_flags, int16_t user_header_bytes, int16_t capacity)
{
    if (platform::fileExists(path))
        return fail(100, 10, 112);
    const bool data = (kind_flags & 0x0F) == kKindData;
    if (data)
        capacity = 1;
    if (capacity < 1)
        return fail(100, 117, 125);
    auto owned = allocateDescriptors(capacity);
    OpenFile* of = owned.get();
    FileMember* m0 = &of->members[0];
    {
        platform::File created = platform::File::create(path);
        if (!created.isOpen())
            return fail(100, 7, 142);
        if (created.close() != 0)
            return fail(100, 9, 146);
    }
    of->fd = platform::File::open(path);
    if (!of->fd.isOpen())
        return fail(100, 8, 151);
    FileHeader h0 = m0->hdr();
    h0.setMagic(kFileMagic);

    if (!data) {
        m0->mode = kModeUpdate;
        keep(std::move(owned));
        if (rf_add_index(m0, length, kind_flags) < 0) {
            releaseFile(of);
            return fail(100, 0, 0);
        }
        return rf_close(m0) < 0 ? fail(100, 0, 0) : 0;
    }

    if (user_header_bytes < 0)
        return fail(100, 101, 206);
    h0.setUserHeaderBytes(user_header_bytes);
    h0.setEndOffset(FileHeader::Size + user_header_bytes);
    h0.setHeaderBytes(FileHeader::Size);
    m0->header_bytes = FileHeader::Size;
    h0.setSlotLength(length);
    h0.setKind(kKindData);
    h0.setMemberCount(1);
    h0.setCapacity(1);
    m0->mode = kModeUpdate;
    if (writeHeaderBlock(m0, kStateClean) < 0)
        return fail(100, 115, 188);
    if (user_header_bytes != 0) {
        const std::vector<char> zeros(static_cast<size_t>(user_header_bytes), 0);
        if (of->fd.writeAt(FileHeader::Size, zeros.data(), zeros.size()) != user_header_bytes)
            return fail(100, 101, 206);
    }
    if (of->fd.close() != 0)
        return fail(100, 9, 216);
    return 0;
}

FileMember* rf_open(const char* path, int mode)
{
    if (!platform::fileExists(path)) {
        fail(103, 126, 479);
        return nullptr;
    }
    uint16_t applied = static_cast<uint16_t>((mode & 0x7FFF) | kModeAlways);
    // The lock comes before the first byte is read, so what is read is not
    // in the middle of another process's change.
    platform::FileLock::Result locked;
    platform::FileLock lock = platform::FileLock::take(path, locked);
    if (locked == platform::FileLock::Result::busy) {
        fail(103, eng_in_use, 517);
        return nullptr;
    }
    platform::File fd = platform::File::open(path);
    if (!fd.isOpen() || !lock.held()) {
        fail(103, 8, 515);
        return nullptr;
    }
    // Slots and pages are read through a mapping of the file, which costs
    // no system call; the handle still answers every read that passes the
    // file's real end with a short count, as a system read would.
    fd.mapReads();
    char first[FileHeader::Size];
    if (fd.readAt(0, first, sizeof first) != FileHeader::Size) {
        fail(103, 137, 536);
        return nullptr;
    }
    FileHeader peek(first);
    if (peek.magic() != kFileMagic) {
        fail(103, 22, 545);
        return nullptr;
    }
    // A file without member headers cannot be described.
    if (peek.capacity() < 1) {
        fail(103, 138, 553);
        return nullptr;
    }
    const bool data = peek.kind() == kKindData;
    OpenFile* of = keep(allocateDescriptors(peek.capacity()));
    of->fd = std::move(fd);
    of->lock = std::move(lock);
    FileMember* m0 = &of->members[0];
    const size_t blockBytes = data ? FileHeader::Size : of->headerBlock.size();
    if (of->fd.readAt(0, of->headerBlock.data(), blockBytes) != static_cast<int64_t>(blockBytes)) {
        releaseFile(of);
        fail(103, 139, 580);
        return nullptr;
    }
    // Fields no engine-written file can hold fail like an unreadable block.
    if (!headerHolds(of)) {
        releaseFile(of);
        fail(103, 139, 581);
        return nullptr;
    }
    if (m0->hdr().state() != kStateClean) {
        fail(103, 142, 591);
        applied = kModeRecovery | kModeReadOnly;
    }
    m0->mode = applied;
    if (data) {
        m0->header_bytes = FileHeader::Size;
    } else {
        for (int i = 0; i < m0->hdr().memberCount(); ++i) {
            if (!setUpIndexMember(&of->members[static_cast<size_t>(i)], applied)) {
                releaseFile(of);
                fail(103, 105, 713);
                return nullptr;
            }
        }
    }
    if (rf_set_mode(m0, applied) == -1) {
        releaseFile(of);
        fail(103, 0, 0);
        return nullptr;
    }
    return m0;
}

int rf_close(FileMember* file)
{
    FileMember* m0 = file->owner;
    const bool data = file->isData();
    if (!data && file != m0)
        return fail(110, 20, 743);
    // A failed flush still releases the file: a handle kept open would hold
    // its pages, and every later flush would trip over them again.
    const bool flushed = rf_flush(m0) == 0;
    if (releaseFile(m0->file) != 0)
        return fail(110, 9, data ? 801 : 869);
    return flushed ? 0 : fail(110, 0, 0);
}

int rf_add_index(FileMember* file, int16_t key_length, int16_t flags)
{
    if (file != file->owner)
        return fail(104, 127, 283);
    if (readOnly(file))
        return fail(104, 21, 286);
    FileHeader h0 = file->hdr();
    const int number = h0.memberCount();
    if (number >= h0.capacity())
        return fail(104, 131, 293);
    FileMember* x = &file->file->members[static_cast<size_t>(number)];
    const bool dups = (flags & 0x80) != 0;
    flags = static_cast<int16_t>(flags & ~0x80);
    if (key_length < 0 || key_length + (dups ? 4 : 0) > 100)
        return fail(104, 135, 313);
    const int16_t direction = (flags & 0x40) ? -1 : 1;
    flags = static_cast<int16_t>(flags & ~0x40);
    if (flags == 2)
        return fail(104, 143, 336);
    if (flags == 3)
        key_length = 2;
    else if (flags == 4)
        key_length = 4;
    if (dups && !(flags & 16))
        key_length = static_cast<int16_t>(key_length + 4);

    FileHeader h = x->hdr();
    const int16_t order = static_cast<int16_t>(bt_set_order(0));
    h.setLiveCount(0);
    h.setKeyCount(0);
    h.setStampCounter(0);
    h.setDuplicates(dups ? 1 : 0);
    h.setDirection(direction);
    h.setKeyLength(key_length);
    h.setKind(flags);
    h.setOrder(order);
    h.setEndOffset(number == 0 ? h0.capacity() * FileHeader::Size : 0);
    h.setSlotLength(static_cast<int16_t>((key_length + 8) * 2 * order + 6));
    h0.setState(kStateChanged);
    if (!setUpIndexMember(x, file->mode))
        return fail(104, 0, 0);
    h0.setMemberCount(number + 1);
    return number;
}

void rf_mark_failed(FileMember* member) { member->owner->file->writeFailed = true; }

bool rf_write_failed(const FileMember* member) { return member->owner->file->writeFailed; }

FileMember* rf_member(FileMember* file, int index)
{
    FileMember* m0 = file->owner;
    if (index < 0 || index >= m0->hdr().memberCount() || index >= static_cast<int>(m0->file->members.size()))
        return nullptr;
    return &m0->file->members[static_cast<size_t>(index)];
}

// ---- slots ----

int32_t rf_alloc(FileMember* member)
{
    if (readOnly(member))
        return fail(106, 21, 1665);
    FileHeader h = member->hdr();
    FileHeader h0 = member->hdr0();
    const bool data = member->isData();
    const int32_t head = h.freeHead();
    int32_t slot;
    if (head != 0) {
        // A looping or damaged free list would hand out a slot in use: the
        // list must still count a slot, and the slot must carry the deleted
        // mark and no pending page image.
        if (h.freeCount() < 1)
            return fail(106, 23, 1690);
        if (!data && member->pool) {
            const Lookup found = lookup(member, head);
            if (found.hit && found.hit->dirty)
                return fail(106, 23, 1690);
        }
        // Room for the next-slot number even in a slot shorter than the mark.
        std::vector<char> freed(std::max<size_t>(static_cast<size_t>(h.slotLength()), 9), 0);
        if (readSlot(member, head, freed.data()) < 0)
            return fail(106, 0, 0);
        const int32_t next = getLe32s(freed.data() + 5);
        if (std::memcmp(freed.data(), kDeletedMark, sizeof kDeletedMark) != 0 || next == head)
            return fail(106, 23, 1690);
        h.setFreeHead(next);
        h.setLiveCount(h.liveCount() + 1);
        h.setFreeCount(h.freeCount() - 1);
        slot = head;
    } else if (data) {
        // A new record goes at the end of the slot area; a number inside it
        // would be a slot in use (counts that disagree with the list).
        if (slotOffset(member, h.liveCount() + 1) != h0.endOffset())
            return fail(106, 23, 1695);
        h.setLiveCount(h.liveCount() + 1);
        slot = h.liveCount();
        h0.setEndOffset(h0.endOffset() + h.slotLength());
    } else {
        slot = h0.endOffset();
        h.setLiveCount(h.liveCount() + 1);
        h0.setEndOffset(h0.endOffset() + h.slotLength());
    }
    if (!recovery(member) && h0.state() == kStateClean && writeHeaderBlock(member, kStateChanged) < 0)
        return fail(106, 0, 0);
    if (!data) {
        member->resync = 1;
        if (member->pool) {
            const Lookup found = lookup(member, slot);
            if (found.hit)
                found.hit->dirty = 0;
        }
    }
    return slot;
}

int rf_free(FileMember* member, int32_t slot)
{
    if (readOnly(member))
        return fail(122, 129, 1786);
    FileHeader h = member->hdr();
    if (!member->isData() && member->pool) {
        const Lookup found = lookup(member, slot);
        if (found.hit)
            found.hit->dirty = 0;
    }
    std::vector<char> image(static_cast<size_t>(h.slotLength()), 0);
    std::memcpy(image.data(), kDeletedMark, std::min(image.size(), sizeof kDeletedMark));
    if (image.size() >= 9)
        putLe32(image.data() + 5, h.freeHead());
    // The mark goes first, so the disk never says clean over a changed slot.
    if (markChanged(member) < 0)
        return fail(122, 0, 0);
    if (writeSlot(member, slot, image.data()) < 0)
        return fail(122, 5, 1847);
    h.setFreeHead(slot);
    h.setFreeCount(h.freeCount() + 1);
    h.setLiveCount(h.liveCount() - 1);
    return 0;
}

int rf_read(FileMember* member, int32_t slot, char* buffer) { return readSlot(member, slot, buffer); }

int rf_write(FileMember* member, int32_t slot, const char* buffer)
{
    if (readOnly(member))
        return fail(109, 21, 2043);
    // The mark goes first, so the disk never says clean over a changed slot.
    if (markChanged(member) < 0)
        return fail(109, 0, 0);
    const int n = writeSlot(member, slot, buffer);
    if (n < 0)
        return fail(109, 0, 0);
    return n;
}

int rf_read_user_header(FileMember* member, char* buffer)
{
    if (!member->isData())
        return fail(101, 128, 1104);
    const int16_t length = member->hdr0().userHeaderBytes();
    if (!buffer)
        return length;
    const int64_t n = member->owner->file->fd.readAt(member->header_bytes, buffer, static_cast<size_t>(length));
    if (n < 0)
        return fail(102, 1, 1123);
    if (n != length)
        return fail(102, 5, 1125);
    return length;
}

int rf_write_user_header(FileMember* member, const char* buffer)
{
    if (!member->isData())
        return fail(101, 128, 1052);
    if (readOnly(member))
        return fail(101, 129, 1058);
    const int16_t length = member->hdr0().userHeaderBytes();
    const int64_t n = member->owner->file->fd.writeAt(member->header_bytes, buffer, static_cast<size_t>(length));
    if (n != length)
        member->owner->file->writeFailed = true;
    if (n < 0)
        return fail(101, 1, 1071);
    if (n != length)
        return fail(101, 5, 1073);
    return length;
}

int32_t rf_count(FileMember* member)
{
    return member->isData() ? member->hdr().liveCount() : member->hdr().keyCount();
}

int rf_flush(FileMember* member)
{
    if (readOnly(member))
        return 0;
    if (member->owner->file->writeFailed) {
        // The pages go out if they can, but the mark stays "changed", and
        // is written again in case the disk still says clean.
        if (!member->isData())
            for (FileMember* x : engine.openIndexMembers)
                if (x->owner == member->owner)
                    flushPool(x->pool);
        writeHeaderBlock(member, kStateChanged);
        return fail(111, 0, 0);
    }
    if (member->hdr0().state() == kStateClean)
        return 0;
    if (!member->isData())
        for (FileMember* x : engine.openIndexMembers)
            if (flushPool(x->pool) < 0)
                return fail(111, 0, 0);
    if (writeHeaderBlock(member, kStateClean) < 0)
        return fail(111, 0, 0);
    return 0;
}

int rf_set_mode(FileMember* member, int mode)
{
    FileMember* m0 = member->owner;
    if (mode == 0)
        return m0->mode;
    uint16_t applied = static_cast<uint16_t>((mode & 0x7FFF) | kModeAlways);
    if (!member->isData() && flushFilePools(m0) < 0)
        return eng_error("btreev33", 201, 0, 0);
    if (recovery(m0))
        return 0;
    if (applied & kModeCleanMark)
        applied |= kModeWriteThrough;
    m0->mode = applied;
    return applied;
}

int rf_set_buffers(FileMember* member, int mode, int count)
{
    if (mode == 0)
        mode = engine.defaultBufferMode;
    if (count == 0)
        count = engine.defaultBufferCount;
    if (!member) {
        engine.defaultBufferMode = static_cast<int16_t>(mode);
        engine.defaultBufferCount = static_cast<int16_t>(count);
        return 0;
    }
    // A data file has no pages to buffer.
    if (member->isData())
        return fail(105, 20, 1300);
    if (recovery(member)) {
        mode = 2;
        count = 1;
    }
    if (mode == 2) {
        if (engine.shared) {
            if (flushPool(engine.shared.get()) < 0)
                return fail(105, 0, 0);
            for (FileMember* x : engine.openIndexMembers)
                if (x->pool == engine.shared.get())
                    x->pool = nullptr;
            engine.shared.reset();
        }
        // The DOS program drops the member's own pool with its pages still
        // waiting; they are written first here, but without a flush's
        // counter reset, which would change the victims that follow.
        if (member->private_pool && writeBackDirty(member->private_pool.get()) < 0)
            return fail(105, 0, 0);
        int largest = 0;
        for (FileMember* x : engine.openIndexMembers)
            largest = std::max<int>(largest, x->hdr().slotLength());
        engine.shared = allocatePool(count, largest);
        if (!engine.shared)
            return fail(105, 6, 1302);
        for (FileMember* x : engine.openIndexMembers)
            if (x->buffer_mode == 2)
                x->pool = engine.shared.get();
        member->private_pool.reset();
        member->pool = engine.shared.get();
        member->buffer_mode = 2;
        engine.defaultBufferMode = 2;
        engine.defaultBufferCount = static_cast<int16_t>(count);
        return 0;
    }
    if (member->pool) {
        if (flushPool(member->pool) < 0)
            return fail(105, 0, 0);
        member->private_pool.reset();
        member->pool = nullptr;
    }
    engine.defaultBufferMode = 1;
    engine.defaultBufferCount = static_cast<int16_t>(count);
    member->private_pool = allocatePool(count, member->hdr().slotLength());
    if (!member->private_pool)
        return fail(105, 6, 1363);
    member->pool = member->private_pool.get();
    member->buffer_mode = 1;
    return 0;
}

// ---- page buffers for the B-tree layer ----

char* rf_fetch_page(FileMember* member, int32_t page)
{
    if (!poolFits(member)) {
        fail(123, 105, 1260);
        return nullptr;
    }
    if (recovery(member)) {
        PageCache* b = recoveryBuffer(member);
        if (!b || readSlot(member, page, b->data) < 0) {
            fail(123, 0, 0);
            return nullptr;
        }
        return b->data;
    }
    const Lookup found = lookup(member, page);
    if (found.hit) {
        freshStamp(member->pool, *found.hit);
        return found.hit->data;
    }
    PageCache& b = *found.victim;
    if (b.dirty && writeBack(b) < 0) {
        fail(123, 0, 0);
        return nullptr;
    }
    if (readSlot(member, page, b.data) < 0) {
        // The buffer's bytes are no longer its page's.
        b.member = nullptr;
        fail(123, 0, 0);
        return nullptr;
    }
    place(member->pool, b, page, member);
    b.dirty = 0;
    freshStamp(member->pool, b);
    return b.data;
}

char* rf_get_page(FileMember* member, int32_t page)
{
    if (!poolFits(member)) {
        fail(124, 105, 1270);
        return nullptr;
    }
    if (recovery(member)) {
        PageCache* b = recoveryBuffer(member);
        if (!b)
            fail(124, 0, 0);
        return b ? b->data : nullptr;
    }
    const Lookup found = lookup(member, page);
    PageCache& b = found.hit ? *found.hit : *found.victim;
    if (!found.hit && b.dirty && writeBack(b) < 0) {
        fail(124, 0, 0);
        return nullptr;
    }
    freshStamp(member->pool, b);
    place(member->pool, b, page, member);
    b.dirty = (member->owner->mode & (kModeWriteThrough | kModeCleanMark)) ? 0 : 1;
    return b.data;
}
