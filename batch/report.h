#pragma once
// The batch report "CBEVENT.PRC" in the working directory: a text file
// that only grows. Each batch job opens it for appending (creating it when
// missing), adds one block and closes it; with -p and -e the purge's block
// comes first.
//
// A block:
//   header line   the job's text, then the system date as mm/dd/yyyy
//                 (month and day with a leading zero, the year whole):
//                 "CrierBox automatic purge for 05/26/1992"
//   job lines     fields left-justified and padded with spaces to their
//                 width; a longer value is written whole and pushes the
//                 rest of the line right. Numbers are decimal; dates
//                 month/day/year without leading zeros (5/24/1992).
// Every line ends with CR LF. The lines of each job are documented with
// the job (batch/export.h, batch/purge.h).
//
// A line that cannot be appended to the file (it cannot be opened, the
// disk is full) goes to standard error instead, which cron mails, after
// the reason: "crierbox: CBEVENT.PRC: No space left on device: <line>".
#include "platform/file.h"
#include "support/date.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

inline constexpr const char* reportFileName = "CBEVENT.PRC";

// The line a job writes when a table turned out damaged: it could not be
// opened for damage, or a walk through it failed or went on longer than
// the table has records. The job then ends its work on that table.
inline constexpr const char* newsDamagedLine = "News database damaged -- run crierbox --repair";
inline constexpr const char* conferencesDamagedLine = "Conference database damaged -- run crierbox --repair";

class ReportStream {
public:
    // Appends to the report file from now on. When the file cannot be
    // opened the lines go to the error stream; the job goes on.
    void open();
    void close();
    // The file itself is open (lines go to the error stream otherwise).
    bool isOpen() const { return file_.isOpen(); }

    ReportStream& operator<<(std::string_view text);
    ReportStream& operator<<(const CalendarDate& date);
    ReportStream& field(std::string_view text, int width);
    ReportStream& field(int32_t number, int width);
    ReportStream& field(const CalendarDate& date, int width);
    // CR LF. Each line is handed to the system as it ends, so a run that is
    // killed still leaves every finished line in the report.
    void lineEnd();
    // A line that says something failed: written as line() does, and
    // remembered for failed().
    void failure(std::string_view text);
    // A whole line: the text, then CR LF. Lines written while the report is
    // not open are dropped.
    void line(std::string_view text);
    // The header line for jobText with today's date.
    void header(std::string_view jobText);

    // Something a job could not do was reported, or a line could not be
    // written to the file, since the stream was made.
    bool failed() const { return failed_; }
    // Where lines go that the file does not take (standard error unless a
    // test says otherwise).
    void setErrorStream(std::ostream& errors) { errors_ = &errors; }

private:
    platform::File file_;
    bool open_ = false;
    int openError_ = 0;
    std::string line_;
    bool failed_ = false;
    std::ostream* errors_ = nullptr;
};

// The report kept open for one job: opened at once, closed on every way
// out of the job (an earlier close() is fine).
class OpenReport {
public:
    explicit OpenReport(ReportStream& report) : report_(report) { report_.open(); }
    ~OpenReport() { report_.close(); }
    OpenReport(const OpenReport&) = delete;
    OpenReport& operator=(const OpenReport&) = delete;

private:
    ReportStream& report_;
};

// A header line's text without its line end: jobText, then today's date
// as mm/dd/yyyy.
std::string reportHeader(std::string_view jobText);

// A date read from a record's day count, as the report prints it.
CalendarDate reportDate(int32_t dayNumber);
