#include "bulletin/textpieces.h"

#include <algorithm>
#include <array>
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
