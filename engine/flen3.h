#pragma once
// flen3: files of fixed-length slots, the lowest layer of the record engine.
//
// A data file holds records numbered from 1; an index file holds the pages
// of up to `capacity` B-trees (members), addressed by file offset. All
// numbers on disk are little-endian; "long" is int32, "short" int16.
//
// Data file:  [FileHeader 250][user-header area][slot 1][slot 2]...
//             record n at 250 + user_header_bytes + (n - 1) * slot_length
// Index file: [FileHeader x capacity][pages...]; header i describes member i,
//             the first page lies at capacity * 250, all members share the
//             page area (end_offset of header 0) but each keeps a free list.
//
// FileHeader, 250 bytes ("file" fields are kept in header 0 only):
//   0  long  magic              file: 310
//   4  long  header_bytes       file: 250 (data) or capacity * 250 (index)
//   8  long  member_count       file: 1 (data) or B-trees added (index)
//  12  long  end_offset         file: where the next new slot or page goes
//  16  short user_header_bytes  file: user-header area length (data)
//  18  short state              file: 42 closed cleanly, 38 changed
//  20  short capacity           file: headers in the header block
//  22  short reserved           0
//  24  long  live_count         live records / pages in use by the member
//  28  long  free_count         slots on this member's free list
//  32  long  free_head          first free slot (record number or offset)
//  36  long  key_count          index member: keys stored
//  40  long  root               index member: root page offset, 0 = empty
//  44  long  stamp_counter      last record stamp / duplicate number issued
//  48  short duplicates         index member: 1 = duplicate keys allowed
//  50  short direction          index member: +1 ascending, -1 descending
//  52  short key_length         index member: stored key length with stamp
//  54  short kind               6 = data; else key type + 16 for a prefix stamp
//  56  short order              index member: B-tree order n (2n keys a page)
//  58  short slot_length        record slot / page size (key_length+8)*2n+6
//  60  short change_counter     file: bumped by every slot and header write
//  62  188   reserved           zero at creation, carried along on rewrite
//
// A freed slot reads 1B 64 65 6C 1B, then the long number of the next free
// slot (0 ends the list), then zeros. The free list is a stack.
//
// The state byte is the crash marker: the first change after a clean state
// rewrites the header block with 38, before the slot itself is written;
// flush and close write it back with 42, unless a write to the file has
// failed in this process, which keeps 38 (rf_mark_failed).
// A file opened with any other value is opened in recovery access
// (read-only) with error 142 recorded.
//
// A file is locked (an exclusive flock, platform/filelock.h) from rf_open
// to rf_close, so two processes never work on one file at once; the locks
// of one process are shared, so a second open of a file the process holds
// open is not refused. rf_open fails with eng_in_use (line 517) when
// another process holds the lock; it waits for nothing.
//
// Damaged files fail rather than misread: header fields no engine-written
// file can hold fail the open with 139 (line 581; capacity below 1 with
// 138, line 553); so do, in a clean file, a free count and free head of
// which one is 0 and the other not, and a free head outside the slot area.
// A free list that loops or names a slot without the deleted mark fails
// rf_alloc with 23 (line 1690), and so does an append whose new slot would
// not lie at the end offset (line 1695): rf_alloc never hands out a slot in
// use. A slot number below the slot area fails with 1 (seek failed), one
// beyond the file with 2.
#include <cstdint>
#include <memory>
#include <vector>

#include "support/littleendian.h"

namespace platform {
class File;
}

// The 250 bytes of one member's header, read and written in place so that
// the reserved bytes travel with the block.
class FileHeader {
public:
    static constexpr int Size = 250;
    explicit FileHeader(char* bytes) : b_(bytes) {}

    int32_t magic() const { return getLe32s(b_ + 0); }
    void setMagic(int32_t v) { putLe32(b_ + 0, v); }
    int32_t headerBytes() const { return getLe32s(b_ + 4); }
    void setHeaderBytes(int32_t v) { putLe32(b_ + 4, v); }
    int32_t memberCount() const { return getLe32s(b_ + 8); }
    void setMemberCount(int32_t v) { putLe32(b_ + 8, v); }
    int32_t endOffset() const { return getLe32s(b_ + 12); }
    void setEndOffset(int32_t v) { putLe32(b_ + 12, v); }
    int16_t userHeaderBytes() const { return getLe16s(b_ + 16); }
    void setUserHeaderBytes(int16_t v) { putLe16(b_ + 16, v); }
    int16_t state() const { return getLe16s(b_ + 18); }
    void setState(int16_t v) { putLe16(b_ + 18, v); }
    int16_t capacity() const { return getLe16s(b_ + 20); }
    void setCapacity(int16_t v) { putLe16(b_ + 20, v); }
    int32_t liveCount() const { return getLe32s(b_ + 24); }
    void setLiveCount(int32_t v) { putLe32(b_ + 24, v); }
    int32_t freeCount() const { return getLe32s(b_ + 28); }
    void setFreeCount(int32_t v) { putLe32(b_ + 28, v); }
    int32_t freeHead() const { return getLe32s(b_ + 32); }
    void setFreeHead(int32_t v) { putLe32(b_ + 32, v); }
    int32_t keyCount() const { return getLe32s(b_ + 36); }
    void setKeyCount(int32_t v) { putLe32(b_ + 36, v); }
    int32_t root() const { return getLe32s(b_ + 40); }
    void setRoot(int32_t v) { putLe32(b_ + 40, v); }
    int32_t stampCounter() const { return getLe32s(b_ + 44); }
    void setStampCounter(int32_t v) { putLe32(b_ + 44, v); }
    int16_t duplicates() const { return getLe16s(b_ + 48); }
    void setDuplicates(int16_t v) { putLe16(b_ + 48, v); }
    int16_t direction() const { return getLe16s(b_ + 50); }
    void setDirection(int16_t v) { putLe16(b_ + 50, v); }
    int16_t keyLength() const { return getLe16s(b_ + 52); }
    void setKeyLength(int16_t v) { putLe16(b_ + 52, v); }
    int16_t kind() const { return getLe16s(b_ + 54); }
    void setKind(int16_t v) { putLe16(b_ + 54, v); }
    int16_t order() const { return getLe16s(b_ + 56); }
    void setOrder(int16_t v) { putLe16(b_ + 56, v); }
    int16_t slotLength() const { return getLe16s(b_ + 58); }
    void setSlotLength(int16_t v) { putLe16(b_ + 58, v); }
    int16_t changeCounter() const { return getLe16s(b_ + 60); }
    void setChangeCounter(int16_t v) { putLe16(b_ + 60, v); }

private:
    char* b_;
};

constexpr int32_t kFileMagic = 310;
constexpr int16_t kStateClean = 42;   // '*'
constexpr int16_t kStateChanged = 38; // '&'
constexpr int16_t kKindData = 6;
constexpr int kMaxDepth = 10;         // page offsets on a B-tree cursor path

// Open mode bits.
constexpr int kModeUpdate = 0x0001;
constexpr int kModeReadOnly = 0x0002;
constexpr int kModeWriteThrough = 0x0004;
constexpr int kModeCleanMark = 0x0008;  // implies write-through; marks stay 42
constexpr int kModeAlways = 0x4000;
constexpr int kModeRecovery = 0x8000;   // applied as 0x8002 to unclean files

struct FileMember;
struct OpenFile;

// One page buffer. page 0 marks an empty buffer; a buffer whose member was
// closed keeps its page number but no member, so it is never found again
// and is simply reused as a victim. Its stamp lives in the pool.
struct PageCache {
    int32_t page = 0;
    FileMember* member = nullptr;
    int16_t dirty = 0;
    char* data = nullptr;
};

// count buffers of pageSize bytes each, all zero at first. Buffers are
// filled in order and never emptied again, so the filled ones are always
// the first `filled`. stamps[i] is buffer i's least-recently-used stamp,
// kept in one array for a quick victim scan. byPage is an open-addressing
// table of buffer numbers by page (-1 = free slot), so a hit costs no scan.
struct PagePool {
    std::vector<PageCache> buffers;
    std::vector<int16_t> stamps;
    std::vector<char> area;
    int16_t pageSize = 0;
    size_t filled = 0;
    std::vector<int16_t> byPage;
};

// In-memory descriptor of one member; a file's descriptors are an array
// whose element 0 is the handle of the whole file.
struct FileMember {
    char* header = nullptr;     // this member's FileHeader bytes in the header block
    int16_t seen_change = 0;    // member 0: change_counter as this process last saw it
    FileMember* self = nullptr;
    OpenFile* file = nullptr;   // the operating-system file all members share
    FileMember* owner = nullptr; // member 0
    uint16_t mode = 0;          // open mode bits (member 0)
    int32_t header_bytes = 0;   // header block size = position of the user-header area

    // B-tree cursor, kept by btreev33.
    int16_t depth = 0;
    int32_t path[kMaxDepth] = {};
    std::vector<char> current_key;
    int16_t user_key_length = 0;
    int16_t user_key_offset = 0;
    int16_t max_entries = 0;
    int16_t resync = 0;

    PagePool* pool = nullptr;   // private or the shared pool
    int16_t buffer_mode = 0;    // 1 private, 2 shared
    std::unique_ptr<PagePool> private_pool;

    FileHeader hdr() const { return FileHeader(header); }
    FileHeader hdr0() const { return FileHeader(owner->header); }
    bool isData() const { return hdr0().kind() == kKindData; }
};

int rf_create(const char* path, int16_t length, int16_t kind_flags, int16_t user_header_bytes, int16_t capacity);
FileMember* rf_open(const char* path, int mode);
int rf_close(FileMember* file);
int rf_add_index(FileMember* file, int16_t key_length, int16_t flags);
int32_t rf_alloc(FileMember* member);
int rf_free(FileMember* member, int32_t slot);
int rf_read(FileMember* member, int32_t slot, char* buffer);
int rf_write(FileMember* member, int32_t slot, const char* buffer);
int rf_read_user_header(FileMember* member, char* buffer);
int rf_write_user_header(FileMember* member, const char* buffer);
int32_t rf_count(FileMember* member);
int rf_flush(FileMember* member);
int rf_set_mode(FileMember* member, int mode);
int rf_set_buffers(FileMember* member, int mode, int count);

// A write to the file failed (or the caller says one of its companions'
// did): from now on a flush or close leaves it marked "changed" (38) and
// fails, so the next open finds it not closed cleanly.
void rf_mark_failed(FileMember* member);
bool rf_write_failed(const FileMember* member);

// Member i of an open file, or null when the file has no such member.
FileMember* rf_member(FileMember* file, int index);

// Page buffers for the B-tree layer: a page to read, a buffer for a page
// about to be rewritten (its old bytes stay until overwritten), or null.
char* rf_fetch_page(FileMember* member, int32_t page);
char* rf_get_page(FileMember* member, int32_t page);
