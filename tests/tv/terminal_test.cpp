// The terminal driver on a pseudo-terminal: a child process opens the
// driver on the terminal side and reports every event it waits out;
// bytes written on the other side arrive as the decoder says, a click in
// one burst included, and the mouse modes are switched on and off.
#include "tv/driver/terminal.h"

#include "tv/keys.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs in the child: the driver on the terminal, one report line per
// event, until the terminal closes or nothing comes for ten seconds.
// ignored: a signal the child is started with ignored, or 0.
[[noreturn]] void runDriver(int tty, int report, int ignored)
{
    if (ignored != 0)
        signal(ignored, SIG_IGN);
    setsid();
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    close(tty);
    setenv("TERM", "xterm-256color", 1);
    auto driver = tv::TerminalDriver::open();
    if (!driver)
        _exit(2);
    driver->flush();
    dprintf(report, "ready\n");
    for (;;) {
        TEvent e;
        const tv::WaitResult r = driver->wait(e, 10000);
        if (r == tv::WaitResult::closed || r == tv::WaitResult::timeout)
            break;
        if (r == tv::WaitResult::resized) {
            dprintf(report, "resized %dx%d\n", driver->size().x, driver->size().y);
            continue;
        }
        if (e.what == evKeyDown) {
            dprintf(report, "key %04X %X\n", e.keyDown.keyCode, e.keyDown.controlKeyState);
            if (e.keyDown.keyCode == kbCtrlQ)
                break;
        } else {
            dprintf(report, "mouse %X %d,%d %d\n", e.what, e.mouse.where.x, e.mouse.where.y, e.mouse.buttons);
        }
    }
    driver.reset();
    dprintf(report, "closed\n");
    _exit(0);
}

class TerminalTest : public testing::Test {
protected:
    void SetUp() override
    {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &tty_, nullptr, nullptr, &ws), 0);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            close(master_);
            close(fds[0]);
            runDriver(tty_, fds[1], ignored_);
        }
        close(tty_);
        close(fds[1]);
        report_ = fds[0];
        fcntl(master_, F_SETFL, O_NONBLOCK);
        ASSERT_EQ(lines(1), std::vector<std::string>{"ready"});
    }

    void TearDown() override
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(master_);
        close(report_);
    }

    void send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // The next n report lines, waiting for them up to five seconds, while
    // keeping what the driver writes to the terminal.
    std::vector<std::string> lines(size_t n)
    {
        std::vector<std::string> out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
            pollfd p[2] = {{report_, POLLIN, 0}, {master_, POLLIN, 0}};
            poll(p, 2, 100);
            char buf[4096];
            if (p[1].revents & POLLIN) {
                const ssize_t got = read(master_, buf, sizeof buf);
                if (got > 0)
                    shown_.append(buf, static_cast<size_t>(got));
            }
            if (p[0].revents & POLLIN) {
                const ssize_t got = read(report_, buf, sizeof buf);
                if (got <= 0)
                    break;
                pending_.append(buf, static_cast<size_t>(got));
            }
            for (size_t nl; out.size() < n && (nl = pending_.find('\n')) != std::string::npos;) {
                out.push_back(pending_.substr(0, nl));
                pending_.erase(0, nl + 1);
            }
        }
        return out;
    }

    // What the driver left on the terminal once it has ended.
    void drain()
    {
        char buf[4096];
        ssize_t got;
        while ((got = read(master_, buf, sizeof buf)) > 0)
            shown_.append(buf, static_cast<size_t>(got));
    }

    int master_ = -1;
    int tty_ = -1;
    int report_ = -1;
    pid_t child_ = -1;
    int ignored_ = 0; // a signal the child starts with ignored
    std::string pending_;
    std::string shown_; // what the driver wrote to the terminal
};

} // namespace

TEST_F(TerminalTest, BytesArriveAsTheDecoderSays)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"\x1b[1;5D", {"key 7300 4"}},        // Ctrl-Left
        {"\x1b[1;3D", {"key 4B00 8"}},        // Alt-Left
        {"\x1b[1~\x1b[4~", {"key 4700 0", "key 4F00 0"}},
        {"\x1b[99~x", {"key 0078 0"}},        // an unknown sequence swallowed
        {"\x1b", {"key 011B 0"}},             // a lone Esc, after the short wait
        {"\x1b\r", {"key 1C00 8"}},           // Alt-Enter
        {"\x08\x7f", {"key 0E7F 4", "key 0E08 0"}},
        {"\xc3\xa9", {"key 0082 0"}},
        // A click in one burst: its press and its release.
        {"\x1b[<0;3;4M\x1b[<0;3;4m", {"mouse 1 2,3 1", "mouse 2 2,3 1"}},
        {"\x1b[<0;5;6M\x1b[<0;5;6m\x1b[<0;5;6M\x1b[<0;5;6m", // a double click
         {"mouse 1 4,5 1", "mouse 2 4,5 1", "mouse 1 4,5 1", "mouse 2 4,5 1"}},
        {"\x1b[<0;3;4M\x1b[<32;9;4M\x1b[<0;9;4m", {"mouse 1 2,3 1", "mouse 4 8,3 1", "mouse 2 8,3 1"}},
        {"\x1b[<65;1;1M", {"mouse 20 0,0 0"}},
    };
    for (const Case& c : cases) {
        send(c.bytes);
        EXPECT_EQ(lines(c.events.size()), c.events);
    }

    // Resized: the driver hears of it and knows the new size.
    winsize ws{};
    ws.ws_row = 30;
    ws.ws_col = 100;
    ioctl(master_, TIOCSWINSZ, &ws);
    EXPECT_EQ(lines(1), std::vector<std::string>{"resized 100x30"});

    send("\x11"); // Ctrl-Q ends the child's loop
    EXPECT_EQ(lines(2), (std::vector<std::string>{"key 0011 4", "closed"}));
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    drain();

    // Button-motion tracking with SGR reports on while the driver runs,
    // and off when it is closed.
    const size_t on = shown_.find("\x1b[?1002h\x1b[?1006h");
    const size_t off = shown_.find("\x1b[?1006l\x1b[?1002l");
    EXPECT_NE(on, std::string::npos);
    EXPECT_NE(off, std::string::npos);
    EXPECT_LT(on, off);
}

// A hang-up (the sysop's line or ssh session dropped) ends the input, so
// the program can close its files and end; it is not killed on the spot.
TEST_F(TerminalTest, AHangUpClosesTheInput)
{
    kill(child_, SIGHUP);
    EXPECT_EQ(lines(1), std::vector<std::string>{"closed"});
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A job a shell starts in the background has SIGINT ignored: the terminal
// driver must not turn that signal into the program's end.
class TerminalStartedIgnoringIntTest : public TerminalTest {
protected:
    TerminalStartedIgnoringIntTest() { ignored_ = SIGINT; }
};

TEST_F(TerminalStartedIgnoringIntTest, AnIgnoredSignalStaysIgnored)
{
    kill(child_, SIGINT);
    send("\x11"); // Ctrl-Q ends the child's loop
    EXPECT_EQ(lines(2), (std::vector<std::string>{"key 0011 4", "closed"}));
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
