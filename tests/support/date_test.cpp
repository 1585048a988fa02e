/*
 * Tests CalendarDate against a double-precision reference of the day-count formulas. The tests
 * cover known dates and weekdays, an exhaustive match of every day count up to 31 December 9999,
 * and a walk checking that each day follows the one before. Fields are stored as given and only
 * counted as a real day, so 2/30 keeps its text but counts as 2 March. text() renders numeric,
 * day-name, month-name, long and day-month-year formats under the abbreviate and no-century
 * options, while stream output ignores the set format. today() takes its date from
 * platform::clock(), so a ClockOverride fixes it.
 */
#include "support/date.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// The conversions as the DOS program computes them, in double precision
// with truncation toward zero; the production code uses integer ratios.
int32_t referenceDayCount(int y, int m, int day)
{
    // There is no year 0: year -1 becomes 0 in this arithmetic, so negative years move up by one.
    if (y < 0)
        ++y;
    // January and February count as months 13 and 14 of the previous year, putting any leap day at
    // the end of the counted year.
    if (m <= 2) {
        --y;
        m += 12;
    }
    double b = 0;
    // Dates from 15 October 1582 on get the Gregorian correction b; for 1992, a = 19 and b = 2 -
    // 19 + 4 = -13.
    if (y * 10000.0 + m * 100 + day >= 15821015) {
        const double a = std::trunc(y / 100.0);
        b = 2 - a + std::trunc(a / 4);
    }
    // For 26 May 1992: 727578 + 183 + 26 + 1720994 - 13 = 2448768, the count the known-dates test
    // expects.
    return static_cast<int32_t>(std::trunc(365.25 * y) + std::trunc(30.6001 * (m + 1)) + day + 1720994 + b);
}

struct Fields {
    int year, month, day;
};

Fields referenceFields(int32_t n)
{
    const double z = n + 1.0;
    double a = z;
    // z is n + 1, so this branch starts at count 2299160, 15 October 1582, where the skipped
    // Gregorian century days are added back through alpha.
    if (z >= 2299161) {
        const double alpha = std::trunc((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::trunc(alpha / 4);
    }
    // Counts from firstDayOfEra on (where a = n + 1 exceeds 1721423) take offset 1524, earlier
    // ones 1158.
    const double b = a > 1721423 ? a + 1524 : a + 1158;
    const double c = std::trunc((b - 122.1) / 365.25);
    const double d = std::trunc(365.25 * c);
    const double e = std::trunc((b - d) / 30.6001);
    const int day = static_cast<int>(b - d - std::trunc(30.6001 * e));
    // An e of 14 or 15 means January or February, which belong to the year after the March-based
    // c, hence c - 4715 below.
    const int month = static_cast<int>(e <= 13 ? e - 1 : e - 13);
    const int year = static_cast<int>(month >= 3 ? c - 4716 : c - 4715);
    return {year, month, day};
}

// Builds a date from a count alone, leaving format and options at their defaults.
CalendarDate fromDayNumber(int32_t n)
{
    CalendarDate d;
    d.setDayNumber(n);
    return d;
}

constexpr int32_t firstDayOfEra = 1721423; // 1 January 1
constexpr int32_t lastDayOf9999 = 5373483; // 31 December 9999

} // namespace

TEST(CalendarDate, KnownDayCountsAndWeekdays)
{
    struct Case {
        int month, day, year;
        int32_t dayNumber;
        int weekday;
    } cases[] = {
        {1, 1, 1980, 2444239, 3},   {5, 26, 1992, 2448768, 3},  {1, 1, 2000, 2451544, 7},
        {10, 4, 1582, 2299159, 5},  {10, 15, 1582, 2299160, 6}, {1, 1, 1, firstDayOfEra, 7},
        {12, 31, -1, 1721422, 6},   {12, 31, 9999, lastDayOf9999, 6},
        {3, 1, 1900, 2415079, 5},   {2, 29, 2000, 2451603, 3},  {3, 1, 2000, 2451604, 4},
    };
    // Each case is checked both ways: fields to count and weekday, then count back to fields and
    // weekday.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
        // Weekdays run from 1 for Sunday to 7 for Saturday: 1 January 2000, a Saturday, is 7, and
        // 4 and 15 October 1582 are consecutive counts.
        const CalendarDate built(static_cast<int16_t>(c.month), static_cast<int16_t>(c.day),
                                 static_cast<int16_t>(c.year));
        EXPECT_EQ(built.dayNumber(), c.dayNumber);
        EXPECT_EQ(built.weekday(), c.weekday);
        const CalendarDate derived = fromDayNumber(c.dayNumber);
        EXPECT_EQ(derived.year(), c.year);
        EXPECT_EQ(derived.month(), c.month);
        EXPECT_EQ(derived.day(), c.day);
        EXPECT_EQ(derived.weekday(), c.weekday);
    }
}

TEST(CalendarDate, FieldsAreKeptAsGivenButCountedAsTheRealDay)
{
    // Day 30 of February keeps its text but counts as February's 28 days plus two, which is 2
    // March.
    const CalendarDate feb30(2, 30, 1993);
    EXPECT_EQ(feb30.text(), "2/30/1993");
    EXPECT_EQ(feb30.dayNumber(), 2449048);
    EXPECT_EQ(fromDayNumber(2449048).text(), "3/2/1993");

    // 1900 is no leap year, 2000 is.
    EXPECT_EQ(CalendarDate(2, 29, 1900).dayNumber(), CalendarDate(3, 1, 1900).dayNumber());
    // In 2000 the 29th exists, so 1 March is one count later; in 1900 it coincides with 1 March.
    EXPECT_EQ(CalendarDate(2, 29, 2000).dayNumber() + 1, CalendarDate(3, 1, 2000).dayNumber());
}

TEST(CalendarDate, SetDayNumberKeepsFormatAndOptions)
{
    CalendarDate d;
    d.setFormat(dfDayMonthYear);
    d.setOption(doAbbreviate, true);
    // setDayNumber replaces only the fields; the day-month-year format and abbreviation set before
    // still apply.
    d.setDayNumber(2448890); // 25 September 1992
    EXPECT_EQ(d.text(), "25 Sep 1992");
}

// Every day count of years 1 to 9999, and of the B.C.E. years back to the
// first day count, converts exactly as the double-precision arithmetic does.
TEST(CalendarDate, ConversionsMatchTheDoublePrecisionArithmetic)
{
    // About 5.4 million counts; FAIL returns at the first mismatch so one error does not flood the
    // output.
    for (int32_t n = 0; n <= lastDayOf9999; ++n) {
        const CalendarDate d = fromDayNumber(n);
        const Fields f = referenceFields(n);
        if (d.year() != f.year || d.month() != f.month || d.day() != f.day ||
            CalendarDate(d.month(), d.day(), d.year()).dayNumber() !=
                referenceDayCount(d.year(), d.month(), d.day())) {
            FAIL() << "day count " << n << " gives " << d.text();
        }
    }
}

// The calendar runs without gaps, B.C.E. years included: every day count
// comes back from its fields, and each day follows the one before.
TEST(CalendarDate, DaysRoundTripInSequence)
{
    CalendarDate previous = fromDayNumber(0);
    for (int32_t n = 1; n <= lastDayOf9999; ++n) {
        const CalendarDate d = fromDayNumber(n);
        // A day follows if it is the next day of the same month, or the 1st of the next month with
        // December wrapping to January.
        const bool nextDay = d.day() == previous.day() + 1 && d.month() == previous.month();
        const bool nextMonth = d.day() == 1 && (d.month() == previous.month() + 1 ||
                                                (d.month() == 1 && previous.month() == 12));
        const bool reform = n == 2299160; // 4 October 1582 is followed by 15 October
        if (CalendarDate(d.month(), d.day(), d.year()).dayNumber() != n ||
            !(nextDay || nextMonth || reform) || d.weekday() != previous.weekday() % 7 + 1) {
            FAIL() << "day count " << n << " gives " << d.text() << " after " << previous.text();
        }
        previous = d;
    }
}

TEST(CalendarDate, Texts)
{
    const CalendarDate may26(5, 26, 1992);
    const CalendarDate sep30(9, 30, 1992);
    struct Case {
        CalendarDate date;
        // Formats outside the known ones, such as 5 or -2, render as numeric.
        int16_t format;
        int options;
        const char* text;
    } cases[] = {
        {may26, dfNumeric, 0, "5/26/1992"},
        {may26, dfDayName, 0, "Tuesday"},
        {may26, dfMonthName, 0, "May"},
        {may26, dfLong, 0, "Tuesday, May 26, 1992"},
        {may26, dfDayMonthYear, 0, "26 May 1992"},
        {may26, 5, 0, "5/26/1992"},
        {may26, -2, 0, "5/26/1992"},
        {sep30, dfDayName, 0, "Wednesday"},
        {sep30, dfMonthName, 0, "September"},
        {sep30, dfDayName, doAbbreviate, "Wed"},
        {sep30, dfDayMonthYear, doAbbreviate | doNoCentury, "30 Sep 92"},
        {sep30, dfLong, doAbbreviate | doNoCentury, "Wed, Sep 30, 92"},
        // Without a century, years from 1900 on keep two digits.
        {may26, dfNumeric, doNoCentury, "5/26/92"},
        {may26, dfDayMonthYear, doNoCentury, "26 May 92"},
        {CalendarDate(1, 1, 1900), dfNumeric, doNoCentury, "1/1/00"},
        {CalendarDate(1, 1, 2000), dfNumeric, doNoCentury, "1/1/00"},
        {CalendarDate(1, 1, 2005), dfNumeric, doNoCentury, "1/1/05"},
        {CalendarDate(1, 1, 2005), dfDayMonthYear, doNoCentury, "1 January 05"},
        {CalendarDate(3, 7, 2026), dfLong, doNoCentury, "Saturday, March 7, 26"},
        {CalendarDate(12, 31, 1899), dfNumeric, doNoCentury, "12/31/1899"},
        {CalendarDate(12, 31, 1899), dfDayMonthYear, doNoCentury, "31 December 1899"},
        // Before the common era: the year's absolute value, and the era
        // where the format names one; the century stays.
        {CalendarDate(12, 31, -1), dfLong, 0, "Friday, December 31, 1 B.C.E."},
        {CalendarDate(12, 31, -1), dfNumeric, 0, "12/31/1"},
        {CalendarDate(3, 15, -1992), dfDayMonthYear, doNoCentury, "15 March 1992 B.C.E."},
        {CalendarDate(3, 15, -1992), dfNumeric, doNoCentury, "3/15/1992"},
        // Fields out of range.
        {CalendarDate(13, 1, 1992), dfMonthName, 0, "invalid month"},
        {CalendarDate(13, 1, 1992), dfLong, 0, "invalid date"},
        {CalendarDate(13, 1, 1992), dfNumeric, 0, "13/1/1992"},
        {CalendarDate(5, 0, 1992), dfNumeric, 0, "invalid date"},
    };
    // c is a copy, so the setters leave the table untouched; text(format) and text() after
    // setFormat must give the same text.
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.dayNumber() << " format " << c.format << " options " << c.options);
        if (c.options & doNoCentury)
            c.date.setOption(doNoCentury, true);
        if (c.options & doAbbreviate)
            c.date.setOption(doAbbreviate, true);
        EXPECT_EQ(c.date.text(c.format), c.text);
        c.date.setFormat(c.format);
        EXPECT_EQ(c.date.text(), c.text);
    }
}

TEST(CalendarDate, EmptyDateIsInvalidInEveryFormat)
{
    // A default date has count 0, so every format reports invalid, naming the day or month where
    // the format shows only that.
    const CalendarDate empty;
    EXPECT_EQ(empty.dayNumber(), 0);
    EXPECT_EQ(empty.text(dfNumeric), "invalid date");
    EXPECT_EQ(empty.text(dfDayName), "invalid day");
    EXPECT_EQ(empty.text(dfMonthName), "invalid month");
    EXPECT_EQ(empty.text(dfLong), "invalid date");
    EXPECT_EQ(empty.text(dfDayMonthYear), "invalid date");
}

TEST(CalendarDate, OptionsAndFormatSetters)
{
    CalendarDate d(5, 26, 1992);
    EXPECT_TRUE(d.setOption(doNoCentury, true));
    EXPECT_TRUE(d.setOption(doAbbreviate, true));
    EXPECT_TRUE(d.setOption(doAbbreviate, false));
    // Only a single known option bit is accepted: 1 and the combined mask are refused and change
    // nothing, leaving doNoCentury alone set.
    EXPECT_FALSE(d.setOption(1, true));
    EXPECT_FALSE(d.setOption(doNoCentury | doAbbreviate, false));
    EXPECT_EQ(d.options(), doNoCentury);
    // setFormat returns the value it stored even when unknown; text() then falls back to numeric,
    // and doNoCentury gives 92.
    EXPECT_EQ(d.setFormat(1234), 1234);
    EXPECT_EQ(d.text(), "5/26/92");
}

TEST(CalendarDate, StreamAlwaysWritesMonthDayYear)
{
    CalendarDate d(5, 26, 1992);
    d.setFormat(dfDayMonthYear);
    std::ostringstream plain;
    // The stream ignores the day-month-year format but follows doNoCentury.
    plain << d;
    EXPECT_EQ(plain.str(), "5/26/1992");
    d.setOption(doNoCentury, true);
    std::ostringstream short_;
    short_ << d;
    EXPECT_EQ(short_.str(), "5/26/92");
}

TEST(CalendarDate, TodayComesFromTheClock)
{
    const platform::FixedClock fixed({1992, 5, 26, 16, 30, 57, 89});
    platform::ClockOverride guard(fixed);
    // The fixed clock date converts to count 2448768, the same as the 5/26/1992 case of the known
    // dates.
    const CalendarDate today = CalendarDate::today();
    EXPECT_EQ(today.dayNumber(), 2448768);
    EXPECT_EQ(today.text(), "5/26/1992");
}
