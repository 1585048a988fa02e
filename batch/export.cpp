#include "batch/export.h"

#include "bulletin/bulletins.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "platform/file.h"

#include <cstdint>
#include <set>

namespace {

constexpr const char* exportStatus = "    Exporting news";

// The bulletin files of the conference, under the names the writer gives
// them. Files that are missing or cannot be deleted are passed over.
void deleteBulletins(const ConferenceRecord& conference, int16_t colorCodes)
{
    const BulletinFileNames names = bulletinFileNames(conference, ccPCBoard);
    platform::removeFile(names.ansi);
    platform::removeFile(names.ascii);
    // The DOS program never deleted the Wildcat "NAME.BBS", so a conference
    // whose news had all been purged went on showing its old bulletin.
    if (colorCodes == ccWildcat)
        platform::removeFile(bulletinFileNames(conference, ccWildcat).ascii);
}

// Steps to the next record; whether the walk goes on. A step that fails,
// or one more step than the table has records, is a damaged table, which
// the report names.
template <class Table>
bool goesOn(Table& table, int32_t& stepsLeft, ReportStream& report, const char* damagedLine)
{
    const int stepped = table.readNext();
    if (stepped > 0 && table.atEnd())
        return false;
    if (stepped > 0 && --stepsLeft > 0)
        return true;
    report.line(damagedLine);
    return false;
}

// Deletes the bulletins of every conference; false, with the reason in the
// report, when there is no conference to export to. A conference without a
// news path would have its bulletins in the file system's root: it gets
// none, nothing is deleted for it, and it joins `withoutPath`.
bool deleteEveryBulletin(ReportStream& report, std::set<int16_t>& withoutPath)
{
    ConferenceTable conferences;
    if (conferences.openFailed()) {
        report.line("Cannot open conference database");
        if (conferences.damaged())
            report.line(conferencesDamagedLine);
        return false;
    }
    if (conferences.recordCount() == 0) {
        report.line("Conference database is empty--no news to export");
        return false;
    }
    const int16_t colorCodes = loadOptions().colorCodes;
    int32_t stepsLeft = conferences.recordCount();
    do {
        const ConferenceRecord& conference = conferences.record;
        if (!hasNewsPath(conference)) {
            report.line(noNewsPathLine(conference.confNumber));
            withoutPath.insert(conference.confNumber);
            continue;
        }
        deleteBulletins(conference, colorCodes);
    } while (goesOn(conferences, stepsLeft, report, conferencesDamagedLine));
    return true;
}

// Lists every news item in key order and collects the conferences met;
// false, with the reason in the report, when there is nothing to export.
bool listNews(ReportStream& report, std::set<int16_t>& exportedConferences)
{
    NewsTable news;
    if (news.openFailed()) {
        report.line("Error opening news database");
        if (news.damaged())
            report.line(newsDamagedLine);
        return false;
    }
    if (news.recordCount() == 0) {
        report.line("News database is empty--no news to export");
        return false;
    }
    report.field("Created", 12).field("Export", 8).field("Conf", 6).field("Title", 30).lineEnd();
    int32_t stepsLeft = news.recordCount();
    do {
        const NewsItemRecord& item = news.record;
        report.field(reportDate(item.createdDay), 12).field("YES", 8).field(item.conference, 6);
        report.field(item.title.str(), 30).lineEnd();
        if (exportedConferences.insert(item.conference).second)
            report.field(item.conference, 6).field("YES", 8).lineEnd();
        // A step that fails leaves the item read before in `record`: stop
        // rather than list it twice.
    } while (goesOn(news, stepsLeft, report, newsDamagedLine));
    return true;
}

} // namespace

void runExport(ReportStream& reportStream, StatusSink& status)
{
    OpenReport open(reportStream);
    StatusWindow window(status, exportStatus);
    reportStream.header("CrierBox automatic export for ");
    // Each table is closed before the next is opened, and both before the
    // bulletin writer opens them again.
    std::set<int16_t> withoutPath;
    if (!deleteEveryBulletin(reportStream, withoutPath))
        return;
    std::set<int16_t> exportedConferences;
    if (!listNews(reportStream, exportedConferences))
        return;
    reportStream.close();
    for (const int16_t conference : exportedConferences)
        if (!withoutPath.contains(conference))
            writeBulletins(conference);
}
