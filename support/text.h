#pragma once
// Text helpers shared by the tables, the dialogs and the bulletin writer.
// Texts are std::string holding CP437 bytes; concatenation, appending, the
// character at an index and the length are std::string's own.
//
// Blanks follow the DOS program's rule: a character's code is read as a
// signed 8-bit number, and anything below 33 is blank. So control
// characters, spaces and every code from 128 to 255 count as blanks.
#include <cstdint>
#include <string>
#include <string_view>

// The text without its trailing blanks; a text of blanks only becomes empty.
std::string trimRight(std::string_view text);

// True when no character is above blank; an empty text is blank.
bool isBlank(std::string_view text);

// The path with the separator '/' appended, unless it already ends with one.
std::string withSeparator(std::string path);

// The number in decimal, with a leading zero when it has one digit.
std::string twoDigits(int value);

// The number at the start of text as the C library's atoi reads it on a
// 16-bit int: blanks, a sign, digits up to the first other character; no
// digits give 0, and only the low 16 bits are kept.
int16_t atoi16(std::string_view text);
