#pragma once
// The screen and the input behind one interface: the views write cells,
// the program waits for events. The terminal driver shows them with
// ncursesw; the headless driver keeps them in memory for tests.
#include "tv/event.h"
#include "tv/rect.h"
#include "tv/ttypes.h"

#include <cstdint>

namespace tv {

enum class CursorShape { hidden, underline, block };

enum class WaitResult {
    event,   // an event was read
    timeout, // nothing within the time given
    resized, // the screen changed size; size() tells the new one
    closed,  // no input will ever come (a finished script, a lost terminal)
};

class Driver {
public:
    virtual ~Driver() = default;

    virtual TPoint size() const = 0;
    // count cells from (x, y): the CP437 character in the low byte, the
    // attribute in the high byte. Cells outside the screen are dropped.
    virtual void write(int x, int y, const ushort* cells, int count) = 0;
    virtual void setCursor(TPoint where, CursorShape shape) = 0;
    // Makes everything written so far visible.
    virtual void flush() = 0;

    // Waits at most timeoutMs (0: only looks) for a key or mouse event:
    // evKeyDown, or evMouseDown/Up/Move/Wheel with where and buttons.
    virtual WaitResult wait(TEvent& event, int timeoutMs) = 0;
    // A clock in milliseconds for double clicks and repeats.
    virtual uint64_t now() const = 0;

    // Hands the terminal to another program and takes it back; after
    // resume the whole screen is drawn again.
    virtual void suspend() {}
    virtual void resume() {}
    // While suspended: clears the terminal for the program that takes it.
    virtual void clearScreen() {}

    // Sounds the bell: the answer to input that cannot be taken.
    virtual void beep() {}
};

} // namespace tv
