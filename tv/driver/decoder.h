#pragma once
// Terminal input as bytes turned into the classic key and mouse events.
//
// decodeInput is a pure function of the bytes read so far and the
// terminal's description (the key strings its terminfo entry gives). It
// knows, besides the description, what terminals send for keys whatever
// their entry says:
//   CSI and SS3 keys with xterm's modifier parameter (ESC [ 1 ; m X,
//     ESC [ n ; m ~, ESC O m X; m - 1 is a bit set: 1 Shift, 2 Alt, 4 Ctrl),
//     Home and End as ESC [ 1 ~ / 7 ~ / H / ESC O H and ESC [ 4 ~ / 8 ~ / F /
//     ESC O F, the linux console's ESC [ [ A .. E for F1 .. F5;
//   Alt as an ESC in front of a key;
//   SGR mouse reports (ESC [ < b ; x ; y M or m) and X10 ones (ESC [ M b x y);
//   Backspace as the description's kbs byte, the other of 0x08 / 0x7F as
//     Ctrl-Backspace;
//   UTF-8 characters, kept when code page 437 has them.
// Any other complete escape sequence is swallowed whole. A key with a
// classic code gets it (Ctrl-Left, Alt-F3, Shift-Ins); a modified key
// without one comes as the plain key with the modifiers in its shift
// state (Alt-Left is kbLeft with kbAltShift); a function key with more
// than one modifier has no classic meaning and is dropped.
#include "tv/event.h"

#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct KeyString {
    std::string bytes;
    ushort keyCode;
    ushort shift;
};

// What a terminal description says its keys send.
struct TerminalKeys {
    std::vector<KeyString> keys;
    char backspace = 0x7F;

    // The keys of the terminal ncurses has set up now (the driver's).
    static TerminalKeys current();
    // The keys of a terminfo entry by name; empty when there is none.
    static TerminalKeys forTerm(const char* term);
};

struct Decoded {
    std::vector<TEvent> events;
    // Bytes taken; the rest begin a sequence that is not complete yet.
    size_t used = 0;
};

// more: further bytes may still be on their way (the short wait after an
// ESC has not run out). Without it, an unfinished sequence is settled: a
// lone ESC is Esc, ESC with a key is Alt with that key, a cut sequence is
// dropped.
Decoded decodeInput(std::string_view bytes, const TerminalKeys& terminal, bool more);

} // namespace tv
