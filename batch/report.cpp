#include "batch/report.h"

#include "support/text.h"

#include <sstream>
#include <string>

void ReportStream::open()
{
    if (!out_.is_open())
        out_.open(reportFileName, std::ios::binary | std::ios::app);
}

void ReportStream::close()
{
    if (out_.is_open())
        out_.close();
    out_.clear();
}

ReportStream& ReportStream::operator<<(std::string_view text)
{
    out_ << text;
    return *this;
}

ReportStream& ReportStream::operator<<(const CalendarDate& date)
{
    out_ << date;
    return *this;
}

ReportStream& ReportStream::field(std::string_view text, int width)
{
    out_ << text;
    for (int i = static_cast<int>(text.size()); i < width; ++i)
        out_ << ' ';
    return *this;
}

ReportStream& ReportStream::field(int32_t number, int width)
{
    return field(std::to_string(number), width);
}

ReportStream& ReportStream::field(const CalendarDate& date, int width)
{
    std::ostringstream text;
    text << date;
    return field(text.str(), width);
}

void ReportStream::lineEnd()
{
    out_ << "\r\n";
    out_.flush();
}

void ReportStream::line(std::string_view text)
{
    out_ << text;
    lineEnd();
}

void ReportStream::header(std::string_view jobText) { line(reportHeader(jobText)); }

std::string reportHeader(std::string_view jobText)
{
    const CalendarDate today = CalendarDate::today();
    return std::string(jobText) + twoDigits(today.month()) + "/" + twoDigits(today.day()) + "/" +
           std::to_string(today.year());
}

CalendarDate reportDate(int32_t dayNumber)
{
    CalendarDate date;
    date.setDayNumber(dayNumber);
    return date;
}
