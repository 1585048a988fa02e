#pragma once
// A news item's text on its ways in and out of the stored field.
//
// Stored (newsText, 3310 bytes): lines each ended by LF, the rest of the
// field NUL. Lines from the internal editor keep their CR before the LF.
// No line the system stores holds more than 59 characters before its LF.
//
// Internal editor (the memo): lines separated by CR LF, no separator after
// the last line. Work file "NEWS.WRK" (the external editor): one line per
// stored line, each ended by LF on this platform.
//
// Lines are read the way a line-by-line read with a length limit reads
// them: a line ends at a LF, which is consumed and not kept, or when the
// limit is reached; a LF right after the last character of a full line
// still ends that line, so a line of exactly the limit gives no empty line
// after it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lines of text, each at most maxLength characters. Text after the last
// LF is a line of its own; nothing follows a final LF.
std::vector<std::string_view> splitLines(std::string_view text, std::size_t maxLength);

// The memo text of a stored field (all its bytes): lines cut at 69
// characters, lines that begin with NUL skipped (an empty line among them),
// each line cut at a NUL, joined by LF; the stored CR makes the CR LF. At
// most 3310 characters.
std::string memoFromStored(std::string_view field);

// The stored text of the memo's text area (all its bytes): lines cut at 59
// characters, lines that begin with NUL skipped, each cut at a NUL and
// followed by LF. Not yet cut to the field.
std::string storedFromMemo(std::string_view area);

// The work file of a stored field: its text up to the first NUL, lines cut
// at 59 characters, each followed by LF; empty lines are kept.
std::string workFileFromStored(std::string_view field);

// The stored text of a work file: a CR LF or a LF ends a line (neither is
// kept, nor a CR at the very end), lines cut at 59 characters, each
// followed by LF, empty lines kept. Not yet cut to the field.
std::string storedFromWorkFile(std::string_view file);

// True when storing text in a field of `room` bytes loses more than the
// LF that ends its last line; that LF alone is no loss, since every reader
// also ends the text at the end of the field.
bool cutsText(std::string_view text, std::size_t room);
