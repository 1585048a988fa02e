#include "tv/driver/terminal.h"

#include "tv/driver/cp437.h"
#include "tv/keys.h"
#include "tv/util.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <poll.h>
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

// Modified keys as xterm (and tmux) send them, which terminfo may lack.
struct ExtraKey {
    const char* seq;
    ushort keyCode;
    ushort shift;
};
constexpr ExtraKey extraKeys[] = {
    {"\033[1;5D", kbCtrlLeft, kbCtrlShift},  {"\033[1;5C", kbCtrlRight, kbCtrlShift},
    {"\033[1;5H", kbCtrlHome, kbCtrlShift},  {"\033[1;5F", kbCtrlEnd, kbCtrlShift},
    {"\033[5;5~", kbCtrlPgUp, kbCtrlShift},  {"\033[6;5~", kbCtrlPgDn, kbCtrlShift},
    {"\033[2;5~", kbCtrlIns, kbCtrlShift},   {"\033[3;5~", kbCtrlDel, kbCtrlShift},
    {"\033[2;2~", kbShiftIns, kbLeftShift},  {"\033[3;2~", kbShiftDel, kbLeftShift},
    {"\033[1;2A", kbUp, kbLeftShift},        {"\033[1;2B", kbDown, kbLeftShift},
    {"\033[1;2C", kbRight, kbLeftShift},     {"\033[1;2D", kbLeft, kbLeftShift},
    {"\033[1;2H", kbHome, kbLeftShift},      {"\033[1;2F", kbEnd, kbLeftShift},
    {"\033[1;5P", kbCtrlF1, kbCtrlShift},    {"\033[1;5Q", kbCtrlF2, kbCtrlShift},
    {"\033[1;5R", kbCtrlF3, kbCtrlShift},    {"\033[1;5S", kbCtrlF4, kbCtrlShift},
    {"\033[15;5~", kbCtrlF5, kbCtrlShift},   {"\033[17;5~", kbCtrlF6, kbCtrlShift},
    {"\033[18;5~", kbCtrlF7, kbCtrlShift},   {"\033[19;5~", kbCtrlF8, kbCtrlShift},
    {"\033[20;5~", kbCtrlF9, kbCtrlShift},   {"\033[21;5~", kbCtrlF10, kbCtrlShift},
    {"\033[1;2P", kbShiftF1, kbLeftShift},   {"\033[1;2Q", kbShiftF2, kbLeftShift},
    {"\033[1;2R", kbShiftF3, kbLeftShift},   {"\033[1;2S", kbShiftF4, kbLeftShift},
    {"\033[15;2~", kbShiftF5, kbLeftShift},  {"\033[17;2~", kbShiftF6, kbLeftShift},
    {"\033[18;2~", kbShiftF7, kbLeftShift},  {"\033[19;2~", kbShiftF8, kbLeftShift},
    {"\033[20;2~", kbShiftF9, kbLeftShift},  {"\033[21;2~", kbShiftF10, kbLeftShift},
    {"\033[1;3P", kbAltF1, kbAltShift},      {"\033[1;3Q", kbAltF2, kbAltShift},
    {"\033[1;3R", kbAltF3, kbAltShift},      {"\033[1;3S", kbAltF4, kbAltShift},
    {"\033[15;3~", kbAltF5, kbAltShift},     {"\033[17;3~", kbAltF6, kbAltShift},
    {"\033[18;3~", kbAltF7, kbAltShift},     {"\033[19;3~", kbAltF8, kbAltShift},
    {"\033[20;3~", kbAltF9, kbAltShift},     {"\033[21;3~", kbAltF10, kbAltShift},
};
constexpr int extraKeyBase = KEY_MAX + 1;

struct CursesKey {
    int code;
    ushort keyCode;
    ushort shift;
};
constexpr CursesKey cursesKeys[] = {
    {KEY_UP, kbUp, 0},           {KEY_DOWN, kbDown, 0},        {KEY_LEFT, kbLeft, 0},
    {KEY_RIGHT, kbRight, 0},     {KEY_HOME, kbHome, 0},        {KEY_END, kbEnd, 0},
    {KEY_PPAGE, kbPgUp, 0},      {KEY_NPAGE, kbPgDn, 0},       {KEY_IC, kbIns, 0},
    {KEY_DC, kbDel, 0},          {KEY_BTAB, kbShiftTab, kbLeftShift},
    {KEY_BACKSPACE, kbBack, 0},  {KEY_ENTER, kbEnter, 0},      {KEY_SLEFT, kbLeft, kbLeftShift},
    {KEY_SRIGHT, kbRight, kbLeftShift}, {KEY_SR, kbUp, kbLeftShift}, {KEY_SF, kbDown, kbLeftShift},
    {KEY_SHOME, kbHome, kbLeftShift},   {KEY_SEND, kbEnd, kbLeftShift},
    {KEY_SIC, kbShiftIns, kbLeftShift}, {KEY_SDC, kbShiftDel, kbLeftShift},
};

// The open terminal, given back at exit even when the program ends with
// exit() while its screen is up (a batch run that ends in a constructor).
SCREEN* openScreen = nullptr;

void restoreAtExit()
{
    if (openScreen && !isendwin())
        endwin();
}

uint64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

// A function key ncurses numbers KEY_F(n): F1..F12, then (as xterm's
// terminfo counts them) Shift, Ctrl and Alt forms of F1..F10.
bool functionKey(int n, ushort& keyCode, ushort& shift)
{
    if (n >= 1 && n <= 10) {
        keyCode = static_cast<ushort>(kbF1 + (n - 1) * 0x100);
    } else if (n == 11 || n == 12) {
        keyCode = n == 11 ? kbF11 : kbF12;
    } else if (n >= 13 && n <= 22) {
        keyCode = static_cast<ushort>(kbShiftF1 + (n - 13) * 0x100);
        shift = kbLeftShift;
    } else if (n >= 25 && n <= 34) {
        keyCode = static_cast<ushort>(kbCtrlF1 + (n - 25) * 0x100);
        shift = kbCtrlShift;
    } else if (n >= 49 && n <= 58) {
        keyCode = static_cast<ushort>(kbAltF1 + (n - 49) * 0x100);
        shift = kbAltShift;
    } else {
        return false;
    }
    return true;
}

// Alt with a letter, a digit, '-', '=' or a blank; 0 for anything else.
ushort altKeyFor(wint_t c)
{
    switch (c) {
    case '-': return kbAltMinus;
    case '=': return kbAltEqual;
    case ' ': return kbAltSpace;
    default: return c < 0x80 ? getAltCode(static_cast<char>(c)) : 0;
    }
}

void keyEvent(TEvent& event, ushort keyCode, ushort shift)
{
    event.what = evKeyDown;
    event.keyDown.keyCode = keyCode;
    event.keyDown.controlKeyState = shift;
}

} // namespace

struct TerminalDriver::State {
    SCREEN* screen = nullptr;
    bool colors = false;
    bool colors16 = false;
    std::array<bool, 256> pairReady{};
    uchar held = 0;
    TPoint cursor;
    CursorShape shape = CursorShape::hidden;

    short pairFor(uchar attr);
    attr_t attrsFor(uchar attr) const;
    bool translateKey(int r, wint_t ch, TEvent& event);
    bool translateMouse(TEvent& event);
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
    set_escdelay(25);
    curs_set(0);
    if (has_colors() && start_color() == OK) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        s->colors16 = COLORS >= 16 && COLOR_PAIRS >= 128;
        s->colors = s->colors16 || COLOR_PAIRS >= 64;
    }
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);
    for (size_t i = 0; i < sizeof extraKeys / sizeof extraKeys[0]; ++i)
        define_key(extraKeys[i].seq, extraKeyBase + static_cast<int>(i));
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
    if (!isendwin())
        endwin();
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

bool TerminalDriver::State::translateMouse(TEvent& event)
{
    MEVENT me;
    if (getmouse(&me) != OK)
        return false;
    event.mouse.where = {me.x, me.y};
    event.mouse.wheel = 0;
    event.mouse.eventFlags = 0;
    event.mouse.controlKeyState = 0;
    const mmask_t b = me.bstate;
    auto press = [&](uchar button) {
        held |= button;
        event.what = evMouseDown;
        event.mouse.buttons = button;
    };
    auto release = [&](uchar button) {
        held &= static_cast<uchar>(~button);
        event.what = evMouseUp;
        event.mouse.buttons = held;
    };
    if (b & BUTTON1_PRESSED)
        press(mbLeftButton);
    else if (b & BUTTON3_PRESSED)
        press(mbRightButton);
    else if (b & BUTTON2_PRESSED)
        press(mbMiddleButton);
    else if (b & BUTTON1_RELEASED)
        release(mbLeftButton);
    else if (b & BUTTON3_RELEASED)
        release(mbRightButton);
    else if (b & BUTTON2_RELEASED)
        release(mbMiddleButton);
    else if (b & BUTTON4_PRESSED) {
        event.what = evMouseWheel;
        event.mouse.wheel = mwUp;
        event.mouse.buttons = held;
    }
#ifdef BUTTON5_PRESSED
    else if (b & BUTTON5_PRESSED) {
        event.what = evMouseWheel;
        event.mouse.wheel = mwDown;
        event.mouse.buttons = held;
    }
#endif
    else if ((b & REPORT_MOUSE_POSITION) && held) {
        event.what = evMouseMove;
        event.mouse.buttons = held;
    } else {
        return false;
    }
    return true;
}

bool TerminalDriver::State::translateKey(int r, wint_t ch, TEvent& event)
{
    if (r == KEY_CODE_YES) {
        if (ch == KEY_MOUSE)
            return translateMouse(event);
        const int code = static_cast<int>(ch);
        if (code >= extraKeyBase && code < extraKeyBase + static_cast<int>(sizeof extraKeys / sizeof extraKeys[0])) {
            const ExtraKey& k = extraKeys[code - extraKeyBase];
            keyEvent(event, k.keyCode, k.shift);
            return true;
        }
        ushort keyCode = 0;
        ushort shift = 0;
        if (code >= KEY_F(1) && code <= KEY_F(63) && functionKey(code - KEY_F0, keyCode, shift)) {
            keyEvent(event, keyCode, shift);
            return true;
        }
        for (const CursesKey& k : cursesKeys) {
            if (k.code == code) {
                keyEvent(event, k.keyCode, k.shift);
                return true;
            }
        }
        return false;
    }

    switch (ch) {
    case 0x08:
    case 0x7F:
        keyEvent(event, kbBack, 0);
        return true;
    case 0x09:
        keyEvent(event, kbTab, 0);
        return true;
    case 0x0D:
        keyEvent(event, kbEnter, 0);
        return true;
    case 0x0A:
        keyEvent(event, kbCtrlEnter, kbCtrlShift);
        return true;
    case 0x1B: {
        // Esc alone, or Alt with the key that follows at once.
        wint_t next;
        wtimeout(stdscr, 0);
        const int r2 = wget_wch(stdscr, &next);
        if (r2 == ERR) {
            keyEvent(event, kbEsc, 0);
            return true;
        }
        if (r2 == KEY_CODE_YES) {
            const int code = static_cast<int>(next);
            if (code >= KEY_F(1) && code <= KEY_F(10)) {
                keyEvent(event, static_cast<ushort>(kbAltF1 + (code - KEY_F(1)) * 0x100), kbAltShift);
                return true;
            }
            // Alt with any other special key: the key alone.
            return translateKey(r2, next, event);
        }
        if (const ushort alt = altKeyFor(next)) {
            keyEvent(event, alt, kbAltShift);
            return true;
        }
        unget_wch(next);
        keyEvent(event, kbEsc, 0);
        return true;
    }
    default:
        break;
    }
    if (ch >= 1 && ch <= 26) {
        keyEvent(event, static_cast<ushort>(ch), kbCtrlShift);
        return true;
    }
    if (ch < 0x20)
        return false;
    const int c = cp437FromUnicode(static_cast<char32_t>(ch));
    if (c < 0)
        return false; // no CP437 form: ignored
    keyEvent(event, static_cast<ushort>(c), 0);
    return true;
}

WaitResult TerminalDriver::wait(TEvent& event, int timeoutMs)
{
    const uint64_t start = monotonicMs();
    for (;;) {
        const uint64_t spent = monotonicMs() - start;
        const int left = timeoutMs > static_cast<int>(spent) ? timeoutMs - static_cast<int>(spent) : 0;
        wtimeout(stdscr, left);
        wint_t ch;
        const int r = wget_wch(stdscr, &ch);
        if (r == ERR) {
            // Input that ends long before its time has lost its terminal.
            if (left > 0 && monotonicMs() - start + 5 < static_cast<uint64_t>(timeoutMs)) {
                pollfd p{STDIN_FILENO, POLLIN, 0};
                if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
                    return WaitResult::closed;
            }
            return WaitResult::timeout;
        }
        if (r == KEY_CODE_YES && ch == KEY_RESIZE)
            return WaitResult::resized;
        if (s_->translateKey(r, ch, event))
            return WaitResult::event;
        if (left == 0)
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
    endwin();
}

void TerminalDriver::resume()
{
    reset_prog_mode();
    // A SIGWINCH that came meanwhile reaches curses only at its next read;
    // the program lays itself out before that, so the size is asked here.
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS))
        resizeterm(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    s_->held = 0;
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
