// Fuzz target: a data folder from fuzzed bytes (fuzz/folder.h), opened,
// walked both ways, searched, added to, deleted from and closed through
// the conference and news tables, and purged. Besides the sanitizers,
// oracles catch what damaged files must never cause: a walk that does not
// end, an add that takes the slot of a record read before, a refused
// delete that changes the record count.
#include <cstdint>
#include <map>
#include <string>

#include "batch/purge.h"
#include "batch/report.h"
#include "batch/status.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "fuzz/folder.h"
#include "tv/msgbox.h"

namespace {

// Far more steps than any table an input can hold: a walk still going
// after them goes round.
constexpr int32_t kWalkLimit = 1000000;

template <class Table>
std::string recordBytes(const Table& table)
{
    std::string out(decltype(table.record)::size, '\0');
    table.record.encode(out.data());
    return out;
}

// Walks the whole table forward; the first records read, by number.
template <class Table>
std::map<int32_t, std::string> walk(Table& table)
{
    std::map<int32_t, std::string> seen;
    for (int32_t steps = 0, r = table.readFirst(); r > 0; ++steps) {
        if (steps > kWalkLimit)
            finding("a walk forward does not end");
        if (seen.size() < 64)
            seen.emplace(table.currentRecordNumber(), recordBytes(table));
        r = table.readNext();
        if (r > 0 && table.atEnd())
            break;
    }
    return seen;
}

// An add never takes the slot of a live record, and leaves every record
// read before as it was.
void checkAdded(NewsTable& news, const std::map<int32_t, std::string>& seen, int32_t added)
{
    if (seen.contains(added))
        finding("an add took the slot of record " + std::to_string(added));
    for (const auto& [number, bytes] : seen) {
        if (news.readAt(number) > 0 && recordBytes(news) != bytes)
            finding("an add changed record " + std::to_string(number));
    }
}

void exerciseConferences(Ops& ops)
{
    ConferenceTable conferences(ops.byte() & 1);
    if (conferences.openFailed())
        return;
    walk(conferences);
    conferences.readPrev();
    conferences.findConference(ops.number());
    conferences.takeNextSeq(ops.number());
    conferences.record.confNumber = ops.number();
    conferences.isNew = true;
    conferences.saveCurrent();
    if (conferences.readFirst() > 0) {
        const int32_t before = conferences.recordCount();
        if (conferences.deleteCurrent() < 0 && conferences.recordCount() != before)
            finding("a refused conference delete changed the count");
    }
}

void exerciseNews(Ops& ops)
{
    NewsTable news;
    if (news.openFailed())
        return;
    std::map<int32_t, std::string> seen = walk(news);
    for (int32_t steps = 0, r = news.readPrev(); r > 0 && !news.atBeginning(); r = news.readPrev())
        if (++steps > kWalkLimit)
            finding("a walk back does not end");
    while (!ops.empty()) {
        switch (ops.byte() % 6) {
        case 0:
            news.record.itemKey = makeItemKey(ops.number(), ops.number());
            news.findNearest();
            break;
        case 1:
            news.record.itemKey = makeItemKey(ops.number(), ops.number());
            news.findAtMost();
            break;
        case 2:
            news.readAt(ops.number());
            break;
        case 3: {
            news.record = NewsItemRecord{};
            news.record.itemKey = makeItemKey(ops.number(), ops.number());
            news.record.title.set("added");
            news.saveMode = 1;
            if (news.saveCurrent() > 0)
                checkAdded(news, seen, news.currentRecordNumber());
            break;
        }
        case 4: {
            const int32_t before = news.recordCount();
            const int32_t number = news.currentRecordNumber();
            if (news.deleteCurrent() == 0)
                seen.erase(number);
            else if (news.recordCount() != before)
                finding("a refused delete changed the count");
            break;
        }
        case 5:
            news.saveMode = 0;
            news.record.title.set("changed");
            if (news.saveCurrent() > 0 && seen.contains(news.currentRecordNumber()))
                seen[news.currentRecordNumber()] = recordBytes(news);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tv::MessageBoxRecorder boxes; // the tables' boxes go nowhere
    enterEmptyScratch();
    const FolderInput in = parseFolder(data, size);
    writeFolder(in.files);
    Ops ops(in.ops);
    const bool purgeFirst = ops.byte() & 1;
    if (purgeFirst) {
        ReportStream report;
        SilentStatus status;
        runPurge(report, status);
    }
    exerciseConferences(ops);
    exerciseNews(ops);
    return 0;
}
