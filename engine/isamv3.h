#pragma once
// isamv3: keyed tables, the engine's top layer. A table "NAME" is the data
// file NAME.dt (flen3; slot = 4-byte stamp + record) and the index file
// NAME.nx (one btreev33 member per key); keys beyond the index file's
// members live in NAME.nx$, which is only opened and closed here.
//
// Record slot: bytes 0-3 the record's stamp (data file stamp_counter + 1 at
// add, kept for the record's life), then the record bytes.
//
// KeyLayout, shorts at the start of the data file's 1024-byte user-header
// area (the rest is zero):
//   number of keys (1 to 10);
//   per key: flags (type in the low 4 bits, 0x10 prefix stamp, 0x40
//            descending, 0x80 duplicates), then an (offset, length) pair per
//            segment, then -1;
//   a final -1.
// The conference table's layout is 1, 3, 0, 2, -1, -1.
//
// A key is its segments concatenated; a key with duplicates is preceded by
// the record's 4 stamp bytes. Record buffers come from isam_alloc_record:
// the char* points at the record's first byte, the stamp lies in the 4
// bytes before it. An operation handed a buffer that is not one of these,
// or one too short for the table's slot, fails with 20 and moves nothing.
#include <cstdint>

struct IsamTable;

// Triplets (offset, length, flags) ended by an offset of -1; flags 0x20
// makes a triplet a further segment of the previous key.
using KeyDescription = int16_t;

// Status of a table's position.
constexpr int kIsamAtLast = -1;
constexpr int kIsamAtFirst = -2;
constexpr int kIsamByKey = -3;     // reached by key, or a step onto an equal key
constexpr int kIsamStepped = -4;   // a step onto a different key

// Find modes; kIsamNoRead positions without reading the record.
constexpr int kIsamLess = 1;
constexpr int kIsamGreater = 2;
constexpr int kIsamLessOrEqual = 3;
constexpr int kIsamGreaterOrEqual = 4;
constexpr int kIsamEqual = 5;
constexpr int kIsamNearestComplement = 6;
constexpr int kIsamNearest = 7;
constexpr int kIsamNoRead = 0x40;

int isam_create(const char* name, int16_t record_length, const KeyDescription* description);
IsamTable* isam_open(const char* name, int mode);
int isam_close(IsamTable* table);
char* isam_alloc_record(IsamTable* table, int16_t size);
int isam_free_record(char* record);
int isam_add(IsamTable* table, char* record);
int isam_update(IsamTable* table, char* record);
int isam_delete(IsamTable* table);
int isam_find(IsamTable* table, char* record, int mode);
int isam_find_equal(IsamTable* table, char* record);
int isam_find_nearest(IsamTable* table, char* record);
int isam_first(IsamTable* table, char* record);
int isam_last(IsamTable* table, char* record);
int isam_next(IsamTable* table, char* record);
int isam_prev(IsamTable* table, char* record);
int isam_read_at(IsamTable* table, int32_t number, char* record);
int isam_status(IsamTable* table);
int32_t isam_record_number(IsamTable* table);
int32_t isam_count(IsamTable* table);
// The table's record length (its slot length without the stamp).
int isam_record_length(IsamTable* table);
