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
#include <cstddef>
#include <cstring>
#include <string_view>

inline constexpr std::size_t textPieceLength = 69;

// The first byte at or after `at` that is not NUL; size when there is none.
std::size_t firstNonNul(const char* text, std::size_t at, std::size_t size);

// The first carriage return or line feed in [from, to), or to.
const char* firstLineEnd(const char* from, const char* to);

template <typename Write>
void forEachTextPiece(const NewsItemRecord& item, Write&& write)
{
    const char* text = item.newsText.bytes().data();
    const std::size_t size = item.newsText.bytes().size();
    std::array<char, textPieceLength> lineBuffer;
    // The first NUL at or after the current piece: pieces before it need no
    // search for one.
    const auto nulFrom = [text, size](std::size_t from) {
        const auto* found = static_cast<const char*>(std::memchr(text + from, '\0', size - from));
        return found ? static_cast<std::size_t>(found - text) : size;
    };
    std::size_t nul = nulFrom(0);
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
        if (nul < at)
            nul = nulFrom(at);
        const char* begin = text + at;
        const std::size_t left = size - at;
        const char* end = begin + std::min(textPieceLength, left);
        // One search finds the line feed, or the carriage return that
        // usually stands right before it.
        const char* lineFeed = firstLineEnd(begin, end);
        const char* cr = nullptr;
        if (lineFeed != end && *lineFeed == '\r') {
            cr = lineFeed;
            lineFeed = cr + 1;
            while (lineFeed != end && *lineFeed != '\n')
                ++lineFeed;
        }
        const std::size_t length = static_cast<std::size_t>(lineFeed - begin);
        const std::size_t kept = std::min(length, nul - at);
        at += length;
        if (at < size && text[at] == '\n')
            ++at;
        if (kept == 0)
            continue;
        char* piece = lineBuffer.data();
        // A whole buffer's worth is one fixed-size copy, where the field
        // has that many bytes left.
        if (left >= lineBuffer.size())
            std::memcpy(piece, begin, lineBuffer.size());
        else
            std::memcpy(piece, begin, kept);
        if (cr && static_cast<std::size_t>(cr - begin) < kept)
            piece[cr - begin] = ' ';
        write(std::string_view(piece, kept));
    }
}
