#pragma once
// Code page 437, the character set of every text inside the program and on
// disk, and its Unicode forms for the terminal, which speaks UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// The glyph a screen cell shows for a CP437 byte: the box drawing, the
// accented letters, and the pictures of the control codes (0x03 is a heart,
// 0x10 a right triangle); 0x00 shows as a blank.
char32_t cp437Glyph(uint8_t c);

// The CP437 byte for a character typed or pasted at the terminal, or -1
// when code page 437 has no such character. Only printable characters map:
// the pictures of the control codes do not turn back into control codes.
int cp437FromUnicode(char32_t u);

void appendUtf8(std::string& out, char32_t u);

// CP437 text as UTF-8 for a terminal or a log; control codes (line ends,
// tabs) stay what they are.
std::string cp437ToUtf8(std::string_view text);

} // namespace tv
