// The commands for scripts, run in a fresh folder with the streams of a
// test: what they print, what they store, and that a refused command
// leaves every table file as it was, with one line on standard error.
#include "app/commandline.h"
#include "app/scriptcommands.h"
#include "app/scripttext.h"

#include "common/conferences.h"
#include "common/disklimit.h"
#include "common/process.h"
#include "common/tempdir.h"
#include "data/conferencetable.h"
#include "data/keyedtable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "platform/clock.h"
#include "platform/faults.h"
#include "support/timeofday.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 26 May 1992 is day count 2448768.
constexpr int32_t may26of1992 = 2448768;

// What one script command leaves behind: its exit status and everything it wrote to standard
// output and standard error.
struct Outcome {
    int exitCode;
    std::string out;
    std::string errors;
};

// Joins the arguments with single blanks to label each case in a failure message. An empty list
// gives an empty string.
std::string casesText(const std::vector<std::string>& arguments)
{
    std::string out;
    for (const std::string& argument : arguments)
        out += (out.empty() ? "" : " ") + argument;
    return out;
}

// Each test runs in its own temporary folder with the clock fixed at 16:30:57 on 26 May 1992, so
// the created dates and times are known in advance.
class ScriptCommandsTest : public testing::Test {
protected:
    // Sets day-month-year dates and a 12-hour clock, which is why a post at 16:30 stores 4:30 PM.
    // Saving writes CRIERBOX.OPT, which one test removes to get an empty folder.
    void SetUp() override
    {
        BbsOptions options;
        options.dateFormat = 1;
        options.dateOptions = 0;
        options.timeFormat = tf12AmPm;
        ASSERT_TRUE(saveOptions(options));
    }

    // Runs one command with input as its standard input and captures both output streams in
    // strings.
    static Outcome run(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream errors;
        const int code = runScriptCommand(arguments, 0, in, out, errors);
        return {code, out.str(), errors.str()};
    }

    // The name carries byte 0x82, é in code page 437, so a listing can be checked for its UTF-8
    // form. The BULL name is the bulletin file that export errors mention.
    static void addConference(int16_t number, int16_t nextSeq, char layout = '1')
    {
        ConferenceRecord record{};
        record.confNumber = number;
        record.confName.set("Conf\x82 " + std::to_string(number));
        record.newsPath.set("NEWS");
        record.asciiName.set("BULL" + std::to_string(number));
        record.nextSeq = nextSeq;
        record.layout = layout;
        ASSERT_EQ(storeConference(record), 148);
    }

    // Each file's bytes are prefixed with its name and closed with a bar, so a change in any of
    // the four files changes the result and a failing comparison shows which file differs.
    static std::string tableFiles()
    {
        std::string all;
        for (const char* name : {"CRIERBOX.dt", "CRIERBOX.nx", "CBTEXT.dt", "CBTEXT.nx"})
            all += std::string(name) + ":" + readFileBytes(name) + "|";
        return all;
    }

    // Reads by record number, not by key. A failed read is reported, but the record is still
    // returned.
    static NewsItemRecord itemAt(int32_t recordNumber)
    {
        NewsTable news;
        EXPECT_GT(news.readAt(recordNumber), 0);
        return news.record;
    }

    TempDir dir;
    // clock is declared before useClock because members are built in declaration order and the
    // override is constructed from the clock. The override lasts as long as the fixture.
    platform::FixedClock clock{{1992, 5, 26, 16, 30, 57, 12}};
    platform::ClockOverride useClock{clock};
};

TEST(ScriptText, TextFromAScriptBecomesTheMemosCodePage437)
{
    struct Case {
        const char* input;
        const char* memo;
        std::size_t unmapped;
    };
    // Any kind of line end becomes CR LF, and a final line end is dropped, though a blank last
    // line keeps one. A BOM is skipped. A tab pads to the next multiple of 8, so "ab" gets 6
    // blanks. A character with no code page 437 form, a control byte or a malformed sequence
    // becomes ? and is counted; an overlong pair gives one ?, a cut-off sequence gives one per
    // byte.
    const Case cases[] = {
        {"a\nb\n", "a\r\nb", 0},
        {"a\r\nb", "a\r\nb", 0},
        {"a\rb\n\n", "a\r\nb\r\n", 0},
        {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e", "Gr\x81\xE1" "e", 0},
        {"ab\tc", "ab      c", 0},
        {"snow \xE2\x98\x83!", "snow ?!", 1},
        {"nul\x01\x7F", "nul??", 2},
        {"bad \xFF \xC0\xAF \xE2\x98", "bad ? ? ??", 4},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ConvertedText converted = memoFromUtf8(c.input);
        EXPECT_EQ(converted.text, c.memo);
        EXPECT_EQ(converted.unmapped, c.unmapped);
    }
    // A NUL has to be passed with an explicit length, because a string taken from the literal
    // would stop at it. It too becomes ? and is counted.
    const ConvertedText nul = memoFromUtf8(std::string("a\0b", 3));
    EXPECT_EQ(nul.text, "a?b");
    EXPECT_EQ(nul.unmapped, 1u);
    // cp437Line makes a single line: the newline and the tab are each turned into ? and counted,
    // while é maps to 0x82.
    const ConvertedText title = cp437Line("two\nlines\t\xC3\xA9");
    EXPECT_EQ(title.text, "two?lines?\x82");
    EXPECT_EQ(title.unmapped, 2u);
}

TEST(ScriptText, StoredTextGoesOutAsUtf8Lines)
{
    // CR LF becomes LF, a bare LF stays, 0x82 becomes é in UTF-8, and the text ends at the first
    // NUL, so the padding and junk after it are dropped. The length 10 keeps those NULs in the
    // argument.
    EXPECT_EQ(storedTextUtf8(std::string("A\r\nB\x82\n\0\0junk", 10)), "A\nB\xC3\xA9\n");
    // A tab is not expanded here; it becomes a three-byte UTF-8 glyph.
    EXPECT_EQ(displayUtf8("a\tb"), "a\xE2\x97\x8B" "b");
    // Quotes, backslashes and the newline get backslash escapes, other control bytes a u escape
    // with four hex digits, and the result is wrapped in quotes.
    EXPECT_EQ(jsonString("say \"hi\"\\\n\x01"), "\"say \\\"hi\\\"\\\\\\n\\u0001\"");
}

TEST(ScriptCommandLine, TheCommandWordEndsTheProgramsOwnSwitches)
{
    // -C takes the next word as a directory, so the first post is its value and the second post,
    // at index 3, is the command word. The --help after it belongs to the command, so
    // helpRequested stays false.
    const char* argv[] = {"crierbox", "-C", "post", "post", "12", "--title", "-export", "--help"};
    const CommandLine line = parseCommandLine(8, argv);
    EXPECT_EQ(line.commandAt, 3);
    ASSERT_EQ(line.directories.size(), 1u);
    EXPECT_EQ(line.directories[0], "post");
    EXPECT_FALSE(line.batchMode || line.helpRequested);

    // An -e before the command word still counts as one of the program's own switches.
    const char* batch[] = {"crierbox", "-e", "news"};
    const CommandLine both = parseCommandLine(3, batch);
    EXPECT_EQ(both.commandAt, 2);
    EXPECT_TRUE(both.batchMode);
}

TEST_F(ScriptCommandsTest, PostStoresAsTheFormStoresANewItem)
{
    addConference(12, 7);
    const std::string longLine(70, 'x');
    // Conference 12's counter is 7, so the item gets sequence 7, the output is conference and
    // sequence, and the counter moves to 8.
    const Outcome posted = run({"post", "12", "--title", "Backups ran", "--retain", "10"},
                               "Monday\n" + longLine + "\nBring coffee\n");
    ASSERT_EQ(posted.exitCode, 0) << posted.errors;
    EXPECT_EQ(posted.out, "12 7\n");
    EXPECT_EQ(posted.errors, "");
    EXPECT_EQ(nextSeqOf(12), 8);

    const NewsItemRecord item = itemAt(1);
    // The key is nine bytes: conference and sequence, each right-aligned in four characters, then
    // a NUL.
    EXPECT_EQ(std::string(item.itemKey.bytes().data(), 9), std::string("  12   7\0", 9));
    EXPECT_EQ(item.conference, 12);
    EXPECT_EQ(item.createdMark, 1);
    EXPECT_EQ(item.createdDay, may26of1992);
    EXPECT_EQ(item.createdDate.str(), "26 May 1992");
    EXPECT_EQ(item.createdTime.str(), "4:30 PM");
    EXPECT_EQ(item.title.str(), "Backups ran");
    EXPECT_EQ(item.retainDays, 10);
    // The memo's lines end with CR LF, its last line with nothing; a line
    // over 59 characters is cut into pieces of 59.
    EXPECT_EQ(item.newsText.str(), "Monday\r\n" + longLine.substr(0, 59) + "\n" + longLine.substr(59) +
                                       "\r\nBring coffee\n");
}

TEST_F(ScriptCommandsTest, ListsShowConferencesAndItemsWithTheirExpiry)
{
    // Conference 3 has layout 2. It is added after 12 but must be listed first, as both listings
    // go in number order.
    addConference(12, 1);
    addConference(3, 1, '2');
    ASSERT_EQ(run({"post", "12", "--title", "Kept", "--retain", "-1"}, "a\n").exitCode, 0);
    ASSERT_EQ(run({"post", "3", "--title", "Options' days"}, "").exitCode, 0);
    ASSERT_EQ(run({"post", "12", "--title", "Week", "--retain", "7"}, "one\ntwo \"q\"\n").exitCode, 0);

    const Outcome conferences = run({"conferences"});
    // The columns are number, name in UTF-8, layout, next sequence and news path. Conference 3
    // shows next sequence 2 after its one post, and 12 shows 3 after two.
    EXPECT_EQ(conferences.out, "3\tConf\xC3\xA9 3\t2\t2\tNEWS\n12\tConf\xC3\xA9 12\t1\t3\tNEWS\n");

    // Retain 0 follows the options' 30 days; -1 never expires.
    const Outcome all = run({"news"});
    EXPECT_EQ(all.exitCode, 0);
    // The columns are conference, sequence, created date, retain days, expiry and title. 26 May
    // plus 30 days is 25 June, and plus 7 days is 2 June.
    EXPECT_EQ(all.out, "3\t1\t1992-05-26\t0\t1992-06-25\tOptions' days\n"
                       "12\t1\t1992-05-26\t-1\tnever\tKept\n"
                       "12\t2\t1992-05-26\t7\t1992-06-02\tWeek\n");
    EXPECT_EQ(run({"news", "12"}).out, "12\t1\t1992-05-26\t-1\tnever\tKept\n"
                                       "12\t2\t1992-05-26\t7\t1992-06-02\tWeek\n");
    // The JSON form adds the text, which is empty here because the post read no input.
    EXPECT_EQ(run({"news", "3", "--json"}).out,
              "[\n  {\"conference\": 3, \"sequence\": 1, \"created\": \"1992-05-26\", \"retainDays\": 0, "
              "\"expires\": \"1992-06-25\", \"title\": \"Options' days\", \"text\": \"\"}\n]\n");
    const std::string week = run({"news", "12", "--json"}).out;
    // The stored line break comes back as an escaped newline, and the inner quotes are escaped
    // too.
    EXPECT_NE(week.find("\"title\": \"Week\", \"text\": \"one\\ntwo \\\"q\\\"\\n\"}\n]\n"), std::string::npos)
        << week;

    // After sequence 1 is deleted only Week remains, still numbered 2.
    ASSERT_EQ(run({"delete", "12", "1"}).exitCode, 0);
    EXPECT_EQ(run({"news", "12"}).out, "12\t2\t1992-05-26\t7\t1992-06-02\tWeek\n");
}

TEST_F(ScriptCommandsTest, ListsOfAFolderWithoutTablesAreEmptyAndCreateNothing)
{
    // With the options file gone the folder is empty, and the read-only commands must not create
    // any file in it.
    std::filesystem::remove("CRIERBOX.OPT");
    EXPECT_EQ(run({"conferences"}).out, "");
    EXPECT_EQ(run({"conferences", "--json"}).out, "[]\n");
    const Outcome news = run({"news", "--json"});
    EXPECT_EQ(news.exitCode, 0);
    EXPECT_EQ(news.out, "[]\n");
    // A delete with nothing on file fails with status 1 and still creates no tables.
    EXPECT_EQ(run({"delete", "1", "1"}).exitCode, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ScriptCommandsTest, RefusedCommandsSayWhyInOneLineAndChangeNoTable)
{
    addConference(12, 4);
    ASSERT_EQ(run({"post", "12", "--title", "Here"}, "x").exitCode, 0);
    {
        // A counter lowered by hand: the next key is taken.
        addConference(5, 1);
        // This post takes sequence 1 and moves the counter to 2. Writing 1 back makes the next
        // post to conference 5 reuse that key, and the store must refuse it.
        ASSERT_EQ(run({"post", "5", "--title", "First"}, "x").exitCode, 0);
        ConferenceTable table;
        ASSERT_EQ(table.findConference(5), 148);
        table.record.nextSeq = 1;
        ASSERT_GT(table.saveCurrent(), 0);
    }
    // A line of 3255 characters is stored in 56 pieces of 3311 bytes, its
    // last LF past the field's end, which loses nothing; one more does not fit.
    const std::string fits(3255, 'f');
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        const char* says;
    };
    // 3256 characters still take 56 pieces, so 3312 bytes, one over. 3311 characters take 57
    // pieces. A retain of 1000 gets the same message as a word.
    const Case cases[] = {
        {{"post", "99", "--title", "Lost"}, "x", "crierbox post: conference 99 is not on file"},
        {{"post", "12", "--title", std::string(51, 't')}, "x", "the title is 51 characters long"},
        {{"post", "12", "--title", "Long"}, fits + "f", "the text is too long: 3312 bytes stored"},
        {{"post", "12", "--title", "Long"}, std::string(3311, 'y') + "\n", "the text is too long"},
        {{"post", "12", "--title", "Long"}, std::string((1 << 20) + 1, 'z'), "too long: over 1 MiB"},
        {{"post", "5", "--title", "Second"}, "x", "key (conference 5, sequence 1) is in use already"},
        {{"post", "12"}, "x", "needs --title TITLE"},
        {{"post", "12", "--title", "T", "--retain", "1000"}, "x", "--retain needs a whole number"},
        {{"post", "12", "--title", "T", "--retain", "ten"}, "x", "--retain needs a whole number"},
        {{"post", "twelve", "--title", "T"}, "x", "\"twelve\" is not a conference number"},
        {{"post", "12", "--title"}, "x", "--title needs a value"},
        {{"post", "12", "--title", "T", "--json"}, "x", "--json is not an option of post"},
        {{"post", "12", "--title", "T", "--colour"}, "x", "unknown option --colour"},
        {{"delete", "12", "9"}, "", "crierbox delete: conference 12 has no item 9"},
        {{"delete", "12"}, "", "too few arguments"},
        {{"news", "12", "13"}, "", "too many arguments"},
        {{"news", "77"}, "", "conference 77 is not on file"},
        {{"conferences", "--export"}, "", "--export is not an option of conferences"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(casesText(c.arguments));
        const std::string before = tableFiles();
        const Outcome outcome = run(c.arguments, c.input);
        // Every refusal gives status 1, nothing on standard output, one line naming the cause on
        // standard error, and table files that are byte for byte as before.
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        EXPECT_EQ(tableFiles(), before);
    }
    // A 50-character title is the longest accepted. The 3255-character text keeps 3310 bytes once
    // its last LF is dropped.
    const Outcome fitting = run({"post", "12", "--title", std::string(50, 't')}, fits);
    EXPECT_EQ(fitting.exitCode, 0) << fitting.errors;
    EXPECT_EQ(itemAt(3).newsText.str().size(), 3310u);
}

TEST_F(ScriptCommandsTest, AStoreThatFailsGivesTheSequenceNumberBack)
{
    addConference(12, 7);
    // One item makes the news data file the largest of the table files, so
    // the full disk refuses its growth but not the counter's rewrite.
    ASSERT_EQ(run({"post", "12", "--title", "First"}, "text").exitCode, 0);
    ASSERT_GT(std::filesystem::file_size("CBTEXT.dt"), std::filesystem::file_size("CRIERBOX.nx"));
    Outcome outcome;
    {
        // The limit holds only until the end of this block.
        DiskLimit full(std::filesystem::file_size("CBTEXT.dt"));
        outcome = run({"post", "12", "--title", "Too much"}, "text");
    }
    EXPECT_EQ(outcome.exitCode, 1);
    // The message starts with the command word and the desktop's save-failure text; the error
    // detail after it is not checked.
    EXPECT_EQ(outcome.errors.rfind("crierbox post: News item could not be saved: Error ", 0), 0u) << outcome.errors;
    // The number the failed store took is free again.
    EXPECT_EQ(nextSeqOf(12), 8);
}

// The item is stored (or deleted) either way; a bulletin that could not
// be written again is said, as the desktop's Export says it, and the exit
// status tells the script.
TEST_F(ScriptCommandsTest, AnExportThatFailsIsSaidAndEndsWithOne)
{
    addConference(12, 1);
    // The news path is a file: no bulletin can be written under it.
    { std::ofstream("NEWS") << "not a folder"; }
    // The post stores item 1 and prints its key, yet exits 1 because the bulletin BULL12 cannot be
    // written under the file NEWS.
    const Outcome posted = run({"post", "12", "--title", "First", "--export"}, "text");
    EXPECT_EQ(posted.exitCode, 1);
    EXPECT_EQ(posted.out, "12 1\n");
    EXPECT_EQ(posted.errors.rfind("crierbox post: ", 0), 0u) << posted.errors;
    EXPECT_NE(posted.errors.find("BULL12"), std::string::npos) << posted.errors;
    EXPECT_EQ(nextSeqOf(12), 2);

    // The delete also takes effect despite status 1, as the empty listing shows.
    const Outcome deleted = run({"delete", "12", "1", "--export"});
    EXPECT_EQ(deleted.exitCode, 1);
    EXPECT_EQ(deleted.errors.rfind("crierbox delete: ", 0), 0u) << deleted.errors;
    EXPECT_EQ(run({"news", "12"}).out, "");
}

// The same failure says the same as the desktop's Delete button.
TEST_F(ScriptCommandsTest, AFailedDeleteSaysWhatTheDesktopSays)
{
    addConference(12, 1);
    ASSERT_EQ(run({"post", "12", "--title", "First"}, "text").exitCode, 0);
    // The first positioned write fails with EIO. The fault applies only inside the scope below, so
    // the post above was written normally.
    platform::faults::Plan plan;
    plan.kind = platform::faults::Op::PositionedWrite;
    plan.nth = 1;
    plan.error = EIO;
    Outcome outcome;
    {
        platform::faults::Scope scope(plan);
        outcome = run({"delete", "12", "1"});
    }
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors.rfind("crierbox delete: News item could not be deleted: Error ", 0), 0u)
        << outcome.errors;
}

TEST_F(ScriptCommandsTest, ATableThatCannotOpenIsTheOneLine)
{
    addConference(12, 1);
    // Without the conference index the table cannot open, and the whole error is that one line,
    // prefixed with the command word.
    std::filesystem::remove("CRIERBOX.nx");
    const Outcome outcome = run({"conferences"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors, "crierbox conferences: Cannot open conference database\n");
}

} // namespace

namespace {

TEST_F(ScriptCommandsTest, TablesAnotherRunHasAreRefusedWithTheDesktopsText)
{
    addConference(12, 1);
    ASSERT_EQ(run({"post", "12", "--title", "First"}, "x").exitCode, 0);
    const std::string before = tableFiles();
    // While CBTEXT is held, every command that touches news items is refused with the desktop's
    // in-use text, prefixed with its command word.
    TableHolder holder("CBTEXT");
    ASSERT_TRUE(holder.holding());
    const std::string inUse = std::string(tablesInUseText) + "\n";
    struct Case {
        std::vector<std::string> arguments;
        const char* word;
    };
    const Case cases[] = {
        {{"post", "12", "--title", "Second"}, "post"},
        {{"news"}, "news"},
        {{"news", "12"}, "news"},
        {{"delete", "12", "1"}, "delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(casesText(c.arguments));
        const Outcome outcome = run(c.arguments, "text");
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.errors, std::string("crierbox ") + c.word + ": " + inUse);
    }
    // The conference table alone is free.
    const Outcome conferences = run({"conferences"});
    // conferences still lists conference 12 while CBTEXT is held.
    EXPECT_EQ(conferences.exitCode, 0) << conferences.errors;
    EXPECT_EQ(conferences.out.substr(0, 3), "12\t");
    holder.release();
    // The refused commands wrote nothing, and once the table is released news works again.
    EXPECT_EQ(tableFiles(), before);
    EXPECT_EQ(run({"news", "12"}).exitCode, 0);
}

} // namespace
