#pragma once
// A program on a small headless screen for the framework's tests. The
// screen's script is run with run(); a pause(0) in the script lets the
// program go idle there, and the screen is recorded at every idle.
#include "tv/commands.h"
#include "tv/driver/headless.h"
#include "tv/keys.h"
#include "tv/menubar.h"
#include "tv/program.h"
#include "tv/screen.h"
#include "tv/statusline.h"

#include <memory>
#include <string>
#include <vector>

constexpr ushort cmOpen = 100;
constexpr ushort cmFour = 104;
constexpr ushort cmCopy2 = 110;

// A menu bar (File: Open F3, Exit; Edit: Copy), a status line with two
// visible items and invisible F10, Ctrl-F5, F5, Alt-F3 and F6, and a log
// of the commands that reach the program unhandled.
class TestApp : public TApplication {
public:
    TestApp() : TProgInit(&TestApp::initStatusLine, &TestApp::initMenuBar, &TApplication::initDeskTop) {}

    static TMenuBar* initMenuBar(TRect r)
    {
        r.b.y = r.a.y + 1;
        return new TMenuBar(r, *new TSubMenu("~F~ile", kbAltF) +
                                   *new TMenuItem("~O~pen", cmOpen, kbF3, hcNoContext, "F3") + newLine() +
                                   *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
                               *new TSubMenu("~E~dit", kbAltE) +
                                   *new TMenuItem("~C~opy", cmCopy2, kbNoKey));
    }

    static TStatusLine* initStatusLine(TRect r)
    {
        r.a.y = r.b.y - 1;
        return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem(nullptr, kbF10, cmMenu) +
                                      *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                      *new TStatusItem("~F4~ Four", kbF4, cmFour) +
                                      *new TStatusItem(nullptr, kbCtrlF5, cmResize) +
                                      *new TStatusItem(nullptr, kbF5, cmZoom) +
                                      *new TStatusItem(nullptr, kbAltF3, cmClose) +
                                      *new TStatusItem(nullptr, kbF6, cmNext));
    }

    void handleEvent(TEvent& event) override
    {
        TApplication::handleEvent(event);
        if (event.what == evCommand) {
            commands.push_back(event.message.command);
            clearEvent(event);
        }
    }

    void idle() override
    {
        TApplication::idle();
        ++idles;
        auto* screen = static_cast<tv::HeadlessDriver*>(TScreen::driver);
        snapshots.push_back(screen->dump());
        std::vector<std::string> rows;
        for (int y = 0; y < screen->size().y; ++y)
            rows.push_back(screen->attrs(0, y, screen->size().x));
        attributes.push_back(rows);
    }

    std::vector<ushort> commands;
    std::vector<std::string> snapshots;
    // Per snapshot, each row's attributes as HeadlessDriver::attrs gives them.
    std::vector<std::vector<std::string>> attributes;
    int idles = 0;
};

template <class App = TestApp>
class HeadlessApp {
public:
    explicit HeadlessApp(int width = 40, int height = 12)
        : screen(width, height), guard_(&screen), app(std::make_unique<App>())
    {
    }

    tv::HeadlessDriver screen;

private:
    tv::DriverOverride guard_;

public:
    std::unique_ptr<App> app;
};
