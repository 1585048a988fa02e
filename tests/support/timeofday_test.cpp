/*
 * Tests FormattedTime, which takes hour, minute, second and hundredths from platform::clock() and
 * renders them in six formats. These run from 24-hour with hundredths to 12-hour with AM/PM, a
 * letter or neither. Unknown formats give only the colon and minutes. timeText pins the clock with
 * a ClockOverride for one rendering.
 */
#include "support/timeofday.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string timeText(platform::DateTime at, int16_t format)
{
    const platform::FixedClock fixed(at);
    // The guard lives until return, so both construction and text() see the fixed time.
    platform::ClockOverride guard(fixed);
    FormattedTime t;
    t.setFormat(format);
    return t.text();
}

} // namespace

TEST(FormattedTime, Formats)
{
    const platform::DateTime afternoon{1992, 5, 26, 16, 30, 57, 89};
    const platform::DateTime morning{1992, 5, 26, 4, 5, 6, 7};
    // Hour 0 shows as 12 AM and hour 12 as 12 PM in the 12-hour formats.
    const platform::DateTime midnight{1992, 5, 26, 0, 5, 0, 0};
    const platform::DateTime noon{1992, 5, 26, 12, 0, 0, 0};
    const platform::DateTime late{1992, 5, 26, 23, 59, 59, 99};
    struct Case {
        platform::DateTime at;
        int16_t format;
        const char* text;
    } cases[] = {
        {afternoon, tf24Hundredths, "16:30:57.89"}, {morning, tf24Hundredths, "04:05:06.07"},
        {afternoon, tf24Seconds, "16:30:57"},       {morning, tf24Seconds, "04:05:06"},
        {afternoon, tf12AmPm, "4:30 PM"},           {morning, tf12AmPm, "4:05 AM"},
        {afternoon, tf12Letter, "4:30p"},           {morning, tf12Letter, "4:05a"},
        {afternoon, tf12Plain, "4:30"},             {morning, tf12Plain, "4:05"},
        {afternoon, tf24Minutes, "16:30"},          {morning, tf24Minutes, "04:05"},
        {midnight, tf12AmPm, "12:05 AM"},           {noon, tf12AmPm, "12:00 PM"},
        {noon, tf12Letter, "12:00p"},               {late, tf12AmPm, "11:59 PM"},
        {late, tf24Hundredths, "23:59:59.99"},      {afternoon, 6, ":30"},
        {afternoon, -1, ":30"},
    };
    // Formats 6 and -1 are outside the known ones and give ":30", the minutes alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.at.hour} << ":" << int{c.at.minute} << " format " << c.format);
        EXPECT_EQ(timeText(c.at, c.format), c.text);
    }
}

TEST(FormattedTime, NewValueReadsTheClockAndWritesTextWithNul)
{
    const platform::FixedClock fixed({1992, 5, 26, 16, 30, 57, 89});
    platform::ClockOverride guard(fixed);
    FormattedTime t;
    // A new value defaults to tf24Hundredths, and writeTo writes its 11 characters plus a NUL.
    EXPECT_EQ(t.format(), tf24Hundredths);
    std::ostringstream out;
    t.writeTo(out);
    EXPECT_EQ(out.str(), std::string("16:30:57.89\0", 12)); // fills the record's 12 bytes
}
