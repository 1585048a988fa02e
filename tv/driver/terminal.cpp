#include "tv/driver/terminal.h"

#include "tv/driver/cp437.h"
#include "tv/driver/decoder.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <iterator>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

namespace tv {

namespace {

// curses colour for each BIOS colour 0..7 (black, blue, green, cyan, red,
// magenta, brown, light gray).
constexpr short biosToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

uint64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

// Button-motion tracking (1002) with SGR reports (1006): presses,
// releases, drags and the wheel, at any column.
constexpr char mouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char mouseOff[] = "\x1b[?1006l\x1b[?1002l";

void writeAll(const char* s)
{
    size_t left = std::strlen(s);
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, s, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        s += n;
        left -= static_cast<size_t>(n);
    }
}

// How long the rest of an escape sequence may take to arrive before a
// lone ESC counts as the Esc key.
constexpr int escapeWaitMs = 50;

// SIGWINCH wakes the input wait through this pipe.
int resizePipe[2] = {-1, -1};

void onResize(int)
{
    const int saved = errno;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(resizePipe[1], &b, 1);
    errno = saved;
}

bool openResizePipe()
{
    if (resizePipe[0] >= 0)
        return true;
    if (pipe2(resizePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    struct sigaction sa{};
    sa.sa_handler = onResize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    return true;
}

// The open terminal, given back at exit even when the program ends with
// exit() while its screen is up (a batch run that ends in a constructor).
SCREEN* openScreen = nullptr;

void restoreAtExit()
{
    if (openScreen && !isendwin()) {
        writeAll(mouseOff);
        endwin();
    }
}

// A hang-up (the line or the ssh session dropped) ends the input instead of
// the program: every wait from then on answers closed, so the modal views
// end as cancelled, the program quits and its files are closed as after
// Exit, not left for a repair. The pipe wakes a wait in progress.
volatile sig_atomic_t hungUp = 0;

void onHangUp(int)
{
    hungUp = 1;
    onResize(SIGHUP);
}

// A program ended by a signal switches mouse reporting off before curses'
// own handler gives the terminal back: left on, the shell would be sent
// every click as text.
constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGQUIT};
struct sigaction cursesHandlers[std::size(endingSignals)];

void onEndingSignal(int sig)
{
    writeAll(mouseOff);
    for (size_t i = 0; i < std::size(endingSignals); ++i) {
        if (endingSignals[i] != sig)
            continue;
        const auto handler = cursesHandlers[i].sa_handler;
        if (!(cursesHandlers[i].sa_flags & SA_SIGINFO) && handler != SIG_DFL && handler != SIG_IGN) {
            handler(sig);
            return;
        }
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void catchEndingSignals()
{
    static bool caught = false;
    if (caught)
        return;
    caught = true;
    for (size_t i = 0; i < std::size(endingSignals); ++i) {
        // A signal the program was started with ignored (a job a shell
        // put in the background) stays ignored.
        sigaction(endingSignals[i], nullptr, &cursesHandlers[i]);
        if (!(cursesHandlers[i].sa_flags & SA_SIGINFO) && cursesHandlers[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction sa{};
        sa.sa_handler = onEndingSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(endingSignals[i], &sa, &cursesHandlers[i]);
    }
    struct sigaction sa{};
    sa.sa_handler = onHangUp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
}

} // namespace

struct TerminalDriver::State {
    SCREEN* screen = nullptr;
    bool colors = false;
    bool colors16 = false;
    std::array<bool, 256> pairReady{};
    TPoint cursor;
    CursorShape shape = CursorShape::hidden;
    TerminalKeys keys;
    std::string input;       // bytes read and not yet decoded
    std::deque<TEvent> ready; // decoded and not yet handed out

    short pairFor(uchar attr);
    attr_t attrsFor(uchar attr) const;
    // Reads what the terminal has sent; false once it never will again.
    bool readInput();
    void decode(bool more);
    // Drains the resize pipe; true when the screen changed size.
    bool takeResize();
    // Takes the terminal's size now; true when it differs from the last.
    bool sizeChanged();
};

short TerminalDriver::State::pairFor(uchar attr)
{
    if (!colors)
        return 0;
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    // Pair 0 is light gray on black, the terminal's default once told so.
    const int pair = colors16 ? bg * 16 + (fg ^ 7) : bg * 8 + ((fg & 7) ^ 7);
    if (!pairReady[static_cast<size_t>(pair)]) {
        short cfg = biosToCurses[fg & 7];
        if (colors16 && (fg & 8))
            cfg = static_cast<short>(cfg + 8);
        if (pair != 0)
            init_pair(static_cast<short>(pair), cfg, biosToCurses[bg]);
        pairReady[static_cast<size_t>(pair)] = true;
    }
    return static_cast<short>(pair);
}

attr_t TerminalDriver::State::attrsFor(uchar attr) const
{
    attr_t a = A_NORMAL;
    if ((attr & 0x08) && !colors16)
        a |= A_BOLD;
    if (attr & 0x80)
        a |= A_BLINK;
    if (!colors && (attr & 0x70) && !(attr & 0x07))
        a |= A_REVERSE;
    return a;
}

std::unique_ptr<TerminalDriver> TerminalDriver::open()
{
    // Glyphs need a UTF-8 character type; keep the user's if it is one.
    setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setlocale(LC_CTYPE, "C.UTF-8");

    // Our own resize handler, set first so that ncurses keeps out of it:
    // the input is read here, not through curses.
    openResizePipe();
    auto s = std::make_unique<State>();
    s->screen = newterm(nullptr, stdout, stdin);
    if (!s->screen)
        return nullptr;
    set_term(s->screen);
    // A terminal that cannot place the cursor (TERM=dumb) would show the
    // screen as a smear of cells: treat it as no terminal.
    const char* cursorAddress = tigetstr("cup");
    if (cursorAddress == nullptr || cursorAddress == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(s->screen);
        return nullptr;
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);
    curs_set(0);
    if (has_colors() && start_color() == OK) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        s->colors16 = COLORS >= 16 && COLOR_PAIRS >= 128;
        s->colors = s->colors16 || COLOR_PAIRS >= 64;
    }
    s->keys = TerminalKeys::current();
    catchEndingSignals();
    writeAll(mouseOn);
    static const bool registered = std::atexit(restoreAtExit) == 0;
    (void)registered;
    openScreen = s->screen;
    return std::unique_ptr<TerminalDriver>(new TerminalDriver(std::move(s)));
}

TerminalDriver::TerminalDriver(std::unique_ptr<State> s) : s_(std::move(s)) {}

TerminalDriver::~TerminalDriver()
{
    curs_set(1);
    // Once suspended the terminal is the shell's already; a second endwin
    // would move its cursor back over what was written since.
    if (!isendwin()) {
        writeAll(mouseOff);
        endwin();
    }
    delscreen(s_->screen);
    openScreen = nullptr;
}

TPoint TerminalDriver::size() const
{
    return {COLS, LINES};
}

void TerminalDriver::write(int x, int y, const ushort* cells, int count)
{
    if (y < 0 || y >= LINES)
        return;
    for (int i = 0; i < count; ++i) {
        if (x + i < 0 || x + i >= COLS)
            continue;
        const auto attr = static_cast<uchar>(cells[i] >> 8);
        wchar_t wc[2] = {static_cast<wchar_t>(cp437Glyph(static_cast<uchar>(cells[i] & 0xFF))), 0};
        cchar_t cc;
        setcchar(&cc, wc, s_->attrsFor(attr), s_->pairFor(attr), nullptr);
        mvwadd_wch(stdscr, y, x + i, &cc);
    }
}

void TerminalDriver::setCursor(TPoint where, CursorShape shape)
{
    s_->cursor = where;
    s_->shape = shape;
}

void TerminalDriver::flush()
{
    if (s_->shape == CursorShape::hidden) {
        curs_set(0);
    } else {
        wmove(stdscr, s_->cursor.y, s_->cursor.x);
        curs_set(s_->shape == CursorShape::block ? 2 : 1);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

bool TerminalDriver::State::readInput()
{
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0) {
            input.append(buf, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
}

void TerminalDriver::State::decode(bool more)
{
    const Decoded d = decodeInput(input, keys, more);
    input.erase(0, d.used);
    ready.insert(ready.end(), d.events.begin(), d.events.end());
}

bool TerminalDriver::State::takeResize()
{
    char b[64];
    bool any = false;
    while (::read(resizePipe[0], b, sizeof b) > 0)
        any = true;
    if (!any || isendwin())
        return false;
    return sizeChanged();
}

bool TerminalDriver::State::sizeChanged()
{
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
        return false;
    if (ws.ws_row == LINES && ws.ws_col == COLS)
        return false;
    resize_term(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    return true;
}

WaitResult TerminalDriver::wait(TEvent& event, int timeoutMs)
{
    const uint64_t start = monotonicMs();
    for (;;) {
        if (hungUp)
            return WaitResult::closed;
        if (!s_->ready.empty()) {
            event = s_->ready.front();
            s_->ready.pop_front();
            return WaitResult::event;
        }
        const uint64_t spent = monotonicMs() - start;
        int left = timeoutMs > static_cast<int>(spent) ? timeoutMs - static_cast<int>(spent) : 0;
        // The rest of an escape sequence gets its short wait, then the
        // bytes are taken for what they are.
        const bool waitingForRest = !s_->input.empty();
        if (waitingForRest)
            left = escapeWaitMs;
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
        const int r = poll(p, 2, left);
        if (r < 0 && errno != EINTR)
            return WaitResult::closed;
        if (r > 0 && (p[1].revents & POLLIN) && s_->takeResize())
            return WaitResult::resized;
        if (r > 0 && (p[0].revents & POLLIN)) {
            if (!s_->readInput())
                return WaitResult::closed;
            s_->decode(true);
            continue;
        }
        if (r > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
            return WaitResult::closed;
        if (waitingForRest) {
            s_->decode(false);
            continue;
        }
        if (r == 0 && monotonicMs() - start >= static_cast<uint64_t>(timeoutMs))
            return WaitResult::timeout;
    }
}

uint64_t TerminalDriver::now() const
{
    return monotonicMs();
}

void TerminalDriver::suspend()
{
    def_prog_mode();
    writeAll(mouseOff);
    endwin();
}

void TerminalDriver::resume()
{
    reset_prog_mode();
    writeAll(mouseOn);
    // A resize that came meanwhile found the terminal given away; the
    // program lays itself out before its next wait, so the size is taken
    // here.
    s_->sizeChanged();
    clearok(curscr, TRUE);
    s_->input.clear();
    s_->ready.clear();
}

void TerminalDriver::clearScreen()
{
    const char* clear = tigetstr("clear");
    if (clear != nullptr && clear != reinterpret_cast<char*>(-1))
        putp(clear);
    std::fflush(stdout);
}

void TerminalDriver::beep()
{
    ::beep();
}

} // namespace tv
