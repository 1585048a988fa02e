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

// What the walk does after an item.
enum class Walk { Next, End, Damaged };

// After a step forward: the next item, the end, or a step that failed.
Walk afterStep(const NewsTable& news, int result)
{
    if (result < 0)
        return Walk::Damaged;
    return result > 0 && !news.atEnd() ? Walk::Next : Walk::End;
}

// Reports the current item as kept and steps to the next one.
Walk keep(NewsTable& news, ReportStream& report, const Expiry& expiry)
{
    writeDecision(report, "NO", news.record);
    if (!expiry.never())
        report << " " << reportDate(expiry.day);
    else
        report << " NEVER";
    report.lineEnd();
    // A step that fails (a damaged index) leaves the item read before in
    // `record`: the walk ends there rather than report it twice.
    return afterStep(news, news.readNext());
}

// Deletes the current item and reports it, then reads the item that
// followed it. The decision is written only once the delete is done, so a
// failed delete is never reported as purged.
Walk purge(NewsTable& news, ReportStream& report)
{
    const NewsItemRecord item = news.record;
    if (news.deleteCurrent() < 0) {
        writeDecision(report, "FAILED", item);
        report << " " << eng_error_text();
        report.lineEnd();
        return Walk::Damaged;
    }
    writeDecision(report, "YES", item);
    report.lineEnd();
    // The table now stands on the following item, or, after the last item
    // in key order, on the one before it, which was reported already.
    const int read = news.readAt(news.currentRecordNumber());
    if (read <= 0)
        return read < 0 ? Walk::Damaged : Walk::End;
    const int order = key_compare(static_cast<int16_t>(ItemKey::width), newsKeyDescription[2],
                                  news.record.itemKey.bytes().data(), item.itemKey.bytes().data());
    return order >= 0 && !news.atEnd() ? Walk::Next : Walk::End;
}

// Reports the current item and purges or keeps it.
Walk examine(NewsTable& news, ReportStream& report, int16_t expirationDays, int32_t today)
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
        reportStream.line("Error opening news file - terminating purge");
        if (news.damaged())
            reportStream.line(newsDamagedLine);
        return;
    }
    if (news.recordCount() == 0) {
        reportStream.line("News database empty--no news to purge");
        return;
    }
    writeHeadings(reportStream);
    // Each item is examined once, so a walk that would examine more items
    // than the table holds has met a damaged index.
    Walk walk = Walk::Next;
    for (int32_t left = news.recordCount(); walk == Walk::Next && left > 0; --left)
        walk = examine(news, reportStream, options.expirationDays, today);
    if (walk != Walk::End)
        reportStream.line(newsDamagedLine);
}
