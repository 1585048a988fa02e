#pragma once
// A calendar date held as a day count (the Julian Day Number minus one),
// together with its calendar fields, a display format and two display
// options. News records store the day count and the printed text; the
// purge job does its arithmetic on day counts: n days later is
// setDayNumber(dayNumber() + n), and dates order as their day counts do.
//
// The calendar is the Gregorian one from 15 October 1582 and the Julian one
// before it; year -1 is 1 B.C.E. and there is no year 0. The conversions
// reproduce the DOS program's arithmetic exactly, including its results
// for the years before the common era.
#include <cstdint>
#include <iosfwd>
#include <string>

enum DateFormat : int16_t {
    dfNumeric = 0,      // 5/26/1992
    dfDayName = 1,      // Tuesday
    dfMonthName = 2,    // May
    dfLong = 3,         // Tuesday, May 26, 1992
    dfDayMonthYear = 4, // 26 May 1992
};

enum DateOption : uint8_t {
    doNoCentury = 2,  // years from 1900 on print with two digits
    doAbbreviate = 4, // weekday and month names cut to three letters
};

class CalendarDate {
public:
    // The empty date: every field 0; it prints as "invalid ...".
    CalendarDate() = default;
    // Keeps the fields as given, neither validated nor normalised; the day
    // count is computed from them, so 2/30/1993 counts as 2 March 1993.
    CalendarDate(int16_t month, int16_t day, int16_t year);

    // Today from the system clock.
    static CalendarDate today();

    // Derives the calendar fields; format and options stay.
    void setDayNumber(int32_t n);
    int32_t dayNumber() const { return dayNumber_; }

    int16_t setFormat(int16_t format) { return format_ = format; }
    // Only doNoCentury and doAbbreviate are options; anything else is
    // refused with false.
    bool setOption(int option, bool on);

    // The date printed in format (-1: the stored one).
    std::string text(int16_t format = -1) const;

    int16_t year() const { return year_; }
    int16_t month() const { return month_; }
    int16_t day() const { return day_; }
    int16_t weekday() const { return weekday_; } // 1 = Sunday .. 7 = Saturday
    int16_t format() const { return format_; }
    uint8_t options() const { return options_; }

private:
    std::string name(const char* full) const;
    std::string printedYear() const;

    int32_t dayNumber_ = 0;
    int16_t year_ = 0;
    int16_t month_ = 0;
    int16_t day_ = 0;
    int16_t weekday_ = 0;
    int16_t format_ = dfNumeric;
    uint8_t options_ = 0;
};

// A date written into a text stream is always month/day/year, whatever its
// stored format; the options still apply.
std::ostream& operator<<(std::ostream& out, const CalendarDate& date);
