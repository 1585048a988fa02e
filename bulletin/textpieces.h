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
#include <string_view>

inline constexpr std::size_t textPieceLength = 69;

template <typename Write>
void forEachTextPiece(const NewsItemRecord& item, Write&& write)
{
    const auto& text = item.newsText.bytes();
    std::array<char, textPieceLength> lineBuffer;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t room = std::min(textPieceLength, text.size() - at);
        const auto* begin = text.data() + at;
        const auto* lineFeed = std::find(begin, begin + room, '\n');
        const auto length = static_cast<std::size_t>(lineFeed - begin);
        at += length;
        if (at < text.size() && text[at] == '\n')
            ++at;
        const auto* end = std::find(begin, begin + length, '\0');
        if (end == begin)
            continue;
        char* piece = lineBuffer.data();
        char* last = std::copy(begin, end, piece);
        if (char* cr = std::find(piece, last, '\r'); cr != last)
            *cr = ' ';
        write(std::string_view(piece, static_cast<std::size_t>(last - piece)));
    }
}
