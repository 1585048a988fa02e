// Bulletins of one conference with 10,000 items (texts of 20 lines) in each
// layout, beside the physical limit measured in the same run: reading the
// news table's data file sequentially and writing as many bytes as the
// bulletins take with plain buffered writes. The machine is shared, so each
// measurement is repeated, writer and limit taking turns, and the best of
// each kept. Prints per code set:
//   layout writer_MB_per_s limit_MB_per_s ratio syscalls_per_item
// (ratio = limit / writer; the system calls are those of one more writer
// run, traced in a child process), then items per second and bytes written per
// layout; last, what the tables' walk alone costs beside the sequential
// read of the data file, the share of the writer's time that is the
// tables'.
#include "bulletin/bulletins.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "syscalls.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 10000;
constexpr int16_t kConference = 1;
constexpr int kRepetitions = 9;
constexpr std::size_t kChunk = 64 * 1024;

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "bench_bulletin: %s\n", what);
    std::exit(1);
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

std::string itemText(int sequence)
{
    std::string text;
    for (int line = 0; line < 20; ++line) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Item %4d line %2d: the quick brown fox jumps over\r\n", sequence, line);
        text += buffer;
    }
    return text;
}

void createTables()
{
    {
        ConferenceTable conferences(true);
        conferences.record = ConferenceRecord{};
        conferences.record.confNumber = kConference;
        conferences.record.hostName.set("Host Person");
        conferences.record.newsPath.set("NEWS");
        conferences.record.asciiName.set("NEWS");
        conferences.record.ansiName.set("NEWSG");
        conferences.record.layout = layoutSimple;
        conferences.isNew = true;
        if (conferences.saveCurrent() <= 0)
            die("cannot add the conference");
    }
    NewsTable news;
    if (news.openFailed())
        die("cannot open the news table");
    news.saveMode = 1;
    for (int sequence = 0; sequence < kItems; ++sequence) { // 0..9999: keys stay unique
        news.record = NewsItemRecord{};
        news.record.itemKey = makeItemKey(kConference, static_cast<int16_t>(sequence));
        news.record.conference = kConference;
        news.record.title.set("News item number " + std::to_string(sequence));
        news.record.createdDate.setPadded("05/26/92");
        news.record.createdTime.set("16:30:57.89");
        news.record.createdMark = 1;
        news.record.newsText.setPadded(itemText(sequence));
        if (news.saveCurrent() <= 0)
            die("cannot add an item");
    }
}

void setLayout(char layout)
{
    ConferenceTable conferences;
    if (conferences.findConference(kConference) <= 0)
        die("conference missing");
    conferences.record.layout = layout;
    conferences.isNew = false;
    if (conferences.saveCurrent() <= 0)
        die("cannot change the layout");
}

void setCodeSet(int16_t colorCodes)
{
    BbsOptions options = loadOptions();
    options.bbsName.set("The Crier BBS");
    options.sysopName.set("John Smith");
    options.colorCodes = colorCodes;
    options.newsColors = {0x1F, 0x8C, 0x0E, 0x30, 0x07, 0x05, 0x02, 0x0B, 0x78};
    options.useOptions = uoMoreCodes | uoBbsName | uoSysopName;
    options.moreCode.set("@PAUSE@");
    saveOptions(options);
}

std::uintmax_t bulletinBytes()
{
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("NEWS"))
        total += entry.file_size();
    return total;
}

// What the tables alone cost: the walk writeConference makes, writing
// nothing.
void walkTables()
{
    NewsTable news;
    news.record.itemKey = makeItemKey(kConference, 9999);
    if (news.findAtMost() <= 0)
        die("no items");
    int items = 1;
    while (news.readPrev() > 0 && !news.atBeginning())
        ++items;
    if (items != kItems)
        die("walk missed items");
}

void readDataFile()
{
    std::vector<char> chunk(kChunk);
    std::ifstream in(std::string(NewsTable::tableName) + ".dt", std::ios::binary);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    }
}

// The floor under any bulletin writer: the items' bytes read once in file
// order, the bulletin's bytes written once in large blocks.
void physicalLimit(std::uintmax_t outputBytes)
{
    readDataFile();
    std::vector<char> chunk(kChunk, 'x');
    std::ofstream out("LIMIT.OUT", std::ios::binary | std::ios::trunc);
    for (std::uintmax_t left = outputBytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, chunk.size()));
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
}

struct LayoutCase {
    char layout;
    const char* name;
};

} // namespace

int main()
{
    const auto previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "crierbox-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        die("mkdtemp failed");
    std::filesystem::current_path(folder);
    std::filesystem::create_directory("NEWS");
    createTables();

    const LayoutCase layouts[] = {{layoutSimple, "simple"},
                                  {layoutPrinterPaper, "printer_paper"},
                                  {layoutHeader, "header"},
                                  {layoutModifiedHeader, "modified_header"}};
    const struct {
        int16_t colorCodes;
        const char* name;
    } codeSets[] = {{ccPCBoard, "PCBoard"}, {ccAnsi, "ANSI (two files)"}};

    std::printf("bulletins of one conference, %d items of 20 lines, best of %d\n", kItems, kRepetitions);
    for (const auto& codeSet : codeSets) {
        setCodeSet(codeSet.colorCodes);
        std::printf("\ncode set %s\nlayout writer_MB_per_s limit_MB_per_s ratio syscalls_per_item\n", codeSet.name);
        std::vector<std::string> counts;
        for (const LayoutCase& layout : layouts) {
            setLayout(layout.layout);
            // Writer and limit take turns, so a busy moment of the machine
            // does not fall on one of them only.
            writeBulletins(kConference);
            const std::uintmax_t bytes = bulletinBytes();
            double writer = 1e9;
            double limit = 1e9;
            for (int i = 0; i < kRepetitions; ++i) {
                writer = std::min(writer, seconds([] { writeBulletins(kConference); }));
                limit = std::min(limit, seconds([bytes] { physicalLimit(bytes); }));
            }
            const bench::Traced traced = bench::traceSystemCalls([](const std::function<void()>&) {
                writeBulletins(kConference);
                bench::markPhase();
            });
            const double calls = traced.calls.empty() ? -1.0 : static_cast<double>(traced.calls[0]) / kItems;
            const double megabytes = static_cast<double>(bytes) / 1e6;
            std::printf("%s %.1f %.1f %.2f %.2f\n", layout.name, megabytes / writer, megabytes / limit, writer / limit,
                        calls);
            char line[128];
            std::snprintf(line, sizeof line, "%s %.0f %ju\n", layout.name, kItems / writer, bytes);
            counts.emplace_back(line);
        }
        std::printf("layout items_per_s bytes_written\n");
        for (const std::string& line : counts)
            std::fputs(line.c_str(), stdout);
    }

    double walk = 1e9;
    double read = 1e9;
    for (int i = 0; i < kRepetitions; ++i) {
        walk = std::min(walk, seconds(walkTables));
        read = std::min(read, seconds(readDataFile));
    }
    const bench::Traced traced = bench::traceSystemCalls([](const std::function<void()>&) {
        walkTables();
        bench::markPhase();
    });
    std::printf("\nthe tables' walk alone (findAtMost, readPrev) %.1f ms, %.2f system calls per item; reading the data "
                "file %.1f ms\n",
                walk * 1e3, traced.calls.empty() ? -1.0 : static_cast<double>(traced.calls[0]) / kItems, read * 1e3);

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    return 0;
}
