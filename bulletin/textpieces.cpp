#include "bulletin/textpieces.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Most of the field is usually the NUL padding after a short text, so it is
// compared with zeros a block at a time, at the speed of the library's
// comparison; only a block holding text is searched byte by byte.
std::size_t firstNonNul(const char* text, std::size_t at, std::size_t size)
{
    static constexpr std::array<char, 256> zeros{};
    while (at < size) {
        const std::size_t n = std::min(zeros.size(), size - at);
        if (std::memcmp(text + at, zeros.data(), n) != 0)
            break;
        at += n;
    }
    while (at < size && text[at] == '\0')
        ++at;
    return at;
}

// Sixteen bytes are compared at once (the compiler's vector extension, plain
// SSE2 on x86-64); a piece is seldom more than four blocks long. The lowest
// set byte of the little-endian halves is the first match.
const char* firstSpecial(const char* from, const char* to)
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
