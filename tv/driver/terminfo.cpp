// The key strings of a terminfo entry, for the input decoder.
#include "tv/driver/decoder.h"

#include "tv/keys.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace tv {

namespace {

constexpr char esc = '\x1B';

// The description's key strings (terminfo capability names).
struct Capability {
    const char* name;
    ushort keyCode;
    ushort shift;
};
constexpr Capability capabilities[] = {
    {"kcuu1", kbUp, 0},    {"kcud1", kbDown, 0}, {"kcub1", kbLeft, 0}, {"kcuf1", kbRight, 0},
    {"khome", kbHome, 0},  {"kend", kbEnd, 0},   {"kich1", kbIns, 0},  {"kdch1", kbDel, 0},
    {"kpp", kbPgUp, 0},    {"knp", kbPgDn, 0},   {"kent", kbEnter, 0}, {"kcbt", kbShiftTab, kbLeftShift},
    {"kf1", kbF1, 0},      {"kf2", kbF2, 0},     {"kf3", kbF3, 0},     {"kf4", kbF4, 0},
    {"kf5", kbF5, 0},      {"kf6", kbF6, 0},     {"kf7", kbF7, 0},     {"kf8", kbF8, 0},
    {"kf9", kbF9, 0},      {"kf10", kbF10, 0},   {"kf11", kbF11, 0},   {"kf12", kbF12, 0},
};

TerminalKeys keysOfCurrentTerminal()
{
    TerminalKeys t;
    for (const Capability& c : capabilities) {
        const char* s = tigetstr(const_cast<char*>(c.name));
        // Only escape sequences: a key that sends a plain byte (a
        // keypad Enter sending CR) is decoded as that byte already.
        if (s && s != reinterpret_cast<char*>(-1) && s[0] == esc && s[1] != 0)
            t.keys.push_back({s, c.keyCode, c.shift});
    }
    const char* bs = tigetstr(const_cast<char*>("kbs"));
    if (bs && bs != reinterpret_cast<char*>(-1) && (bs[0] == 0x08 || bs[0] == 0x7F) && bs[1] == 0)
        t.backspace = bs[0];
    return t;
}

} // namespace

TerminalKeys TerminalKeys::current()
{
    return keysOfCurrentTerminal();
}

TerminalKeys TerminalKeys::forTerm(const char* term)
{
    TERMINAL* saved = cur_term;
    int err = 0;
    if (setupterm(const_cast<char*>(term), -1, &err) != OK) {
        set_curterm(saved);
        return {};
    }
    TerminalKeys t = keysOfCurrentTerminal();
    del_curterm(set_curterm(saved));
    return t;
}

} // namespace tv

