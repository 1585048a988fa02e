/*
 * showInformation finds the window by broadcasting cmInfoFind to the desktop, which only a
 * TInformationWindow consumes. It then sends each line in a cmInfoSetLine broadcast carrying a
 * TInfoLine. The window keeps one static text per row in lines and replaces the old view each time
 * a row is set. The event queue is suspended from the window's construction until its destruction.
 */
#include "app/infowindow.h"

#include "tv/desktop.h"
#include "tv/program.h"
#include "tv/stattext.h"

namespace {

constexpr int windowWidth = 40;
constexpr int windowHeight = 12;

// The text of the last row inside the frame, in the window's ninth colour.
class TBottomLine : public TStaticText {
public:
    using TStaticText::TStaticText;

    TPalette& getPalette() const override
    {
        static TPalette palette("\x09", 1);
        return palette;
    }
};

} // namespace

TInformationWindow::TInformationWindow()
    : TWindow(TRect(0, 0, windowWidth, windowHeight), "Information", wnNoNumber)
{
    // A flags value of 0 gives the window no move, grow, close or zoom ability.
    flags = 0;
    options |= ofCentered | ofBuffered;
    TEventQueue::suspend();
}

TInformationWindow::~TInformationWindow()
{
    TEventQueue::resume();
}

void TInformationWindow::shutDown()
{
    // The slots are emptied before the base class tears down the subviews, so no slot is left
    // pointing at a destroyed view.
    lines.fill(nullptr);
    TWindow::shutDown();
}

TPalette& TInformationWindow::getPalette() const
{
    static TPalette palette("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x14", 9);
    return palette;
}

void TInformationWindow::handleEvent(TEvent& event)
{
    if (event.what != evBroadcast)
        return;
    if (event.message.command == cmInfoFind) {
        clearEvent(event);
    } else if (event.message.command == cmInfoSetLine) {
        const auto& info = *static_cast<const TInfoLine*>(event.message.infoPtr);
        // A row outside 0 to size.y - 1 leaves the event uncleared, and nothing is drawn.
        if (info.line < 0 || info.line > size.y - 1)
            return;
        setLine(info);
        clearEvent(event);
    }
}

void TInformationWindow::setLine(const TInfoLine& info)
{
    const int row = info.line;
    // lock and unlock group the remove and insert so the row is redrawn once.
    lock();
    if (TStaticText* old = lines[static_cast<size_t>(row)]) {
        remove(old);
        TObject::destroy(old);
    }
    TStaticText* text = row == size.y - 2 ? new TBottomLine(TRect(1, row, size.x - 1, row + 1), info.text)
                                          : new TStaticText(TRect(2, row, size.x - 1, row + 1), info.text);
    lines[static_cast<size_t>(row)] = text;
    insert(text);
    unlock();
}

void showInformation(int16_t line, const std::string& text)
{
    TDeskTop* deskTop = TProgram::deskTop;
    if (!deskTop)
        return;
    // message returns the view that cleared the broadcast, here the window, or null when none is
    // open.
    auto* window = static_cast<TInformationWindow*>(message(deskTop, evBroadcast, cmInfoFind, nullptr));
    if (line < 0) {
        TObject::destroy(window);
        return;
    }
    if (!window) {
        window = new TInformationWindow;
        deskTop->insert(window);
    }
    // info points into text, which outlives the message call that uses it.
    TInfoLine info{line, text.c_str()};
    message(window, evBroadcast, cmInfoSetLine, &info);
}
