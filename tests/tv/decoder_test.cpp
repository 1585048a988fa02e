// The input decoder: bytes as each terminal description's terminal sends
// them, to key codes with their shift state, and mouse reports to events.
#include "tv/driver/decoder.h"

#include "tv/keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using tv::decodeInput;
using tv::TerminalKeys;

namespace {

// These short names for the shift bits keep the tables below readable; Meta is reported as A too.
constexpr ushort S = kbLeftShift, C = kbCtrlShift, A = kbAltShift;

// A key event cut down to its code and shift state; the defaulted == lets EXPECT_EQ compare whole
// vectors of keys.
struct K {
    ushort code;
    ushort shift;
    bool operator==(const K&) const = default;
};

// One read and the keys it must give; an empty list means the bytes are consumed and give nothing.
struct Row {
    std::string bytes;
    std::vector<K> keys;
};

// Shows ESC as \e and other non-printing bytes, including every UTF-8 byte, as \xHH, so a failing
// row reads clearly.
std::string shown(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == 0x1B) {
            out += "\\e";
        } else if (c < 0x20 || c >= 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string shown(const std::vector<K>& keys)
{
    std::string out;
    for (const K& k : keys) {
        char b[32];
        std::snprintf(b, sizeof b, "%04X/%X ", k.code, k.shift);
        out += b;
    }
    return out;
}

// Any event that is not a key press fails here, so a mouse event cannot pass for a key row.
std::vector<K> keysOf(const tv::Decoded& d)
{
    std::vector<K> keys;
    for (const TEvent& e : d.events) {
        EXPECT_EQ(e.what, evKeyDown);
        keys.push_back({e.keyDown.keyCode, e.keyDown.controlKeyState});
    }
    return keys;
}

// The false flag makes an incomplete tail decode as it stands (a lone ESC gives Esc, and "\x1b["
// gives Alt with that key) instead of waiting for more bytes. Each row must also consume every
// byte.
void check(const TerminalKeys& t, const std::vector<Row>& rows, const char* term)
{
    for (const Row& r : rows) {
        const tv::Decoded d = decodeInput(r.bytes, t, false);
        EXPECT_EQ(d.used, r.bytes.size()) << term << ": " << shown(r.bytes);
        EXPECT_EQ(keysOf(d), r.keys) << term << ": " << shown(r.bytes) << " gave " << shown(keysOf(d));
    }
}

// What every terminal sends the same way, whatever its description.
const std::vector<Row> common = {
    // Every modified cursor and editing key, as xterm's modifiers say.
    {"\x1b[1;2A", {{kbUp, S}}},
    {"\x1b[1;5B", {{kbDown, C}}}, // not Ctrl-F3
    {"\x1b[1;3C", {{kbRight, A}}},
    {"\x1b[1;3D", {{kbLeft, A}}}, // not Alt-F1
    {"\x1b[1;5D", {{kbCtrlLeft, C}}},
    {"\x1b[1;5C", {{kbCtrlRight, C}}},
    {"\x1b[1;6D", {{kbCtrlLeft, S | C}}},
    {"\x1b[1;2D", {{kbLeft, S}}},
    {"\x1b[1;5H", {{kbCtrlHome, C}}},
    {"\x1b[1;5F", {{kbCtrlEnd, C}}},
    {"\x1b[1;2H", {{kbHome, S}}},
    {"\x1b[1;3F", {{kbEnd, A}}},
    {"\x1b[2;2~", {{kbShiftIns, S}}},
    {"\x1b[3;2~", {{kbShiftDel, S}}},
    {"\x1b[2;5~", {{kbCtrlIns, C}}},
    {"\x1b[3;5~", {{kbCtrlDel, C}}},
    {"\x1b[3;3~", {{kbDel, A}}},        // not Shift-Up
    {"\x1b[2;7~", {{kbCtrlIns, C | A}}}, // not Alt-F3
    {"\x1b[5;5~", {{kbCtrlPgUp, C}}},
    {"\x1b[6;5~", {{kbCtrlPgDn, C}}},
    {"\x1b[5;3~", {{kbPgUp, A}}},
    {"\x1b[1;9A", {{kbUp, A}}}, // Meta counts as Alt
    {"\x1b[Z", {{kbShiftTab, S}}},
    // Every Home and End variant.
    {"\x1b[1~", {{kbHome, 0}}},
    {"\x1b[7~", {{kbHome, 0}}},
    {"\x1b[H", {{kbHome, 0}}},
    {"\x1bOH", {{kbHome, 0}}},
    {"\x1b[4~", {{kbEnd, 0}}},
    {"\x1b[8~", {{kbEnd, 0}}},
    {"\x1b[F", {{kbEnd, 0}}},
    {"\x1bOF", {{kbEnd, 0}}},
    {"\x1b[2~", {{kbIns, 0}}},
    {"\x1b[3~", {{kbDel, 0}}},
    {"\x1b[A\x1bOB", {{kbUp, 0}, {kbDown, 0}}},
    // Function keys, plain and with one modifier; two modifiers name no key.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {{kbF1, 0}, {kbF2, 0}, {kbF3, 0}, {kbF4, 0}}},
    {"\x1b[15~\x1b[21~\x1b[23~\x1b[24~", {{kbF5, 0}, {kbF10, 0}, {kbF11, 0}, {kbF12, 0}}},
    {"\x1b[1;2P", {{kbShiftF1, S}}},
    {"\x1b[1;5R", {{kbCtrlF3, C}}},
    {"\x1b[1;3S", {{kbAltF4, A}}},
    {"\x1bO2Q", {{kbShiftF2, S}}},
    {"\x1b[15;3~", {{kbAltF5, A}}},
    {"\x1b[21;5~", {{kbCtrlF10, C}}},
    {"\x1b[18;2~", {{kbShiftF7, S}}},
    {"\x1b[24;5~", {{0x8A00, C}}}, // Ctrl-F12 as the BIOS numbered it
    {"\x1b[1;6P", {}},
    {"\x1b[1;7R", {}},
    // Alt as ESC before a letter, a digit or punctuation; before a
    // control key; before a cursor key.
    {"\x1bx", {{kbAltX, A}}},
    {"\x1bX", {{kbAltX, A | S}}},
    {"\x1b" "3", {{kbAlt3, A}}},
    {"\x1b-", {{kbAltMinus, A}}},
    {"\x1b=", {{kbAltEqual, A}}},
    {"\x1b ", {{kbAltSpace, A}}},
    {"\x1b.", {{0x3400, A}}},
    {"\x1b,", {{0x3300, A}}},
    {"\x1b/", {{0x3500, A}}},
    {"\x1b?", {{0x3500, A | S}}},
    {"\x1b!", {{kbAlt1, A | S}}},
    {"\x1b\r", {{0x1C00, A}}}, // Alt-Enter: not Esc then Enter
    {"\x1b\x7f", {{0x0E00, A}}},
    {"\x1b\x1b[D", {{kbLeft, A}}},
    {"\x1b\x1b[1;5D", {{kbCtrlLeft, C | A}}},
    {"\x1b\x1bOP", {{kbAltF1, A}}},
    {"\x1b\x1b[24~", {{0x8C00, A}}},
    {"\x1b\x1b[1;2P", {}},
    {"\x1b\x1b", {{kbEsc, 0}, {kbEsc, 0}}},
    {"\x1b", {{kbEsc, 0}}},
    {"\x1b[", {{0x1A00, A}}},
    // Unknown and foreign sequences are swallowed whole.
    {"\x1b[99~", {}},
    {"\x1b[?1;2c", {}},
    {"\x1b[200~", {}},
    {"\x1b[1;5X", {}},
    {"\x1b[>0;276;0c", {}},
    {"\x1b[ q", {}},
    {"\x1bOz", {}},
    {"\x1b[9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9", {}},
    // Plain bytes and characters.
    {"a", {{'a', 0}}},
    {"\r\t", {{kbEnter, 0}, {kbTab, 0}}},
    {"\n", {{kbCtrlEnter, C}}},
    {"\x19", {{kbCtrlY, C}}},
    {"\x15\x14", {{kbCtrlU, C}, {kbCtrlT, C}}},
    {"\x7f", {{kbBack, 0}}},
    {"\x08", {{kbCtrlBack, C}}},
    {"\xc2\xa7\xc2\xb6", {{0x15, 0}, {0x14, 0}}}, // § and ¶ typed, not Ctrl-U and Ctrl-T
    {"\xc3\xa9\xe2\x94\x80", {{0x82, 0}, {0xC4, 0}}},
    {"\xe2\x82\xac", {}}, // no CP437 form
    {"\x1b\xc3\xa9", {{0x82, A}}},
    {"\xff", {}},
};

// What each description adds: its own key strings.
struct Terminal {
    const char* name;
    std::vector<Row> rows;
};

// Each description adds its own strings, and the same bytes can mean different keys: "\x1b\t" is
// Alt-Tab for xterm but Shift-Tab for linux.
const std::vector<Terminal> terminals = {
    {"xterm-256color",
     {{"\x1bOA\x1bOD", {{kbUp, 0}, {kbLeft, 0}}}, {"\x1bOM", {{kbEnter, 0}}}, {"\x1b[5~\x1b[6~", {{kbPgUp, 0}, {kbPgDn, 0}}},
      {"\x1b\t", {{0xA500, A}}}}}, // Alt-Tab
    {"tmux-256color", {{"\x1b[1~\x1b[4~", {{kbHome, 0}, {kbEnd, 0}}}, {"\x1bOC", {{kbRight, 0}}}}},
    {"screen-256color", {{"\x1b[1~\x1b[4~", {{kbHome, 0}, {kbEnd, 0}}}, {"\x1bOB", {{kbDown, 0}}}}},
    {"linux",
     {{"\x1b[[A\x1b[[E", {{kbF1, 0}, {kbF5, 0}}},
      {"\x1b[[Z", {}},
      {"\x1b\t", {{kbShiftTab, S}}}, // its description's back tab
      {"\x1b[A\x1b[D", {{kbUp, 0}, {kbLeft, 0}}},
      {"\x1b[17~", {{kbF6, 0}}}}},
};

} // namespace

TEST(Decoder, KeysAsEachTerminalSendsThem)
{
    for (const Terminal& t : terminals) {
        // forTerm looks the name up in the terminal database; an empty key list means there is no
        // entry for it.
        const TerminalKeys keys = TerminalKeys::forTerm(t.name);
        ASSERT_FALSE(keys.keys.empty()) << "no terminfo entry for " << t.name;
        // Every description here has DEL as its backspace, which the common table expects.
        EXPECT_EQ(keys.backspace, '\x7f') << t.name;
        check(keys, common, t.name);
        check(keys, t.rows, t.name);
    }
}

TEST(Decoder, EveryCursorEditingAndFunctionKeyWithShiftCtrlOrAlt)
{
    // The key as xterm sends it with modifier parameter m (2 Shift, 5 Ctrl,
    // 3 Alt), and the codes it must give.
    struct Modified {
        const char* format;
        K shift, ctrl, alt;
    };
    // Ctrl gives its own codes for Left, Right, Home, End, Ins, Del, PgUp and PgDn, but Up and
    // Down keep their plain codes and carry Ctrl only in the shift state; Alt never changes a
    // cursor key's code.
    const Modified keys[] = {
        {"\x1b[1;%dA", {kbUp, S}, {kbUp, C}, {kbUp, A}},
        {"\x1b[1;%dB", {kbDown, S}, {kbDown, C}, {kbDown, A}},
        {"\x1b[1;%dC", {kbRight, S}, {kbCtrlRight, C}, {kbRight, A}},
        {"\x1b[1;%dD", {kbLeft, S}, {kbCtrlLeft, C}, {kbLeft, A}},
        {"\x1b[1;%dH", {kbHome, S}, {kbCtrlHome, C}, {kbHome, A}},
        {"\x1b[1;%dF", {kbEnd, S}, {kbCtrlEnd, C}, {kbEnd, A}},
        {"\x1b[2;%d~", {kbShiftIns, S}, {kbCtrlIns, C}, {kbIns, A}},
        {"\x1b[3;%d~", {kbShiftDel, S}, {kbCtrlDel, C}, {kbDel, A}},
        {"\x1b[5;%d~", {kbPgUp, S}, {kbCtrlPgUp, C}, {kbPgUp, A}},
        {"\x1b[6;%d~", {kbPgDn, S}, {kbCtrlPgDn, C}, {kbPgDn, A}},
        {"\x1b[1;%dP", {kbShiftF1, S}, {kbCtrlF1, C}, {kbAltF1, A}},
        {"\x1b[1;%dQ", {kbShiftF2, S}, {kbCtrlF2, C}, {kbAltF2, A}},
        {"\x1b[1;%dR", {kbShiftF3, S}, {kbCtrlF3, C}, {kbAltF3, A}},
        {"\x1b[1;%dS", {kbShiftF4, S}, {kbCtrlF4, C}, {kbAltF4, A}},
        {"\x1b[15;%d~", {kbShiftF5, S}, {kbCtrlF5, C}, {kbAltF5, A}},
        {"\x1b[17;%d~", {kbShiftF6, S}, {kbCtrlF6, C}, {kbAltF6, A}},
        {"\x1b[18;%d~", {kbShiftF7, S}, {kbCtrlF7, C}, {kbAltF7, A}},
        {"\x1b[19;%d~", {kbShiftF8, S}, {kbCtrlF8, C}, {kbAltF8, A}},
        {"\x1b[20;%d~", {kbShiftF9, S}, {kbCtrlF9, C}, {kbAltF9, A}},
        {"\x1b[21;%d~", {kbShiftF10, S}, {kbCtrlF10, C}, {kbAltF10, A}},
        // F11 and F12 as the BIOS numbered them with each modifier.
        {"\x1b[23;%d~", {0x8700, S}, {0x8900, C}, {0x8B00, A}},
        {"\x1b[24;%d~", {0x8800, S}, {0x8A00, C}, {0x8C00, A}},
    };
    for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color", "linux"}) {
        const TerminalKeys t = TerminalKeys::forTerm(term);
        std::vector<Row> rows;
        for (const Modified& k : keys) {
            char b[32];
            // The longest result, "\x1b[24;5~", is 7 bytes, well within b.
            for (const auto& [m, expected] : {std::pair{2, k.shift}, std::pair{5, k.ctrl}, std::pair{3, k.alt}}) {
                std::snprintf(b, sizeof b, k.format, m);
                rows.push_back({b, {expected}});
            }
        }
        check(t, rows, term);
    }
}

TEST(Decoder, ATerminalWhoseBackspaceIsCtrlH)
{
    // A default TerminalKeys with 0x08 as backspace swaps the two roles: 0x08 is Backspace and DEL
    // becomes Ctrl-Backspace.
    TerminalKeys keys;
    keys.backspace = 0x08;
    check(keys, {{"\x08", {{kbBack, 0}}}, {"\x7f", {{kbCtrlBack, C}}}}, "kbs=^H");
}

TEST(Decoder, ASequenceSplitAcrossReadsWaits)
{
    const TerminalKeys keys = TerminalKeys::forTerm("xterm-256color");
    struct Split {
        std::string first;
        size_t used;
        std::vector<K> keys;
    };
    const std::vector<Split> splits = {
        {"\x1b", 0, {}},
        {"a\x1b[1;", 1, {{'a', 0}}},
        {"\x1b[<0;12", 0, {}},
        {"\x1bO", 0, {}},
        {"\x1b\x1b", 0, {}},
        {"\x1b\x1b[1", 0, {}},
        {"\x1b[[", 0, {}},
        {"\x1b[M ", 0, {}},
        {"\xc3", 0, {}},
        {"\x1b\xc3", 0, {}},
        {"x\xe2\x94", 1, {{'x', 0}}},
    };
    for (const Split& s : splits) {
        // With true, an incomplete tail is left unconsumed, so used counts only the whole keys
        // before it: "a\x1b[1;" consumes just the a. A UTF-8 character split across reads waits in
        // the same way.
        const tv::Decoded d = decodeInput(s.first, keys, true);
        EXPECT_EQ(d.used, s.used) << shown(s.first);
        EXPECT_EQ(keysOf(d), s.keys) << shown(s.first);
    }
    // The rest arrives: the whole key.
    const tv::Decoded d = decodeInput(std::string("\x1b[1;") + "5D", keys, true);
    EXPECT_EQ(keysOf(d), (std::vector<K>{{kbCtrlLeft, C}}));
}

TEST(Decoder, MouseReports)
{
    const TerminalKeys keys = TerminalKeys::forTerm("xterm-256color");
    struct M {
        ushort what;
        TPoint where;
        uchar buttons;
        uchar wheel;
        ushort shift;
    };
    struct MouseRow {
        std::string bytes;
        std::vector<M> events;
    };
    // SGR reports give button;column;row with 1-based positions (5;3 is {4, 2}), M for a press and
    // m for a release. Adding 32 marks motion, 64 the wheel with the low bit for down, and 16
    // Ctrl; 35 is motion with no button down. In the X10 reports each byte is its value plus 32: '
    // ' is the left button, '!' is position 0 and '#' a release.
    const std::vector<MouseRow> rows = {
        {"\x1b[<0;5;3M", {{evMouseDown, {4, 2}, mbLeftButton, 0, 0}}},
        {"\x1b[<32;6;3M", {{evMouseMove, {5, 2}, mbLeftButton, 0, 0}}}, // a drag
        {"\x1b[<0;6;3m", {{evMouseUp, {5, 2}, mbLeftButton, 0, 0}}},
        {"\x1b[<2;1;1M", {{evMouseDown, {0, 0}, mbRightButton, 0, 0}}},
        {"\x1b[<1;1;1M", {{evMouseDown, {0, 0}, mbMiddleButton, 0, 0}}},
        {"\x1b[<64;10;4M", {{evMouseWheel, {9, 3}, 0, mwUp, 0}}},
        {"\x1b[<65;10;4M", {{evMouseWheel, {9, 3}, 0, mwDown, 0}}},
        {"\x1b[<16;2;2M", {{evMouseDown, {1, 1}, mbLeftButton, 0, C}}},
        {"\x1b[<35;7;7M", {{evMouseMove, {6, 6}, 0, 0, 0}}},
        {"\x1b[<0;300;200M", {{evMouseDown, {299, 199}, mbLeftButton, 0, 0}}},
        // A quick click: press and release in one read.
        {"\x1b[<0;10;5M\x1b[<0;10;5m",
         {{evMouseDown, {9, 4}, mbLeftButton, 0, 0}, {evMouseUp, {9, 4}, mbLeftButton, 0, 0}}},
        // X10 reports from a terminal that ignores the SGR request.
        {"\x1b[M !!\x1b[M#!!", {{evMouseDown, {0, 0}, mbLeftButton, 0, 0}, {evMouseUp, {0, 0}, 0, 0, 0}}},
    };
    for (const MouseRow& r : rows) {
        const tv::Decoded d = decodeInput(r.bytes, keys, false);
        EXPECT_EQ(d.used, r.bytes.size()) << shown(r.bytes);
        // ASSERT, not EXPECT, so the loop below never indexes past the events decoded.
        ASSERT_EQ(d.events.size(), r.events.size()) << shown(r.bytes);
        for (size_t i = 0; i < r.events.size(); ++i) {
            const TEvent& e = d.events[i];
            const M& m = r.events[i];
            EXPECT_EQ(e.what, m.what) << shown(r.bytes) << " event " << i;
            EXPECT_EQ(e.mouse.where, m.where) << shown(r.bytes) << " event " << i;
            EXPECT_EQ(e.mouse.buttons, m.buttons) << shown(r.bytes) << " event " << i;
            EXPECT_EQ(e.mouse.wheel, m.wheel) << shown(r.bytes) << " event " << i;
            EXPECT_EQ(e.mouse.controlKeyState, m.shift) << shown(r.bytes) << " event " << i;
        }
    }
}
