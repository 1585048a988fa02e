// The writer core: file names, sign-off texts, colour codes, the item
// frame, the text pieces and the files themselves.
#include "bulletin/colourcodes.h"
#include "bulletin/textpieces.h"
#include "fixture.h"
#include "golden.h"

#include "common/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// Tests the bulletin writer's helpers and the files it writes: colour codes for each code set,
// bulletin file names built from a conference's news path, the sign-off prefix and name, how
// stored news text is cut into pieces, the frame of colour, clear and more codes around each item,
// and how the two bulletin files are created, replaced, passed over or reported. Most file tests
// make a fresh TempDir and create newsDir inside it. They then call writeItems or a BulletinWriter
// and compare the bytes of NEWS1 (plain) and NEWS1G (colour) with expected strings. modelPieces is
// the character-by-character reference that the writer's piece reading must match.
std::string newsFile(const std::string& name) { return std::string(newsDir) + "/" + name; }

// Runs forEachTextPiece over an item whose padded newsText holds the given text. Each piece is
// copied into an owned string, so the result does not depend on the lifetime of the views passed
// to the callback.
std::vector<std::string> piecesOf(const std::string& text)
{
    NewsItemRecord item;
    item.newsText.setPadded(text);
    std::vector<std::string> pieces;
    forEachTextPiece(item, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

// Simple Format with nothing optional: the frame and the bare item.
NewsItemRecord bareItem(const std::string& title)
{
    NewsItemRecord item;
    item.conference = 5;
    item.title.set(title);
    // "A\r\n" comes out as the single piece "A ", because the carriage return turns into a space;
    // the expected frames below show it as "      A \r\n".
    item.newsText.setPadded("A\r\n");
    return item;
}

// Clears useOptions and both codes so that no clear or more lines appear in the frame; the
// ItemFrame tests turn them back on case by case.
BbsOptions bareOptions(int16_t colorCodes)
{
    BbsOptions options = fixtureOptions(colorCodes);
    options.useOptions = 0;
    options.clearCode.set("");
    options.moreCode.set("");
    return options;
}

} // namespace

TEST(ColourCodes, SpelledPerCodeSet)
{
    struct Case {
        int16_t colorCodes;
        uint8_t attribute;
        std::string code;
    };
    // PCBoard spells an attribute as @Xhh and Wildcat as @hh@; ANSI maps it to SGR codes. Tracing
    // 0x1F: the low nibble F is bright (1) plus white (37), and the high nibble 1 is a blue
    // background (44). For 0xF5, the high bit gives blink (5) with background 7 (47), and
    // foreground 5 is magenta (35) without bright. Code sets 3 and -1 give nothing.
    const std::vector<Case> cases{
        {ccPCBoard, 0x07, "@X07"},
        {ccPCBoard, 0x1F, "@X1F"},
        {ccPCBoard, 0x00, "@X00"},
        {ccWildcat, 0x1F, "@1F@"},
        {ccWildcat, 0xAB, "@AB@"},
        {ccAnsi, 0x07, "\x1b[0;37;40m"},
        {ccAnsi, 0x1F, "\x1b[0;1;37;44m"},
        {ccAnsi, 0x8C, "\x1b[0;1;5;31;40m"},
        {ccAnsi, 0x08, "\x1b[0;37;40m"}, // dark grey: white, not bright
        {ccAnsi, 0x09, "\x1b[0;1;34;40m"},
        {ccAnsi, 0x70, "\x1b[0;30;47m"},
        {ccAnsi, 0x63, "\x1b[0;36;43m"},
        {ccAnsi, 0xF5, "\x1b[0;5;35;47m"},
        {3, 0x1F, ""},
        {-1, 0x1F, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code set " + std::to_string(c.colorCodes) + ", attribute " + std::to_string(c.attribute));
        EXPECT_EQ(showBytes(colourCode(c.colorCodes, c.attribute)), showBytes(c.code));
    }
    // Only PCBoard and ANSI have a closing reset code; Wildcat and unknown code sets end with an
    // empty string.
    EXPECT_EQ(endCode(ccPCBoard), "@XFF");
    EXPECT_EQ(endCode(ccWildcat), "");
    EXPECT_EQ(endCode(ccAnsi), "\x1b[0m");
    EXPECT_EQ(endCode(3), "");
}

TEST(BulletinFileNames, PathTrimmedAndSeparated)
{
    struct Case {
        std::string path, ascii, ansi;
        int16_t colorCodes;
        std::string expectedAscii, expectedAnsi;
    };
    // Trailing blanks, tabs and bytes of 0x80 and above are cut from the path, and trailing blanks
    // and control bytes from the names. Exactly one slash goes between path and name. Wildcat
    // appends .BBS to the ASCII name only, and an empty ANSI name leaves just the path and its
    // slash.
    const std::vector<Case> cases{
        {"/BBS/NEWS", "NEWS1", "NEWS1G", ccAnsi, "/BBS/NEWS/NEWS1", "/BBS/NEWS/NEWS1G"},
        {"/BBS/NEWS/", "NEWS1", "NEWS1G", ccAnsi, "/BBS/NEWS/NEWS1", "/BBS/NEWS/NEWS1G"},
        {"/BBS/NEWS \t\xFF\x80", "NEWS1", "NEWS1G", ccPCBoard, "/BBS/NEWS/NEWS1", "/BBS/NEWS/NEWS1G"},
        {"/BBS/NEWS", "NEWS1  ", "NEWS1G\x01", ccPCBoard, "/BBS/NEWS/NEWS1", "/BBS/NEWS/NEWS1G"},
        {"/BBS/NEWS", "NEWS1", "NEWS1G", ccWildcat, "/BBS/NEWS/NEWS1.BBS", "/BBS/NEWS/NEWS1G"},
        {"/BBS/NEWS", "NEWS1 ", "", ccWildcat, "/BBS/NEWS/NEWS1.BBS", "/BBS/NEWS/"},
        // 64 characters of path and an 8-character name: longer than the
        // DOS program's 64-byte name buffers, kept whole.
        {"/" + std::string(63, 'P'), "ABCDEFGH", "X", ccPCBoard, "/" + std::string(63, 'P') + "/ABCDEFGH",
         "/" + std::string(63, 'P') + "/X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(showBytes(c.path) + " + " + showBytes(c.ascii) + " / " + showBytes(c.ansi));
        ConferenceRecord conference;
        conference.newsPath.set(c.path);
        conference.asciiName.set(c.ascii);
        conference.ansiName.set(c.ansi);
        const BulletinFileNames names = bulletinFileNames(conference, c.colorCodes);
        EXPECT_EQ(names.ascii, c.expectedAscii);
        EXPECT_EQ(names.ansi, c.expectedAnsi);
    }
}

TEST(SignOff, SysopUnlessAnotherHost)
{
    struct Case {
        std::string lead, host, sysop, prefix, name;
    };
    const std::string brought = "Brought to you by your ";
    const std::string issued = "Issued by: Your ";
    // The host takes over only when its name is not blank and differs from the sysop's name
    // ignoring case; "JOHN smith" against "John Smith" still signs as Sysop. With both names
    // empty, the Sysop prefix stays and the name is empty.
    const std::vector<Case> cases{
        {brought, "", "John Smith", brought + "Sysop, ", "John Smith"},
        {brought, "  \t", "John Smith", brought + "Sysop, ", "John Smith"},
        {issued, "JOHN smith", "John Smith", issued + "Sysop, ", "John Smith"},
        {issued, "Jane Doe", "John Smith", issued + "Host, ", "Jane Doe"},
        {brought, "Jane Doe", "", brought + "Host, ", "Jane Doe"},
        {brought, "", "", brought + "Sysop, ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("host '" + c.host + "', sysop '" + c.sysop + "'");
        ConferenceRecord conference;
        conference.hostName.set(c.host);
        BbsOptions options;
        options.sysopName.set(c.sysop);
        const SignOff signOff = signOffFor(conference, options, c.lead);
        EXPECT_EQ(signOff.prefix, c.prefix);
        EXPECT_EQ(signOff.name, c.name);
    }
}

// The Printer Paper sign-off is centred in the room the longest prefix
// leaves: 60 columns between the edges with "Sysop, ", one short with
// "Host, ".
TEST(SignOff, PrinterPaperCentresTheNameInTheRoomOfTheLongestPrefix)
{
    struct Case {
        const char* host;
        const char* signed_;
        std::size_t columns;
    };
    // "Brought to you by your Sysop, John Smith" is 23 + 7 + 10 = 40 characters, which leaves 20
    // spare of 60, about 10 each side. The Host line is 37 characters in 59 columns.
    for (const Case c : {Case{"", "Brought to you by your Sysop, John Smith", 60},
                         Case{"Jane Doe", "Brought to you by your Host, Jane Doe", 59}}) {
        SCOPED_TRACE(c.signed_);
        TempDir dir;
        std::filesystem::create_directory(newsDir);
        ConferenceRecord conference = fixtureConference(layoutPrinterPaper);
        conference.hostName.set(c.host);
        writeItems(conference, fixtureOptions(ccAnsi), {fixtureItems().front()});
        const std::string plain = readFileBytes(newsFile("NEWS1"));
        const std::size_t at = plain.find(c.signed_);
        ASSERT_NE(at, std::string::npos) << plain;
        // rfind finds the left paper edge on the sign-off line, searching back from the sign-off
        // text; the 60 (or 59) columns start two bytes after it.
        const std::size_t from = plain.rfind("| ", at) + 2; // the paper edge, then 60 columns
        const std::size_t to = plain.find("|", at);
        // The right edge must come before the line's CRLF, so both edges belong to the sign-off's
        // own line.
        ASSERT_LT(to, plain.find("\r\n", at));
        const std::string inside = plain.substr(from, to - from);
        EXPECT_EQ(inside.size(), c.columns) << "'" << inside << "'";
        const std::size_t before = inside.find(c.signed_);
        const std::size_t after = inside.size() - before - std::strlen(c.signed_);
        // The left and right padding may differ by at most two columns, which allows for rounding
        // when the spare room is centred.
        EXPECT_LE(before > after ? before - after : after - before, 2u) << "'" << inside << "'";
    }
}

TEST(TextPieces, CutAtLineFeedsAnd69Characters)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // A line feed ends a piece and empty pieces are dropped. A piece is cut after 69 characters,
    // so 70 x's give 69 plus 1. Only the first carriage return in a piece becomes a space, so
    // "A\r\rB" keeps its second CR. A NUL ends the piece's text, and 3309 line feeds fill the
    // 3310-byte field up to the final Z.
    const std::vector<Case> cases{
        {"", {}},
        {"A\n\nB\n", {"A", "B"}},
        {"A\r\n\r\nB\r\n", {"A ", " ", "B "}},
        {"\nA", {"A"}},
        {"A\r\rB\n", {"A \rB"}},
        {std::string("AB\0CD\nE\n", 8), {"AB", "E"}},
        {std::string(70, 'x') + "\n", {std::string(69, 'x'), "x"}},
        {std::string(69, 'x') + "\nB\n", {std::string(69, 'x'), "B"}},
        {std::string(3309, '\n') + "Z", {"Z"}},
        {"Top\n" + std::string(3300, '\n') + "Bottom", {"Top", "Bottom"}},
        // Pieces that start with NUL are passed over whole, text and all.
        {std::string("\0\0\0ABC\nD\n", 10), {"D"}},
        {std::string(69, '\0') + "ABC\n", {"ABC"}},
        {std::string(70, '\0') + "ABC\nD", {"D"}},
        {"A\n" + std::string(100, '\0') + "\nB\n", {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(showBytes(c.text.substr(0, 80)));
        EXPECT_EQ(piecesOf(c.text), c.pieces);
    }
}

// The pieces read the plain way, a character at a time, as the stored text
// is streamed: the model the writer's faster reading must match.
std::vector<std::string> modelPieces(const std::string& stored)
{
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < stored.size()) {
        std::string line;
        // Takes characters until textPieceLength is reached or a line feed is met. A piece cut for
        // length leaves the next character for the following piece.
        while (at < stored.size() && line.size() < textPieceLength && stored[at] != '\n')
            line += stored[at++];
        // Only a line feed is consumed as a separator; a piece that stops at the length limit
        // consumes nothing extra, so 69 x's followed by "\n" give one piece and no empty one.
        if (at < stored.size() && stored[at] == '\n')
            ++at;
        // Everything from the first NUL on is dropped. A piece that starts with NUL therefore
        // becomes empty and is skipped, even if text follows the NUL.
        line = line.substr(0, line.find('\0'));
        if (line.empty())
            continue;
        // Only the first carriage return is replaced, matching the "A \rB" case above.
        if (const auto cr = line.find('\r'); cr != std::string::npos)
            line[cr] = ' ';
        pieces.push_back(line);
    }
    return pieces;
}

TEST(TextPieces, MatchTheModelOnRandomTexts)
{
    // A fixed seed keeps the 300 rounds the same on every run. Each text fills between 0 and 3310
    // bytes of the field and leaves the rest NUL.
    std::mt19937 random(1992);
    const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\0', '\xff'};
    for (int round = 0; round < 300; ++round) {
        std::string stored(3310, '\0');
        const std::size_t used = random() % 3311;
        for (std::size_t i = 0; i < used; ++i) {
            // Long runs of one character, so NUL stretches and long lines occur.
            const char c = alphabet[random() % sizeof alphabet];
            // One run in four is up to 150 long and the others up to 3. The long runs give NUL
            // stretches and lines past the 69-character cut.
            const std::size_t run = 1 + random() % (random() % 4 == 0 ? 150 : 3);
            for (std::size_t k = 0; k < run && i < used; ++k, ++i)
                stored[i] = c;
        }
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(piecesOf(stored), modelPieces(stored));
    }
}

// The layouts copy each piece straight from the stored text into the file,
// a fixed-size block at a time where the field allows; texts that run up to
// the field's end, with carriage returns anywhere and NULs cutting pieces,
// must still print exactly the model's pieces.
TEST(TextPieces, LayoutsPrintTheModelPiecesUpToTheFieldEnd)
{
    const char alphabet[] = {'x', 'y', ' ', '\r', '\n', '\0'};
    std::mt19937 random(437);
    for (int round = 0; round < 60; ++round) {
        std::string stored(3310, '\0');
        // Up to 300 bytes of blanks first, then text to the very end.
        for (std::size_t i = random() % 300; i < stored.size(); ++i)
            stored[i] = alphabet[random() % (random() % 3 == 0 ? sizeof alphabet : 2)];
        const std::vector<std::string> pieces = modelPieces(stored);
        std::string simple = "Subject:  T\r\n\r\n";
        std::string paper;
        for (const std::string& piece : pieces) {
            // The Simple layout indents each piece by six spaces, and its item ends with 59 '='
            // after the pieces.
            simple += "      " + piece + "\r\n";
            // Printer Paper pads each piece to 60 columns between "| " and "|", inside the 0xB3
            // and "O" borders. A piece longer than 60 gets no padding and pushes the right edge
            // out.
            paper += "\xB3  O  | " + piece + std::string(piece.size() < 60 ? 60 - piece.size() : 0, ' ') + "|  O  \xB3\r\n";
        }
        simple += std::string(59, '=') + "\r\n";
        SCOPED_TRACE("round " + std::to_string(round));

        TempDir dir;
        std::filesystem::create_directory(newsDir);
        NewsItemRecord item = bareItem("T");
        item.newsText.setPadded(stored);
        writeItems(fixtureConference(layoutSimple), bareOptions(ccAnsi), {item});
        EXPECT_TRUE(sameBytes(readFileBytes(newsFile("NEWS1")), simple));
        writeItems(fixtureConference(layoutPrinterPaper), bareOptions(ccAnsi), {item});
        // The paper block is looked for as a substring, because the header and sign-off lines
        // surround the pieces in that layout.
        EXPECT_NE(readFileBytes(newsFile("NEWS1")).find(paper), std::string::npos);
    }
}

TEST(TextPieces, FullFieldWithoutLineFeedEndsInItsLastPiece)
{
    const auto pieces = piecesOf(std::string(3310, 'x'));
    // 47 × 69 = 3243 and 3310 - 3243 = 67, so a field with no line feed ends in a short
    // 67-character piece.
    ASSERT_EQ(pieces.size(), 48u); // 47 × 69 + 67
    EXPECT_EQ(pieces.front(), std::string(69, 'x'));
    EXPECT_EQ(pieces.back(), std::string(67, 'x'));
}

TEST(ItemFrame, PCBoardCodesFrameEachItemWithoutLineEnd)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    writeItems(fixtureConference(layoutSimple), bareOptions(ccPCBoard), {bareItem("T"), bareItem("U")});
    // In the expected text, {59} repeats the preceding '=' 59 times. Each PCBoard item opens with
    // @X00, closes its body with the @XFF end code, then adds one more @XFF. Consecutive items
    // follow each other with no line end between them.
    const std::string item = "@X00@X02Subject:  @X0E{title}\\r\\n\\r\\n@X07      A \\r\\n@X02={59}\\r\\n@XFF@XFF";
    const std::string expected =
        expandGolden(item, {{"title", "T"}}) + expandGolden(item, {{"title", "U"}});
    EXPECT_TRUE(sameBytes(readFileBytes(newsFile("NEWS1")), expected));
}

TEST(ItemFrame, ClearAndMoreCodesOnLinesOfTheirOwn)
{
    struct Case {
        const char* clear;
        const char* more;
        uint16_t useOptions;
        std::string expected;
    };
    // The clear line goes between @X00 and the body, and the more line between the body's @XFF and
    // the final @XFF. Each is written only when its useOptions bit is set and the code is not
    // blank. A code made only of blanks, control bytes or bytes of 0x80 and above counts as blank;
    // any other code is written as stored, spaces included.
    const std::string body = "@X02Subject:  @X0ET\r\n\r\n@X07      A \r\n@X02" + std::string(59, '=') + "\r\n@XFF";
    const std::vector<Case> cases{
        {"@CLS@", "@MORE@", uoClearCode | uoMoreCodes, "@X00@CLS@\r\n" + body + "@MORE@\r\n@XFF"},
        {"@CLS@", "@MORE@", uoClearCode, "@X00@CLS@\r\n" + body + "@XFF"},
        {"@CLS@", "@MORE@", 0, "@X00" + body + "@XFF"},
        {"   ", "", uoClearCode | uoMoreCodes, "@X00" + body + "@XFF"},
        {"\x01\xFF", "\t \x80", uoClearCode | uoMoreCodes, "@X00" + body + "@XFF"},
        {" @CLS@ ", " x", uoClearCode | uoMoreCodes, "@X00 @CLS@ \r\n" + body + " x\r\n@XFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(showBytes(c.clear) + " / " + showBytes(c.more) + " / " + std::to_string(c.useOptions));
        TempDir dir;
        std::filesystem::create_directory(newsDir);
        BbsOptions options = bareOptions(ccPCBoard);
        options.clearCode.set(c.clear);
        options.moreCode.set(c.more);
        options.useOptions = c.useOptions;
        writeItems(fixtureConference(layoutSimple), options, {bareItem("T")});
        EXPECT_TRUE(sameBytes(readFileBytes(newsFile("NEWS1")), c.expected));
    }
}

TEST(ItemFrame, AnsiCodesOnlyInTheAnsiFile)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    BbsOptions options = bareOptions(ccAnsi);
    options.clearCode.set("@CLS@");
    options.moreCode.set("@MORE@");
    options.useOptions = uoClearCode | uoMoreCodes;
    // With ANSI codes the plain file carries no colour codes and no clear or more lines. The
    // NEWS1G file gets the clear code, the ESC sequences, the reset after the rule, the more code
    // and a final reset, with no opening code before the clear line.
    writeItems(fixtureConference(layoutSimple), options, {bareItem("T"), bareItem("U")});

    const std::string plain = "Subject:  {title}\\r\\n\\r\\n      A \\r\\n={59}\\r\\n";
    EXPECT_TRUE(sameBytes(readFileBytes(newsFile("NEWS1")),
                          expandGolden(plain, {{"title", "T"}}) + expandGolden(plain, {{"title", "U"}})));
    const std::string ansi = "@CLS@\\r\\n\\e[0;32;40mSubject:  \\e[0;1;33;40m{title}\\r\\n\\r\\n"
                             "\\e[0;37;40m      A \\r\\n\\e[0;32;40m={59}\\r\\n\\e[0m@MORE@\\r\\n\\e[0m";
    EXPECT_TRUE(sameBytes(readFileBytes(newsFile("NEWS1G")),
                          expandGolden(ansi, {{"title", "T"}}) + expandGolden(ansi, {{"title", "U"}})));
}

TEST(BulletinFiles, CreatedEmptyAndReplacingOldOnes)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    // Both files already exist with other contents, so the test can show that they are replaced.
    writeFileBytes(newsFile("NEWS1"), std::string(100000, 'z'));
    writeFileBytes(newsFile("NEWS1G"), "old");
    // An empty item list still leaves both files present and truncated to zero bytes.
    writeItems(fixtureConference(layoutHeader), fixtureOptions(ccAnsi), {});
    EXPECT_TRUE(std::filesystem::exists(newsFile("NEWS1")));
    EXPECT_EQ(readFileBytes(newsFile("NEWS1")), "");
    EXPECT_EQ(readFileBytes(newsFile("NEWS1G")), "");
}

TEST(BulletinFiles, OneThatCannotBeCreatedIsPassedOver)
{
    TempDir dir;
    // A directory named NEWS1G blocks the ANSI file. That file is passed over while NEWS1 is still
    // written, and the directory is left in place.
    std::filesystem::create_directories(newsFile("NEWS1G")); // a folder where the ANSI file would go
    writeItems(fixtureConference(layoutSimple), bareOptions(ccAnsi), {bareItem("T")});
    EXPECT_TRUE(std::filesystem::is_directory(newsFile("NEWS1G")));
    EXPECT_TRUE(sameBytes(readFileBytes(newsFile("NEWS1")),
                          expandGolden("Subject:  T\\r\\n\\r\\n      A \\r\\n={59}\\r\\n", {})));

    // No news folder at all: nothing written, nothing reported.
    ConferenceRecord missing = fixtureConference(layoutPrinterPaper);
    // A relative path inside the temporary directory; writeItems does not create the missing
    // folder.
    missing.newsPath.set("NOWHERE");
    writeItems(missing, fixtureOptions(ccAnsi), fixtureItems());
    EXPECT_FALSE(std::filesystem::exists("NOWHERE"));
}

// A bulletin many times the size of the file's buffer goes out whole, in
// order: each item exactly as it is written alone.
TEST(BulletinFiles, LargerThanTheBufferWrittenWhole)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    const NewsItemRecord item = fixtureItems().front();
    writeItems(fixtureConference(layoutPrinterPaper), fixtureOptions(ccAnsi), {item});
    const std::string plain = readFileBytes(newsFile("NEWS1"));
    const std::string colour = readFileBytes(newsFile("NEWS1G"));
    ASSERT_FALSE(plain.empty());

    // Enough copies of the one item for the output to pass 3 MiB.
    const std::size_t count = 3 * 1024 * 1024 / plain.size() + 1;
    writeItems(fixtureConference(layoutPrinterPaper), fixtureOptions(ccAnsi),
               std::vector<NewsItemRecord>(count, item));
    std::string plainTimes;
    std::string colourTimes;
    for (std::size_t i = 0; i < count; ++i) {
        plainTimes += plain;
        colourTimes += colour;
    }
    // The expected strings are compared with == inside EXPECT_TRUE, so a mismatch is reported
    // without printing several megabytes.
    EXPECT_TRUE(readFileBytes(newsFile("NEWS1")) == plainTimes);
    EXPECT_TRUE(readFileBytes(newsFile("NEWS1G")) == colourTimes);
}

namespace {

// A bulletin that cannot be created drops its output (no crash, nothing
// written out of bounds), the other is written, and finish() names the
// one that failed; the writer's files are never left half-made.
TEST(BulletinFiles, AFileThatCannotBeCreatedIsReportedAndTheOtherWritten)
{
    TempDir dir;
    std::filesystem::create_directory(newsDir);
    ConferenceRecord conference = fixtureConference(layoutSimple);
    // The name points into a subfolder of the news path that does not exist, so only the ASCII
    // file fails to open.
    conference.asciiName.set("NO/NEWS1"); // a folder that does not exist
    std::unique_ptr<BulletinWriter> writer = makeBulletinWriter(conference, fixtureOptions(ccAnsi));
    ASSERT_NE(writer, nullptr);
    for (const NewsItemRecord& item : fixtureItems())
        writer->write(item);
    EXPECT_EQ(writer->finish(),
              (std::vector<std::string>{"Bulletin NEWS/NO/NEWS1 cannot be created: No such file or directory"}));
    EXPECT_NE(readFileBytes(newsFile("NEWS1G")).find("Welcome"), std::string::npos);
    // The news folder holds only NEWS1G afterwards, so no partial or stray file was left by the
    // failed bulletin.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(newsDir), std::filesystem::directory_iterator()), 1);
}

} // namespace
