/*
 * Converts text between a script's UTF-8 and the tables' code page 437, in both directions.
 * decodeAt reads one UTF-8 sequence at a time, giving a code point or nothing for a malformed
 * byte. appendCp437 turns each result into one CP437 byte or the mark, and counts the marks.
 * cp437Line and memoFromUtf8 drive that pair through their input, the memo form also handling line
 * ends, tabs and byte-order marks. displayUtf8 and storedTextUtf8 go back through the glyph table,
 * and jsonString quotes the result.
 */
#include "app/scripttext.h"

#include "tv/driver/cp437.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

constexpr char unmappedMark = '?';
constexpr char32_t byteOrderMark = 0xFEFF;
constexpr std::size_t tabWidth = 8;

// The code point at `at`, and how many bytes it takes; nothing for a byte
// that does not begin a well-formed sequence (which then counts alone).
struct Decoded {
    std::optional<char32_t> point;
    std::size_t length;
};

Decoded decodeAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t point = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        // `least` is the smallest point each length may encode; for example C0 80 decodes to 0,
        // below 0x80, and is rejected as overlong.
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return {std::nullopt, 1};
    }
    // A sequence cut short by the text's end marks only its lead byte, and the bytes after it are
    // then decoded one by one.
    if (at + length > text.size())
        return {std::nullopt, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {std::nullopt, 1};
        point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past Unicode's end are not
    // characters; the whole sequence becomes one mark.
    if (point < least || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        return {std::nullopt, length};
    return {point, length};
}

// Appends the CP437 form of a printable character, or the mark.
void appendCp437(ConvertedText& out, std::optional<char32_t> point)
{
    // An absent point and a negative result from the table both take the mark path, so every
    // malformed byte is counted.
    const int c = point ? tv::cp437FromUnicode(*point) : -1;
    if (c < 0) {
        out.text += unmappedMark;
        ++out.unmapped;
        return;
    }
    out.text += static_cast<char>(c);
}

} // namespace

ConvertedText cp437Line(std::string_view utf8)
{
    ConvertedText out;
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded d = decodeAt(utf8, at);
        appendCp437(out, d.point);
        at += d.length;
    }
    return out;
}

ConvertedText memoFromUtf8(std::string_view utf8)
{
    ConvertedText out;
    std::size_t column = 0;
    std::size_t at = 0;
    bool lineEnded = false;
    if (utf8.starts_with("\xEF\xBB\xBF"))
        at = 3;
    for (; at < utf8.size();) {
        const Decoded d = decodeAt(utf8, at);
        at += d.length;
        // A line end is written only once another character follows it, so the text's last line
        // end leaves nothing; "a\n" gives "a", and "a\n\nb" gives "a\r\n\r\nb".
        if (lineEnded) {
            out.text += "\r\n";
            column = 0;
            lineEnded = false;
        }
        if (d.point == U'\r' || d.point == U'\n') {
            // The raw byte after a CR is checked so that CR LF counts as one line end, not two.
            if (d.point == U'\r' && at < utf8.size() && utf8[at] == '\n')
                ++at;
            lineEnded = true;
            continue;
        }
        if (d.point == U'\t') {
            // At column 3 this gives 5 blanks, reaching column 8; at column 8 it gives a full 8.
            const std::size_t blanks = tabWidth - column % tabWidth;
            out.text.append(blanks, ' ');
            column += blanks;
            continue;
        }
        // A byte-order mark anywhere else is dropped too, without moving the column.
        if (d.point == byteOrderMark)
            continue;
        appendCp437(out, d.point);
        ++column;
    }
    return out;
}

std::string displayUtf8(std::string_view cp437)
{
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437)
        tv::appendUtf8(out, tv::cp437Glyph(static_cast<uint8_t>(c)));
    return out;
}

std::string storedTextUtf8(std::string_view field)
{
    // An empty field, or one starting with NUL, gives an empty string; a trailing LF adds no empty
    // last line, since the loop stops once the field is used up.
    field = field.substr(0, field.find('\0'));
    std::string out;
    while (!field.empty()) {
        const std::size_t end = field.find('\n');
        std::string_view line = field.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        out += displayUtf8(line);
        out += '\n';
        field.remove_prefix(end == std::string_view::npos ? field.size() : end + 1);
    }
    return out;
}

std::string jsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<uint8_t>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}
