#pragma once
// A time of day from the system clock with one of six print formats; a new
// news item keeps it as text in its 12-byte createdTime field.
#include <cstdint>
#include <iosfwd>
#include <string>

enum TimeFormat : int16_t {
    tf24Hundredths = 0, // 16:30:57.89
    tf24Seconds = 1,    // 16:30:57
    tf12AmPm = 2,       // 4:30 PM
    tf12Letter = 3,     // 4:30p
    tf12Plain = 4,      // 4:30
    tf24Minutes = 5,    // 16:30
};

class FormattedTime {
public:
    // Now, from the system clock, in tf24Hundredths.
    FormattedTime();

    void setFormat(int16_t format) { format_ = format; }

    // The time in its format; at most 11 characters. A format outside 0..5
    // prints no hour, only ":" and the minute.
    std::string text() const;
    // The text followed by one NUL, the way the record field keeps it.
    void writeTo(std::ostream& out) const;

    uint8_t hour() const { return hour_; }
    uint8_t minute() const { return minute_; }
    uint8_t second() const { return second_; }
    uint8_t hundredths() const { return hundredths_; }
    int16_t format() const { return format_; }

private:
    uint8_t hour_;
    uint8_t minute_;
    uint8_t second_;
    uint8_t hundredths_;
    int16_t format_ = tf24Hundredths;
};
