#pragma once
// The application: the desktop with its menu bar, status line, clock and
// free-memory indicator, the dispatch of the menu commands, and the batch
// entry.
//
// The framework application is built first (screen, desktop, menu bar,
// status line), then the command line is read. With a batch switch the
// constructor runs the purge, then the export, each behind the
// "Information" window, and ends the process with exit code 0 (BBS event
// schedulers rely on it; the jobs put every failure in their report); the
// event loop never runs. Before the first job the run takes the tables its
// jobs need, waiting for them at most waitSeconds (batch/tablelocks.h).
// No message box waits in a batch run: without a
// screen the boxes go to standard error as they come, with one they are
// written there once the terminal is given back. Without a batch switch the
// indicators are inserted and the screen palette is loaded from "CB.CFG".
#include "batch/report.h"
#include "tv/program.h"

#include <cstdint>

class TClockIndicator;
class TMemoryIndicator;
class TMenuBar;
class TStatusLine;
class StatusSink;

constexpr ushort cmAbout = 100;
constexpr ushort cmConferences = 102;
constexpr ushort cmBbsCommon = 103;
constexpr ushort cmNewsColors = 104;
constexpr ushort cmScreenColors = 105;
constexpr ushort cmManageNews = 106;
constexpr ushort cmFixTables = 107;
constexpr ushort cmPreviewBulletin = 109;

class TNewsApp : public TApplication {
public:
    TNewsApp(int argc, const char* const* argv);
    ~TNewsApp() override;

    void handleEvent(TEvent& event) override;
    // The framework's idle work, then the clock, then the memory figure.
    void idle() override;

    static TMenuBar* initMenuBar(TRect r);
    static TStatusLine* initStatusLine(TRect r);

    void showAbout();

    // The batch jobs on reportStream, their status in the "Information"
    // window (nowhere when the program has no screen).
    void runPurge();
    void runExport();

    // 1 when the switch was on the command line, else 0.
    ushort batchMode = 0;
    ushort purgeRequested = 0;
    ushort exportRequested = 0;
    // --strict: a batch run in which anything failed exits with 1.
    bool strictExit = false;
    // How long a batch run waits for tables another run has open.
    int waitSeconds = 0;
    // Owned by the application once inserted; null in a batch run.
    TMemoryIndicator* memoryIndicator = nullptr;
    TClockIndicator* clockIndicator = nullptr;
    ReportStream reportStream;

private:
    void parseCommandLine(int argc, const char* const* argv);
    [[noreturn]] void runBatch();
    void runJobs();
    void insertIndicators();
    StatusSink& jobStatus();

    void conferencesCommand();
    void bbsCommonCommand();
    void newsColorsCommand();
    void screenColorsCommand();
    void manageNewsCommand();
};
