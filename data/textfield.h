#pragma once
// A text field of a stored record: N bytes holding CP437 text ended by a
// NUL within the field. The bytes after the NUL mean nothing, but they are
// kept as they were read, so writing back a record the user did not touch
// reproduces the stored bytes exactly (the DOS program copied texts in with
// strcpy and left the rest of the field as the buffer held it).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
class TextField {
public:
    static constexpr std::size_t width = N;

    // The text up to the first NUL, or all N bytes when there is none.
    std::string str() const { return std::string(view()); }
    // The same text in place, valid while the field is.
    std::string_view view() const
    {
        const auto* end = std::find(bytes_.begin(), bytes_.end(), '\0');
        return std::string_view(bytes_.data(), static_cast<std::size_t>(end - bytes_.begin()));
    }

    // Stores at most N - 1 bytes of text and a NUL; the bytes after the NUL
    // stay as they were.
    void set(std::string_view text)
    {
        const std::size_t length = std::min(text.size(), N - 1);
        std::memcpy(bytes_.data(), text.data(), length);
        bytes_[length] = '\0';
    }

    // Stores at most N bytes of text and fills the rest with NUL bytes; a
    // text of N bytes has no NUL.
    void setPadded(std::string_view text)
    {
        bytes_.fill('\0');
        std::memcpy(bytes_.data(), text.data(), std::min(text.size(), N));
    }

    void load(const char* from) { std::memcpy(bytes_.data(), from, N); }
    void store(char* to) const { std::memcpy(to, bytes_.data(), N); }

    const std::array<char, N>& bytes() const { return bytes_; }
    bool operator==(const TextField&) const = default;

private:
    std::array<char, N> bytes_{};
};
