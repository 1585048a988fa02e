// Every layout under every code set against the golden templates, and the
// layouts' own edge cases.
#include "fixture.h"
#include "golden.h"

#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

namespace {

// The More code is written as a whole line, so the token carries its CR LF.
const std::string more = "@PAUSE@\r\n";

// The fixture's colours (see fixtureOptions) spelled by hand in each code set.
const GoldenTokens pcboardTokens{
    {"start", "@X00"},           {"end", "@XFF"},           {"more", more},
    {"BBS Name", "@X1F"},        {"SysOp/Host Name", "@X8C"}, {"News Title", "@X0E"},
    {"Date and Time", "@X30"},   {"News Text", "@X07"},     {"Constants", "@X02"},
    {"2nd Text Color", "@X0B"},  {"Paper Edge", "@X78"},
};
// Wildcat spells an attribute as its two hex digits between '@' signs and has no start or end
// code: attribute 0x1F becomes "@1F@".
const GoldenTokens wildcatTokens{
    {"start", ""},               {"end", ""},               {"more", more},
    {"BBS Name", "@1F@"},        {"SysOp/Host Name", "@8C@"}, {"News Title", "@0E@"},
    {"Date and Time", "@30@"},   {"News Text", "@07@"},     {"Constants", "@02@"},
    {"2nd Text Color", "@0B@"},  {"Paper Edge", "@78@"},
};
// Each colour change opens with a reset (0), so none carries bold or blink over from the change
// before it.
const GoldenTokens ansiTokens{
    {"start", ""},
    {"end", "\x1b[0m"},
    {"more", more},
    {"BBS Name", "\x1b[0;1;37;44m"},
    {"SysOp/Host Name", "\x1b[0;1;5;31;40m"},
    {"News Title", "\x1b[0;1;33;40m"},
    {"Date and Time", "\x1b[0;30;46m"},
    {"News Text", "\x1b[0;37;40m"},
    {"Constants", "\x1b[0;32;40m"},
    {"2nd Text Color", "\x1b[0;1;36;40m"},
    {"Paper Edge", "\x1b[0;37;47m"}, // dark grey foreground: plain white
};
// The ASCII twin of the ANSI file: no code of any kind, no More line.
const GoldenTokens plainTokens{
    {"start", ""},      {"end", ""},           {"more", ""},          {"BBS Name", ""},
    {"SysOp/Host Name", ""}, {"News Title", ""}, {"Date and Time", ""}, {"News Text", ""},
    {"Constants", ""},  {"2nd Text Color", ""}, {"Paper Edge", ""},
};

// Points at one of the token tables above, all of which live for the whole run.
struct ExpectedFile {
    std::string name;
    const GoldenTokens* tokens;
};

struct CodeSetCase {
    const char* name;
    int16_t colorCodes;
    // Every file the code set must write. The ANSI set writes two, the colour file under the ANSI
    // name and its plain twin under the ASCII name. The test also requires that no other file
    // appears.
    std::vector<ExpectedFile> files;
};

const std::vector<CodeSetCase> codeSets{
    {"PCBoard", ccPCBoard, {{"NEWS1", &pcboardTokens}}},
    {"Wildcat", ccWildcat, {{"NEWS1.BBS", &wildcatTokens}}},
    {"ANSI", ccAnsi, {{"NEWS1G", &ansiTokens}, {"NEWS1", &plainTokens}}},
};

struct LayoutCase {
    char layout;
    const char* golden;
};

// Each layout has one template shared by all code sets; only the tokens it is expanded with
// differ.
const std::vector<LayoutCase> layouts{
    {layoutSimple, "simple.txt"},
    {layoutPrinterPaper, "printerpaper.txt"},
    {layoutHeader, "header.txt"},
    {layoutModifiedHeader, "modifiedheader.txt"},
};

std::set<std::string> filesIn(const std::string& dir)
{
    // A set, so the comparison ignores the order the directory lists its entries in.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::string> bulletinLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only lines ended by CR LF are kept; bytes after the last CR LF do not count as a line.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// The plain file of the ANSI code set: the lines without any code.
std::vector<std::string> plainLines(const ConferenceRecord& conference, const BbsOptions& options,
                                    const std::vector<NewsItemRecord>& items)
{
    // NEWS1 is the plain file only under the ANSI code set, so callers pass ANSI options.
    writeItems(conference, options, items);
    return bulletinLines(readFileBytes(std::string(newsDir) + "/NEWS1"));
}

} // namespace

TEST(BulletinLayouts, GoldenFilesForEveryLayoutAndCodeSet)
{
    for (const LayoutCase& layout : layouts) {
        for (const CodeSetCase& codeSet : codeSets) {
            SCOPED_TRACE(std::string(layout.golden) + " under " + codeSet.name);
            // A fresh directory for each layout and code-set pair, so files from one case cannot
            // satisfy the next.
            TempDir dir;
            std::filesystem::create_directory(newsDir);
            writeItems(fixtureConference(layout.layout), fixtureOptions(codeSet.colorCodes), fixtureItems());

            std::set<std::string> expectedNames;
            for (const ExpectedFile& file : codeSet.files) {
                SCOPED_TRACE(file.name);
                expectedNames.insert(file.name);
                EXPECT_TRUE(sameBytes(readFileBytes(std::string(newsDir) + "/" + file.name),
                                      readGolden(layout.golden, *file.tokens)));
            }
            // Also fails if the writer created any file beyond the expected ones.
            EXPECT_EQ(filesIn(newsDir), expectedNames);
        }
    }
}

TEST(BulletinLayouts, OtherLayoutCharactersGetNoWriter)
{
    for (char layout : {'\0', '0', '5', 'A'}) {
        SCOPED_TRACE(static_cast<int>(layout));
        TempDir dir;
        std::filesystem::create_directory(newsDir);
        // No writer for these layout characters, and no file is created either.
        EXPECT_EQ(makeBulletinWriter(fixtureConference(layout), fixtureOptions(ccPCBoard)), nullptr);
        EXPECT_TRUE(filesIn(newsDir).empty());
    }
}

TEST(BulletinLayouts, WithoutNameLinesHeadersGoStraightOn)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    BbsOptions options = fixtureOptions(ccAnsi);
    // With no optional lines, the line after the blank one is the header's subject line or, in the
    // modified header, the first text line.
    options.useOptions = 0;
    const std::vector<NewsItemRecord> items{fixtureItems().front()};

    auto header = plainLines(fixtureConference(layoutHeader), options, items);
    ASSERT_GE(header.size(), 5u);
    EXPECT_EQ(header[3], "");
    EXPECT_EQ(header[4], "      Concerning:  Board upgrade: new modems on all four nodes today!");

    auto modified = plainLines(fixtureConference(layoutModifiedHeader), options, items);
    ASSERT_GE(modified.size(), 5u);
    EXPECT_EQ(modified[3], "");
    EXPECT_EQ(modified[4], "      Plain line");
}

TEST(PrinterPaper, PaperLinesAre75Columns)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    const auto lines = plainLines(fixtureConference(layoutPrinterPaper), fixtureOptions(ccAnsi), fixtureItems());
    // Every paper line is 75 bytes: an 8-byte left edge, 60 columns of content and a 7-byte right
    // edge.
    ASSERT_EQ(lines.size(), 22u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(showBytes(line));
        EXPECT_EQ(line.size(), 75u);
        EXPECT_EQ(line.substr(0, 8), "\xB3  O  | ");
        EXPECT_EQ(line.substr(line.size() - 7), "|  O  \xB3");
    }
}

// The name is centred in what the longest prefix (30 columns) leaves of 60;
// "Host, " is one shorter, and so is the line.
TEST(PrinterPaper, SignOffCentring)
{
    // An empty host name signs as Sysop, a set one as Host. With name9 the Sysop line is 10 + 30 +
    // 9 + 11 = 60 columns, and the Host line for the same name is 59.
    struct Case {
        std::string host;
        std::string sysop;
        std::string content;
    };
    const std::string name9 = "Ann Smith";
    const std::string name28(28, 'n');
    const std::string name29(29, 'm');
    const std::vector<Case> cases{
        {"", name9, std::string(10, ' ') + "Brought to you by your Sysop, " + name9 + std::string(11, ' ')},
        {name9, "Someone", std::string(10, ' ') + "Brought to you by your Host, " + name9 + std::string(11, ' ')},
        {"", name29, " Brought to you by your Sysop, " + name29 + " "},
        {"", name28, " Brought to you by your Sysop, " + name28 + "  "},
        // "Host, " takes the column the longer prefix would: 60 again.
        {name28, "Someone", " Brought to you by your Host, " + name28 + "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("host '" + c.host + "', sysop '" + c.sysop + "'");
        TempDir dir;
        std::filesystem::create_directory(newsDir);
        ConferenceRecord conference = fixtureConference(layoutPrinterPaper);
        conference.hostName.set(c.host);
        BbsOptions options = fixtureOptions(ccAnsi);
        options.sysopName.set(c.sysop);
        options.useOptions = uoSysopName;
        // lines[2] is the sign-off line.
        const auto lines = plainLines(conference, options, {fixtureItems().front()});
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], "\xB3  O  | " + c.content + "|  O  \xB3");
    }
}

// Five text lines with both name lines: the bands of the worked example.
TEST(PrinterPaper, TextColourBands)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    BbsOptions options = fixtureOptions(ccPCBoard);
    options.useOptions = uoBbsName | uoSysopName;
    NewsItemRecord item = fixtureItems().front();
    item.newsText.setPadded("1\n2\n3\n4\n5\n");
    writeItems(fixtureConference(layoutPrinterPaper), options, {item});
    const auto lines = bulletinLines(readFileBytes(std::string(newsDir) + "/NEWS1"));
    ASSERT_EQ(lines.size(), 14u);

    // The colour each line's content starts in, right after the left edge.
    const std::string edge = "@X78\xB3  O  | ";
    // The first four bytes after the edge: exactly one PCBoard code "@XHH". The last line is the
    // separator, whose dashes are not preceded by a code.
    const std::vector<std::string> expected{"@X07", "@X30", "@X07", "@X0B", "@X0B", "@X0E", "@X07",
                                            "@X07", "@X07", "@X0B", "@X0B", "@X0B", "@X07", "----"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + showBytes(lines[i]));
        // The edge is searched for because a colour code comes before it on each line.
        const std::size_t at = lines[i].find(edge);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(lines[i].substr(at + edge.size(), 4), expected[i]);
    }
}

// A date that fills its field leaves no NUL: it ends with the field, not in
// the reserved byte or the title after it. The time then ends in column 60.
// Text wider than 60 columns is written whole and pushes the right edge out.
TEST(PrinterPaper, FullDateAndOverlongText)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    BbsOptions options = fixtureOptions(ccAnsi);
    options.useOptions = 0;
    NewsItemRecord item = fixtureItem(1, "T", "Wednesday, 30 Sep 92", "16:30:57.89",
                                      std::string(69, 'a') + "\n" + std::string(70, 'b'));
    item.reserved = 'X';
    const auto lines = plainLines(fixtureConference(layoutPrinterPaper), options, {item});

    const std::string left = "\xB3  O  | ";
    const std::string right = "|  O  \xB3";
    const std::string blank = left + std::string(60, ' ') + right;
    // Date line: 20 + 2 + 27 + 11 = 60. The 69 a's stay on one line past the edge. The 70 b's come
    // out as 69 and then 1, padded to 60.
    const std::vector<std::string> expected{
        blank,
        left + "Wednesday, 30 Sep 92" + "  " + std::string(27, ' ') + "16:30:57.89" + right,
        blank,
        left + "T" + std::string(59, ' ') + right,
        blank,
        left + std::string(69, 'a') + right,
        left + std::string(69, 'b') + right,
        left + "b" + std::string(59, ' ') + right,
        blank,
        left + std::string(60, '-') + right,
    };
    EXPECT_EQ(lines, expected);
}

TEST(HeaderLayouts, FullDateAndTimeFillTheirCells)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    BbsOptions options = fixtureOptions(ccAnsi);
    options.useOptions = 0;
    NewsItemRecord item = fixtureItem(1, std::string(50, 'T'), "Wednesday, 30 Sep 92", "16:30:57.89", "A\n");
    item.reserved = 'X';

    const auto header = plainLines(fixtureConference(layoutHeader), options, {item});
    ASSERT_GE(header.size(), 2u);
    // 6 + 23 + 19 + 15 + 5 = 68 bytes: the date and time cells are each filled with no padding
    // left.
    EXPECT_EQ(header[1], std::string(6, '\xCD') + "\xB9 Wednesday, 30 Sep 92\xCC" + std::string(19, '\xCD') +
                             "\xB9 16:30:57.89 \xCC" + std::string(5, '\xCD'));
    EXPECT_EQ(header[1].size(), 68u);

    const auto modified = plainLines(fixtureConference(layoutModifiedHeader), options, {item});
    ASSERT_GE(modified.size(), 2u);
    // 1 + 50 + 1 + 2 + 20 + 1 = 75 bytes.
    EXPECT_EQ(modified[1], "\xB3" + std::string(50, 'T') + " \xC3\xB4Wednesday, 30 Sep 92\xB3");
    EXPECT_EQ(modified[1].size(), 75u);
}
