#pragma once
// The news text of an item cut into the pieces a bulletin prints. All 3310
// bytes of newsText are read: a piece is what comes before the next line
// feed (which is consumed), at most 69 characters; a longer stored line
// goes on in the next piece. A piece ends at its first NUL, so the NULs
// after the text and an empty stored line give empty pieces, which are
// passed over. The first carriage return of a piece becomes a space: lines
// from the internal editor end in CR LF and print with one trailing space.
#include "data/records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr std::size_t textPieceLength = 69;

// One piece, left where it is stored: `length` characters at `text`, of
// which the one at `cr` prints as a space when cr is below length; `wide`
// when the field holds span bytes from `text` on. A layout copies the piece
// straight into its file: copying it into a line buffer first, patching
// the carriage return there and reading it back out stalls the processor
// on the bytes just stored.
class TextPiece {
public:
    // The most bytes copyTo writes.
    static constexpr std::size_t span = 72;

    TextPiece(const char* text, std::size_t length, std::size_t cr, bool wide)
        : text_(text), length_(length), cr_(cr), wide_(wide)
    {
    }

    std::size_t length() const { return length_; }

    // Writes the piece as printed to `out`, which has room for span bytes;
    // the bytes after the piece are scratch. Where the field holds span
    // bytes from the piece on, they are moved in one fixed-size copy.
    void copyTo(char* out) const
    {
        if (wide_)
            std::memcpy(out, text_, span);
        else
            std::memcpy(out, text_, std::min(length_, span));
        if (cr_ < length_)
            out[cr_] = ' ';
    }

    // The piece as printed, held in the piece.
    operator std::string_view() const
    {
        copyTo(printed_.data());
        return {printed_.data(), length_};
    }

private:
    const char* text_;
    std::size_t length_;
    std::size_t cr_;
    bool wide_;
    mutable std::array<char, span> printed_;
};

// The first byte at or after `at` that is not NUL; size when there is none.
std::size_t firstNonNul(const char* text, std::size_t at, std::size_t size);

// The first carriage return, line feed or NUL in [from, to), or to.
// Sixteen bytes are compared at once (the compiler's vector extension, plain
// SSE2 on x86-64); a piece is seldom more than four blocks long. The lowest
// set byte of the little-endian halves is the first match.
inline const char* firstSpecial(const char* from, const char* to)
{
    static_assert(std::endian::native == std::endian::little);
    using Block = char __attribute__((vector_size(16)));
    for (; to - from >= 16; from += 16) {
        Block bytes;
        std::memcpy(&bytes, from, sizeof bytes);
        const auto hits = (bytes == '\r') | (bytes == '\n') | (bytes == '\0');
        uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if (halves[0] != 0)
            return from + std::countr_zero(halves[0]) / 8;
        if (halves[1] != 0)
            return from + 8 + std::countr_zero(halves[1]) / 8;
    }
    while (from < to && *from != '\r' && *from != '\n' && *from != '\0')
        ++from;
    return from;
}

template <typename Write>
void forEachTextPiece(const NewsItemRecord& item, Write&& write)
{
    const char* text = item.newsText.bytes().data();
    const std::size_t size = item.newsText.bytes().size();
    std::size_t at = 0;
    while (at < size) {
        if (text[at] == '\0') {
            // Pieces starting with NUL are passed over one after another,
            // a line feed or 69 characters apart, until one starts on text.
            const std::size_t next = firstNonNul(text, at, size);
            if (next == size)
                return;
            if (text[next] == '\n') {
                at = next + 1;
                continue;
            }
            at += (next - at) / textPieceLength * textPieceLength;
        }
        const char* begin = text + at;
        const std::size_t left = size - at;
        const char* end = begin + std::min(textPieceLength, left);
        // One search finds the line feed, or first the carriage return that
        // usually stands right before it, or a NUL that cuts the piece short.
        const char* cr = end;
        const char* nul = end;
        const char* lineFeed = firstSpecial(begin, end);
        while (lineFeed != end && *lineFeed != '\n') {
            if (*lineFeed == '\0') {
                nul = lineFeed;
                const auto* found = std::memchr(nul, '\n', static_cast<std::size_t>(end - nul));
                lineFeed = found ? static_cast<const char*>(found) : end;
                break;
            }
            if (cr == end)
                cr = lineFeed;
            ++lineFeed;
            if (lineFeed != end && *lineFeed != '\n')
                lineFeed = firstSpecial(lineFeed, end);
        }
        const std::size_t length = static_cast<std::size_t>(lineFeed - begin);
        const std::size_t kept = static_cast<std::size_t>(std::min(nul, lineFeed) - begin);
        at += length;
        if (at < size && text[at] == '\n')
            ++at;
        if (kept == 0)
            continue;
        write(TextPiece(begin, kept, static_cast<std::size_t>(cr - begin), left >= TextPiece::span));
    }
}
