#pragma once
// How each BBS package spells a change of text colour and the reset to its
// default colours, for a PC text attribute (low nibble foreground 0..15,
// bits 4..6 background 0..7, bit 7 blink):
//   PCBoard  "@X" and the attribute as two upper-case hex digits: @X1F
//   Wildcat  "@", the two hex digits, "@": @1F@
//   ANSI     ESC "[0;", "1;" for a bright foreground 9..15, "5;" for blink,
//            then the foreground and background numbers: ESC[0;1;37;44m
// Any other code set spells nothing.
#include <cstddef>
#include <cstdint>
#include <string>

// The longest code of any set: ESC "[0;1;5;37;47m".
inline constexpr std::size_t longestColourCode = 14;

std::string colourCode(int16_t colorCodes, uint8_t attribute);

// "@XFF" for PCBoard, ESC "[0m" for ANSI, nothing for the others.
std::string endCode(int16_t colorCodes);
