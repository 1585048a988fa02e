/*
 * Helpers for texts with ~hot key~ marks and for key codes. They copy and measure such texts, and
 * map letters and digits to Alt key codes and back through two shared lookup tables. They also
 * fold WordStar control keys onto arrow and editing keys, and decide which key codes type a
 * character.
 */
#include "tv/util.h"

#include "tv/keys.h"

#include <cstring>

char* newStr(const char* s)
{
    if (!s)
        return nullptr;
    char* p = new char[std::strlen(s) + 1];
    std::strcpy(p, s);
    return p;
}

// Every character but ~ is counted, so "~F~ile" measures 4, and a null s gives 0.
int cstrlen(const char* s)
{
    int n = 0;
    for (; s && *s; ++s)
        if (*s != '~')
            ++n;
    return n;
}

char upCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char hotKey(const char* s)
{
    // Only the first ~ counts: "E~x~it" gives 'X'. A ~ at the very end gives upCase of the
    // terminator, which is 0.
    const char* p = s ? std::strchr(s, '~') : nullptr;
    return p ? upCase(p[1]) : 0;
}

namespace {
// Scan codes of Alt+A .. Alt+Z, then Alt+1 .. Alt+9, Alt+0.
const ushort altLetters[26] = {kbAltA, kbAltB, kbAltC, kbAltD, kbAltE, kbAltF, kbAltG, kbAltH, kbAltI,
                               kbAltJ, kbAltK, kbAltL, kbAltM, kbAltN, kbAltO, kbAltP, kbAltQ, kbAltR,
                               kbAltS, kbAltT, kbAltU, kbAltV, kbAltW, kbAltX, kbAltY, kbAltZ};
const ushort altDigits[10] = {kbAlt0, kbAlt1, kbAlt2, kbAlt3, kbAlt4, kbAlt5, kbAlt6, kbAlt7, kbAlt8, kbAlt9};
} // namespace

ushort getAltCode(char c)
{
    // The case is folded first, so 'q' and 'Q' both land on altLetters[16].
    c = upCase(c);
    if (c >= 'A' && c <= 'Z')
        return altLetters[c - 'A'];
    if (c >= '0' && c <= '9')
        return altDigits[c - '0'];
    return 0;
}

char getAltChar(ushort keyCode)
{
    // A key code with a nonzero low byte gets 0 at once, so only codes whose low byte is empty are
    // looked up in the tables.
    if ((keyCode & 0xFF) != 0)
        return 0;
    for (int i = 0; i < 26; ++i)
        if (altLetters[i] == keyCode)
            return static_cast<char>('A' + i);
    for (int i = 0; i < 10; ++i)
        if (altDigits[i] == keyCode)
            return static_cast<char>('0' + i);
    return 0;
}

ushort ctrlToArrow(ushort keyCode)
{
    static const ushort ctrlCodes[] = {kbCtrlS, kbCtrlD, kbCtrlE, kbCtrlX, kbCtrlA, kbCtrlF,
                                       kbCtrlG, kbCtrlV, kbCtrlR, kbCtrlC, kbCtrlH};
    static const ushort arrowCodes[] = {kbLeft, kbRight, kbUp, kbDown, kbHome, kbEnd,
                                        kbDel, kbIns, kbPgUp, kbPgDn, kbBack};
    // A control key has no scan code here, so only the bare code matches.
    for (size_t i = 0; i < sizeof ctrlCodes / sizeof ctrlCodes[0]; ++i)
        if (keyCode == ctrlCodes[i])
            return arrowCodes[i];
    return keyCode;
}

uchar typedChar(ushort keyCode, ushort controlKeyState)
{
    const auto ch = static_cast<uchar>(keyCode & 0xFF);
    // Ctrl-Backspace is rejected first, whatever its low byte holds.
    if (keyCode == kbCtrlBack)
        return 0;
    if (ch >= ' ')
        return ch;
    // Below the blank only codes 0x14 and 0x15 type, and only while the kbCtrlShift bits of
    // controlKeyState are clear.
    if ((keyCode == 0x14 || keyCode == 0x15) && !(controlKeyState & kbCtrlShift))
        return ch;
    return 0;
}
