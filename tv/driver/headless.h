#pragma once
// A screen in memory with a script of input, for tests: a cell buffer of
// any size, a queue of keys, mouse events, pauses and resizes, a clock
// that moves only when told, and text dumps for assertions.
//
// wait() hands out the script in order. A pause makes wait() report
// timeouts while the clock runs through it; once the script is used up
// wait() reports closed, which ends every modal loop (with cmCancel, or
// cmQuit for the program): a test can feed events and run until the
// queue is empty.
#include "tv/driver/driver.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class HeadlessDriver final : public Driver {
public:
    explicit HeadlessDriver(int width = 80, int height = 25);

    // The script.
    void key(ushort keyCode, ushort controlKeyState = 0);
    // Each CP437 byte as a typed character.
    void type(std::string_view text);
    void mouse(ushort what, TPoint where, uchar buttons = mbLeftButton, uchar wheel = 0);
    void click(TPoint where, uchar buttons = mbLeftButton);
    void doubleClick(TPoint where);
    // Press at from, move to to, release there.
    void drag(TPoint from, TPoint to);
    void pause(int ms);
    void resize(int width, int height);
    // The size the screen has when the next resume takes it back, as a
    // terminal resized while another program had it.
    void resizeOnResume(int width, int height) { sizeOnResume_ = {width, height}; }
    bool pending() const { return !script_.empty(); }

    // What the screen shows, CP437 shown as UTF-8.
    std::string row(int y) const;
    std::string text(int x, int y, int width) const;
    // Every row with its trailing blanks cut, each ended by a line feed.
    std::string dump() const;
    uchar charAt(int x, int y) const;
    uchar attrAt(int x, int y) const;
    // The attributes of width cells as two hex digits each, blank-separated.
    std::string attrs(int x, int y, int width) const;
    TPoint cursor() const { return cursor_; }
    CursorShape cursorShape() const { return shape_; }
    int flushes() const { return flushes_; }

    void setNow(uint64_t ms) { clock_ = ms; }

    TPoint size() const override { return size_; }
    void write(int x, int y, const ushort* cells, int count) override;
    void setCursor(TPoint where, CursorShape shape) override;
    void flush() override { ++flushes_; }
    WaitResult wait(TEvent& event, int timeoutMs) override;
    uint64_t now() const override { return clock_; }
    void suspend() override { ++suspends_; }
    void resume() override;
    int suspends() const { return suspends_; }
    int resumes() const { return resumes_; }
    void clearScreen() override { ++clears_; }
    int clears() const { return clears_; }
    void beep() override { ++beeps_; }
    int beeps() const { return beeps_; }

private:
    struct Step {
        enum Kind { event, pause, resize } kind = event;
        TEvent ev;
        int ms = 0;
        TPoint newSize;
    };

    ushort cell(int x, int y) const;

    TPoint size_;
    std::vector<ushort> cells_;
    std::deque<Step> script_;
    uint64_t clock_ = 1000000;
    TPoint cursor_;
    CursorShape shape_ = CursorShape::hidden;
    int flushes_ = 0;
    int suspends_ = 0;
    int resumes_ = 0;
    int clears_ = 0;
    TPoint sizeOnResume_{0, 0};
    int beeps_ = 0;
};

} // namespace tv
