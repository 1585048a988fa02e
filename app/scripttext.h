#pragma once
// Text on its way between a script and the tables: scripts speak UTF-8,
// the tables keep code page 437.
//
// Into the tables, a character that code page 437 cannot hold, a control
// character where the text has no use for one, and a byte that is not
// UTF-8 each become '?' and are counted, so the caller can say how many
// were changed. Out of the tables, control codes are shown as the pictures
// the screen shows for them, so a stored tab or line end never splits a
// field of a tab-separated line.
#include <cstddef>
#include <string>
#include <string_view>

struct ConvertedText {
    std::string text; // CP437
    std::size_t unmapped = 0;
};

// A one-line text (a title).
ConvertedText cp437Line(std::string_view utf8);

// News text as the internal editor's memo holds it: lines separated by
// CR LF. A LF, a CR LF or a lone CR ends a line, and the text's own last
// line end is dropped (the memo has none after its last line); a tab
// becomes blanks up to the next multiple of 8 columns; a byte-order mark
// at the start is left out.
ConvertedText memoFromUtf8(std::string_view utf8);

// A CP437 text for one field of an output line, as UTF-8.
std::string displayUtf8(std::string_view cp437);

// A stored news text (the field's bytes, up to its first NUL) as UTF-8,
// each stored line ended by LF; the CR the internal editor keeps before a
// line's LF is left out.
std::string storedTextUtf8(std::string_view field);

// A JSON string, quotes included, of UTF-8 text.
std::string jsonString(std::string_view utf8);
