#pragma once
// Real tables in a fresh working folder on a fixed day (26 May 1992), for
// the batch jobs: conferences and news items added through the tables,
// the options file, the report as bytes, and the status calls a job made.
#include "batch/report.h"
#include "batch/status.h"
#include "common/tempdir.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "platform/clock.h"
#include "support/date.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The text, then spaces up to width.
inline std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.resize(width, ' ');
    return text;
}

using StatusCalls = std::vector<std::pair<int16_t, std::string>>;

// A job's window: opened with its status text on line 4, closed with -1.
inline StatusCalls windowOf(const std::string& text) { return {{4, text}, {-1, " "}}; }

class RecordingStatus final : public StatusSink {
public:
    void showInformation(int16_t line, const std::string& text) override { calls.emplace_back(line, text); }
    StatusCalls calls;
};

class BatchTest : public testing::Test {
protected:
    using Job = void (*)(ReportStream&, StatusSink&);

    // Runs the job and checks that it stopped right after the header line
    // with `line` (and `then`, when given), having shown `box` (or no box
    // when null), and closed its window and the report.
    void expectStoppedEarly(Job job, const std::string& header, const std::string& statusText,
                            const std::string& line, const char* box, const char* then = nullptr)
    {
        status.calls.clear();
        const std::size_t boxesBefore = boxes.shown().size();
        job(reportStream, status);
        std::vector<std::string> expected{header, line};
        if (then)
            expected.push_back(then);
        EXPECT_EQ(reportLines(), expected);
        EXPECT_EQ(status.calls, windowOf(statusText));
        EXPECT_FALSE(reportStream.isOpen());
        if (!box) {
            EXPECT_EQ(boxes.shown().size(), boxesBefore);
            return;
        }
        ASSERT_EQ(boxes.shown().size(), boxesBefore + 1);
        EXPECT_EQ(boxes.lastText(), box);
    }

    static int32_t day(int16_t month, int16_t dayOfMonth, int16_t year = 1992)
    {
        return CalendarDate(month, dayOfMonth, year).dayNumber();
    }
    static int32_t today() { return day(5, 26); }

    // Conference `number` writing bulletins NEWS<number> (ASCII) and
    // NEWS<number>G (ANSI) in the Simple Format under `newsPath`.
    static void addConference(int16_t number, const std::string& newsPath)
    {
        ConferenceTable table(true);
        table.record = ConferenceRecord{};
        table.record.confNumber = number;
        table.record.confName.set("Conference " + std::to_string(number));
        table.record.newsPath.set(newsPath);
        table.record.asciiName.set("NEWS" + std::to_string(number));
        table.record.ansiName.set("NEWS" + std::to_string(number) + "G");
        table.record.nextSeq = 1;
        table.record.layout = layoutSimple;
        table.isNew = true;
        ASSERT_GT(table.saveCurrent(), 0);
    }

    static void addItem(int16_t conference, int16_t sequence, const std::string& title, int32_t createdDay,
                        int16_t retainDays = 0)
    {
        NewsTable table;
        table.record = NewsItemRecord{};
        table.record.itemKey = makeItemKey(conference, sequence);
        table.record.conference = conference;
        table.record.title.set(title);
        table.record.createdDay = createdDay;
        table.record.retainDays = retainDays;
        table.record.createdMark = 1;
        table.saveMode = 1;
        ASSERT_GT(table.saveCurrent(), 0);
    }

    static void setExpirationDays(int16_t days)
    {
        BbsOptions options = loadOptions();
        options.expirationDays = days;
        ASSERT_TRUE(saveOptions(options));
    }

    // The titles of the stored items in key order.
    static std::vector<std::string> storedTitles()
    {
        std::vector<std::string> titles;
        NewsTable table;
        if (table.recordCount() == 0)
            return titles;
        do {
            titles.push_back(table.record.title.str());
        } while (table.readNext() > 0 && !table.atEnd());
        return titles;
    }

    static std::string report() { return readFileBytes(reportFileName); }

    // The lines of the report, CR LF taken off; a line without its CR LF
    // is kept with "<no CR LF>" appended.
    static std::vector<std::string> reportLines()
    {
        std::vector<std::string> lines;
        const std::string bytes = report();
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) {
                lines.push_back(bytes.substr(start) + "<no CR LF>");
                break;
            }
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // The news table's files as a program leaves them when it dies after a
    // change: the engine then refuses to open the table.
    static void leaveNewsTableChanged()
    {
        std::string data;
        std::string index;
        {
            NewsTable table;
            table.record.itemKey = makeItemKey(999, 1);
            table.saveMode = 1;
            ASSERT_GT(table.saveCurrent(), 0);
            data = readFileBytes("CBTEXT.dt");
            index = readFileBytes("CBTEXT.nx");
        }
        writeFileBytes("CBTEXT.dt", data);
        writeFileBytes("CBTEXT.nx", index);
    }

    // Points the index entry of item (conference, sequence) at a record
    // number past the end of the data file, so stepping onto it fails.
    static void breakIndexEntry(int16_t conference, int16_t sequence)
    {
        std::string index = readFileBytes("CBTEXT.nx");
        const ItemKey key = makeItemKey(conference, sequence);
        const std::size_t at = index.find(std::string(key.bytes().data(), key.bytes().size()));
        ASSERT_NE(at, std::string::npos);
        // The key, the child page to its right, then the record number.
        index.replace(at + ItemKey::width + 4, 4, "\xff\xff\xff\x7f");
        writeFileBytes("CBTEXT.nx", index);
    }

    TempDir dir;
    platform::FixedClock clock{platform::DateTime{1992, 5, 26, 23, 59, 58, 0}};
    platform::ClockOverride useClock{clock};
    tv::MessageBoxRecorder boxes;
    ReportStream reportStream;
    RecordingStatus status;
};
