/*
 * Checks the byte layouts of ConferenceRecord and NewsItemRecord, the TextField helper and the
 * item-key builders. encoded writes a record into a buffer filled with 0x55 beforehand, so any
 * byte that encode skips stays visible, and decoded reads a record back from bytes. The golden
 * tests compare both directions against images built with put16 and putText. The round-trip test
 * shows that decoding and then encoding keeps every byte, including text that follows a NUL.
 */
#include "data/records.h"

#include "layout.h"

#include <gtest/gtest.h>

namespace {

template <typename Record>
std::string encoded(const Record& record)
{
    // The 0x55 fill is never a legal result for bytes the golden images expect, so a byte left
    // unwritten fails the comparison.
    std::string bytes(Record::size, '\x55');
    record.encode(bytes.data());
    return bytes;
}

template <typename Record>
Record decoded(const std::string& bytes)
{
    Record record;
    record.decode(bytes.data());
    return record;
}

// Every byte different from its neighbours, so a field that lands one byte
// off or misses a byte shows.
std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

// The copy includes the key's NUL terminator, which is why the key tests append '\0' to the text
// they expect.
std::string keyText(const ItemKey& key) { return std::string(key.bytes().data(), key.bytes().size()); }

} // namespace

TEST(ConferenceRecord, GoldenLayout)
{
    ConferenceRecord r;
    r.confNumber = -2; // 0xFFFE
    r.confName.set("Main Board");
    r.hostName.set("Jim Sysop");
    r.newsPath.set("/SRV/BBS/NEWS");
    r.ansiName.set("NEWSG");
    r.asciiName.set("NEWS");
    r.nextSeq = 0x0102;
    r.layout = layoutModifiedHeader;

    // Layout: confName at 2 and hostName at 32, 30 bytes each; newsPath from 62 to 126; ansiName
    // at 127 and asciiName at 136, 9 bytes each; nextSeq at 145; and the layout character at 147,
    // for 148 bytes in all.
    std::string expected(148, '\0');
    put16(expected, 0, 0xFFFE);
    putText(expected, 2, "Main Board");
    putText(expected, 32, "Jim Sysop");
    putText(expected, 62, "/SRV/BBS/NEWS");
    putText(expected, 127, "NEWSG");
    putText(expected, 136, "NEWS");
    put16(expected, 145, 0x0102);
    // layoutModifiedHeader is stored as the single character '4'.
    expected[147] = '4';

    const std::string actual = encoded(r);
    EXPECT_EQ(actual, expected) << differences(actual, expected);
    EXPECT_EQ(decoded<ConferenceRecord>(expected), r);
}

TEST(NewsItemRecord, GoldenLayout)
{
    NewsItemRecord r;
    r.itemKey = makeItemKey(12, 7);
    r.conference = 12;
    r.createdDate.setPadded("26 May 92");
    r.reserved = 'R';
    r.title.set("New file area");
    r.createdTime.set("16:30:57.89");
    r.createdMark = 1;
    r.createdDay = 2448768; // 0x00255D80
    r.retainDays = -1;
    r.newsText.setPadded("Line one\r\nLine two\n");

    std::string expected(3412, '\0');
    // The item key holds the conference and then the sequence, each right-aligned in four columns,
    // with a NUL at offset 8.
    putText(expected, 0, "  12   7");
    put16(expected, 9, 12);
    putText(expected, 11, "26 May 92");
    expected[31] = 'R';
    putText(expected, 32, "New file area");
    putText(expected, 83, "16:30:57.89");
    expected[95] = 1;
    // createdDay takes four bytes at 96, least significant first.
    putText(expected, 96, std::string("\x80\x5D\x25\x00", 4));
    put16(expected, 100, 0xFFFF);
    // newsText runs from 102 to the end of the record; setPadded stores the CR LF and LF line ends
    // as given.
    putText(expected, 102, "Line one\r\nLine two\n");

    const std::string actual = encoded(r);
    EXPECT_EQ(actual, expected) << differences(actual, expected);
    EXPECT_EQ(decoded<NewsItemRecord>(expected), r);
}

// A record read and written back unchanged keeps every byte: the reserved
// byte and whatever follows the NUL of each text.
TEST(StoredRecords, DecodeEncodeKeepsEveryByte)
{
    const std::string conference = pattern(ConferenceRecord::size);
    EXPECT_EQ(encoded(decoded<ConferenceRecord>(conference)), conference);
    const std::string item = pattern(NewsItemRecord::size);
    EXPECT_EQ(encoded(decoded<NewsItemRecord>(item)), item);

    // Changing one text leaves the bytes after its new NUL as they were.
    auto record = decoded<NewsItemRecord>(item);
    record.title.set("Hi");
    std::string expected = item;
    // "Hi" and its NUL overwrite the first three bytes of the title at 32; the rest of the title
    // keeps its pattern bytes.
    putText(expected, 32, std::string("Hi\0", 3));
    const std::string actual = encoded(record);
    EXPECT_EQ(actual, expected) << differences(actual, expected);
}

TEST(TextField, SetCutsAndTerminates)
{
    TextField<51> title;
    const std::string fifty(50, 'T');
    // 58 characters into a 51-byte field: 50 are kept and the last byte becomes the NUL.
    title.set(fifty + "overflow");
    EXPECT_EQ(title.str(), fifty);
    EXPECT_EQ(title.bytes()[50], '\0'); // a 50-character title ends in the last byte

    // Twenty characters fill a padded field with no NUL; str stops at its end.
    TextField<20> date;
    // 23 characters are cut to the field's 20, leaving no room for a NUL.
    date.setPadded("Wednesday, September 30");
    EXPECT_EQ(date.str(), "Wednesday, September");
    date.setPadded("1/1/00");
    // A shorter padded value zero-fills the rest of the field, wiping the previous longer text.
    EXPECT_EQ(std::string(date.bytes().data(), 20), std::string("1/1/00") + std::string(14, '\0'));
}

TEST(ItemKeys, PrintedRightAlignedInFourColumns)
{
    struct Case {
        int conference, sequence;
        std::string key;
    } cases[] = {
        {12, 7, "  12   7"},
        {12, 8, "  12   8"},
        {-5, 1, "  -5   1"},
        {1, 10000, "   11000"},
        {1, 10001, "   11000"}, // collides with sequence 10000
        {-1000, 1, "-1000   "},
        {12345, 6789, "12345678"},
        {-32768, -32768, "-32768-3"},
    };
    // Each part is printed in four columns and the result is cut to eight characters. For example,
    // 1 and 10000 give "   1" followed by "10000", which is cut to "   11000". Likewise -1000 and
    // 1 give "-1000   1", cut to "-1000   ".
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.conference << "/" << c.sequence);
        EXPECT_EQ(keyText(makeItemKey(static_cast<int16_t>(c.conference), static_cast<int16_t>(c.sequence))),
                  c.key + '\0');
    }
}

TEST(ItemKeys, ConferenceSearchKeySortsBeforeItsItems)
{
    // A search key is the conference columns followed by four spaces. A space sorts below the
    // digits and '-', so "  12    " falls after "  119999" and before "  12   1". For the same
    // reason "   9" sorts ahead of "  -5".
    EXPECT_EQ(keyText(makeConferenceSearchKey(12)), std::string("  12    \0", 9));
    EXPECT_EQ(keyText(makeConferenceSearchKey(-1000)), std::string("-1000   \0", 9));

    const auto sortKey = [](const ItemKey& key) { return key.str(); };
    EXPECT_LT(sortKey(makeItemKey(11, 9999)), sortKey(makeConferenceSearchKey(12)));
    EXPECT_LT(sortKey(makeConferenceSearchKey(12)), sortKey(makeItemKey(12, 1)));
    EXPECT_LT(sortKey(makeItemKey(12, 1)), sortKey(makeItemKey(12, 2)));
    // Negative conferences group together but sort after conference 9.
    EXPECT_LT(sortKey(makeItemKey(9, 1)), sortKey(makeItemKey(-5, 1)));
}
