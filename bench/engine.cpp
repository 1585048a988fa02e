// The keyed table beside SQLite on the same work: 10,000 news-sized records
// (3412 bytes, the news table's 9-byte text key) added in random key order,
// found by key in random order, walked forward and backward, deleted.
// Neither side syncs to disk. The machine is shared, so the whole run is
// repeated and each side's best rate kept. Prints one line per operation:
//   OPERATION crierbox_ops_per_s sqlite_ops_per_s ratio crierbox_calls sqlite_calls
// where the calls are system calls per operation, counted in one more run
// of each side alone under ptrace; then what each side's work added to its
// own memory (anonymous pages) apart from the pages of files it maps, from
// that same run.
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/flen3.h"
#include "engine/isamv3.h"
#include "syscalls.h"

namespace {

// Every phase does this many operations on each side; the walks count each step as one operation.
constexpr int kRecords = 10000;
constexpr int kRecordLength = 3412;
constexpr int kPoolBuffers = 250; // the most 244-byte pages a 16-bit pool holds
constexpr int kRepetitions = 5;

// One shared input, so both sides do identical work; findOrder and deleteOrder hold indices into
// records.
struct Workload {
    std::vector<std::string> records; // in random key order
    std::vector<int> findOrder;
    std::vector<int> deleteOrder;
};

Workload makeWorkload()
{
    // A fixed seed gives every run and both sides the same shuffled orders.
    std::mt19937 rng(1992);
    Workload w;
    for (int i = 0; i < kRecords; ++i) {
        std::string r(kRecordLength, '\0');
        // Writes 8 digits and a NUL into the first 9 bytes. For example, i = 1234 gives "   2 235"
        // (1 + 1234/1000 = 2, 1 + 1234%1000 = 235). Each i gives a distinct key.
        std::snprintf(r.data(), 10, "%4d%4d", 1 + i / 1000, 1 + i % 1000);
        // Bytes 9 to 19 stay zero; the rest is a letter pattern shifted by i.
        for (int j = 20; j < kRecordLength; ++j)
            r[static_cast<size_t>(j)] = static_cast<char>('a' + (i + j) % 26);
        w.records.push_back(r);
    }
    std::shuffle(w.records.begin(), w.records.end(), rng);
    for (int i = 0; i < kRecords; ++i)
        w.findOrder.push_back(i);
    // deleteOrder is copied before findOrder is shuffled and is then shuffled on its own, so finds
    // and deletes follow different random orders.
    w.deleteOrder = w.findOrder;
    std::shuffle(w.findOrder.begin(), w.findOrder.end(), rng);
    std::shuffle(w.deleteOrder.begin(), w.deleteOrder.end(), rng);
    return w;
}

// A sample of memory taken where a side's work is done, its files still open.
using Sample = std::function<void()>;

// Times one phase; a traced run marks its end.
double opsPerSecond(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Marking after the timed work ends the phase. In a traced run, calls[k] therefore counts the
    // k-th opsPerSecond call of that side: add, find, next, prev, erase.
    bench::markPhase();
    return kRecords / took.count();
}

[[noreturn]] void die(const char* what)
{
    // Used for engine failures, so the engine's own error text follows the step that failed.
    std::fprintf(stderr, "%s: %s\n", what, eng_error_text());
    std::exit(1);
}

struct Rates {
    double add, find, next, prev, erase;

    // Each operation keeps its best independently, so one Rates may combine numbers from different
    // repetitions.
    void keepBest(const Rates& o)
    {
        add = std::max(add, o.add);
        find = std::max(find, o.find);
        next = std::max(next, o.next);
        prev = std::max(prev, o.prev);
        erase = std::max(erase, o.erase);
    }
};

Rates runCrierbox(const Workload& w, const Sample& sample = [] {})
{
    rf_set_buffers(nullptr, 1, kPoolBuffers);
    const KeyDescription key[] = {0, 9, 1, -1};
    if (isam_create("CBTEXT", kRecordLength, key) < 0)
        die("create");
    IsamTable* t = isam_open("CBTEXT", 0x4001);
    if (!t)
        die("open");
    // One record buffer is reused by every phase; its first 9 bytes are the key for finds and
    // deletes.
    char* rec = isam_alloc_record(t, 0);
    Rates r{};
    r.add = opsPerSecond([&] {
        for (const std::string& s : w.records) {
            std::memcpy(rec, s.data(), kRecordLength);
            // An add must return the record length; any other result ends the run.
            if (isam_add(t, rec) != kRecordLength)
                die("add");
        }
    });
    r.find = opsPerSecond([&] {
        for (int i : w.findOrder) {
            // Only the 9 key bytes are overwritten; the rest of the buffer keeps what the previous
            // operation left.
            std::memcpy(rec, w.records[static_cast<size_t>(i)].data(), 9);
            if (isam_find_equal(t, rec) != kRecordLength)
                die("find");
        }
    });
    r.next = opsPerSecond([&] {
        // n counts the first record plus each successful step, and it must reach kRecords or the
        // run ends.
        int n = isam_first(t, rec) > 0 ? 1 : 0;
        while (isam_next(t, rec) > 0 && isam_status(t) != -1)
            ++n;
        if (n != kRecords)
            die("next");
    });
    r.prev = opsPerSecond([&] {
        int n = isam_last(t, rec) > 0 ? 1 : 0;
        while (isam_prev(t, rec) > 0 && isam_status(t) != -2)
            ++n;
        if (n != kRecords)
            die("prev");
    });
    r.erase = opsPerSecond([&] {
        for (int i : w.deleteOrder) {
            std::memcpy(rec, w.records[static_cast<size_t>(i)].data(), 9);
            // Each delete first finds its record by key, so the delete rate includes a keyed
            // lookup.
            if (isam_find_equal(t, rec) != kRecordLength || isam_delete(t) != 0)
                die("delete");
        }
    });
    sample();
    isam_free_record(rec);
    if (isam_close(t) < 0)
        die("close");
    return r;
}

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", message);
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

// Steps through a whole ordered scan, copying each record out.
int scan(sqlite3_stmt* st, char* out)
{
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::memcpy(out, sqlite3_column_blob(st, 0), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        ++n;
    }
    sqlite3_reset(st);
    return n;
}

Rates runSqlite(const Workload& w, const Sample& sample = [] {})
{
    sqlite3* db = nullptr;
    // news.db is opened in the current directory, which main sets to a fresh folder, so the CREATE
    // TABLE below does not meet an existing table.
    if (sqlite3_open("news.db", &db) != SQLITE_OK)
        std::exit(1);
    // No syncs and no rollback journal, so SQLite writes only its database file.
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "CREATE TABLE news(key TEXT PRIMARY KEY, body BLOB)");
    // One transaction spans every phase and is committed only after the deletes, so no single
    // statement pays for its own commit.
    exec(db, "BEGIN");
    sqlite3_stmt* insert = prepare(db, "INSERT INTO news VALUES(?, ?)");
    sqlite3_stmt* find = prepare(db, "SELECT body FROM news WHERE key = ?");
    sqlite3_stmt* forward = prepare(db, "SELECT body FROM news ORDER BY key");
    sqlite3_stmt* backward = prepare(db, "SELECT body FROM news ORDER BY key DESC");
    sqlite3_stmt* remove = prepare(db, "DELETE FROM news WHERE key = ?");
    std::vector<char> out(kRecordLength);
    auto key = [&](int i) { return w.records[static_cast<size_t>(i)].c_str(); };
    Rates r{};
    r.add = opsPerSecond([&] {
        for (const std::string& s : w.records) {
            // SQLITE_STATIC makes SQLite use the caller's bytes without copying them; s stays
            // alive past the step and reset. Binding c_str with -1 gives the text up to the first
            // NUL: the 8 key characters.
            sqlite3_bind_text(insert, 1, s.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 2, s.data(), kRecordLength, SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::exit(1);
            sqlite3_reset(insert);
        }
    });
    r.find = opsPerSecond([&] {
        for (int i : w.findOrder) {
            sqlite3_bind_text(find, 1, key(i), -1, SQLITE_STATIC);
            if (sqlite3_step(find) != SQLITE_ROW)
                std::exit(1);
            // Every inserted blob is kRecordLength bytes, so this copy matches the row exactly.
            std::memcpy(out.data(), sqlite3_column_blob(find, 0), kRecordLength);
            sqlite3_reset(find);
        }
    });
    r.next = opsPerSecond([&] {
        // scan returns the number of rows stepped, which must be every record.
        if (scan(forward, out.data()) != kRecords)
            std::exit(1);
    });
    r.prev = opsPerSecond([&] {
        if (scan(backward, out.data()) != kRecords)
            std::exit(1);
    });
    r.erase = opsPerSecond([&] {
        for (int i : w.deleteOrder) {
            sqlite3_bind_text(remove, 1, key(i), -1, SQLITE_STATIC);
            // A DELETE of a missing key still returns SQLITE_DONE, so sqlite3_changes checks that
            // exactly one row went.
            if (sqlite3_step(remove) != SQLITE_DONE || sqlite3_changes(db) != 1)
                std::exit(1);
            sqlite3_reset(remove);
        }
    });
    sample();
    for (sqlite3_stmt* st : {insert, find, forward, backward, remove})
        sqlite3_finalize(st);
    // The commit comes after all timed phases, so its cost is in none of the rates.
    exec(db, "COMMIT");
    sqlite3_close(db);
    return r;
}

} // namespace

int main()
{
    // mkdtemp replaces the XXXXXX in place, in the string's own buffer.
    std::string folder = (std::filesystem::temp_directory_path() / "crierbox-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    const Workload w = makeWorkload();
    // Each side alone in a fresh process, for its system calls and memory;
    // first, so that neither finds a heap the timed runs have grown.
    auto traced = [&](const char* name, Rates (*run)(const Workload&, const Sample&)) {
        // Each traced side works in its own subfolder, removed afterwards, so the timed runs also
        // start from empty folders.
        const std::filesystem::path where = std::filesystem::path(folder) / name;
        std::filesystem::create_directory(where);
        std::filesystem::current_path(where);
        // The tracer's sample is forwarded to the run function, which calls it after its last
        // phase with its files still open.
        const bench::Traced t = bench::traceSystemCalls([&](const Sample& sample) { run(w, sample); });
        std::filesystem::current_path(folder);
        std::filesystem::remove_all(where);
        return t;
    };
    const bench::Traced cc = traced("crierbox", runCrierbox);
    const bench::Traced sc = traced("sqlite", runSqlite);
    Rates c{};
    Rates s{};
    // Each repetition runs both sides back to back in a fresh folder, the engine first, and keeps
    // each side's best rate per operation.
    for (int i = 0; i < kRepetitions; ++i) {
        const std::filesystem::path run = std::filesystem::path(folder) / std::to_string(i);
        std::filesystem::create_directory(run);
        std::filesystem::current_path(run);
        c.keepBest(runCrierbox(w));
        s.keepBest(runSqlite(w));
        std::filesystem::current_path(folder);
        std::filesystem::remove_all(run);
    }
    // A phase the trace did not record prints -1 instead of a count per operation.
    auto perOperation = [](const bench::Traced& t, size_t phase) {
        return phase < t.calls.size() ? static_cast<double>(t.calls[phase]) / kRecords : -1.0;
    };

    std::printf("operation crierbox_ops_per_s sqlite_ops_per_s ratio crierbox_syscalls_per_op sqlite_syscalls_per_op\n");
    // A ratio above 1 means the engine did more operations per second than SQLite.
    auto line = [&](const char* op, size_t phase, double mine, double theirs) {
        std::printf("%s %.0f %.0f %.2f %.2f %.2f\n", op, mine, theirs, mine / theirs, perOperation(cc, phase),
                    perOperation(sc, phase));
    };
    // These phase indices follow the order of the opsPerSecond calls in both run functions.
    line("add", 0, c.add, s.add);
    line("find", 1, c.find, s.find);
    line("next", 2, c.next, s.next);
    line("prev", 3, c.prev, s.prev);
    line("delete", 4, c.erase, s.erase);
    auto memory = [](const char* side, const bench::Resident& r) {
        std::printf("%s alone, grown by its work: own memory %ld KiB, mapped file pages %ld KiB, peak resident %ld KiB\n",
                    side, r.ownKiB, r.fileKiB, r.peakKiB);
    };
    memory("crierbox", cc.memory);
    memory("sqlite", sc.memory);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // RUSAGE_SELF covers only this process, so the traced children are not in it; on Linux
    // ru_maxrss is already in KiB.
    std::printf("peak resident memory of the whole run %ld KiB\n", usage.ru_maxrss);

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    return 0;
}
