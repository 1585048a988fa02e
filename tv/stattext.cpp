/*
 * Keeps its own copy of the text and draws it row by row, wrapping at spaces; getText supplies
 * what draw shows, and the stream functions write and replace the copy.
 */
#include "tv/stattext.h"

#include "tv/util.h"

#include <cstring>

TStaticText::TStaticText(const TRect& bounds, const char* aText) : TView(bounds), text(newStr(aText)) {}

TStaticText::~TStaticText()
{
    delete[] text;
}

void TStaticText::draw()
{
    const uchar color = static_cast<uchar>(getColor(1));
    char s[256];
    getText(s);
    const int l = static_cast<int>(std::strlen(s));
    int p = 0;
    bool center = false;
    TDrawBuffer b;
    for (int y = 0; y < size.y; ++y) {
        b.moveChar(0, ' ', color, size.x);
        if (p < l) {
            // A leading character 3 turns on centring, which lasts until the next '\n'.
            if (s[p] == 3) {
                center = true;
                ++p;
            }
            // Take whole words while they fit; a word longer than the line
            // is cut.
            const int i = p;
            int j;
            // Each pass takes the spaces and one word after p; j remembers where the last word
            // began, so the line can be cut before it.
            do {
                j = p;
                while (p < l && s[p] == ' ')
                    ++p;
                while (p < l && s[p] != ' ' && s[p] != '\n')
                    ++p;
            } while (p < l && p < i + size.x && s[p] != '\n');
            if (p > i + size.x)
                p = j > i ? j : i + size.x;
            // Centring splits the unused width, putting the odd cell on the right.
            const int indent = center ? (size.x - p + i) / 2 : 0;
            b.moveBuf(indent, &s[i], color, p - i);
            // Spaces after the cut are skipped so that the next row does not start with them.
            while (p < l && s[p] == ' ')
                ++p;
            if (p < l && s[p] == '\n') {
                center = false;
                ++p;
            }
        }
        writeLine(0, y, size.x, 1, b);
    }
}

TPalette& TStaticText::getPalette() const
{
    static TPalette palette("\x06", 1);
    return palette;
}

void TStaticText::getText(char* s)
{
    if (!text) {
        *s = 0;
        return;
    }
    std::strncpy(s, text, 255);
    s[255] = 0;
}

// ---- streaming ----

const char* const TStaticText::name = "TStaticText";

TStreamable* TStaticText::build()
{
    return new TStaticText(streamableInit);
}

TStaticText::TStaticText(StreamableInit) : TView(streamableInit), text(nullptr) {}

TStreamableClass RStaticText(TStaticText::name, TStaticText::build);

void TStaticText::write(opstream& os)
{
    TView::write(os);
    writeText(os, text);
}

void* TStaticText::read(ipstream& is)
{
    TView::read(is);
    // The old text is freed first, since readText returns a new copy.
    delete[] text;
    text = readText(is);
    return this;
}
