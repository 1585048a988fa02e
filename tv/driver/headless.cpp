/*
 * Plays a queued script of input to the program and keeps the screen as a flat row-major buffer of
 * cells. The scripting calls only append steps to the deque, and wait() takes them from the front
 * one at a time. Events, pauses and resizes are the only things that move the clock or change the
 * size, apart from resume(). The read-back calls go through cell(), so a position off the screen
 * reads as 0 and never fails.
 */
#include "tv/driver/headless.h"

#include "tv/driver/cp437.h"

#include <algorithm>
#include <cstdio>

namespace tv {

HeadlessDriver::HeadlessDriver(int width, int height)
    : size_{width, height}, cells_(static_cast<size_t>(width * height), 0x0720)
{
}

void HeadlessDriver::key(ushort keyCode, ushort controlKeyState)
{
    Step s;
    s.ev.what = evKeyDown;
    s.ev.keyDown.keyCode = keyCode;
    s.ev.keyDown.controlKeyState = controlKeyState;
    script_.push_back(s);
}

void HeadlessDriver::type(std::string_view text)
{
    for (char c : text)
        key(static_cast<uchar>(c));
}

void HeadlessDriver::mouse(ushort what, TPoint where, uchar buttons, uchar wheel)
{
    Step s;
    s.ev.what = what;
    s.ev.mouse.where = where;
    // A release never carries buttons, whatever the caller passes.
    s.ev.mouse.buttons = what == evMouseUp ? 0 : buttons;
    s.ev.mouse.wheel = wheel;
    script_.push_back(s);
}

void HeadlessDriver::click(TPoint where, uchar buttons)
{
    // No pause is put between the press and the release, so both steps are handed out on
    // consecutive clock ticks.
    mouse(evMouseDown, where, buttons);
    mouse(evMouseUp, where, buttons);
}

void HeadlessDriver::doubleClick(TPoint where)
{
    click(where);
    click(where);
}

void HeadlessDriver::drag(TPoint from, TPoint to)
{
    mouse(evMouseDown, from);
    mouse(evMouseMove, to);
    mouse(evMouseUp, to);
}

void HeadlessDriver::pause(int ms)
{
    Step s;
    s.kind = Step::pause;
    s.ms = ms;
    script_.push_back(s);
}

void HeadlessDriver::resize(int width, int height)
{
    Step s;
    s.kind = Step::resize;
    s.newSize = {width, height};
    script_.push_back(s);
}

void HeadlessDriver::resume()
{
    ++resumes_;
    // An x of 0 or less means no size is pending. It is reset after use so that a later resume
    // keeps the current size.
    if (sizeOnResume_.x <= 0)
        return;
    size_ = sizeOnResume_;
    sizeOnResume_ = {0, 0};
    cells_.assign(static_cast<size_t>(size_.x * size_.y), 0x0720);
}

ushort HeadlessDriver::cell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= size_.x || y >= size_.y)
        return 0;
    return cells_[static_cast<size_t>(y * size_.x + x)];
}

std::string HeadlessDriver::text(int x, int y, int width) const
{
    std::string out;
    for (int i = 0; i < width; ++i)
        appendUtf8(out, cp437Glyph(static_cast<uchar>(cell(x + i, y) & 0xFF)));
    return out;
}

std::string HeadlessDriver::row(int y) const
{
    return text(0, y, size_.x);
}

std::string HeadlessDriver::dump() const
{
    std::string out;
    for (int y = 0; y < size_.y; ++y) {
        std::string r = row(y);
        // On an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to 0, which empties
        // the row.
        r.erase(r.find_last_not_of(' ') + 1);
        out += r;
        out += '\n';
    }
    return out;
}

uchar HeadlessDriver::charAt(int x, int y) const
{
    return static_cast<uchar>(cell(x, y) & 0xFF);
}

uchar HeadlessDriver::attrAt(int x, int y) const
{
    return static_cast<uchar>(cell(x, y) >> 8);
}

std::string HeadlessDriver::attrs(int x, int y, int width) const
{
    std::string out;
    for (int i = 0; i < width; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", attrAt(x + i, y));
        if (i)
            out += ' ';
        out += hex;
    }
    return out;
}

void HeadlessDriver::write(int x, int y, const ushort* cells, int count)
{
    if (y < 0 || y >= size_.y)
        return;
    for (int i = 0; i < count; ++i)
        if (x + i >= 0 && x + i < size_.x)
            cells_[static_cast<size_t>(y * size_.x + x + i)] = cells[i];
}

void HeadlessDriver::setCursor(TPoint where, CursorShape shape)
{
    cursor_ = where;
    shape_ = shape;
}

WaitResult HeadlessDriver::wait(TEvent& event, int timeoutMs)
{
    if (script_.empty())
        return WaitResult::closed;
    Step& s = script_.front();
    switch (s.kind) {
    case Step::pause: {
        // For example, pause(300) read with a 100 ms timeout gives three timeouts, each adding 100
        // to the clock. A timeout of 0 leaves the pause where it is.
        const int step = std::min(std::max(timeoutMs, 0), s.ms);
        clock_ += static_cast<uint64_t>(step);
        s.ms -= step;
        if (s.ms == 0)
            script_.pop_front();
        return WaitResult::timeout;
    }
    case Step::resize:
        size_ = s.newSize;
        // A resize blanks every cell, so the program must draw again after it.
        cells_.assign(static_cast<size_t>(size_.x * size_.y), 0x0720);
        script_.pop_front();
        return WaitResult::resized;
    case Step::event:
        break;
    }
    event = s.ev;
    script_.pop_front();
    // Each event moves the clock on by 1 ms, so events handed out one after another have distinct
    // times.
    ++clock_;
    return WaitResult::event;
}

} // namespace tv
