/*
 * Checks the CP437 table in both directions: chosen bytes against their glyphs, every byte from
 * 0x20 up surviving the round trip to Unicode and back, and characters outside the table giving
 * -1.
 */
#include "tv/driver/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437, GlyphsAndTheWayBack)
{
    struct Case {
        uint8_t c;
        char32_t u;
    };
    const Case cases[] = {
        {0x00, U' '}, {0x03, U'♥'}, {0x10, U'►'}, {0x1E, U'▲'}, {0x41, U'A'}, {0x7F, U'⌂'},
        {0x82, U'é'}, {0xB0, U'░'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xF0, U'≡'},
        {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{k.c});
        EXPECT_EQ(tv::cp437Glyph(k.c), k.u);
    }
    // The round trip starts at 0x20 because the control bytes below it show as pictures such as ♥,
    // which do not convert back.
    for (int c = 0x20; c < 0x100; ++c) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << c);
        EXPECT_EQ(tv::cp437FromUnicode(tv::cp437Glyph(static_cast<uint8_t>(c))), c);
    }
    EXPECT_EQ(tv::cp437FromUnicode(U'♥'), -1) << "control pictures do not come back";
    EXPECT_EQ(tv::cp437FromUnicode(U'€'), -1);
    EXPECT_EQ(tv::cp437FromUnicode(U'\n'), -1);
}

TEST(Cp437, TextToUtf8KeepsLineEnds)
{
    // Each byte becomes UTF-8, while CR, LF and tab pass through as themselves.
    EXPECT_EQ(tv::cp437ToUtf8("\xDA\xC4\xBF\r\nna\x8Fve\t\xE1"), "┌─┐\r\nnaÅve\tß");
    EXPECT_EQ(tv::cp437ToUtf8(""), "");
}
