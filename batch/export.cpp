#include "batch/export.h"

#include "bulletin/bulletins.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "engine/error.h"
#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* exportStatus = "    Exporting news";

bool hasBulletin(char layout) { return layout >= layoutSimple && layout <= layoutModifiedHeader; }

// Deletes a bulletin file; a missing one is fine, one that stays is
// reported: the BBS would go on showing it.
void deleteBulletin(ReportStream& report, const std::string& path)
{
    if (!platform::removeFile(path))
        report.failure("Bulletin " + path + " could not be deleted: " + std::strerror(errno));
}

// The bulletin files of the conference under every name the writer may
// give them, except those about to be written again: the files of a
// conference with news are replaced, each only once it is written whole,
// so a bulletin that cannot be written leaves the old one up.
void deleteBulletins(ReportStream& report, const ConferenceRecord& conference, int16_t colorCodes, bool rewritten)
{
    std::vector<std::string> kept;
    if (rewritten) {
        const BulletinFileNames written = bulletinFileNames(conference, colorCodes);
        kept.push_back(written.ascii);
        if (colorCodes >= ccAnsi)
            kept.push_back(written.ansi);
    }
    const BulletinFileNames names = bulletinFileNames(conference, ccPCBoard);
    std::vector<std::string> doomed = {names.ansi, names.ascii};
    // The DOS program never deleted the Wildcat "NAME.BBS", so a conference
    // whose news had all been purged went on showing its old bulletin.
    if (colorCodes == ccWildcat)
        doomed.push_back(bulletinFileNames(conference, ccWildcat).ascii);
    for (const std::string& path : doomed)
        if (std::find(kept.begin(), kept.end(), path) == kept.end())
            deleteBulletin(report, path);
}

// Every conference in table order; false, with the reason in the report,
// when there is no conference to export to or the table cannot be read.
bool readConferences(ReportStream& report, std::vector<ConferenceRecord>& all)
{
    ConferenceTable conferences;
    if (conferences.openFailed()) {
        report.failure("Cannot open conference database");
        if (conferences.damaged())
            report.failure(conferencesDamagedLine);
        return false;
    }
    if (conferences.recordCount() == 0) {
        report.line("Conference database is empty--no news to export");
        return false;
    }
    const int32_t count = conferences.recordCount();
    int read = 1;
    while (read > 0) {
        // More conferences than the table holds: a damaged index going round.
        if (static_cast<int32_t>(all.size()) == count) {
            report.failure(conferencesDamagedLine);
            return false;
        }
        all.push_back(conferences.record);
        read = conferences.readNext();
        if (read > 0 && conferences.atEnd())
            break;
    }
    if (read >= 0)
        return true;
    report.failure(std::string("Error reading conference database: ") + eng_failure_text());
    report.failure(conferencesDamagedLine);
    return false;
}

enum class Listing { Listed, Empty, Failed };

// Lists every news item in key order and collects the conferences met.
Listing listNews(ReportStream& report, std::set<int16_t>& exportedConferences)
{
    NewsTable news;
    if (news.openFailed()) {
        report.failure("Error opening news database");
        if (news.damaged())
            report.failure(newsDamagedLine);
        return Listing::Failed;
    }
    if (news.recordCount() == 0) {
        report.line("News database is empty--no news to export");
        return Listing::Empty;
    }
    report.field("Created", 12).field("Export", 8).field("Conf", 6).field("Title", 30).lineEnd();
    int read = 1;
    for (int32_t left = news.recordCount(); read > 0; --left) {
        // More items than the table holds: a damaged index going round.
        if (left == 0) {
            report.failure(newsDamagedLine);
            return Listing::Failed;
        }
        const NewsItemRecord& item = news.record;
        report.field(reportDate(item.createdDay), 12).field("YES", 8).field(item.conference, 6);
        report.field(item.title.str(), 30).lineEnd();
        if (exportedConferences.insert(item.conference).second)
            report.field(item.conference, 6).field("YES", 8).lineEnd();
        // A step that fails leaves the item read before in `record`: stop
        // rather than list it twice, and say so: the items after it would
        // lose their bulletins.
        read = news.readNext();
        if (read > 0 && news.atEnd())
            break;
    }
    if (read >= 0)
        return Listing::Listed;
    report.failure(std::string("Error reading news database: ") + eng_failure_text());
    report.failure(newsDamagedLine);
    return Listing::Failed;
}

} // namespace

void runExport(ReportStream& reportStream, StatusSink& status)
{
    OpenReport open(reportStream);
    StatusWindow window(status, exportStatus);
    reportStream.header("CrierBox automatic export for ");
    // Each table is closed before the next is opened, and both before the
    // bulletin writer opens them again.
    std::vector<ConferenceRecord> conferences;
    if (!readConferences(reportStream, conferences))
        return;
    std::set<int16_t> exportedConferences;
    const Listing listing = listNews(reportStream, exportedConferences);
    // A news table that cannot be read says nothing of which bulletins are
    // stale: they all stay.
    if (listing == Listing::Failed)
        return;
    const int16_t colorCodes = loadOptions().colorCodes;
    // A conference without a news path would have its bulletins in the file
    // system's root: none is deleted or written for it.
    std::set<int16_t> withoutPath;
    for (const ConferenceRecord& conference : conferences) {
        if (!hasNewsPath(conference)) {
            reportStream.line(noNewsPathLine(conference.confNumber));
            withoutPath.insert(conference.confNumber);
            continue;
        }
        const bool rewritten = exportedConferences.count(conference.confNumber) != 0 && hasBulletin(conference.layout);
        deleteBulletins(reportStream, conference, colorCodes, rewritten);
    }
    for (const int16_t conference : exportedConferences)
        if (!withoutPath.contains(conference))
            for (const std::string& failure : writeBulletins(conference))
                reportStream.failure(failure);
}
