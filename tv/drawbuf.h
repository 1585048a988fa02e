#pragma once
// One line of cells on its way to the screen: each cell a CP437 character
// in the low byte and its attribute in the high byte. The buffer is as
// wide as the screen (and at least maxViewWidth), so a view as wide as the
// screen draws whole; writes beyond its width are cut off.
#include "tv/ttypes.h"

#include <vector>

constexpr int maxViewWidth = 512;

class TDrawBuffer {
public:
    TDrawBuffer();
    TDrawBuffer(const TDrawBuffer&) = delete;
    TDrawBuffer& operator=(const TDrawBuffer&) = delete;

    int width() const { return static_cast<int>(cells_.size()); }

    // count copies of c from indent; a zero c keeps the characters, a
    // zero attr the attributes.
    void moveChar(int indent, char c, ushort attr, int count);
    // str from indent in attribute attr (zero keeps the attributes).
    void moveStr(int indent, const char* str, ushort attr);
    // Like moveStr, at most width characters.
    void moveStr(int indent, const char* str, ushort attr, int width);
    // str with ~ marks: the low byte of attrs colours the plain text, the
    // high byte the text between marks.
    void moveCStr(int indent, const char* str, ushort attrs);
    // count bytes of source as characters (zero attr keeps attributes).
    void moveBuf(int indent, const void* source, ushort attr, int count);
    void putAttribute(int indent, ushort attr);
    void putChar(int indent, char c);

private:
    std::vector<ushort> cells_;

public:
    ushort* const data;

private:
    void put(int indent, char c, ushort attr);
};
