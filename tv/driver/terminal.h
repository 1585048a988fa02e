#pragma once
// The terminal: cells shown through ncursesw as their Unicode glyphs in the
// BIOS colours; input read here as bytes and turned into the classic key
// and mouse events by the decoder (decoder.h), with the mouse reporting
// presses, releases, drags and the wheel while the program has the
// terminal (off while suspended and after the end).
#include "tv/driver/driver.h"

#include <memory>

namespace tv {

class TerminalDriver final : public Driver {
public:
    // Null when the terminal cannot be opened (an unknown TERM) or cannot
    // place the cursor (TERM=dumb).
    static std::unique_ptr<TerminalDriver> open();
    ~TerminalDriver() override;
    TerminalDriver(const TerminalDriver&) = delete;
    TerminalDriver& operator=(const TerminalDriver&) = delete;

    TPoint size() const override;
    void write(int x, int y, const ushort* cells, int count) override;
    void setCursor(TPoint where, CursorShape shape) override;
    void flush() override;
    WaitResult wait(TEvent& event, int timeoutMs) override;
    uint64_t now() const override;
    void suspend() override;
    // Takes the terminal back at the size it has now, which may have
    // changed while another program had it.
    void resume() override;
    void clearScreen() override;
    void beep() override;

private:
    struct State;
    explicit TerminalDriver(std::unique_ptr<State> s);

    std::unique_ptr<State> s_;
};

} // namespace tv
