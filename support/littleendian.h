#pragma once
// Little-endian two's complement numbers at a byte position, the way the
// DOS program's files hold them, independent of the host's byte order.
#include <cstdint>

inline uint16_t getLe16(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t getLe32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline void putLe16(char* at, uint16_t value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

inline void putLe32(char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Signed forms: the conversion between the signed and unsigned width is
// modular, so every bit pattern survives a round trip.
inline int16_t getLe16s(const char* at) { return static_cast<int16_t>(getLe16(at)); }
inline int32_t getLe32s(const char* at) { return static_cast<int32_t>(getLe32(at)); }
inline void putLe16(char* at, int16_t value) { putLe16(at, static_cast<uint16_t>(value)); }
inline void putLe32(char* at, int32_t value) { putLe32(at, static_cast<uint32_t>(value)); }
