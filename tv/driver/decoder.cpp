/*
 * Turns the bytes a terminal sends into key-down, mouse and wheel events using the classic key
 * codes. A Parser walks the bytes in steps, each chosen by its first byte. ESC tries the
 * terminal's own key strings first, then CSI, SS3, ESC ESC, or Alt with the next key; other
 * control bytes, ASCII and UTF-8 each follow their own path. Each step reports how many bytes it
 * took. A step returns 0 only while more input may follow, and then the run stops and reports how
 * far it got, so the caller keeps the unused tail and passes it in again with the next bytes.
 */
#include "tv/driver/decoder.h"

#include "tv/driver/cp437.h"
#include "tv/keys.h"
#include "tv/util.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tv {

namespace {

constexpr char esc = '\x1B';
// A sequence longer than this is no key: it is dropped unread.
constexpr size_t longestSequence = 64;

// Codes the BIOS gave to keys the classic set has no name for.
constexpr ushort kbAltEnter = 0x1C00, kbAltTab = 0xA500, kbAltBack = 0x0E00, kbAltEsc = 0x0100;
constexpr ushort kbShiftF11 = 0x8700, kbShiftF12 = 0x8800, kbCtrlF11 = 0x8900, kbCtrlF12 = 0x8A00,
                 kbAltF11 = 0x8B00, kbAltF12 = 0x8C00;

struct Key {
    ushort code;
    ushort shift;
};

// xterm's modifier parameter: 1 + a bit set of Shift 1, Alt 2, Ctrl 4,
// Meta 8 (Meta is taken as Alt).
ushort shiftFromParam(int m)
{
    // A missing parameter counts as 1, meaning no modifiers. 5 gives bits 4, Ctrl; 3 gives Alt; 10
    // gives bits 9, Shift with Meta, so Shift and Alt.
    if (m < 2)
        return 0;
    const int bits = m - 1;
    ushort s = 0;
    if (bits & 1)
        s |= kbLeftShift;
    if (bits & (2 | 8))
        s |= kbAltShift;
    if (bits & 4)
        s |= kbCtrlShift;
    return s;
}

// Counts Shift (either side), Ctrl and Alt once each.
int modifierCount(ushort shift)
{
    return ((shift & kbShift) ? 1 : 0) + ((shift & kbCtrlShift) ? 1 : 0) + ((shift & kbAltShift) ? 1 : 0);
}

// A special key (cursor, editing or function key) with modifiers.
std::optional<Key> modified(ushort plain, ushort shift)
{
    if (shift == 0)
        return Key{plain, 0};
    const bool ctrl = shift & kbCtrlShift;
    const bool alt = shift & kbAltShift;
    const bool shifted = shift & kbShift;
    // F1..F10 take exactly one modifier and move by their distance from kbF1 into the Shift, Ctrl
    // or Alt row, so Ctrl-F3 gives kbCtrlF1 plus the F3 step. Two or more modifiers have no
    // classic code, and no key is given.
    if (plain >= kbF1 && plain <= kbF10) {
        if (modifierCount(shift) != 1)
            return std::nullopt;
        const ushort step = static_cast<ushort>(plain - kbF1);
        return Key{static_cast<ushort>((shifted ? kbShiftF1 : ctrl ? kbCtrlF1 : kbAltF1) + step), shift};
    }
    if (plain == kbF11 || plain == kbF12) {
        if (modifierCount(shift) != 1)
            return std::nullopt;
        const bool eleven = plain == kbF11;
        if (shifted)
            return Key{eleven ? kbShiftF11 : kbShiftF12, shift};
        if (ctrl)
            return Key{eleven ? kbCtrlF11 : kbCtrlF12, shift};
        return Key{eleven ? kbAltF11 : kbAltF12, shift};
    }
    // Ctrl is tested first, so Ctrl-Shift-Left still gives kbCtrlLeft.
    if (ctrl) {
        switch (plain) {
        case kbLeft: return Key{kbCtrlLeft, shift};
        case kbRight: return Key{kbCtrlRight, shift};
        case kbHome: return Key{kbCtrlHome, shift};
        case kbEnd: return Key{kbCtrlEnd, shift};
        case kbPgUp: return Key{kbCtrlPgUp, shift};
        case kbPgDn: return Key{kbCtrlPgDn, shift};
        case kbIns: return Key{kbCtrlIns, shift};
        case kbDel: return Key{kbCtrlDel, shift};
        default: break;
        }
    }
    if (shifted && !ctrl && !alt) {
        if (plain == kbIns)
            return Key{kbShiftIns, shift};
        if (plain == kbDel)
            return Key{kbShiftDel, shift};
        if (plain == kbTab)
            return Key{kbShiftTab, shift};
    }
    if (alt && !ctrl) {
        switch (plain) {
        case kbEnter: return Key{kbAltEnter, shift};
        case kbTab: return Key{kbAltTab, shift};
        case kbBack: return Key{kbAltBack, shift};
        case kbEsc: return Key{kbAltEsc, shift};
        default: break;
        }
    }
    // A key with no modified code keeps its plain code along with the shift state: Shift-Up stays
    // kbUp with Shift set.
    return Key{plain, shift};
}

// Alt with a printable ASCII character, as the BIOS numbered Alt with
// the key that carries it; a shifted symbol is its key with Shift.
std::optional<Key> altPrintable(char c)
{
    static constexpr struct {
        char base;
        char shifted;
        ushort code;
    } keys[] = {
        {'1', '!', kbAlt1},     {'2', '@', kbAlt2},     {'3', '#', kbAlt3},   {'4', '$', kbAlt4},
        {'5', '%', kbAlt5},     {'6', '^', kbAlt6},     {'7', '&', kbAlt7},   {'8', '*', kbAlt8},
        {'9', '(', kbAlt9},     {'0', ')', kbAlt0},     {'-', '_', kbAltMinus}, {'=', '+', kbAltEqual},
        {'[', '{', 0x1A00},     {']', '}', 0x1B00},     {';', ':', 0x2700},   {'\'', '"', 0x2800},
        {'`', '~', 0x2900},     {'\\', '|', 0x2B00},    {',', '<', 0x3300},   {'.', '>', 0x3400},
        {'/', '?', 0x3500},
    };
    // Letters go through getAltCode, with upper case adding Shift. A symbol found as the shifted
    // half of a pair gives its key's code with Shift, so '!' is kbAlt1 with Shift. Other
    // characters give no key.
    if (c == ' ')
        return Key{kbAltSpace, kbAltShift};
    if (c >= 'a' && c <= 'z')
        return Key{getAltCode(c), kbAltShift};
    if (c >= 'A' && c <= 'Z')
        return Key{getAltCode(c), kbAltShift | kbLeftShift};
    for (const auto& k : keys) {
        if (c == k.base)
            return Key{k.code, kbAltShift};
        if (c == k.shifted)
            return Key{k.code, kbAltShift | kbLeftShift};
    }
    return std::nullopt;
}

// The character a UTF-8 sequence of n bytes gives, or -1 when broken.
long utf8Value(std::string_view s, size_t n)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The first byte keeps 5, 4 or 3 payload bits depending on the length, and each continuation
    // byte adds 6: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    long u = n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80)
            return -1;
        u = (u << 6) | (b & 0x3F);
    }
    return u;
}

size_t utf8Length(unsigned char b)
{
    // Only lead bytes give a length. Continuation bytes, C0, C1 and bytes above F4 give 0, since
    // none of them can begin a valid sequence.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

// The CP437 byte for a typed character. The section and paragraph signs
// are text, though their CP437 codes are the control pictures 0x15 and
// 0x14: they come with no Ctrl in their shift state, which tells them
// from Ctrl-U and Ctrl-T.
int typedChar(char32_t u)
{
    if (u == 0xA7)
        return 0x15;
    if (u == 0xB6)
        return 0x14;
    return cp437FromUnicode(u);
}

class Parser {
public:
    Parser(std::string_view bytes, const TerminalKeys& terminal, bool more)
        : s_(bytes), terminal_(terminal), more_(more)
    {
    }

    Decoded run()
    {
        while (pos_ < s_.size()) {
            const size_t taken = step(pos_);
            if (taken == 0)
                break; // the rest waits for more bytes
            pos_ += taken;
        }
        // used tells the caller where to resume; the bytes after it are left for the next call.
        out_.used = pos_;
        return std::move(out_);
    }

private:
    // What one step makes of the bytes at i: the number taken (0: not
    // complete yet, wait for more).
    static constexpr size_t incomplete = 0;

    size_t step(size_t i)
    {
        const auto c = static_cast<unsigned char>(s_[i]);
        if (c == esc)
            return escape(i);
        // DEL is handled with the control bytes because a terminal may send it for Backspace.
        if (c < 0x20 || c == 0x7F) {
            control(c, 0);
            return 1;
        }
        if (c < 0x80) {
            // Printable ASCII is its own key code with no shift state, even for capitals.
            key({c, 0});
            return 1;
        }
        return utf8(i, 0);
    }

    void key(Key k)
    {
        TEvent e;
        e.what = evKeyDown;
        e.keyDown.keyCode = k.code;
        e.keyDown.controlKeyState = k.shift;
        out_.events.push_back(e);
    }

    void special(ushort plain, ushort shift)
    {
        // Special keys that modified rejects are dropped without an event.
        if (auto k = modified(plain, shift))
            key(*k);
    }

    void control(unsigned char c, ushort alt)
    {
        // Whichever of 0x08 and 0x7F the terminal's description names as Backspace gives kbBack;
        // the other one counts as Ctrl-Backspace, or Alt-Backspace under Alt.
        if (c == 0x08 || c == 0x7F) {
            if (c == static_cast<unsigned char>(terminal_.backspace))
                special(kbBack, alt);
            else
                key({alt ? kbAltBack : kbCtrlBack, static_cast<ushort>(kbCtrlShift | alt)});
        } else if (c == 0x09) {
            special(kbTab, alt);
        } else if (c == 0x0D) {
            special(kbEnter, alt);
        } else if (c == 0x0A) {
            // LF is taken as Ctrl-Enter, while CR is taken as Enter.
            key({kbCtrlEnter, static_cast<ushort>(kbCtrlShift | alt)});
        } else if (c >= 0x01 && c <= 0x1A) {
            // The remaining Ctrl letters keep the byte as their code, so 0x01 is Ctrl-A. The
            // earlier branches catch 0x08, 0x09, 0x0A and 0x0D first.
            key({c, static_cast<ushort>(kbCtrlShift | alt)});
        }
        // NUL and 0x1C..0x1F name no classic key.
    }

    size_t utf8(size_t i, ushort alt)
    {
        const size_t n = utf8Length(static_cast<unsigned char>(s_[i]));
        if (n == 0)
            return 1; // not UTF-8: dropped
        if (i + n > s_.size())
            return more_ ? incomplete : s_.size() - i;
        const long u = utf8Value(s_.substr(i), n);
        // A bad continuation byte drops only the lead byte, so decoding picks up again at the next
        // byte.
        if (u < 0)
            return 1;
        const int c = typedChar(static_cast<char32_t>(u));
        // Characters with no CP437 byte are consumed without an event.
        if (c >= 0)
            key({static_cast<ushort>(c), alt});
        return n;
    }

    // The longest key string of the description at i; with more on, a
    // string that the bytes only begin asks to wait (returned as npos).
    size_t described(size_t i, Key& k) const
    {
        const std::string_view rest = s_.substr(i);
        size_t best = 0;
        bool partial = false;
        // Among the terminal's strings the longest full match wins, so a string that extends a
        // shorter one is preferred. A string that the input only begins makes the parser wait, but
        // only when nothing matched in full.
        for (const KeyString& ks : terminal_.keys) {
            if (ks.bytes.size() <= rest.size()) {
                if (ks.bytes.size() > best && rest.substr(0, ks.bytes.size()) == ks.bytes) {
                    best = ks.bytes.size();
                    k = {ks.keyCode, ks.shift};
                }
            } else if (std::string_view(ks.bytes).substr(0, rest.size()) == rest) {
                partial = true;
            }
        }
        if (best == 0 && partial && more_)
            return std::string_view::npos;
        return best;
    }

    size_t escape(size_t i)
    {
        // A lone ESC at the end might start a sequence, so with more on it waits; otherwise it is
        // the Esc key.
        if (i + 1 >= s_.size()) {
            if (more_)
                return incomplete;
            key({kbEsc, 0});
            return 1;
        }
        Key k{};
        // The terminal's described strings are tried before the generic forms, so a description
        // can override how any sequence is read.
        const size_t d = described(i, k);
        if (d == std::string_view::npos)
            return incomplete;
        if (d > 0) {
            special(k.code, k.shift);
            return d;
        }
        const char next = s_[i + 1];
        if (next == '[')
            return csi(i);
        if (next == 'O')
            return ss3(i);
        if (next == esc)
            return altEscape(i);
        const size_t n = altKey(i + 1);
        // The extra byte counts the ESC in front of the key.
        return n == incomplete ? incomplete : n + 1;
    }

    // ESC ESC: Alt with the sequence the second ESC begins, or Esc then
    // whatever follows.
    size_t altEscape(size_t i)
    {
        if (i + 2 >= s_.size()) {
            if (more_)
                return incomplete;
            key({kbEsc, 0}); // two Escs; the second is decoded next
            return 1;
        }
        // Only ESC ESC [ and ESC ESC O read as Alt with a sequence. Otherwise the first ESC is
        // Esc, and the second starts the next step.
        if (s_[i + 2] != '[' && s_[i + 2] != 'O') {
            key({kbEsc, 0});
            return 1;
        }
        const size_t firstEvent = out_.events.size();
        const size_t taken = escape(i + 1);
        if (taken == incomplete)
            return incomplete;
        // Every event the inner sequence produced gets Alt added. An event with no Alt form is
        // erased, and e steps back so the event moved into its place is not skipped. The returned
        // count adds one for the first ESC.
        for (size_t e = firstEvent; e < out_.events.size(); ++e) {
            if (out_.events[e].what != evKeyDown)
                continue;
            KeyDownEvent& kd = out_.events[e].keyDown;
            if (std::optional<Key> k = altOf(kd.keyCode, kd.controlKeyState)) {
                kd.keyCode = k->code;
                kd.controlKeyState = k->shift;
            } else {
                out_.events.erase(out_.events.begin() + static_cast<long>(e));
                --e;
            }
        }
        return taken + 1;
    }

    // A special key already decoded, with Alt added.
    static std::optional<Key> altOf(ushort code, ushort shift)
    {
        static constexpr ushort plainKeys[] = {kbUp,  kbDown, kbLeft, kbRight, kbHome, kbEnd, kbPgUp,
                                               kbPgDn, kbIns, kbDel, kbEnter, kbTab};
        // Plain cursor and editing keys, Enter and Tab go through modified with Alt added, so
        // Alt-Up stays kbUp with Alt while Alt-Tab gets its own code.
        for (ushort plain : plainKeys)
            if (code == plain)
                return modified(plain, static_cast<ushort>(shift | kbAltShift));
        const bool functionKey = (code >= kbF1 && code <= kbF10) || (code >= kbShiftF1 && code <= kbAltF10) ||
                                 (code >= kbF11 && code <= kbAltF12);
        // An unmodified function key becomes its Alt form, so F1 gives kbAltF1. A function key
        // already carrying a modifier would need two and is dropped.
        if (functionKey && (code & 0xFF) == 0)
            return shift == 0 ? modified(code, kbAltShift) : std::nullopt;
        // Other keys keep their code and gain the Alt bit.
        return Key{code, static_cast<ushort>(shift | kbAltShift)};
    }

    // Alt with the key at j (the ESC before it already taken).
    size_t altKey(size_t j)
    {
        const auto c = static_cast<unsigned char>(s_[j]);
        if (c < 0x20 || c == 0x7F) {
            control(c, kbAltShift);
            return 1;
        }
        if (c < 0x80) {
            if (auto k = altPrintable(static_cast<char>(c)))
                key(*k);
            return 1;
        }
        return utf8(j, kbAltShift);
    }

    // ESC [ ... : a key, a mouse report, or something swallowed.
    size_t csi(size_t i)
    {
        size_t j = i + 2;
        if (j >= s_.size()) {
            if (more_)
                return incomplete;
            key({0x1A00, kbAltShift}); // ESC [ alone: Alt-[
            return 2;
        }
        if (s_[j] == '[') // the linux console's F1..F5: ESC [ [ A..E
            return linuxFunctionKey(i);
        if (s_[j] == 'M')
            return x10Mouse(i);
        const size_t paramStart = j;
        // Parameter bytes run 0x30..0x3F and intermediate bytes 0x20..0x2F, ahead of a final byte
        // in 0x40..0x7E, as ECMA-48 lays out a control sequence.
        while (j < s_.size() && s_[j] >= 0x30 && s_[j] <= 0x3F)
            ++j;
        const size_t paramEnd = j;
        while (j < s_.size() && s_[j] >= 0x20 && s_[j] <= 0x2F)
            ++j;
        if (j >= s_.size()) {
            // An unfinished sequence waits for more only while it is shorter than longestSequence,
            // so an endless one cannot hold up input forever.
            if (more_ && j - i < longestSequence)
                return incomplete;
            return j - i; // cut short: dropped
        }
        const char final = s_[j];
        if (final < 0x40 || final > 0x7E)
            return j - i; // broken: dropped up to the byte that broke it
        const std::string_view params = s_.substr(paramStart, paramEnd - paramStart);
        if (paramEnd != j) // intermediate bytes: no key of ours
            return j + 1 - i;
        if (!params.empty() && params[0] == '<') {
            sgrMouse(params.substr(1), final);
            return j + 1 - i;
        }
        // Catches the other private markers '=', '>' and '?', whose sequences are swallowed whole.
        if (!params.empty() && params[0] >= '<')
            return j + 1 - i; // another private sequence
        csiKey(numbers(params), final);
        return j + 1 - i;
    }

    static std::vector<int> numbers(std::string_view params)
    {
        // Starts with one zero, so empty parameters give {0}, and each ';' opens a new field.
        // Digits accumulate up to a cap of 100000 so they cannot overflow, and other bytes are
        // skipped: "1;5" gives {1, 5}.
        std::vector<int> n{0};
        for (char ch : params) {
            if (ch == ';')
                n.push_back(0);
            else if (ch >= '0' && ch <= '9')
                n.back() = std::min(n.back() * 10 + (ch - '0'), 100000);
        }
        return n;
    }

    void csiKey(const std::vector<int>& n, char final)
    {
        // The second number is the xterm modifier; without one, 1 means none. ESC [ 1 ; 5 C gives
        // Ctrl with kbRight, which modified makes kbCtrlRight, and ESC [ 3 ~ gives kbDel.
        const ushort shift = shiftFromParam(n.size() > 1 ? n[1] : 1);
        if (final == '~') {
            static constexpr struct {
                int number;
                ushort key;
            } tilde[] = {{1, kbHome}, {2, kbIns},  {3, kbDel},  {4, kbEnd},  {5, kbPgUp}, {6, kbPgDn},
                         {7, kbHome}, {8, kbEnd},  {11, kbF1},  {12, kbF2},  {13, kbF3},  {14, kbF4},
                         {15, kbF5},  {17, kbF6},  {18, kbF7},  {19, kbF8},  {20, kbF9},  {21, kbF10},
                         {23, kbF11}, {24, kbF12}};
            // A number not in the table gives no key.
            for (const auto& t : tilde)
                if (t.number == n[0])
                    special(t.key, shift);
            return;
        }
        if (final == 'Z') {
            // Back tab always carries Shift, added to any modifier the sequence reports.
            key({kbShiftTab, static_cast<ushort>(kbLeftShift | shift)});
            return;
        }
        if (const ushort plain = letterKey(final))
            special(plain, shift);
    }

    // The keys CSI and SS3 name by their final letter.
    static ushort letterKey(char final)
    {
        // 0 means no key, which the callers test as false.
        switch (final) {
        case 'A': return kbUp;
        case 'B': return kbDown;
        case 'C': return kbRight;
        case 'D': return kbLeft;
        case 'H': return kbHome;
        case 'F': return kbEnd;
        case 'P': return kbF1;
        case 'Q': return kbF2;
        case 'R': return kbF3;
        case 'S': return kbF4;
        default: return 0;
        }
    }

    size_t linuxFunctionKey(size_t i)
    {
        const size_t j = i + 3;
        if (j >= s_.size())
            return more_ ? incomplete : s_.size() - i;
        // The letter picks the function key by its distance from A, stepping codes by 0x100, so C
        // gives F3. Four bytes are taken even when the letter is out of range.
        if (s_[j] >= 'A' && s_[j] <= 'E')
            special(static_cast<ushort>(kbF1 + (s_[j] - 'A') * 0x100), 0);
        return 4;
    }

    // ESC O: a cursor or function key, a keypad key, or Alt-O.
    size_t ss3(size_t i)
    {
        size_t j = i + 2;
        if (j >= s_.size()) {
            if (more_)
                return incomplete;
            // ESC O at the end of input is Alt with a capital O, hence Shift as well.
            key({kbAltO, static_cast<ushort>(kbAltShift | kbLeftShift)});
            return 2;
        }
        int m = 0;
        // Up to six digits form the xterm modifier: ESC O 5 P gives Ctrl with F1, which modified
        // makes kbCtrlF1.
        while (j < s_.size() && s_[j] >= '0' && s_[j] <= '9' && j - i < 8)
            m = m * 10 + (s_[j++] - '0');
        if (j >= s_.size())
            return more_ ? incomplete : s_.size() - i;
        const char final = s_[j];
        if (final < 0x40 || final > 0x7E) {
            if (j == i + 2) { // not a sequence: Alt-O, then the rest
                key({kbAltO, static_cast<ushort>(kbAltShift | kbLeftShift)});
                return 2;
            }
            // A non-final byte after digits drops the bytes read so far and leaves that byte for
            // the next step.
            return j - i;
        }
        const ushort shift = shiftFromParam(m);
        if (const ushort plain = letterKey(final)) {
            special(plain, shift);
        } else if (final >= 'a' && final <= 'd') { // rxvt's Ctrl with the arrows
            static constexpr ushort arrows[] = {kbUp, kbDown, kbRight, kbLeft};
            special(arrows[final - 'a'], kbCtrlShift);
        } else if (final == 'M') {
            special(kbEnter, shift);
        } else if (final >= 'j' && final <= 'y') { // the keypad in application mode
            static constexpr char keypad[] = "*+,-./0123456789";
            // Application keypad keys j..y map in order onto this string, so 'k' gives '+' and 'p'
            // gives '0'.
            key({static_cast<ushort>(keypad[final - 'j']), 0});
        }
        return j + 1 - i;
    }

    void mouse(ushort what, int x, int y, uchar buttons, uchar wheel, ushort shift)
    {
        TEvent e;
        e.what = what;
        // Coordinates below 0, as an X10 byte under 33 produces, are clamped to 0.
        e.mouse.where = {std::max(x, 0), std::max(y, 0)};
        e.mouse.buttons = buttons;
        e.mouse.wheel = wheel;
        e.mouse.eventFlags = 0;
        e.mouse.controlKeyState = shift;
        out_.events.push_back(e);
    }

    static ushort mouseShift(int b)
    {
        ushort s = 0;
        if (b & 4)
            s |= kbLeftShift;
        if (b & 8)
            s |= kbAltShift;
        if (b & 16)
            s |= kbCtrlShift;
        return s;
    }

    static uchar buttonOf(int low)
    {
        static constexpr uchar bits[] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
        // Low bits 0, 1 and 2 name left, middle and right; 3 names no button.
        return bits[low & 3];
    }

    // A report: b the button code, x and y 0-based, release for the end
    // of a press.
    void mouseReport(int b, int x, int y, bool release)
    {
        const ushort shift = mouseShift(b);
        const int low = b & 3;
        // Bit 64 marks the wheel: low bits 0 and 1 scroll up and down, and a wheel release is
        // ignored.
        if (b & 64) {
            if (!release && low < 2)
                mouse(evMouseWheel, x, y, 0, low == 0 ? mwUp : mwDown, shift);
            return;
        }
        // Bit 32 marks motion, with the held button in the low bits.
        if (b & 32) {
            mouse(evMouseMove, x, y, buttonOf(low), 0, shift);
            return;
        }
        // In the X10 form a release reports low bits 3 and no button.
        if (release || low == 3)
            mouse(evMouseUp, x, y, buttonOf(low), 0, shift);
        else
            mouse(evMouseDown, x, y, buttonOf(low), 0, shift);
    }

    void sgrMouse(std::string_view params, char final)
    {
        // SGR reports read b;x;y counted from 1, ending in M for a press and m for a release: ESC
        // [ < 0 ; 10 ; 5 M is a left press at (9, 4). Anything other than exactly three numbers is
        // dropped.
        if (final != 'M' && final != 'm')
            return;
        const std::vector<int> n = numbers(params);
        if (n.size() != 3)
            return;
        mouseReport(n[0], n[1] - 1, n[2] - 1, final == 'm');
    }

    // ESC [ M and three bytes, each a number plus 32.
    size_t x10Mouse(size_t i)
    {
        if (i + 6 > s_.size())
            return more_ ? incomplete : s_.size() - i;
        // Each byte is its value plus 32 and positions count from 1, so the bytes ' ', '!', '!'
        // give a left press at (0, 0). These reports carry no release flag; a release arrives as
        // low bits 3.
        auto byte = [&](size_t k) { return static_cast<unsigned char>(s_[i + k]) - 32; };
        mouseReport(byte(3), byte(4) - 1, byte(5) - 1, false);
        return 6;
    }

    std::string_view s_;
    const TerminalKeys& terminal_;
    bool more_;
    size_t pos_ = 0;
    Decoded out_;
};

} // namespace

Decoded decodeInput(std::string_view bytes, const TerminalKeys& terminal, bool more)
{
    // Each call builds a fresh Parser, so no state survives between calls except the unused bytes
    // the caller passes back.
    return Parser(bytes, terminal, more).run();
}

} // namespace tv
