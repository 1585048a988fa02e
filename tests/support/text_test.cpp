/*
 * Tests the text helpers: trimRight and isBlank read bytes as signed, so codes 0 to 32 and 128 to
 * 255 count as blank. withSeparator adds a slash only when absent, twoDigits zero-pads below 10,
 * and atoi16 parses like a 16-bit atoi.
 */
#include "support/text.h"

#include <gtest/gtest.h>

TEST(Text, TrimRightAndIsBlankReadCodesAsSigned)
{
    struct Case {
        std::string text;
        std::string trimmed;
        bool blank;
    } cases[] = {
        {"", "", true},
        {"   ", "", true},
        {"NEWS  \t\r\n", "NEWS", false},
        {"C:\\BBS \x01", "C:\\BBS", false},
        {" a b ", " a b", false},
        {"\x80\xff \xb0", "", true}, // 128..255 count as blanks
        {"NAME\xe9", "NAME", false},
        {"\xe9NAME", "\xe9NAME", false},
        {"!", "!", false}, // 33 is the first non-blank code
        {std::string("A\0B\0", 4), std::string("A\0B", 3), false},
    };
    // A leading byte such as 0xE9 stays because only the right end is trimmed.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(trimRight(c.text), c.trimmed);
        EXPECT_EQ(isBlank(c.text), c.blank);
    }
}

TEST(Text, WithSeparatorAppendsOnlyWhenMissing)
{
    EXPECT_EQ(withSeparator("/srv/bbs/news"), "/srv/bbs/news/");
    EXPECT_EQ(withSeparator("/srv/bbs/news/"), "/srv/bbs/news/");
    EXPECT_EQ(withSeparator("news"), "news/");
    // An empty path becomes the separator alone.
    EXPECT_EQ(withSeparator(""), "/");
}

TEST(Text, TwoDigits)
{
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(59), "59");
    // Three digits are not cut to two.
    EXPECT_EQ(twoDigits(100), "100");
}

// Read as atoi reads a 16-bit int: leading blanks, one sign, digits up to
// the first other character, the low 16 bits kept.
TEST(Text, Atoi16)
{
    const struct {
        const char* text;
        int16_t value;
    } cases[] = {
        {"", 0},        {"abc", 0},       {"   12", 12},   {"\t-7x", -7},  {"+30", 30},
        {"-", 0},       {"12 34", 12},    {"32767", 32767}, {"32768", -32768}, {"65537", 1},
        {"-32768", -32768}, {"- 5", 0},   {"0042", 42},
    };
    // 32768 wraps to -32768 and 65537 to 1 because only the low 16 bits are kept; a space after
    // the sign stops the digits, giving 0.
    for (const auto& c : cases)
        EXPECT_EQ(atoi16(c.text), c.value) << '"' << c.text << '"';
}
