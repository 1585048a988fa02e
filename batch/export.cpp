#include "batch/export.h"

#include "bulletin/bulletins.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "platform/file.h"

#include <cstdint>
#include <set>
#include <string>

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

// Deletes the bulletins of every conference; false, with the reason in the
// report, when there is no conference to export to.
bool deleteEveryBulletin(ReportStream& report)
{
    ConferenceTable conferences;
    if (conferences.openFailed()) {
        report.line("Cannot open conference database");
        return false;
    }
    if (conferences.recordCount() == 0) {
        report.line("Conference database is empty--no news to export");
        return false;
    }
    const int16_t colorCodes = loadOptions().colorCodes;
    // A step that fails (a damaged index) ends the walk, as in listNews.
    do {
        deleteBulletins(conferences.record, colorCodes);
    } while (conferences.readNext() > 0 && !conferences.atEnd());
    return true;
}

// Lists every news item in key order and collects the conferences met;
// false, with the reason in the report, when there is nothing to export.
bool listNews(ReportStream& report, std::set<int16_t>& exportedConferences)
{
    NewsTable news;
    if (news.openFailed()) {
        report.line("Error opening news database");
        return false;
    }
    if (news.recordCount() == 0) {
        report.line("News database is empty--no news to export");
        return false;
    }
    report.field("Created", 12).field("Export", 8).field("Conf", 6).field("Title", 30).lineEnd();
    do {
        const NewsItemRecord& item = news.record;
        report.field(reportDate(item.createdDay), 12).field("YES", 8).field(item.conference, 6);
        report.field(item.title.str(), 30).lineEnd();
        if (exportedConferences.insert(item.conference).second)
            report.field(item.conference, 6).field("YES", 8).lineEnd();
        // A step that fails leaves the item read before in `record`: stop
        // rather than list it twice.
    } while (news.readNext() > 0 && !news.atEnd());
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
    if (!deleteEveryBulletin(reportStream))
        return;
    std::set<int16_t> exportedConferences;
    if (!listNews(reportStream, exportedConferences))
        return;
    // The report stays open while the bulletins are written, so a bulletin
    // that could not be written is named in this block, never taken for
    // done because its item lines say YES.
    for (const int16_t conference : exportedConferences)
        if (!writeBulletins(conference))
            reportStream.line("Conference " + std::to_string(conference) +
                              ": bulletin files could not be written -- check its news path");
}
