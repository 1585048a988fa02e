#include "bulletin/textpieces.h"

#include <cstdint>

// Most of the field is usually the NUL padding after a short text, so it is
// passed over 32 bytes at a time.
std::size_t firstNonNul(const char* text, std::size_t at, std::size_t size)
{
    constexpr std::size_t block = 4 * sizeof(uint64_t);
    for (; at + block <= size; at += block) {
        uint64_t words[4];
        std::memcpy(words, text + at, block);
        if ((words[0] | words[1] | words[2] | words[3]) != 0)
            break;
    }
    while (at < size && text[at] == '\0')
        ++at;
    return at;
}
