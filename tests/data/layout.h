#pragma once
// Expected stored bytes, built by hand field by field at the documented
// offsets, independently of the code under test.
#include <cstddef>
#include <cstdint>
#include <string>

inline void putText(std::string& bytes, std::size_t offset, const std::string& text)
{
    bytes.replace(offset, text.size(), text);
}

inline void put16(std::string& bytes, std::size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// The offsets and bytes where two images differ, for failure messages.
inline std::string differences(const std::string& actual, const std::string& expected)
{
    std::string out;
    if (actual.size() != expected.size())
        out += "size " + std::to_string(actual.size()) + " vs " + std::to_string(expected.size()) + "; ";
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i])
            out += "@" + std::to_string(i) + ": " + std::to_string(static_cast<unsigned char>(actual[i])) +
                   " vs " + std::to_string(static_cast<unsigned char>(expected[i])) + "; ";
    }
    return out;
}
