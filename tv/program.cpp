/*
 * Opens the screen, builds the desktop, status line and menu bar, and feeds events to the loop.
 * openScreen runs in the base initializer of the TProgram constructor. It takes the driver
 * installed with useDriver, or else opens a terminal driver, or else a headless 80x25 driver that
 * marks the run as having no UI. The constructor installs the dialog message-box presenter only
 * when there is a UI and no other presenter is installed, and closeScreen clears the shared
 * statics and takes that presenter back out. getEvent delivers a posted event first, then polls
 * the driver. While it waits it runs idle and makes mouse auto-repeat events. readEvent turns raw
 * mouse input into double clicks and drops moves with no button held.
 */
#include "tv/program.h"

#include "tv/commands.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/driver/headless.h"
#include "tv/driver/terminal.h"
#include "tv/keys.h"
#include "tv/menubar.h"
#include "tv/msgbox.h"
#include "tv/screen.h"
#include "tv/statusline.h"
#include "tv/util.h"

#include <memory>
#include <unistd.h>

TProgram* TProgram::application = nullptr;
TStatusLine* TProgram::statusLine = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TDeskTop* TProgram::deskTop = nullptr;
int TProgram::appPalette = apColor;
TEvent TProgram::pending;

namespace {

// installed is not owned; ownDriver owns only a driver that openScreen created itself.
tv::Driver* installed = nullptr;
std::unique_ptr<tv::Driver> ownDriver;
bool noUi = false;
tv::DialogMessageBoxes dialogBoxes;
// Records whether this program put dialogBoxes in, so closeScreen removes only its own presenter.
bool installedBoxes = false;

// The mouse as the program last heard it, for double clicks and repeats.
struct MouseState {
    uchar held = 0;        // buttons down now
    uchar downButtons = 0; // buttons of the last press
    TPoint where;
    uint64_t downTime = 0;
    bool lastWasDouble = false;
} mouseState;

constexpr int idleTimeoutMs = 250;

} // namespace

tv::Driver* tv::useDriver(Driver* driver)
{
    Driver* previous = installed;
    installed = driver;
    return previous;
}

TProgInit::TProgInit()
    : createStatusLine(&TProgram::initStatusLine), createMenuBar(&TProgram::initMenuBar),
      createDeskTop(&TProgram::initDeskTop)
{
}

TProgInit::TProgInit(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect),
                     TDeskTop* (*cDeskTop)(TRect))
    : createStatusLine(cStatusLine), createMenuBar(cMenuBar), createDeskTop(cDeskTop)
{
}

TRect TProgram::openScreen()
{
    tv::Driver* d = installed;
    noUi = false;
    if (!d) {
        // A terminal driver is tried only when both standard input and output are terminals; if it
        // cannot open, the headless driver is used.
        if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
            ownDriver = tv::TerminalDriver::open();
        if (!ownDriver) {
            ownDriver = std::make_unique<tv::HeadlessDriver>(80, 25);
            noUi = true;
        }
        d = ownDriver.get();
    }
    TScreen::driver = d;
    const TPoint s = d->size();
    TScreen::screenWidth = static_cast<ushort>(s.x);
    TScreen::screenHeight = static_cast<ushort>(s.y);
    return TRect(0, 0, s.x, s.y);
}

// openScreen is static and runs before TGroup is built, because the group's bounds come from the
// screen size.
TProgram::TProgram() : TGroup(openScreen())
{
    application = this;
    TScreen::root = this;
    TEventQueue::inputClosed = False;
    pending.what = evNothing;
    TheTopView = nullptr;
    resetCommands();
    mouseState = {};
    initScreen();
    state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    options = 0;
    // A presenter installed before (a test's recorder) stays in charge.
    installedBoxes = !noUi && !tv::messageBoxPresenterInstalled();
    if (installedBoxes)
        tv::setMessageBoxPresenter(&dialogBoxes);
    // A maker may be null or may return null; the matching static then stays null and nothing is
    // inserted. The desktop goes in first, then the status line, then the menu bar.
    if (createDeskTop && (deskTop = createDeskTop(getExtent())) != nullptr)
        insert(deskTop);
    if (createStatusLine && (statusLine = createStatusLine(getExtent())) != nullptr)
        insert(statusLine);
    if (createMenuBar && (menuBar = createMenuBar(getExtent())) != nullptr)
        insert(menuBar);
}

TProgram::~TProgram()
{
    // The views, deleted after this by TGroup, then draw nowhere.
    closeScreen();
}

void TProgram::shutDown()
{
    statusLine = nullptr;
    menuBar = nullptr;
    deskTop = nullptr;
    TGroup::shutDown();
}

void TProgram::closeScreen()
{
    // A TProgram that is not the current application leaves the shared statics alone.
    if (application != this)
        return;
    statusLine = nullptr;
    menuBar = nullptr;
    deskTop = nullptr;
    // If another presenter replaced dialogBoxes after it was installed, that presenter is left in
    // place.
    if (installedBoxes && &tv::messageBoxPresenter() == &dialogBoxes)
        tv::setMessageBoxPresenter(nullptr);
    installedBoxes = false;
    application = nullptr;
    TScreen::root = nullptr;
    TScreen::driver = nullptr;
    // Only a driver made by openScreen is released; an installed one belongs to the caller.
    ownDriver.reset();
}

Boolean TProgram::hasUi()
{
    return application && !noUi;
}

Boolean TProgram::canMoveFocus()
{
    return deskTop ? deskTop->valid(cmReleasedFocus) : True;
}

ushort TProgram::executeDialog(TDialog* pD, void* data)
{
    ushort c = cmCancel;
    // validView destroys a dialog that fails cmValid, and the answer is then cmCancel.
    if (validView(pD)) {
        if (data)
            pD->setData(data);
        c = deskTop->execView(pD);
        if (c != cmCancel && data)
            pD->getData(data);
        TObject::destroy(pD);
    }
    return c;
}

bool TProgram::readEvent(TEvent& event, int timeoutMs)
{
    tv::Driver* d = TScreen::driver;
    event.what = evNothing;
    const tv::WaitResult r = d->wait(event, timeoutMs);
    // inputClosed is refreshed on every wait, so it also goes back to false once input arrives
    // again.
    TEventQueue::inputClosed = Boolean(r == tv::WaitResult::closed);
    // A resize is handled here and reported as no event.
    if (r == tv::WaitResult::resized)
        screenResized();
    if (r != tv::WaitResult::event) {
        event.what = evNothing;
        return false;
    }
    if (!(event.what & evMouse))
        return true;
    if (!TEventQueue::mouseEvents) {
        event.what = evNothing;
        return false;
    }

    MouseState& m = mouseState;
    const uint64_t now = d->now();
    event.mouse.eventFlags = 0;
    switch (event.what) {
    case evMouseDown: {
        // A press is a double click only with the same buttons, in the same cell, within
        // doubleDelay, and only when the previous press was not itself a double. So clicks 1 and 2
        // make a double, click 3 is plain, and click 4 is a double again. downTime 0 means no
        // press since the program started.
        const bool isDouble = !m.lastWasDouble && m.downTime != 0 && event.mouse.buttons == m.downButtons &&
                              event.mouse.where == m.where && now - m.downTime <= TEventQueue::doubleDelay;
        if (isDouble)
            event.mouse.eventFlags |= meDoubleClick;
        m.lastWasDouble = isDouble;
        m.downTime = now;
        m.downButtons = event.mouse.buttons;
        m.held = event.mouse.buttons;
        break;
    }
    case evMouseUp:
        event.mouse.buttons = 0;
        m.held = 0;
        break;
    case evMouseMove:
        // Moves with no button held are dropped, so only drags reach the views.
        if (!event.mouse.buttons) {
            event.what = evNothing;
            return false;
        }
        event.mouse.eventFlags |= meMouseMoved;
        break;
    }
    m.where = event.mouse.where;
    return true;
}

void TProgram::getEvent(TEvent& event)
{
    if (pending.what != evNothing) {
        event = pending;
        pending.what = evNothing;
    } else if (!readEvent(event, 0) && !TEventQueue::inputClosed) {
        idle();
        TScreen::flush();
        const bool held = mouseState.held != 0;
        // The wait lasts autoDelay while a button is held and 250 ms otherwise. If it ends with
        // nothing, the button is still held and repeatDelay has passed since the press, an
        // evMouseAuto is made at the last known position.
        if (!readEvent(event, held ? TEventQueue::autoDelay : idleTimeoutMs) && held && mouseState.held &&
            !TEventQueue::inputClosed &&
            TScreen::driver->now() - mouseState.downTime >= TEventQueue::repeatDelay) {
            // A button held still repeats, for scroll bar arrows.
            event.what = evMouseAuto;
            event.mouse.where = mouseState.where;
            event.mouse.buttons = mouseState.held;
            event.mouse.eventFlags = 0;
            event.mouse.wheel = 0;
        }
    }
    if (!statusLine)
        return;
    // Every key event reaches the status line before the rest of the group sees it.
    if (event.what & evKeyDown) {
        statusLine->handleEvent(event);
        return;
    }
    if (event.what & evMouseDown) {
        TView* under = nullptr;
        // The press goes to the status line only when it is the first subview, in the group's
        // order, that contains the mouse.
        for (TView* p = first(); p && !under; p = p->nextView())
            if (p->containsMouse(event))
                under = p;
        if (under == statusLine)
            statusLine->handleEvent(event);
    }
}

void TProgram::screenResized()
{
    const TPoint s = TScreen::driver->size();
    TScreen::screenWidth = static_cast<ushort>(s.x);
    TScreen::screenHeight = static_cast<ushort>(s.y);
    const TRect r(0, 0, s.x, s.y);
    // When the size has not changed, a redraw is enough; otherwise changeBounds resizes the group.
    if (r == getBounds())
        drawView();
    else
        changeBounds(r);
}

TPalette& TProgram::getPalette() const
{
    // A function-local static, so every call returns a reference to the same palette.
    static TPalette color("\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x1F"
                          "\x37\x3F\x3A\x13\x13\x3E\x21\x3F\x70\x7F\x7A\x13\x13\x70\x7F\x7E"
                          "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
                          "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x00",
                          63);
    return color;
}

void TProgram::handleEvent(TEvent& event)
{
    if (event.what == evKeyDown) {
        const char c = getAltChar(event.keyDown.keyCode);
        // Alt+1 to Alt+9 are broadcast to the desktop as cmSelectWindowNum with the digit. The key
        // is used up only if the broadcast was cleared, that is, if some view answered it.
        if (c >= '1' && c <= '9' && deskTop) {
            TEvent e;
            e.what = evBroadcast;
            e.message.command = cmSelectWindowNum;
            e.message.infoLong = c - '0';
            deskTop->handleEvent(e);
            if (e.what == evNothing)
                clearEvent(event);
        }
    }
    TGroup::handleEvent(event);
    // cmQuit is checked after the group has handled the event, so a subview that clears it stops
    // the quit.
    if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

void TProgram::idle()
{
    if (statusLine)
        statusLine->update();
    // Many command-set changes between idle calls lead to one broadcast.
    if (commandSetChanged) {
        message(this, evBroadcast, cmCommandSetChanged, nullptr);
        commandSetChanged = False;
    }
}

void TProgram::initScreen()
{
    shadowSize = {2, 1};
    showMarkers = False;
    appPalette = apColor;
}

void TProgram::outOfMemory() {}

void TProgram::putEvent(TEvent& event)
{
    // Holds one event only, so a second putEvent before getEvent overwrites the first.
    pending = event;
}

void TProgram::run()
{
    execute();
}

TWindow* TProgram::insertWindow(TWindow* pWin)
{
    if (!validView(pWin))
        return nullptr;
    // A window that passes validView is still destroyed when the desktop refuses to release focus.
    if (!canMoveFocus()) {
        TObject::destroy(pWin);
        return nullptr;
    }
    deskTop->insert(pWin);
    return pWin;
}

TView* TProgram::validView(TView* p)
{
    if (!p)
        return nullptr;
    if (!p->valid(cmValid)) {
        TObject::destroy(p);
        return nullptr;
    }
    return p;
}

void TProgram::suspend()
{
    TScreen::driver->suspend();
}

void TProgram::resume()
{
    TScreen::driver->resume();
    // The size is read again on resume, since the terminal may have been resized while it was
    // suspended.
    screenResized();
}

TStatusLine* TProgram::initStatusLine(TRect r)
{
    // The status line takes the bottom row.
    r.a.y = r.b.y - 1;
    return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                  stdStatusKeys(*new TStatusItem(nullptr, kbF10, cmMenu)));
}

TMenuBar* TProgram::initMenuBar(TRect r)
{
    // The menu bar takes the top row and starts with no menu.
    r.b.y = r.a.y + 1;
    return new TMenuBar(r, static_cast<TMenu*>(nullptr));
}

TDeskTop* TProgram::initDeskTop(TRect r)
{
    // The desktop fills the rows between the menu bar and the status line.
    ++r.a.y;
    --r.b.y;
    return new TDeskTop(r);
}

TApplication::TApplication()
    : TProgInit(&TApplication::initStatusLine, &TApplication::initMenuBar, &TApplication::initDeskTop)
{
}
