/*
 * Builds each report line piecewise in line_ and hands the whole line, with CR LF, to the file
 * when it ends. A line the file does not take goes to the error stream with the reason instead.
 * open() records the open's errno once, so every later line of that run falls back the same way,
 * and lines ended while the stream is not open are dropped.
 */
#include "batch/report.h"

#include "support/text.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

void ReportStream::open()
{
    if (open_)
        return;
    open_ = true;
    file_ = platform::File::openForAppend(reportFileName);
    openError_ = file_.isOpen() ? 0 : errno;
}

void ReportStream::close()
{
    // A line left unended is still the job's output.
    if (!line_.empty())
        lineEnd();
    file_.close();
    open_ = false;
}

ReportStream& ReportStream::operator<<(std::string_view text)
{
    line_ += text;
    return *this;
}

ReportStream& ReportStream::operator<<(const CalendarDate& date)
{
    std::ostringstream text;
    text << date;
    line_ += text.str();
    return *this;
}

ReportStream& ReportStream::field(std::string_view text, int width)
{
    line_ += text;
    // Pads only: a longer text is kept whole, so a 45-character title in a 40-wide field adds no
    // spaces and pushes the later fields right.
    if (static_cast<int>(text.size()) < width)
        line_.append(static_cast<size_t>(width) - text.size(), ' ');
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
    // The buffer is emptied before the open check, so a dropped line does not leak into the next
    // one.
    std::string text = std::move(line_);
    line_.clear();
    if (!open_)
        return; // nothing asked for a report
    int error = openError_;
    if (error == 0) {
        const std::string whole = text + "\r\n";
        // A short append counts as a failure just like a failed one, and the line falls through to
        // the error stream.
        if (file_.append(whole.data(), whole.size()) == static_cast<int64_t>(whole.size()))
            return;
        error = errno;
    }
    failed_ = true;
    std::ostream& errors = errors_ ? *errors_ : std::cerr;
    errors << "crierbox: " << reportFileName << ": " << std::strerror(error) << ": " << text << std::endl;
}

void ReportStream::line(std::string_view text)
{
    line_ += text;
    lineEnd();
}

void ReportStream::failure(std::string_view text)
{
    failed_ = true;
    line(text);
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
