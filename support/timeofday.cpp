/*
 * Reads the clock once, at construction, and builds the text from the stored fields on each text()
 * call, so later calls print the same moment in whatever format is set by then.
 */
#include "support/timeofday.h"

#include "platform/clock.h"
#include "support/text.h"

#include <ostream>

namespace {

// Hour 0 prints as 12, 13 as 1, and 12 stays 12.
int twelveHour(int hour) { return hour == 0 ? 12 : hour > 12 ? hour - 12 : hour; }

} // namespace

FormattedTime::FormattedTime()
{
    const auto now = platform::clock().now();
    hour_ = now.hour;
    minute_ = now.minute;
    second_ = now.second;
    hundredths_ = now.hundredths;
}

std::string FormattedTime::text() const
{
    std::string s;
    switch (format_) {
    case tf24Hundredths:
    case tf24Seconds:
    case tf24Minutes:
        s = twoDigits(hour_);
        break;
    case tf12AmPm:
    case tf12Letter:
    case tf12Plain:
        s = std::to_string(twelveHour(hour_));
        break;
    default:
        break;
    }
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on "x" + string.
    s += ':';
    s += twoDigits(minute_);
    if (format_ == tf24Hundredths || format_ == tf24Seconds) {
        s += ':';
        s += twoDigits(second_);
    }
    if (format_ == tf24Hundredths) {
        s += '.';
        s += twoDigits(hundredths_);
    }
    // Noon counts as afternoon: hour 12 gives "12:05 PM", hour 0 gives "12:05 AM".
    const bool afternoon = hour_ >= 12;
    if (format_ == tf12AmPm)
        s += afternoon ? " PM" : " AM";
    if (format_ == tf12Letter)
        s += afternoon ? "p" : "a";
    return s;
}

// The NUL goes out as one separate character after the text.
void FormattedTime::writeTo(std::ostream& out) const { out << text() << '\0'; }
