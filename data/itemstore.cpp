/*
 * Stamps, numbers and stores news items, turning each engine failure into a StoreResult with a
 * text for the sysop. storeNewNewsItem stamps first, takes the sequence number through a
 * ConferenceTable of its own, and only then sets the key and adds; storeChangedNewsItem only
 * rewrites. saved reads saveMode to tell a refused key on an add from other failures.
 */
#include "data/itemstore.h"

#include "data/conferencetable.h"
#include "engine/error.h"
#include "support/date.h"
#include "support/timeofday.h"

#include <optional>
#include <sstream>

namespace {

constexpr const char* failedText = "News item could not be saved: ";

StoreResult stored()
{
    return {true, {}};
}

StoreResult failed(const std::string& reason)
{
    return {false, failedText + reason};
}

// The engine's refusal of a unique key answers 0; anything else below 1 is
// a failure the engine's error record describes.
StoreResult saved(NewsTable& news)
{
    const int result = news.saveCurrent();
    if (result > 0)
        return stored();
    if (result == 0 && news.saveMode == 1)
        return {false, keyInUseText};
    return failed(eng_error_text());
}

} // namespace

void stampNewsItem(NewsItemRecord& record, const BbsOptions& options)
{
    CalendarDate today = CalendarDate::today();
    today.setFormat(options.dateDisplayFormat);
    // A clear bit leaves the option as the date already had it.
    if (options.dateOptions & BbsOptions::abbreviateBit)
        today.setOption(doAbbreviate, true);
    if (options.dateOptions & BbsOptions::noCenturyBit)
        today.setOption(doNoCentury, true);
    record.createdDate.setPadded(today.text());
    record.createdDay = today.dayNumber();

    FormattedTime now;
    now.setFormat(options.timeFormat);
    std::ostringstream time;
    now.writeTo(time);
    record.createdTime.setPadded(time.str());
}

// The conference's next sequence number, or why none was taken.
static std::optional<int16_t> takeSequence(int16_t conference, std::string& why)
{
    // Opened here and closed on return, so the conference table is held only for this step.
    ConferenceTable conferences;
    if (conferences.openFailed()) {
        why = "the conference database cannot be opened";
        return std::nullopt;
    }
    // Looked up first so a missing conference gets its own text rather than the engine's.
    if (conferences.findConference(conference) <= 0) {
        why = "conference " + std::to_string(conference) + " is not on file";
        return std::nullopt;
    }
    const std::optional<int16_t> sequence = conferences.takeNextSeq(conference);
    if (!sequence)
        why = eng_error_text();
    return sequence;
}

StoreResult storeNewNewsItem(NewsTable& news, int16_t conference)
{
    stampNewsItem(news.record, loadOptions());
    std::string why;
    const std::optional<int16_t> sequence = takeSequence(conference, why);
    if (!sequence)
        return failed(why);
    // Set only after the number is taken, so a failed take leaves the record's key untouched.
    news.record.itemKey = makeItemKey(conference, *sequence);
    news.record.conference = conference;
    news.record.createdMark = 1;
    news.saveMode = 1;
    return saved(news);
}

StoreResult storeChangedNewsItem(NewsTable& news)
{
    news.saveMode = 0;
    return saved(news);
}
