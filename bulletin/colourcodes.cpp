/*
 * Spells colour changes and reset codes for the ccPCBoard, ccWildcat and ccAnsi code sets. Any
 * other value gives an empty string, so its files get no codes.
 */
#include "bulletin/colourcodes.h"

#include "data/options.h"

#include <array>

namespace {

std::string hexByte(uint8_t value)
{
    constexpr const char* digits = "0123456789ABCDEF";
    // High nibble first: 0x1F gives "1F".
    return {digits[value >> 4], digits[value & 0x0F]};
}

// The DOS program maps dark grey (8) to plain white, without the bright
// prefix; only 9..15 are written bright.
constexpr std::array<int, 16> ansiForeground{30, 34, 32, 36, 31, 35, 33, 37,
                                             37, 34, 32, 36, 31, 35, 33, 37};
constexpr std::array<int, 8> ansiBackground{40, 44, 42, 46, 41, 45, 43, 47};

// Example: attribute 0x9F has foreground 15, so it gets "1;"; bit 7 adds "5;"; then 37 for the
// foreground and (0x9F>>4)&7 = 1, i.e. 44, for the background, giving ESC[0;1;5;37;44m.
std::string ansiCode(uint8_t attribute)
{
    const int foreground = attribute & 0x0F;
    std::string code = "\x1b[0;";
    if (foreground >= 9)
        code += "1;";
    if (attribute & 0x80)
        code += "5;";
    code += std::to_string(ansiForeground[foreground]);
    code += ';';
    code += std::to_string(ansiBackground[(attribute >> 4) & 0x07]);
    code += 'm';
    return code;
}

} // namespace

std::string colourCode(int16_t colorCodes, uint8_t attribute)
{
    switch (colorCodes) {
    case ccPCBoard:
        return std::string("@X").append(hexByte(attribute));
    case ccWildcat:
        return std::string("@").append(hexByte(attribute)).append("@");
    case ccAnsi:
        return ansiCode(attribute);
    default:
        // endCode() likewise has no reset for Wildcat and returns empty.
        return {};
    }
}

std::string endCode(int16_t colorCodes)
{
    switch (colorCodes) {
    case ccPCBoard:
        return "@XFF";
    case ccAnsi:
        return "\x1b[0m";
    default:
        return {};
    }
}
