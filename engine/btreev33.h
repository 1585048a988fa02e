#pragma once
// btreev33: the B-trees of an index file (one per member of a flen3 index
// file), mapping keys to record references (longs; 0 = no record).
//
// Page on disk, one slot of the member, (key_length + 8) * 2n + 6 bytes:
//   0                  signed byte  number of keys (at most 2n)
//   1                  long         leftmost child page (0 on the leaf level)
//   5 + i*(kl + 8)     kl bytes     key i
//     then             long         child page right of key i (0 on leaves)
//     then             long         record reference of key i
// Bytes after the last key are not significant: they are whatever the page
// buffer held, exactly as the DOS program leaves them.
//
// Stored key: the caller's key (user part), plus a 4-byte stamp when the
// member allows duplicates: a prefix (kind bit 16; the caller hands in and
// receives the whole stored key) or a suffix sequence number the index
// issues itself (the caller hands in and receives the user part only).
//
// Every page but the root holds n to 2n keys; all leaves are on one level;
// keys ascend in the member's order within and across pages. A page whose
// count byte is negative or above 2n, a child outside the member's page
// area or back on the path from the root, or a path deeper than 10 levels
// fails the operation with 23 (traversal failed); so does a bt_next or
// bt_prev whose next key does not lie strictly beyond the current key (keys
// out of order), so a walk never comes back to a key it passed. The
// engine is
// single-threaded: the search buffer, flags and page images are
// process-wide and belong to the running operation.
#include <cstdint>

struct FileMember;

// A caller-defined comparison for key types 0 and 6 to 15.
using BtComparator = int (*)(int16_t length, int16_t kind, const char* a, const char* b);

int bt_set_order(int order);
int32_t bt_find(FileMember* member, const char* key);
int32_t bt_insert(FileMember* member, const char* key, int32_t record);
int32_t bt_delete(FileMember* member, const char* key);
int32_t bt_first(FileMember* member, char* key_out);
int32_t bt_last(FileMember* member, char* key_out);
int32_t bt_next(FileMember* member, char* key_out);
int32_t bt_prev(FileMember* member, char* key_out);
int32_t bt_seek(FileMember* member, const char* key, char* key_out, int whole);
int bt_compare(FileMember* member, const char* a, const char* b);
int key_compare(int16_t length, int16_t type, const char* a, const char* b);
BtComparator bt_set_comparator(BtComparator routine);
int bt_has_duplicates(FileMember* member);
