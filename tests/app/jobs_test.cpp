// The batch jobs run from the application: each behind the "Information"
// window, and a batch run on a screen, which ends the process with code 0
// and leaves its message boxes on standard error.
#include "app/infowindow.h"
#include "app/newsapp.h"
#include "batch/tablelocks.h"
#include "common/process.h"
#include "common/tablefixture.h"
#include "common/tempdir.h"
#include "platform/clock.h"
#include "tv/driver/headless.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The headless screen, recorded at every flush: a job opens and closes its
// window without the program ever going idle.
class FlushRecorder final : public tv::Driver {
public:
    explicit FlushRecorder(tv::HeadlessDriver& screen) : screen_(screen) {}

    TPoint size() const override { return screen_.size(); }
    void write(int x, int y, const ushort* cells, int count) override { screen_.write(x, y, cells, count); }
    void setCursor(TPoint where, tv::CursorShape shape) override { screen_.setCursor(where, shape); }
    void flush() override { frames.push_back(screen_.dump()); }
    tv::WaitResult wait(TEvent& event, int timeoutMs) override { return screen_.wait(event, timeoutMs); }
    uint64_t now() const override { return screen_.now(); }

    std::vector<std::string> frames;

private:
    tv::HeadlessDriver& screen_;
};

// The frames that show text.
int framesShowing(const std::vector<std::string>& frames, const std::string& text)
{
    int n = 0;
    for (const std::string& frame : frames)
        n += frame.find(text) != std::string::npos;
    return n;
}

class JobsTest : public testing::Test {
protected:
    TempDir dir;
    const platform::FixedClock clock{{1992, 5, 26, 8, 0, 0, 0}};
    const platform::ClockOverride useClock{clock};
    tv::HeadlessDriver screen{80, 25};
    FlushRecorder recorder{screen};
    tv::MessageBoxRecorder boxes;
};

TEST_F(JobsTest, EachJobShowsItsStatusInTheInformationWindowAndClosesIt)
{
    tv::DriverOverride useScreen(&recorder);
    const char* argv[] = {"crierbox"};
    TNewsApp app(1, argv);
    recorder.frames.clear();
    app.runPurge();
    EXPECT_GT(framesShowing(recorder.frames, "║    Purging News Files"), 0);
    ASSERT_FALSE(recorder.frames.empty());
    EXPECT_EQ(recorder.frames.back().find("Information"), std::string::npos) << "closed after the purge";
    recorder.frames.clear();
    app.runExport();
    EXPECT_GT(framesShowing(recorder.frames, "║     Exporting news"), 0);
    ASSERT_FALSE(recorder.frames.empty());
    EXPECT_EQ(recorder.frames.back().find("Information"), std::string::npos) << "closed after the export";
    EXPECT_TRUE(TEventQueue::mouseEvents);
    EXPECT_EQ(readFileBytes("CBEVENT.PRC"),
              "CrierBox automatic purge for 05/26/1992\r\n"
              "News database empty--no news to purge\r\n"
              "CrierBox automatic export for 05/26/1992\r\n"
              "Cannot open conference database\r\n");
}

// A presenter that gives itself away on standard error, where the death
// test's pattern would catch it: the recorder of the parent process never
// sees what the child shows.
class Telltale final : public tv::MessageBoxPresenter {
public:
    ushort present(const std::string& text, ushort) override
    {
        std::fprintf(stderr, "presented to the installed presenter: %s\n", text.c_str());
        return cmCancel;
    }
};

void runApp(int argc, const char* const* argv)
{
    Telltale telltale;
    tv::MessageBoxPresenterOverride installed(&telltale);
    TNewsApp app(argc, argv);
}

TEST_F(JobsTest, ABatchRunOnAScreenEndsWithCodeZeroAndItsBoxesOnStandardError)
{
    tv::DriverOverride useScreen(&screen);
    const char* argv[] = {"crierbox", "/E"};
    EXPECT_EXIT(runApp(2, argv), testing::ExitedWithCode(0), "^Error: Cannot open conference database\n$");
    EXPECT_EQ(readFileBytes("CBEVENT.PRC"),
              "CrierBox automatic export for 05/26/1992\r\n"
              "Cannot open conference database\r\n");
}

TEST_F(JobsTest, StrictRunsExitWithOneWhenAnythingFailed)
{
    tv::DriverOverride useScreen(&screen);
    const char* failing[] = {"crierbox", "-e", "--strict"};
    EXPECT_EXIT(runApp(3, failing), testing::ExitedWithCode(1), "^Error: Cannot open conference database\n$");
    // Nothing failed: an empty conference table is no failure.
    ASSERT_TRUE(createTable("CRIERBOX", {}));
    EXPECT_EXIT(runApp(3, failing), testing::ExitedWithCode(0), "^$");
    // A report the disk refuses is a failure, said on standard error.
    std::filesystem::create_directory("CBEVENT.PRC.d");
    std::filesystem::remove("CBEVENT.PRC");
    std::filesystem::rename("CBEVENT.PRC.d", "CBEVENT.PRC");
    EXPECT_EXIT(runApp(3, failing), testing::ExitedWithCode(1),
                "crierbox: CBEVENT.PRC: Is a directory: CrierBox automatic export for 05/26/1992\n");
    const char* lenient[] = {"crierbox", "-e"};
    EXPECT_EXIT(runApp(2, lenient), testing::ExitedWithCode(0), "Is a directory");
}

} // namespace

namespace {

TEST_F(JobsTest, TheInformationWindowShowsThatARunWaitsForTables)
{
    ASSERT_TRUE(createNewsTable(1, 1));
    TableHolder holder("CBTEXT");
    ASSERT_TRUE(holder.holding());
    tv::DriverOverride useScreen(&recorder);
    const char* argv[] = {"crierbox"};
    TNewsApp app(1, argv);
    recorder.frames.clear();
    InformationStatus window;
    TableLocks locks;
    EXPECT_FALSE(locks.waitFor(batchTables(true, false), 1, window));
    EXPECT_EQ(locks.busyFile(), "CBTEXT.dt");
    EXPECT_GT(framesShowing(recorder.frames, "║   Tables in use by another run"), 0);
    EXPECT_GT(framesShowing(recorder.frames, "║   Waiting: 1 second left"), 0);
    ASSERT_FALSE(recorder.frames.empty());
    EXPECT_EQ(recorder.frames.back().find("Information"), std::string::npos) << "closed after the wait";

    recorder.frames.clear();
    holder.release();
    EXPECT_TRUE(locks.waitFor(batchTables(true, false), 1, window));
    EXPECT_EQ(framesShowing(recorder.frames, "Information"), 0) << "no window when nothing is waited for";
}

} // namespace
