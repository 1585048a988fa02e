/*
 * Writes the damaged folders through the engine and then corrupts chosen bytes in the written
 * files. Each writer first builds sound tables with createTable, then either renames files, swaps
 * 4-byte fields inside the index's root page, or rewrites the data file's free-list head. The page
 * offsets rest on a root page holding a key count byte, a leftmost child, then entries of kEntry
 * bytes. damagedFolders pairs each writer with the table a repair must mend, and tableFiles
 * snapshots whichever of the five files exist.
 */
#include "common/damagedtables.h"

#include <filesystem>

#include "common/tablefixture.h"
#include "common/tempdir.h"
#include "data/options.h"
#include "data/records.h"
#include "engine/isamv3.h"
#include "platform/file.h"
#include "support/date.h"
#include "support/littleendian.h"

namespace {

// Items created on 1/1/1992 with 5 days to keep: expired long ago.
const int32_t kCreated = CalendarDate(1, 1, 1992).dayNumber();

// A conference record encoded to bytes: news path as given, bulletin names `name` plus "A" and
// "G", next sequence 100, simple layout.
std::string conference(int number, const std::string& newsPath, const std::string& name)
{
    ConferenceRecord c;
    c.confNumber = static_cast<int16_t>(number);
    c.confName.set("Conference " + std::to_string(number));
    c.newsPath.set(newsPath);
    c.asciiName.set(name + "A");
    c.ansiName.set(name + "G");
    c.nextSeq = 100;
    c.layout = layoutSimple;
    std::string bytes(ConferenceRecord::size, '\0');
    c.encode(bytes.data());
    return bytes;
}

// Items 1 to `count` of one conference, all created on kCreated; retainDays -1 is passed where the
// items must never expire.
std::vector<std::string> items(int conference, int count, int16_t retainDays = 5)
{
    std::vector<std::string> out;
    for (int s = 1; s <= count; ++s)
        out.push_back(newsItemBytes(conference, s, kCreated, retainDays));
    return out;
}

bool writeOptions() { return saveOptions(BbsOptions{}); }

bool oneConference() { return createTable("CRIERBOX", {conference(1, ".", "NEWS1")}) && writeOptions(); }

// Overwrites in place, so the string keeps its length as long as `with` fits before the end.
void patch(std::string& bytes, std::size_t at, const std::string& with) { bytes.replace(at, with.size(), with); }

std::string le32(int32_t v)
{
    std::string s(4, '\0');
    putLe32(s.data(), v);
    return s;
}

// The news index's root page offset.
int32_t rootOf(const std::string& index) { return getLe32s(index.data() + 40); }

// Entry size within an index page: a 9-byte key followed by two 4-byte fields, right child and
// record.
constexpr std::size_t kEntry = 9 + 8; // item key, right child, record

} // namespace

// CONF is built with two conference records of the conference layout, then its files take the news
// table's names beside a sound CRIERBOX.
bool writeConferenceFilesAsNews()
{
    if (!createTable("CONF", {conference(1, ".", "NEWS1"), conference(2, ".", "NEWS2")}) || !oneConference())
        return false;
    std::error_code ec;
    std::filesystem::rename("CONF.dt", "CBTEXT.dt", ec);
    std::filesystem::rename("CONF.nx", "CBTEXT.nx", ec);
    return !ec;
}

bool writeNewsIndexOutOfOrder()
{
    // Kept for ever, so that a purge walks the whole index.
    if (!oneConference() || !createTable("CBTEXT", items(1, 15, -1)))
        return false;
    std::string index = readFileBytes("CBTEXT.nx");
    // The root's first byte is its key count; fifteen items must have split it into a single key
    // over two leaf children.
    const auto root = static_cast<std::size_t>(rootOf(index));
    if (index[root] != 1)
        return false; // the fifteenth key split the root leaf: one key on top
    // The leftmost child sits right after the count byte, the first key's right child after that
    // 9-byte key, so root + 1 and root + 14.
    const std::string left = index.substr(root + 1, 4);
    const std::string right = index.substr(root + 5 + 9, 4);
    patch(index, root + 1, right);
    patch(index, root + 5 + 9, left);
    writeFileBytes("CBTEXT.nx", index);
    return true;
}

bool writeNewsFreeListLost()
{
    if (!oneConference() || !createTable("CBTEXT", items(1, 3)))
        return false;
    // Deleting record 2 through the engine puts its slot on the free list with a count of 1 before
    // the header is edited.
    IsamTable* table = isam_open("CBTEXT", 0x4001);
    if (!table)
        return false;
    char* record = isam_alloc_record(table, 0);
    const bool deleted = isam_read_at(table, 2, record) > 0 && isam_delete(table) == 0;
    isam_free_record(record);
    if (isam_close(table) != 0 || !deleted)
        return false;
    std::string data = readFileBytes("CBTEXT.dt");
    // Offset 32 of the data file holds the free list's head.
    patch(data, 32, le32(0)); // free head; the free count stays 1
    writeFileBytes("CBTEXT.dt", data);
    return true;
}

bool writeNewsIndexCrossed()
{
    if (!oneConference() || !createTable("CBTEXT", items(1, 2)))
        return false;
    std::string index = readFileBytes("CBTEXT.nx");
    const auto root = static_cast<std::size_t>(rootOf(index));
    // With two items the root is a single leaf: skip the count byte, leftmost child, first key and
    // its right child to reach the first entry's record field; the second entry's record field
    // lies one kEntry further, root + 35.
    const std::size_t first = root + 5 + 9 + 4;
    const std::size_t second = first + kEntry;
    const std::string one = index.substr(first, 4);
    patch(index, first, index.substr(second, 4));
    patch(index, second, one);
    writeFileBytes("CBTEXT.nx", index);
    return true;
}

bool writeConferenceWithoutNewsPath()
{
    std::vector<std::string> news = items(1, 2);
    for (const std::string& item : items(2, 1))
        news.push_back(item);
    // Conference 1 gets an empty news path and bulletin names from "CBX14"; both conferences own
    // items in CBTEXT.
    return createTable("CRIERBOX", {conference(1, "", "CBX14"), conference(2, ".", "NEWS2")}) &&
           createTable("CBTEXT", news) && writeOptions();
}

const std::vector<DamagedFolder>& damagedFolders()
{
    // Built once on first call; the last folder has both tables sound, so its damaged table is
    // nullptr.
    static const std::vector<DamagedFolder> folders = {
        {"conference-files-as-news", writeConferenceFilesAsNews, "CBTEXT"},
        {"news-index-out-of-order", writeNewsIndexOutOfOrder, "CBTEXT"},
        {"news-free-list-lost", writeNewsFreeListLost, "CBTEXT"},
        {"news-index-crossed", writeNewsIndexCrossed, "CBTEXT"},
        {"conference-without-news-path", writeConferenceWithoutNewsPath, nullptr},
    };
    return folders;
}

std::vector<std::pair<std::string, std::string>> tableFiles()
{
    std::vector<std::pair<std::string, std::string>> out;
    // Only files present are read, so a writer that never produced one leaves no entry for it.
    for (const char* name : {"CRIERBOX.dt", "CRIERBOX.nx", "CBTEXT.dt", "CBTEXT.nx", "CRIERBOX.OPT"})
        if (platform::fileExists(name))
            out.emplace_back(name, readFileBytes(name));
    return out;
}
