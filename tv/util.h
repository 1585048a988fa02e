#pragma once
// Small helpers of the classic API for texts with ~hot key~ marks and
// for key codes.
#include "tv/ttypes.h"

// A copy of s from new[] (the caller deletes it with delete[]), or null
// for a null s.
char* newStr(const char* s);

// The length of s on screen: the ~ marks do not count.
int cstrlen(const char* s);

// The hot key of s: the character after its first ~, upper-cased; 0 when
// there is none.
char hotKey(const char* s);

// Alt+c as a key code (kbAltA for 'a' or 'A', kbAlt1 for '1'); 0 for any
// other character.
ushort getAltCode(char c);
// The letter or digit of an Alt key code; 0 for any other key.
char getAltChar(ushort keyCode);

// The WordStar control keys as their arrow and editing keys (Ctrl-S Left,
// Ctrl-D Right, Ctrl-E Up, Ctrl-X Down, ...); any other key unchanged.
ushort ctrlToArrow(ushort keyCode);

// The character a key types into a text, or 0 for none: a character from
// the blank up, or the section and paragraph signs (CP437 0x15 and 0x14),
// which share their codes with Ctrl-U and Ctrl-T and come without Ctrl.
// Ctrl-Backspace types nothing.
uchar typedChar(ushort keyCode, ushort controlKeyState);

// Upper case of a CP437 character for hot key comparisons: a to z only.
char upCase(char c);

// Appends tail (itself perhaps a chain) after the last link of the chain
// that starts at head, for the menu and status line builders' operator+.
template <class T> T& appendToChain(T& head, T& tail)
{
    T* cur = &head;
    while (cur->next)
        cur = cur->next;
    cur->next = &tail;
    return head;
}
