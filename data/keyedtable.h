#pragma once
// What the conference and news tables have in common: an open engine table
// and the one record buffer from isam_alloc_record through which every read
// and write of the table passes, with the record decoded beside it.
//
// Each operation encodes `record` into the buffer, lets the engine read
// into or write from the buffer, and decodes it back, so a field the caller
// set (a key to search for, a changed title) reaches the engine, and the
// bytes after a text's NUL travel unchanged. The steps through the table
// (first, next, prev, last) need no encoding: the engine either reads a
// whole record over the buffer or leaves it alone, so `record` is decoded
// only when one was read and otherwise stays as the caller left it, as it
// would after the round trip. The stamp in the 4 bytes before the buffer is
// the engine's and is never touched here.
//
// A table that failed to open holds neither table nor buffer; every
// operation then answers 0 (nothing read, nothing counted) and changes -1,
// so a caller that forgets to test for it reads an empty table.
#include "engine/error.h"
#include "engine/isamv3.h"

#include <cstdint>
#include <memory>

// The engine's open mode for the tables: read and write, with the crash
// mark kept on the data file.
constexpr int tableOpenMode = 0x4001;

// The engine's codes for a data file that was not closed cleanly, a table
// without its data file, a file the system would not open, and no memory.
constexpr int16_t notClosedCleanly = 142;
constexpr int16_t dataFileMissing = 11;
constexpr int16_t fileNotOpened = 8;
constexpr int16_t outOfMemory = 6;

// The box of a table another CrierBox process has open (the engine's
// eng_in_use): the table is not opened, and nothing is created.
inline constexpr const char* tablesInUseText =
    "The tables are in use by another CrierBox run -- try again in a moment";

// The tables' boxes: the error kind with one OK button.
void showTableError(const char* text);

// How opening an existing table went.
enum class TableOpening {
    Opened,
    Missing,          // no data file: the table may be created
    CannotOpen,       // the files are there but the system refuses them
    InUse,            // another CrierBox process holds the table
    NotClosedCleanly, // the crash mark: --repair mends it
    Damaged,          // files no table of this kind can have: --repair mends them
};

template <class Record>
class KeyedTable {
public:
    KeyedTable(const KeyedTable&) = delete;
    KeyedTable& operator=(const KeyedTable&) = delete;

    Record record;

    int32_t recordCount() const { return table_ ? isam_count(table_.get()) : 0; }
    int32_t currentRecordNumber() const { return table_ ? isam_record_number(table_.get()) : 0; }

    // The table was refused because its files are damaged or were not
    // closed cleanly; crierbox --repair mends them.
    bool damaged() const { return damaged_; }

    // Closes the table now. False, with the engine's error recorded, when
    // a change could not be written: the table is then left marked not
    // closed cleanly, for the repair. A table not open closes fine.
    bool close()
    {
        IsamTable* t = table_.release();
        const bool closed = !t || isam_close(t) == 0;
        buffer_.reset();
        return closed;
    }

protected:
    KeyedTable() = default;
    // A close that fails here has no caller to tell: the box says so.
    ~KeyedTable()
    {
        if (!close())
            showTableError("Error writing table -- run [R]epair");
    }

    bool isOpen() const { return table_ && buffer_; }

    // Takes over an open table (or none).
    void attach(IsamTable* table) { table_.reset(table); }

    // Opens the table `name`. A table whose record length is not the
    // record's is refused as damaged: it is another table's files under
    // this name, or a damaged header, and the record buffer, sized for the
    // record, would not match its slots.
    TableOpening openTable(const char* name)
    {
        attach(isam_open(name, tableOpenMode));
        if (table_ && isam_record_length(table_.get()) == static_cast<int>(Record::size))
            return TableOpening::Opened;
        const int16_t code = eng_errno;
        const bool refused = table_ != nullptr;
        table_.reset();
        if (!refused && code == dataFileMissing)
            return TableOpening::Missing;
        if (!refused && code == eng_in_use)
            return TableOpening::InUse;
        if (!refused && (code == fileNotOpened || code == outOfMemory))
            return TableOpening::CannotOpen;
        damaged_ = true;
        return !refused && code == notClosedCleanly ? TableOpening::NotClosedCleanly : TableOpening::Damaged;
    }
    IsamTable* table() const { return table_.get(); }

    // The record buffer of the table's own record size. When the engine
    // refuses it (no table, or no memory) the box says so, the table is
    // closed and the answer is false.
    bool allocateBuffer()
    {
        // Sized for the record, which openTable matched with the table's.
        if (table_)
            buffer_.reset(isam_alloc_record(table_.get(), static_cast<int16_t>(Record::size)));
        if (buffer_)
            return true;
        showTableError("Cannot allocate record buffer");
        table_.reset();
        return false;
    }

    // Runs op(table, buffer) on the buffer holding `record` and takes the
    // buffer back into `record`.
    template <class Op>
    int exchange(Op op)
    {
        if (!isOpen())
            return -1;
        record.encode(buffer_.get());
        const int result = op(table_.get(), buffer_.get());
        record.decode(buffer_.get());
        return result;
    }

    // As exchange, for reads: nothing read when the table is not open.
    template <class Op>
    int read(Op op)
    {
        return isOpen() ? exchange(op) : 0;
    }

    // A step through the table: op reads a whole record into the buffer
    // when it answers above 0 and leaves the buffer untouched otherwise.
    template <class Op>
    int step(Op op)
    {
        if (!isOpen())
            return 0;
        const int result = op(table_.get(), buffer_.get());
        if (result > 0)
            record.decode(buffer_.get());
        return result;
    }

    int status() const { return table_ ? isam_status(table_.get()) : 0; }

private:
    // Only for a table given up without close(), whose result nobody needs.
    struct Closer {
        void operator()(IsamTable* t) const { isam_close(t); }
    };
    struct Freer {
        void operator()(char* r) const { isam_free_record(r); }
    };

    // Declared before the table, so the table is closed first and the
    // buffer freed after it.
    std::unique_ptr<char, Freer> buffer_;
    std::unique_ptr<IsamTable, Closer> table_;
    bool damaged_ = false;
};
