#pragma once
// The "Information" window: a small centred status panel that the batch
// jobs open when they start, fill with one status line and close when they
// finish. No pointer to it is kept anywhere: showInformation finds it again
// by a broadcast that only it answers.
//
// While it exists the event queue is suspended (mouse events stop); keys
// and clicks aimed at it do nothing, since it looks at broadcasts only.
#include "batch/status.h"
#include "tv/window.h"

#include <array>
#include <cstdint>
#include <string>

class TStaticText;

// Broadcasts: set a line of the window (infoPtr: a TInfoLine), and find
// the window (sent to the desktop; the window consumes it).
constexpr ushort cmInfoSetLine = 252;
constexpr ushort cmInfoFind = 253;

struct TInfoLine {
    int16_t line;
    const char* text;
};

// 40 by 12 before centring, no frame icons, gray with a ninth colour for
// the bottom line inside the frame (row 10). A text on row 10 starts in
// column 1 in that colour; on rows 1 to 9 it starts in column 2. Rows 0
// and 11 lie on the frame.
class TInformationWindow : public TWindow {
public:
    TInformationWindow();
    ~TInformationWindow() override;

    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void shutDown() override;

private:
    void setLine(const TInfoLine& info);

    // One slot per row; a row's view is owned by the window once inserted.
    std::array<TStaticText*, 25> lines{};
};

// Line 0 or more: sets that line's text, opening the window on the
// desktop first when it is not there. A negative line closes the window
// and the text is not used; with no window open it does nothing. Does
// nothing while no program runs.
void showInformation(int16_t line, const std::string& text);

// The batch jobs' status, shown in the "Information" window.
class InformationStatus final : public StatusSink {
public:
    void showInformation(int16_t line, const std::string& text) override { ::showInformation(line, text); }
};
