#pragma once
// TNewsApp on a headless screen in a fresh folder, with the clock set to
// 16:30:57 and message boxes recorded. The screen is recorded at every
// idle (a pause(0) in the script lets the program go idle there), and the
// commands that reach the application are logged with whether it took
// them. The application palette, which a test's CB.CFG may change, is put
// back afterwards.
#include "app/newsapp.h"
#include "common/tempdir.h"
#include "platform/clock.h"
#include "tv/driver/headless.h"
#include "tv/msgbox.h"
#include "tv/palette.h"
#include "tv/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class RecordingApp : public TNewsApp {
public:
    RecordingApp(int argc, const char* const* argv)
        : TProgInit(&TNewsApp::initStatusLine, &TNewsApp::initMenuBar, &TNewsApp::initDeskTop),
          TNewsApp(argc, argv)
    {
    }

    void handleEvent(TEvent& event) override
    {
        const bool command = event.what == evCommand;
        const ushort which = event.message.command;
        TNewsApp::handleEvent(event);
        if (command)
            (event.what == evNothing ? taken : leftOver).push_back(which);
    }

    void idle() override
    {
        TNewsApp::idle();
        snapshots.push_back(static_cast<tv::HeadlessDriver*>(TScreen::driver)->dump());
    }

    std::vector<ushort> taken;
    std::vector<ushort> leftOver;
    std::vector<std::string> snapshots;
};

class NewsAppTest : public testing::Test {
protected:
    explicit NewsAppTest(int width = 80, int height = 25) : screen(width, height) {}

    void SetUp() override
    {
        start();
        palette = app->getPalette();
    }

    void TearDown() override
    {
        if (app)
            app->getPalette() = palette;
        app.reset();
    }

    void start()
    {
        const char* argv[] = {"crierbox"};
        app = std::make_unique<RecordingApp>(1, argv);
    }

    TempDir dir;
    platform::FixedClock clock{{1992, 5, 26, 16, 30, 57, 0}};
    platform::ClockOverride useClock{clock};
    tv::HeadlessDriver screen;
    tv::DriverOverride useScreen{&screen};
    tv::MessageBoxRecorder boxes;
    std::unique_ptr<RecordingApp> app;
    // As the first start in the fresh folder left it.
    TPalette palette{"", 0};
};
