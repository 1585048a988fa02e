/*
 * TNewsApp is both the full-screen application and the batch runner. Its constructor parses the
 * command line and, for -p or -e, runs the jobs and exits the process before the indicators are
 * inserted. runJobs first waits for the tables the requested jobs need, then runs the purge before
 * the export. Job status goes to the Information window when there is a screen and nowhere
 * otherwise. Once built, handleEvent turns menu and status-line commands into dialogs, and idle
 * refreshes the clock and memory indicators.
 */
#include "app/newsapp.h"

#include "app/commandline.h"
#include "app/indicators.h"
#include "app/infowindow.h"
#include "app/previewwindow.h"
#include "batch/export.h"
#include "batch/purge.h"
#include "batch/status.h"
#include "batch/tablelocks.h"
#include "forms/colordialogs.h"
#include "forms/conferencedialog.h"
#include "forms/fixtables.h"
#include "forms/newsselection.h"
#include "forms/optionsdialog.h"
#include "forms/palettefile.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/keys.h"
#include "tv/menubar.h"
#include "tv/msgbox.h"
#include "tv/stattext.h"
#include "tv/statusline.h"

#include <cstdlib>

TNewsApp::TNewsApp(int argc, const char* const* argv)
    : TProgInit(&TNewsApp::initStatusLine, &TNewsApp::initMenuBar, &TNewsApp::initDeskTop)
{
    // This is the member, which keeps only the fields the application uses.
    parseCommandLine(argc, argv);
    // runBatch ends in std::exit, so in batch mode the lines below never run.
    if (batchMode)
        runBatch();
    insertIndicators();
    loadScreenPalette();
}

TNewsApp::~TNewsApp() = default;

void TNewsApp::parseCommandLine(int argc, const char* const* argv)
{
    const CommandLine line = ::parseCommandLine(argc, argv);
    batchMode = line.batchMode;
    purgeRequested = line.purgeRequested;
    exportRequested = line.exportRequested;
    strictExit = line.strictRequested;
    // A missing --wait (-1) becomes defaultWaitSeconds; an explicit 0 stays 0 and means no
    // waiting.
    waitSeconds = line.waitSeconds < 0 ? defaultWaitSeconds : line.waitSeconds;
}

namespace {

// Boxes of a batch run go to standard error; error boxes are counted for
// --strict.
class BatchBoxes final : public tv::MessageBoxPresenter {
public:
    ushort present(const std::string& text, ushort aOptions) override
    {
        // Only the kind bits are compared, so an error box carrying button flags still counts.
        if ((aOptions & mfKindMask) == mfError)
            ++errors;
        return toStderr_.present(text, aOptions);
    }
    int errors = 0;

private:
    tv::StderrMessageBoxes toStderr_;
};

} // namespace

void TNewsApp::runBatch()
{
    BatchBoxes boxes;
    // With a screen, boxes are recorded while the jobs run. Once the screen is suspended they are
    // replayed through BatchBoxes, which writes them to standard error and counts the errors.
    if (hasUi()) {
        // Standard error would land on the screen and vanish with it.
        tv::MessageBoxRecorder held;
        runJobs();
        // Suspending first gives the terminal back, so the replayed boxes are not drawn over.
        suspend();
        for (const auto& box : held.shown())
            boxes.present(box.text, box.options);
    } else {
        tv::MessageBoxPresenterOverride toStderr(&boxes);
        runJobs();
    }
    // Schedulers rely on 0; --strict asks to hear of any failure.
    std::exit(strictExit && (reportStream.failed() || boxes.errors > 0) ? 1 : 0);
}

void TNewsApp::runJobs()
{
    TableLocks tables;
    // If the tables stay held past waitSeconds, neither job runs and the report says why.
    if (!tables.waitFor(batchTables(purgeRequested, exportRequested), waitSeconds, jobStatus())) {
        reportTablesInUse(reportStream, purgeRequested, exportRequested);
        return;
    }
    if (purgeRequested)
        runPurge();
    if (exportRequested)
        runExport();
}

void TNewsApp::insertIndicators()
{
    TRect r = getExtent();
    // The clock takes the last 9 columns of the top row; the memory figure below takes the last 13
    // columns of the bottom row.
    r.a.x = r.b.x - 9;
    r.b.y = r.a.y + 1;
    clockIndicator = new TClockIndicator(r);
    // Both keep to the right edge (and the memory figure to the bottom)
    // when the terminal is resized.
    clockIndicator->growMode = gfGrowLoX | gfGrowHiX;
    insert(clockIndicator);

    r = getExtent();
    r.a.x = r.b.x - 13;
    r.a.y = r.b.y - 1;
    memoryIndicator = new TMemoryIndicator(r);
    memoryIndicator->growMode = gfGrowAll;
    insert(memoryIndicator);
}

StatusSink& TNewsApp::jobStatus()
{
    // Static sinks outlive every job, so the returned reference stays valid; hasUi picks one on
    // each call.
    static InformationStatus window;
    static SilentStatus nowhere;
    return hasUi() ? static_cast<StatusSink&>(window) : nowhere;
}

// The :: in the body names the free runPurge; unqualified, the call would be this member calling
// itself. runExport below is the same.
void TNewsApp::runPurge()
{
    ::runPurge(reportStream, jobStatus());
}

void TNewsApp::runExport()
{
    ::runExport(reportStream, jobStatus());
}

TMenuBar* TNewsApp::initMenuBar(TRect r)
{
    r.b.y = r.a.y + 1;
    return new TMenuBar(r, *new TSubMenu("~\xF0~", kbNoKey) +
                               *new TMenuItem("~A~bout...", cmAbout, kbNoKey, hcNoContext) +
                           *new TSubMenu("~F~ile", kbAltF) +
                               *new TMenuItem("C~o~nferences", cmConferences, kbAltO, hcNoContext, "Alt-O") +
                               newLine() +
                               *new TMenuItem("F~i~x Tables", cmFixTables, kbNoKey, hcNoContext) +
                               newLine() +
                               *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
                           *new TSubMenu("~C~onfigure", kbAltC) +
                               *new TMenuItem("~B~BS Common", cmBbsCommon, kbAltB, hcNoContext, "Alt-B") +
                               *new TMenuItem("N~e~ws Colors", cmNewsColors, kbAltE, hcNoContext, "Alt-E") +
                               *new TMenuItem("~S~creen Colors", cmScreenColors, kbAltS, hcNoContext, "Alt-S") +
                           *new TSubMenu("~N~ews", kbAltN) +
                               *new TMenuItem("Manage News", cmManageNews, kbF4, hcNoContext, "F4") +
                               *new TMenuItem("~P~review Bulletin", cmPreviewBulletin, kbF5, hcNoContext, "F5"));
}

TStatusLine* TNewsApp::initStatusLine(TRect r)
{
    r.a.y = r.b.y - 1;
    // TStatusDef(0, 0xFFFF) covers every help context. The F10 item has no text, so it only binds
    // the key to cmMenu.
    return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem(nullptr, kbF10, cmMenu) +
                                  *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                  *new TStatusItem("~F4~ News Manager", kbF4, cmManageNews));
}

void TNewsApp::handleEvent(TEvent& event)
{
    // The base class runs first; an event it clears is no longer evCommand and is skipped below.
    TApplication::handleEvent(event);
    if (event.what != evCommand)
        return;
    switch (event.message.command) {
    case cmAbout:
        showAbout();
        break;
    case cmConferences:
        conferencesCommand();
        break;
    case cmBbsCommon:
        bbsCommonCommand();
        break;
    case cmNewsColors:
        newsColorsCommand();
        break;
    case cmScreenColors:
        screenColorsCommand();
        break;
    case cmManageNews:
        manageNewsCommand();
        break;
    case cmFixTables:
        fixTables();
        break;
    case cmPreviewBulletin:
        previewBulletin();
        break;
    default:
        // Other commands return without clearEvent, so they stay visible to other handlers.
        return;
    }
    clearEvent(event);
}

void TNewsApp::conferencesCommand()
{
    showConferences();
}

void TNewsApp::bbsCommonCommand()
{
    showBbsOptions();
}

void TNewsApp::manageNewsCommand()
{
    manageNews();
}

void TNewsApp::idle()
{
    TApplication::idle();
    // Each update measures every time but redraws only when its figure changed.
    if (clockIndicator)
        clockIndicator->update();
    if (memoryIndicator)
        memoryIndicator->update();
}

void TNewsApp::showAbout()
{
    auto* about = new TDialog(TRect(0, 0, 39, 13), "About");
    about->options |= ofCentered;
    // TStaticText centres each line that starts with \x03.
    about->insert(new TStaticText(TRect(9, 2, 30, 9), "\x03" "CrierBox\n"
                                                      "\x03\n"
                                                      "\x03" "Version " CRIERBOX_VERSION));
    about->insert(new TButton(TRect(14, 10, 25, 12), " OK", cmOK, bfDefault));
    // execView runs the dialog modally but does not free it, so it is destroyed here once it
    // returns.
    deskTop->execView(about);
    TObject::destroy(about);
}

void TNewsApp::newsColorsCommand()
{
    showNewsColors();
}

void TNewsApp::screenColorsCommand()
{
    showScreenColors();
}
