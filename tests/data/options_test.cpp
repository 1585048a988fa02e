/*
 * Checks that loadOptions and saveOptions keep the options file in a fixed byte layout, each test
 * working in a fresh directory made by TempDir. Two reference images, the defaults and a custom
 * one that sets every field, are built with put16 and putText. They are compared byte for byte
 * with the fields a load reports and with the file a save writes. Further tests cover how
 * dateDisplayFormat is derived, files shorter than the layout, a path that cannot be written,
 * injected open, write and rename faults, and a symbolic link in place of the file.
 */
#include "data/options.h"

#include "common/tempdir.h"
#include "layout.h"
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

namespace {

std::string defaultBytes()
{
    // Zero everywhere but the fields set below; the first test requires that a load with no file
    // writes exactly this image.
    std::string bytes(168, '\0');
    put16(bytes, 0, 300);
    // Nine news colour bytes at offsets 78 to 86, each 7, as the loop over newsColors in the first
    // test expects.
    putText(bytes, 78, std::string(9, '\x07'));
    // Offsets 90, 105 and 120 hold useOptions, dateOptions and expirationDays, as customBytes and
    // its test show, so these values must match the defaults checked there.
    put16(bytes, 90, 12);
    put16(bytes, 105, 3);
    put16(bytes, 120, 30);
    put16(bytes, 122, 1);
    putText(bytes, 132, "     ");
    return bytes;
}

// Every field set, the unused and reserved bytes included, with values
// that differ in both bytes of each word.
std::string customBytes()
{
    std::string bytes(168, '\0');
    put16(bytes, 0, 0xA1B2);
    // Thirty-nine letters fill the name field from offset 2 to 41, leaving room only for the NUL
    // at offset 41.
    putText(bytes, 2, std::string(39, 'B')); // a full name, NUL in the last byte
    // The bytes after the NUL are not part of the name that str returns, but the round trip must
    // still keep them.
    putText(bytes, 42, std::string("Jim Sysop\0stale", 15));
    put16(bytes, 72, 2);
    put16(bytes, 74, 1);
    put16(bytes, 76, 5);
    // Nine distinct colour bytes, so that a colour read from the wrong position shows in the
    // newsColors checks.
    putText(bytes, 78, "\x01\x12\x23\x34\x45\x56\x67\x78\x8F");
    putText(bytes, 87, "\xDE\xAD\xBF");
    put16(bytes, 90, 0x8013);
    putText(bytes, 92, "@MORE@");
    put16(bytes, 105, 0x0102);
    putText(bytes, 107, "@CLS@");
    put16(bytes, 120, 0xFFF6); // -10
    put16(bytes, 122, 0x7E7F);
    // swapMode lives at 124; the word at 122 is not one of the fields the test reads back.
    put16(bytes, 124, 3);
    putText(bytes, 126, "\x11\x22\x33\x44\x55\x66");
    putText(bytes, 132, std::string("ab\0cd", 5));
    putText(bytes, 137, "VI");
    return bytes;
}

} // namespace

TEST(BbsOptions, MissingFileGivesDefaultsAndLeavesThemBehind)
{
    // The fresh directory has no options file, so loadOptions starts from its defaults.
    TempDir dir;
    const BbsOptions o = loadOptions();
    EXPECT_EQ(o.stamp, 300);
    EXPECT_EQ(o.bbsName.str(), "");
    EXPECT_EQ(o.sysopName.str(), "");
    EXPECT_EQ(o.colorCodes, ccPCBoard);
    EXPECT_EQ(o.dateFormat, 0);
    EXPECT_EQ(o.timeFormat, 0);
    for (auto colour : o.newsColors)
        EXPECT_EQ(colour, 7);
    EXPECT_EQ(o.useOptions, uoBbsName | uoSysopName);
    EXPECT_EQ(o.moreCode.str(), "");
    EXPECT_EQ(o.dateOptions, BbsOptions::noCenturyBit | BbsOptions::abbreviateBit);
    EXPECT_EQ(o.clearCode.str(), "");
    EXPECT_EQ(o.expirationDays, 30);
    EXPECT_EQ(o.swapMode, 0);
    EXPECT_EQ(o.externalEditor.str(), "");
    EXPECT_EQ(o.dateDisplayFormat, dfNumeric);

    const std::string file = readFileBytes(optionsFileName);
    // differences reports which bytes disagree when the comparison fails.
    EXPECT_EQ(file, defaultBytes()) << differences(file, defaultBytes());
}

TEST(BbsOptions, GoldenLayoutAndByteExactRoundTrip)
{
    TempDir dir;
    const std::string stored = customBytes();
    writeFileBytes(optionsFileName, stored);

    BbsOptions o = loadOptions();
    EXPECT_EQ(o.stamp, 0xA1B2);
    EXPECT_EQ(o.bbsName.str(), std::string(39, 'B'));
    EXPECT_EQ(o.sysopName.str(), "Jim Sysop");
    // The word 2 at offset 72 reads as ccAnsi, and dateFormat 1 at 74 makes dateDisplayFormat
    // day-month-year.
    EXPECT_EQ(o.colorCodes, ccAnsi);
    EXPECT_EQ(o.dateFormat, 1);
    EXPECT_EQ(o.timeFormat, 5);
    EXPECT_EQ(o.newsColors[ncBbsName], 0x01);
    EXPECT_EQ(o.newsColors[ncPaperEdge], 0x8F);
    EXPECT_EQ(o.useOptions, 0x8013);
    EXPECT_EQ(o.moreCode.str(), "@MORE@");
    EXPECT_EQ(o.dateOptions, 0x0102);
    EXPECT_EQ(o.clearCode.str(), "@CLS@");
    EXPECT_EQ(o.expirationDays, -10);
    EXPECT_EQ(o.swapMode, 3);
    EXPECT_EQ(o.externalEditor.str(), "VI");
    EXPECT_EQ(o.dateDisplayFormat, dfDayMonthYear);
    EXPECT_EQ(readFileBytes(optionsFileName), stored); // a load never writes

    // Saving after an edit changes that field only.
    o.moreCode.set("@PAUSE@");
    // saveOptions reports success with true; ASSERT stops the test before the byte comparison if
    // it fails.
    ASSERT_TRUE(saveOptions(o));
    std::string expected = stored;
    // The seven characters and their NUL overwrite the start of the moreCode field at 92; the
    // zeros after them stay as they were in the stored image.
    putText(expected, 92, std::string("@PAUSE@\0", 8));
    const std::string saved = readFileBytes(optionsFileName);
    EXPECT_EQ(saved, expected) << differences(saved, expected);
}

TEST(BbsOptions, DateDisplayFormatFollowsDateFormat)
{
    const struct {
        uint16_t dateFormat;
        int16_t display;
    } cases[] = {{0, dfNumeric}, {1, dfDayMonthYear}, {2, dfNumeric}, {0xFFFF, dfNumeric}, {0x0101, dfNumeric}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dateFormat " << c.dateFormat);
        TempDir dir;
        std::string bytes = defaultBytes();
        put16(bytes, 74, c.dateFormat);
        writeFileBytes(optionsFileName, bytes);
        EXPECT_EQ(loadOptions().dateDisplayFormat, c.display);
    }
}

TEST(BbsOptions, ShortFileIsReadAsFarAsItGoes)
{
    TempDir dir;
    // 106 bytes end after the first byte of dateOptions at 105, so 0x0102 arrives as its low byte
    // 0x02 alone.
    const std::string stored = customBytes().substr(0, 106); // ends inside dateOptions
    writeFileBytes(optionsFileName, stored);
    const BbsOptions o = loadOptions();
    EXPECT_EQ(o.stamp, 0xA1B2);
    EXPECT_EQ(o.moreCode.str(), "@MORE@");
    EXPECT_EQ(o.dateOptions, 0x0002); // low byte from the file, high byte zero
    // Fields past the end of the file read as zero, not as the defaults.
    EXPECT_EQ(o.expirationDays, 0);
    EXPECT_EQ(o.externalEditor.str(), "");
    EXPECT_EQ(readFileBytes(optionsFileName), stored);

    ASSERT_TRUE(saveOptions(o));
    // A save always writes the full record, so the short file gains zero bytes up to its full
    // size.
    const std::string expected = stored + std::string(168 - stored.size(), '\0');
    EXPECT_EQ(readFileBytes(optionsFileName), expected);
}

TEST(BbsOptions, SaveReportsAFileThatCannotBeWritten)
{
    TempDir dir;
    // A directory under the options file's name makes the write fail; saveOptions must report
    // false.
    std::filesystem::create_directory(optionsFileName);
    EXPECT_FALSE(saveOptions(BbsOptions{}));
}

// A write or rename that fails leaves the old settings whole and no
// temporary file behind.
TEST(BbsOptions, AFailedSaveKeepsTheOldFile)
{
    using platform::faults::Op;
    // Each fault kind is tried in turn, each in its own fresh directory.
    for (const Op kind : {Op::OpenForWriting, Op::PositionedWrite, Op::Rename}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempDir dir;
        BbsOptions old;
        old.expirationDays = 45;
        ASSERT_TRUE(saveOptions(old));
        const std::string before = readFileBytes(optionsFileName);
        BbsOptions changed = old;
        changed.expirationDays = 7;
        platform::faults::Plan plan;
        plan.kind = kind;
        // The first call of the chosen kind fails with ENOSPC; later calls are not affected.
        plan.nth = 1;
        plan.error = ENOSPC;
        {
            // Faults are injected only while the scope lives, so the reads after the block work
            // normally.
            platform::faults::Scope scope(plan);
            EXPECT_FALSE(saveOptions(changed));
        }
        EXPECT_EQ(readFileBytes(optionsFileName), before);
        // Exactly one directory entry, the options file, proves that no temporary file was left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
    }
}

namespace {

// A symbolic link stays a link: the file it names gets the settings.
TEST(BbsOptions, ALinkedFileIsWrittenWhereTheLinkPoints)
{
    TempDir dir;
    std::filesystem::create_directory("etc");
    // The link names a file that does not yet exist, so the first save has to create it through
    // the link.
    std::filesystem::create_symlink("etc/crierbox.opt", optionsFileName);
    BbsOptions options;
    options.expirationDays = 12;
    ASSERT_TRUE(saveOptions(options));
    EXPECT_TRUE(std::filesystem::is_symlink(optionsFileName));
    EXPECT_EQ(loadOptions().expirationDays, 12);
    EXPECT_EQ(readFileBytes("etc/crierbox.opt").size(), static_cast<size_t>(BbsOptions::size));
}

} // namespace
