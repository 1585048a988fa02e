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
#include "support/date.h"

#include <cstdint>
#include <fstream>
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
    // Appends to the report file from now on. A file that cannot be opened
    // drops what the job writes; the job goes on.
    void open();
    void close();
    bool isOpen() const { return out_.is_open(); }

    ReportStream& operator<<(std::string_view text);
    ReportStream& operator<<(const CalendarDate& date);
    ReportStream& field(std::string_view text, int width);
    ReportStream& field(int32_t number, int width);
    ReportStream& field(const CalendarDate& date, int width);
    // CR LF. Each line is handed to the system as it ends, so a run that is
    // killed still leaves every finished line in the report.
    void lineEnd();
    // A whole line: the text, then CR LF.
    void line(std::string_view text);
    // The header line for jobText with today's date.
    void header(std::string_view jobText);

private:
    std::ofstream out_;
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
