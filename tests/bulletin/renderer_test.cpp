// The renderer against each code set, the terminal's own rules, the clear
// and More marker lines, the writer's bulletins (their text against the
// plain twin, their colours against the options) and random bytes.
#include "fixture.h"

#include "bulletin/renderer.h"
#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <sstream>
#include <vector>

namespace {

// A stretch of text shown in one attribute.
struct Stretch {
    std::string text;
    int attribute;
    bool operator==(const Stretch&) const = default;
};
using Lines = std::vector<std::vector<Stretch>>;

Lines runsOf(const std::vector<RenderedLine>& rendered)
{
    Lines lines;
    for (const RenderedLine& line : rendered) {
        std::vector<Stretch> runs;
        for (const RenderedCell& cell : line) {
            if (runs.empty() || runs.back().attribute != cell.attribute)
                runs.push_back({"", cell.attribute});
            runs.back().text += static_cast<char>(cell.character);
        }
        lines.push_back(std::move(runs));
    }
    return lines;
}

std::string printable(std::string_view bytes)
{
    std::ostringstream out;
    for (unsigned char c : bytes) {
        if (c < 32 || c > 126)
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
        else
            out << c;
    }
    return out.str();
}

std::string describe(const Lines& lines)
{
    std::ostringstream out;
    for (const auto& line : lines) {
        out << "  [";
        for (const Stretch& run : line)
            out << " \"" << printable(run.text) << "\"/" << std::hex << run.attribute << std::dec;
        out << " ]\n";
    }
    return out.str();
}

struct Case {
    std::string input;
    Lines expected;
};

void checkCases(const std::vector<Case>& cases, const RenderSettings& settings)
{
    for (const Case& c : cases) {
        const Lines actual = runsOf(renderBulletin(c.input, settings));
        EXPECT_EQ(actual, c.expected) << "input: " << printable(c.input) << "\nexpected:\n"
                                      << describe(c.expected) << "actual:\n"
                                      << describe(actual);
    }
}

RenderSettings reading(unsigned codes)
{
    RenderSettings settings;
    settings.codes = codes;
    return settings;
}

TEST(Renderer, PCBoardCodes)
{
    checkCases({
        {"@X1FHi", {{{"Hi", 0x1F}}}},
        {"A@X4EB", {{{"A", 0x07}, {"B", 0x4E}}}},
        {"@X8CBlink", {{{"Blink", 0x8C}}}},
        {"@X1F@X2AHi", {{{"Hi", 0x2A}}}},                         // two codes in a row
        {"Hi@X1F\r\nYo", {{{"Hi", 0x07}}, {{"Yo", 0x1F}}}},       // a code at the end of a line
        // @X00 keeps the colour in force, @XFF brings it back.
        {"@X1F@X00A@X2EB@XFFC", {{{"A", 0x1F}, {"B", 0x2E}, {"C", 0x1F}}}},
        {"@X1FA@XFFB", {{{"A", 0x1F}, {"B", 0x07}}}},             // nothing kept: the default
        {"@X1E\xC9\xCD\xBB", {{{"\xC9\xCD\xBB", 0x1E}}}},         // CP437 box characters
        {"@XG1A", {{{"@XG1A", 0x07}}}},                           // not hex: text
        {"@x1FA", {{{"@x1FA", 0x07}}}},
        {"A@X1", {{{"A@X1", 0x07}}}},                             // cut off by the end of the file
        {"A@X", {{{"A@X", 0x07}}}},
        {"A@", {{{"A@", 0x07}}}},
        {"@1F@A", {{{"@1F@A", 0x07}}}},                           // a Wildcat code is text here
        {"@X1F\x1b[0;1;33;40mA", {{{"A", 0x0E}}}},                // an escape reaches the terminal
    }, reading(readPCBoard | readAnsi));
}

TEST(Renderer, WildcatCodes)
{
    checkCases({
        {"@1F@Hi", {{{"Hi", 0x1F}}}},
        {"@8C@A@30@B", {{{"A", 0x8C}, {"B", 0x30}}}},
        {"@1F@@2A@Hi", {{{"Hi", 0x2A}}}},                          // two codes in a row
        {"Hi@1F@\r\nYo", {{{"Hi", 0x07}}, {{"Yo", 0x1F}}}},
        {"@0E@\xDA\xC4\xBF", {{{"\xDA\xC4\xBF", 0x0E}}}},
        {"@1G@A", {{{"@1G@A", 0x07}}}},                            // not hex: text
        {"A@1F", {{{"A@1F", 0x07}}}},                              // cut off by the end of the file
        {"a@b.c@d", {{{"a@b.c@d", 0x07}}}},
        {"@X1FA", {{{"@X1FA", 0x07}}}},                            // a PCBoard code is text here
        {"@PAUSE@", {{{"@PAUSE@", 0x07}}}},
    }, reading(readWildcat | readAnsi));
}

TEST(Renderer, AnsiSequences)
{
    checkCases({
        // As the writer spells them.
        {"\x1b[0;37;40mA", {{{"A", 0x07}}}},
        {"\x1b[0;1;37;44mA", {{{"A", 0x1F}}}},
        {"\x1b[0;1;5;31;40mA", {{{"A", 0x8C}}}},
        {"\x1b[0;30;46mA", {{{"A", 0x30}}}},
        {"\x1b[0;33;42mA", {{{"A", 0x26}}}},
        // Reset, alone and empty.
        {"\x1b[0;1;37;44mA\x1b[0mB\x1b[1;31mC\x1b[mD", {{{"A", 0x1F}, {"B", 0x07}, {"C", 0x0C}, {"D", 0x07}}}},
        {"\x1b[0;31;40m\x1b[0;1;32;44mA", {{{"A", 0x1A}}}},                 // two in a row
        {"\x1b[1;5;34mA\x1b[22mB\x1b[25mC", {{{"A", 0x89}, {"B", 0x81}, {"C", 0x01}}}},
        {"\x1b[1;33;41mA\x1b[39;49mB", {{{"A", 0x4E}, {"B", 0x0F}}}},
        {"A\x1b[0;1;37;44m\r\nB", {{{"A", 0x07}}, {{"B", 0x1F}}}},          // at the end of a line
        // Other sequences change nothing and show nothing.
        {"A\x1b[2JB\x1b[10;5HC\x1b[?25lD\x1b[1 qE", {{{"ABCDE", 0x07}}}},
        {"\x1b[31;?mA", {{{"A", 0x04}}}},                                    // the odd parameter left out
        // Not a sequence: the ESC shows as its picture.
        {"A\x1bXB", {{{"A\x1bXB", 0x07}}}},
        {"A\x1b[3\x01mB", {{{"A\x1b[3\x01mB", 0x07}}}},
        {"A\x1b[0;3", {{{"A\x1b[0;3", 0x07}}}},                               // cut off by the end of the file
        {"A\x1b[", {{{"A\x1b[", 0x07}}}},
        {"A\x1b", {{{"A\x1b", 0x07}}}},
        {"@X1F@1F@A", {{{"@X1F@1F@A", 0x07}}}},                              // other sets are text
    }, reading(readAnsi));
}

TEST(Renderer, TerminalRules)
{
    const std::string eighty(80, 'x');
    checkCases({
        {"", {}},
        {"A\r\n", {{{"A", 0x07}}}},                                         // no empty line after the last
        {"\r\n\r\n", {{}, {}}},
        {"A\nB", {{{"A", 0x07}}, {{"B", 0x07}}}},
        {"abc\rX", {{{"Xbc", 0x07}}}},
        {"a\tb", {{{"a       b", 0x07}}}},
        {"a\bX", {{{"X", 0x07}}}},
        {std::string("A\0\a\x1a" "B", 5), {{{"AB", 0x07}}}},
        {"\x03\x10", {{{"\x03\x10", 0x07}}}},
        {eighty + "y", {{{eighty, 0x07}}, {{"y", 0x07}}}},                  // the 81st column wraps
        {eighty + "\r\ny", {{{eighty, 0x07}}, {{"y", 0x07}}}},              // exactly 80: no empty line
    }, reading(readEveryCode));
}

TEST(Renderer, ClearAndMoreLinesAreMarkers)
{
    RenderSettings settings = reading(readPCBoard | readAnsi);
    settings.clearCode = "@CLS@";
    settings.moreCode = "@PAUSE@";
    const std::vector<Stretch> clear{{std::string(clearScreenMarker), renderMarkerAttribute}};
    const std::vector<Stretch> more{{std::string(moreMarker), renderMarkerAttribute}};
    checkCases({
        {"@X00@CLS@\r\n@X1FA\r\n@XFF@PAUSE@\r\n@XFF@X00@CLS@\r\nB", {clear, {{"A", 0x1F}}, more, clear, {{"B", 0x07}}}},
        {"A\r\n@PAUSE@", {{{"A", 0x07}}, more}},                         // at the end of the file
        {"@PAUSE@\nA", {more, {{"A", 0x07}}}},
        {"A@PAUSE@\r\n", {{{"A@PAUSE@", 0x07}}}},                        // not the whole line
        {"@CLS@x\r\n", {{{"@CLS@x", 0x07}}}},
    }, settings);

    settings.clearCode = "   ";                                           // blank: the writer writes no line
    settings.moreCode = "\x1b[2J";
    checkCases({
        {"   \r\n\x1b[2J\r\n", {{{"   ", 0x07}}, more}},
    }, settings);
}

TEST(Renderer, SettingsFollowTheOptions)
{
    BbsOptions options = fixtureOptions(ccWildcat);
    options.clearCode.set("@CLS@");
    RenderSettings settings = renderSettingsFor(options);
    EXPECT_EQ(settings.codes, readWildcat | readAnsi);
    EXPECT_EQ(settings.clearCode, "@CLS@");
    EXPECT_EQ(settings.moreCode, "@PAUSE@");
    options.colorCodes = ccPCBoard;
    EXPECT_EQ(renderSettingsFor(options).codes, readPCBoard | readAnsi);
    options.colorCodes = ccAnsi;
    EXPECT_EQ(renderSettingsFor(options).codes, readAnsi);
}

// --- The writer's bulletins ------------------------------------------------

std::vector<std::string> fileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(from));
            break;
        }
        lines.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

struct CodeSet {
    const char* name;
    int16_t colorCodes;
    const char* clearCode;
    const char* fileName;
};

const std::vector<CodeSet> codeSets{
    {"PCBoard", ccPCBoard, "@CLS@", "NEWS1"},
    {"Wildcat", ccWildcat, "@CLS@", "NEWS1.BBS"},
    {"ANSI", ccAnsi, "\x1b[2J", "NEWS1G"},
};

BbsOptions roundTripOptions(const CodeSet& set)
{
    BbsOptions options = fixtureOptions(set.colorCodes);
    options.clearCode.set(set.clearCode);
    return options;
}

std::string writeAndRead(const ConferenceRecord& conference, const BbsOptions& options,
                         const std::vector<NewsItemRecord>& items, const char* fileName)
{
    writeItems(conference, options, items);
    return readFileBytes(std::string(newsDir) + "/" + fileName);
}

// Every layout in every code set: the colour file shows, line for line, the
// text of the ANSI code set's plain twin, with a clear marker before and a
// More marker after every item.
TEST(RendererRoundTrip, ShowsThePlainTwinsText)
{
    const std::vector<NewsItemRecord> items = fixtureItems();
    for (char layout : {layoutSimple, layoutPrinterPaper, layoutHeader, layoutModifiedHeader}) {
        TempDir dir;
        std::filesystem::create_directory(newsDir);
        const ConferenceRecord conference = fixtureConference(layout);
        const std::vector<std::string> plain =
            fileLines(writeAndRead(conference, roundTripOptions(codeSets[2]), items, "NEWS1"));
        ASSERT_GT(plain.size(), 10u);
        for (const CodeSet& set : codeSets) {
            SCOPED_TRACE(std::string("layout ") + layout + ", " + set.name);
            const BbsOptions options = roundTripOptions(set);
            const auto rendered = renderBulletin(writeAndRead(conference, options, items, set.fileName),
                                                 renderSettingsFor(options));
            std::vector<std::string> text;
            std::vector<std::string> markers;
            for (const RenderedLine& line : rendered) {
                const bool marker = !line.empty() && line.front().attribute == renderMarkerAttribute;
                (marker ? markers : text).push_back(renderedText(line));
            }
            EXPECT_EQ(text, plain);
            const std::string clear(clearScreenMarker);
            const std::string more(moreMarker);
            EXPECT_EQ(markers, (std::vector<std::string>{clear, more, clear, more}));
        }
    }
}

// One small Simple Format item, cell by cell, in the news colours of the
// options (fixtureOptions), whatever the code set that spells them.
TEST(RendererRoundTrip, ShowsTheNewsColours)
{
    const NewsItemRecord item = fixtureItem(1, "Welcome", "05/26/1992", "4:30 PM", "Hello\r\n");
    const std::array<uint8_t, 9> c = fixtureOptions(ccPCBoard).newsColors;
    const std::vector<Stretch> clear{{std::string(clearScreenMarker), renderMarkerAttribute}};
    const std::vector<Stretch> more{{std::string(moreMarker), renderMarkerAttribute}};
    const Lines expected{
        clear,
        {{"Bulletin Board News from: ", c[ncConstants]}, {"The Crier BBS", c[ncBbsName]}},
        {{"Brought to you by your Sysop, ", c[ncConstants]}, {"John Smith", c[ncSysopName]}},
        {{"Subject:  ", c[ncConstants]}, {"Welcome", c[ncNewsTitle]}},
        {},
        {{"      Hello ", c[ncNewsText]}},
        {{std::string(59, '='), c[ncConstants]}},
        more,
    };
    for (const CodeSet& set : codeSets) {
        SCOPED_TRACE(set.name);
        TempDir dir;
        std::filesystem::create_directory(newsDir);
        const BbsOptions options = roundTripOptions(set);
        const Lines actual = runsOf(renderBulletin(
            writeAndRead(fixtureConference(layoutSimple), options, {item}, set.fileName), renderSettingsFor(options)));
        EXPECT_EQ(actual, expected) << "expected:\n" << describe(expected) << "actual:\n" << describe(actual);
    }
}

// Random bytes, weighted towards the bytes codes are made of, with fixed
// seeds: every input renders (the sanitizers watch), in lines no wider than
// the screen.
TEST(RendererFuzz, RandomBytesRender)
{
    constexpr char bytesOfCodes[] = "@X@X@0123456789ABCDEFaf;;[[m\x1b\x1b\x1b\r\n\t\b\0\xC9 zPAUSE";
    const std::string alphabet(bytesOfCodes, sizeof bytesOfCodes - 1);
    RenderSettings settings;
    settings.clearCode = "@CLS@";
    settings.moreCode = "\x1b[2J";
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        std::string bytes(random() % 4096, '\0');
        for (char& b : bytes)
            b = random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        for (unsigned codes : {unsigned(readEveryCode), unsigned(readPCBoard), unsigned(readWildcat | readAnsi)}) {
            settings.codes = codes;
            const auto lines = renderBulletin(bytes, settings);
            for (const RenderedLine& line : lines)
                ASSERT_LE(line.size(), static_cast<std::size_t>(renderWidth)) << "seed " << seed;
        }
    }
}

} // namespace
