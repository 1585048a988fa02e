/*
 * Writes characters and attributes into a line of 16-bit cells held in a vector sized once at
 * construction. Every writer checks bounds, so indices outside the line are ignored.
 */
#include "tv/drawbuf.h"

#include "tv/screen.h"

#include <algorithm>
#include <cstring>

TDrawBuffer::TDrawBuffer()
    : cells_(static_cast<size_t>(std::max<int>(maxViewWidth, TScreen::screenWidth))), data(cells_.data())
{
}

void TDrawBuffer::put(int indent, char c, ushort attr)
{
    if (indent < 0 || indent >= width())
        return;
    ushort& cell = data[indent];
    // Only the low byte of attr is used, and a zero c or a zero attr leaves that half of the cell
    // as it was.
    if (c != 0)
        cell = static_cast<ushort>((cell & 0xFF00) | static_cast<uchar>(c));
    if (attr != 0)
        cell = static_cast<ushort>((cell & 0x00FF) | ((attr & 0xFF) << 8));
}

void TDrawBuffer::moveChar(int indent, char c, ushort attr, int count)
{
    for (int i = 0; i < count; ++i)
        put(indent + i, c, attr);
}

void TDrawBuffer::moveStr(int indent, const char* str, ushort attr)
{
    moveStr(indent, str, attr, width());
}

void TDrawBuffer::moveStr(int indent, const char* str, ushort attr, int width)
{
    for (int i = 0; str && str[i] && i < width; ++i)
        put(indent + i, str[i], attr);
}

void TDrawBuffer::moveCStr(int indent, const char* str, ushort attrs)
{
    // Tildes take no cell and only toggle the colour: "~F~ile" fills four cells, F in attrs >> 8
    // and "ile" in the low byte.
    bool high = false;
    for (int i = 0; str && *str; ++str) {
        if (*str == '~') {
            high = !high;
            continue;
        }
        put(indent + i++, *str, high ? (attrs >> 8) : (attrs & 0xFF));
    }
}

void TDrawBuffer::moveBuf(int indent, const void* source, ushort attr, int count)
{
    const char* s = static_cast<const char*>(source);
    for (int i = 0; i < count; ++i) {
        // A NUL in the source shows as a blank rather than keeping the cell.
        put(indent + i, s[i] ? s[i] : ' ', attr);
    }
}

void TDrawBuffer::putAttribute(int indent, ushort attr)
{
    if (indent >= 0 && indent < width())
        data[indent] = static_cast<ushort>((data[indent] & 0x00FF) | ((attr & 0xFF) << 8));
}

void TDrawBuffer::putChar(int indent, char c)
{
    if (indent >= 0 && indent < width())
        data[indent] = static_cast<ushort>((data[indent] & 0xFF00) | static_cast<uchar>(c));
}
