#include "support/date.h"

#include "platform/clock.h"
#include "support/text.h"

#include <ostream>

// The DOS program computes with double-precision constants (365.25,
// 30.6001, 36524.25, 122.1) and truncates toward zero. Each of those steps
// is written here as an exact integer ratio; C++ integer division
// truncates toward zero as well, so the results are the same without
// rounding doubts.

namespace {

constexpr int64_t firstGregorianDay = 2299161; // 15 October 1582, plus one
constexpr int64_t firstDayOfEra = 1721423;     // 1 January 1

const char* const weekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

// trunc(365.25 * years)
int64_t daysInYears(int64_t years) { return 1461 * years / 4; }
// trunc(30.6001 * months)
int64_t daysInMonths(int64_t months) { return 306001 * months / 10000; }

int32_t dayCount(int64_t year, int64_t month, int64_t day)
{
    if (year < 0)
        ++year;
    if (month <= 2) {
        --year;
        month += 12;
    }
    int64_t reform = 0;
    if (year * 10000 + month * 100 + day >= 15821015) {
        const int64_t century = year / 100;
        reform = 2 - century + century / 4;
    }
    return static_cast<int32_t>(daysInYears(year) + daysInMonths(month + 1) + day + 1720994 + reform);
}

int16_t weekdayOf(int32_t dayNumber) { return static_cast<int16_t>((int64_t{dayNumber} + 2) % 7 + 1); }

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

} // namespace

CalendarDate::CalendarDate(int16_t month, int16_t day, int16_t year)
    : dayNumber_(dayCount(year, month, day)), year_(year), month_(month), day_(day),
      weekday_(weekdayOf(dayNumber_))
{
}

CalendarDate CalendarDate::today()
{
    const auto now = platform::clock().now();
    return CalendarDate(now.month, now.day, now.year);
}

void CalendarDate::setDayNumber(int32_t n)
{
    dayNumber_ = n;
    const int64_t z = int64_t{n} + 1;
    int64_t a = z;
    if (z >= firstGregorianDay) {
        const int64_t alpha = (4 * z - 7468865) / 146097; // trunc((z - 1867216.25) / 36524.25)
        a = z + 1 + alpha - alpha / 4;
    }
    const int64_t b = a > firstDayOfEra ? a + 1524 : a + 1158;
    const int64_t c = (20 * b - 2442) / 7305; // trunc((b - 122.1) / 365.25)
    const int64_t d = daysInYears(c);
    const int64_t e = 10000 * (b - d) / 306001; // trunc((b - d) / 30.6001)
    day_ = static_cast<int16_t>(b - d - daysInMonths(e));
    month_ = static_cast<int16_t>(e <= 13 ? e - 1 : e - 13);
    year_ = static_cast<int16_t>(month_ >= 3 ? c - 4716 : c - 4715);
    weekday_ = weekdayOf(n);
}

bool CalendarDate::setOption(int option, bool on)
{
    if (option != doNoCentury && option != doAbbreviate)
        return false;
    if (on)
        options_ = static_cast<uint8_t>(options_ | option);
    else
        options_ = static_cast<uint8_t>(options_ & ~option);
    return true;
}

std::string CalendarDate::name(const char* full) const
{
    return std::string(full).substr(0, (options_ & doAbbreviate) ? 3 : 9);
}

// The DOS program dropped the century by subtracting 1900 (or printing the
// last two digits without a leading zero), which made 2005 "105" or "5".
// Years from 1900 on print as their last two digits, zero-filled; earlier
// and B.C.E. years print whole, the era as its own suffix.
std::string CalendarDate::printedYear() const
{
    if ((options_ & doNoCentury) && year_ >= 1900)
        return twoDigits(year_ % 100);
    return std::to_string(year_ < 0 ? -int{year_} : int{year_});
}

std::string CalendarDate::text(int16_t format) const
{
    if (format == -1)
        format = format_;
    const bool validDay = inRange(weekday_, 1, 7);
    const bool validMonth = inRange(month_, 1, 12);
    const std::string era = year_ < 0 ? " B.C.E." : "";
    switch (format) {
    case dfDayName:
        return validDay ? name(weekdayNames[weekday_ - 1]) : "invalid day";
    case dfMonthName:
        return validMonth ? name(monthNames[month_ - 1]) : "invalid month";
    case dfLong:
        if (!validDay || !validMonth)
            return "invalid date";
        return name(weekdayNames[weekday_ - 1]) + ", " + name(monthNames[month_ - 1]) + " " +
               std::to_string(day_) + ", " + printedYear() + era;
    case dfDayMonthYear:
        if (!validDay || !validMonth)
            return "invalid date";
        return std::to_string(day_) + " " + name(monthNames[month_ - 1]) + " " + printedYear() + era;
    default:
        if (day_ == 0 || month_ == 0 || year_ == 0)
            return "invalid date";
        return std::to_string(month_) + "/" + std::to_string(day_) + "/" + printedYear();
    }
}

std::ostream& operator<<(std::ostream& out, const CalendarDate& date) { return out << date.text(dfNumeric); }
