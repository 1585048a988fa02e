#pragma once
// TProgram and TApplication: the group that fills the screen, with the
// desktop, the menu bar and the status line, and the event loop.
//
// A program is built on the driver installed with tv::useDriver (tests
// install a headless one); without one it opens the terminal when
// standard input and output are terminals, and otherwise runs on a
// headless 80x25 screen with no UI (message boxes then go to standard
// error). While it exists, message boxes are dialogs on its desktop,
// unless it has no UI.
//
// The loop never spins: getEvent runs idle() when no event waits, then
// blocks in the driver for at most 250 ms.
#include "tv/group.h"

class TStatusLine;
class TMenuBar;
class TDeskTop;
class TDialog;
class TWindow;

namespace tv {
class Driver;
// The driver the next program runs on; null restores the default choice.
// The driver must outlive the program. Answers the one it replaces.
Driver* useDriver(Driver* driver);

// Installs a driver for its lifetime.
class DriverOverride {
public:
    explicit DriverOverride(Driver* driver) : previous_(useDriver(driver)) {}
    ~DriverOverride() { useDriver(previous_); }
    DriverOverride(const DriverOverride&) = delete;
    DriverOverride& operator=(const DriverOverride&) = delete;

private:
    Driver* previous_;
};
} // namespace tv

// Makers of the menu bar, status line and desktop, passed by a derived
// application to place its own:
//   TMyApp::TMyApp() : TProgInit(&TMyApp::initStatusLine, &TMyApp::initMenuBar, &TMyApp::initDeskTop) {}
class TProgInit {
public:
    TProgInit();
    TProgInit(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect), TDeskTop* (*cDeskTop)(TRect));

protected:
    TStatusLine* (*createStatusLine)(TRect);
    TMenuBar* (*createMenuBar)(TRect);
    TDeskTop* (*createDeskTop)(TRect);
};

constexpr int apColor = 0;
constexpr int apBlackWhite = 1;
constexpr int apMonochrome = 2;

class TProgram : public TGroup, public virtual TProgInit {
public:
    TProgram();
    ~TProgram() override;

    virtual Boolean canMoveFocus();
    // Sets data into the dialog, runs it on the desktop, reads the data
    // back unless cancelled, and destroys the dialog.
    virtual ushort executeDialog(TDialog* pD, void* data = nullptr);
    void getEvent(TEvent& event) override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    virtual void idle();
    virtual void initScreen();
    virtual void outOfMemory();
    void putEvent(TEvent& event) override;
    virtual void run();
    virtual TWindow* insertWindow(TWindow* pWin);
    // Destroys p and answers null when it is not valid for cmValid.
    TView* validView(TView* p);
    void shutDown() override;
    // Hands the terminal to another program and takes it back.
    virtual void suspend();
    virtual void resume();
    // False when the program runs without a UI.
    static Boolean hasUi();

    static TStatusLine* initStatusLine(TRect r);
    static TMenuBar* initMenuBar(TRect r);
    static TDeskTop* initDeskTop(TRect r);

    static TProgram* application;
    static TStatusLine* statusLine;
    static TMenuBar* menuBar;
    static TDeskTop* deskTop;
    static int appPalette;

protected:
    static TEvent pending;

private:
    static TRect openScreen();
    bool readEvent(TEvent& event, int timeoutMs);
    void screenResized();
    void closeScreen();
};

class TApplication : public TProgram {
public:
    TApplication();
};
