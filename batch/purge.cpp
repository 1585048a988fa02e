#include "batch/purge.h"

#include "data/expiry.h"
#include "data/newstable.h"
#include "data/options.h"
#include "engine/btreev33.h"
#include "engine/error.h"

#include <cstdint>

namespace {

constexpr const char* purgeStatus = "   Purging News Files";

void writeHeadings(ReportStream& report)
{
    report.field("Created", 12).field("Purged", 8).field("Conf", 6).field("Title", 40) << " ";
    report.field("Will Purge", 12).lineEnd();
}

// The decision, conference and title columns of an item's line.
void writeDecision(ReportStream& report, const char* decision, const NewsItemRecord& item)
{
    report.field(decision, 8).field(item.conference, 6).field(item.title.str(), 40);
}

// A step through the table that failed is no end of it: the items after
// it were never examined.
bool stepFailed(ReportStream& report)
{
    report.failure("Error reading news file - terminating purge: " + eng_failure_text());
    report.failure(newsDamagedLine);
    return false;
}

// Reports the current item as kept and steps to the next one; false when
// there is none.
bool keep(NewsTable& news, ReportStream& report, const Expiry& expiry)
{
    writeDecision(report, "NO", news.record);
    if (!expiry.never())
        report << " " << reportDate(expiry.day);
    else
        report << " NEVER";
    report.lineEnd();
    // A step that fails (a damaged index) leaves the item read before in
    // `record`: the walk ends there rather than report it twice.
    const int read = news.readNext();
    if (read < 0)
        return stepFailed(report);
    return read > 0 && !news.atEnd();
}

// Deletes the current item and reports it, then reads the item that
// followed it; false when there is none. The decision is written only once
// the delete is done, so a failed delete is never reported as purged.
bool purge(NewsTable& news, ReportStream& report)
{
    const NewsItemRecord item = news.record;
    if (news.deleteCurrent() < 0) {
        writeDecision(report, "FAILED", item);
        // Appended, not " " + text: GCC 12 warns (-Wrestrict) on that at -O3.
        std::string reason = " ";
        reason += eng_failure_text();
        report.failure(reason);
        report.failure(newsDamagedLine);
        return false;
    }
    writeDecision(report, "YES", item);
    report.lineEnd();
    // The table now stands on the following item, or, after the last item
    // in key order, on the one before it, which was reported already.
    const int read = news.readAt(news.currentRecordNumber());
    if (read < 0)
        return stepFailed(report);
    if (read == 0)
        return false;
    const int order = key_compare(static_cast<int16_t>(ItemKey::width), newsKeyDescription[2],
                                  news.record.itemKey.bytes().data(), item.itemKey.bytes().data());
    return order >= 0 && !news.atEnd();
}

// Reports the current item and purges or keeps it; false when the walk is
// over.
bool examine(NewsTable& news, ReportStream& report, int16_t expirationDays, int32_t today)
{
    report.field(reportDate(news.record.createdDay), 12);
    const Expiry expiry = expiryOf(news.record, expirationDays);
    return expiry.due(today) ? purge(news, report) : keep(news, report, expiry);
}

} // namespace

void runPurge(ReportStream& reportStream, StatusSink& status)
{
    StatusWindow window(status, purgeStatus);
    const BbsOptions options = loadOptions();
    OpenReport open(reportStream);
    reportStream.header("CrierBox automatic purge for ");
    if (options.expirationDays == 0) {
        reportStream.line("Invalid value in days to purge in options -- exiting");
        return;
    }
    const int32_t today = CalendarDate::today().dayNumber();
    NewsTable news;
    if (news.openFailed()) {
        reportStream.failure("Error opening news file - terminating purge");
        if (news.damaged())
            reportStream.failure(newsDamagedLine);
        return;
    }
    if (news.recordCount() == 0) {
        reportStream.line("News database empty--no news to purge");
        return;
    }
    writeHeadings(reportStream);
    // Each item is examined once, so a walk that would examine more items
    // than the table holds has met a damaged index going round.
    bool more = true;
    for (int32_t left = news.recordCount(); more && left > 0; --left)
        more = examine(news, reportStream, options.expirationDays, today);
    if (more)
        reportStream.failure(newsDamagedLine);
    // The deletes are only on the disk once the table is closed.
    if (!news.close())
        reportStream.failure("Error writing news file - run crierbox --repair: " + eng_failure_text());
}
