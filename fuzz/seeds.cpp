// fuzzseeds OUT: writes the seed corpus of every fuzz target into
// OUT/tables, OUT/repair and OUT/loaders, made from real tables written by
// the engine, and the crafted folders of the faults damaged tables once
// caused (tests/common/damagedtables.h), which `make test` runs as
// regressions.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/damagedtables.h"
#include "common/tablefixture.h"
#include "common/tempdir.h"
#include "data/options.h"
#include "data/records.h"
#include "engine/isamv3.h"
#include "fuzz/folder.h"

namespace fs = std::filesystem;

namespace {

// Operation bytes that reach every kind of step of the tables target:
// conference 1 found, its next sequence number taken, conference 9 added;
// news found by nearest key and at most a key, read by number, an item
// added, the current one changed, another read and deleted, one more added.
// An input starts with 1 to purge first, with 0 not to.
const std::string kOps = std::string("\x00\x01\x00\x01\x00\x09\x00"
                                     "\x00\x01\x00\x02\x00"
                                     "\x01\x01\x00\x09\x00"
                                     "\x02\x01\x00"
                                     "\x03\x07\x00\x4D\x00"
                                     "\x05"
                                     "\x02\x02\x00"
                                     "\x04"
                                     "\x03\x07\x00\x4E\x00",
                                     35);

struct Seed {
    std::string name;
    bool (*write)();
};

bool conferences(int count)
{
    std::vector<std::string> records;
    for (int c = 1; c <= count; ++c)
        records.push_back(conferenceBytes(c));
    return createTable("CRIERBOX", records);
}

bool deleteItems(const std::vector<int32_t>& numbers)
{
    IsamTable* table = isam_open("CBTEXT", 0x4001);
    if (!table)
        return false;
    char* record = isam_alloc_record(table, 0);
    bool deleted = true;
    for (int32_t n : numbers)
        deleted = deleted && isam_read_at(table, n, record) > 0 && isam_delete(table) == 0;
    isam_free_record(record);
    return isam_close(table) == 0 && deleted;
}

const std::vector<Seed>& tableSeeds()
{
    static const std::vector<Seed> seeds = {
        {"empty-folder", [] { return true; }},
        {"small-tables", [] { return conferences(3) && createNewsTable(2, 3) && saveOptions(BbsOptions{}); }},
        {"two-levels", [] { return conferences(1) && createNewsTable(1, 15); }},
        {"three-conferences-of-ten", [] { return conferences(3) && createNewsTable(3, 10); }},
        {"freed-slots", [] { return conferences(2) && createNewsTable(2, 8) && deleteItems({3, 9, 4}); }},
        {"empty-tables", [] { return conferences(0) && createNewsTable(0, 0); }},
    };
    return seeds;
}

void writeInput(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The folder a writer leaves, packed as an input of the table targets,
// without and with the purge first.
bool packed(bool (*write)(), std::string& plain, std::string& purged)
{
    TempDir folder;
    if (!write())
        return false;
    plain = packFolder(folderFiles(), std::string(1, '\0') + kOps);
    purged = packFolder(folderFiles(), std::string(1, '\1') + kOps);
    return true;
}

int writeTableCorpus(const fs::path& out)
{
    fs::create_directories(out / "tables");
    fs::create_directories(out / "repair");
    int written = 0;
    auto put = [&](const std::string& name, bool (*write)()) {
        std::string plain, purged;
        if (!packed(write, plain, purged)) {
            std::fprintf(stderr, "fuzzseeds: %s not written\n", name.c_str());
            return false;
        }
        writeInput(out / "tables" / name, plain);
        writeInput(out / "tables" / (name + "-purged"), purged);
        writeInput(out / "repair" / name, plain);
        written += 3;
        return true;
    };
    for (const Seed& seed : tableSeeds())
        if (!put(seed.name, seed.write))
            return -1;
    for (const DamagedFolder& folder : damagedFolders())
        if (!put(std::string("fault-") + folder.name, folder.write))
            return -1;
    return written;
}

int writeLoaderCorpus(const fs::path& out)
{
    const fs::path dir = out / "loaders";
    fs::create_directories(dir);
    std::string options(BbsOptions::size, '\0');
    BbsOptions{}.encode(options.data());
    // The classic colour palette: its count, then 63 attributes.
    std::string palette(1, '\x3F');
    for (int i = 0; i < 63; ++i)
        palette += static_cast<char>(0x10 + i);
    const std::string work = "First line of the news\r\n\r\nA line after an empty one\nand one ended by LF alone\r\n" +
                             std::string(70, 'x') + "\r\n";
    writeInput(dir / "options", std::string(1, '\0') + options);
    writeInput(dir / "options-short", std::string(1, '\0') + options.substr(0, 40));
    writeInput(dir / "screen-palette", std::string(1, '\1') + palette);
    writeInput(dir / "news-palette", std::string(1, '\2') + palette.substr(0, 10));
    writeInput(dir / "work-file", std::string(1, '\3') + work);
    return 5;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds OUT\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    const int tables = writeTableCorpus(out);
    if (tables < 0)
        return 1;
    const int loaders = writeLoaderCorpus(out);
    std::printf("%d seed inputs written to %s\n", tables + loaders, out.c_str());
    return 0;
}
