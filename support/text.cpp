/*
 * Free functions over a view or a copy, keeping no state; trimRight and isBlank share the one
 * blank test below.
 */
#include "support/text.h"

#include <algorithm>

namespace {

// The signed char cast is what makes high bytes blank: byte 0xE9 reads as -23, which is below 33.
bool blank(char c) { return static_cast<signed char>(c) < 33; }

} // namespace

std::string trimRight(std::string_view text)
{
    auto end = text.size();
    while (end > 0 && blank(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

bool isBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), blank); }

std::string withSeparator(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string twoDigits(int value)
{
    std::string s = std::to_string(value);
    return s.size() < 2 ? "0" + s : s;
}

int16_t atoi16(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    uint16_t v = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        v = static_cast<uint16_t>(v * 10u + static_cast<unsigned>(text[at] - '0'));
    // Negating through 0u - v wraps as well: "-32768" gives v = 32768, whose low 16 bits stay
    // 32768, read back as -32768.
    return static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - v) : v);
}
