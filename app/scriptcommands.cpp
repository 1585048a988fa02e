/*
 * Runs the script commands conferences, news, post and delete. The argc/argv entry finds a command
 * word and refuses it alongside -p or -e. The vector entry looks the word up in the commands
 * table, parses the arguments, checks them against that command's allowed options and positional
 * range, and then calls the Run member through its pointer. For its whole lifetime each Run sends
 * message boxes to KeptBoxes and holds the table locks taken in takeTables. Results go to out, and
 * every failure is one "crierbox WORD: reason" line on errors with exit code 1.
 */
#include "app/scriptcommands.h"

#include "app/commandline.h"
#include "app/scripttext.h"
#include "batch/tablelocks.h"
#include "bulletin/bulletins.h"
#include "data/conferencetable.h"
#include "data/expiry.h"
#include "data/itemstore.h"
#include "data/newstable.h"
#include "data/newstext.h"
#include "data/options.h"
#include "engine/error.h"
#include "platform/file.h"
#include "support/date.h"
#include "tv/msgbox.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>

namespace {

// A title may fill its field's width less one place, while the text may fill its whole field.
constexpr std::size_t mostTitle = decltype(NewsItemRecord::title)::width - 1;
constexpr std::size_t textRoom = decltype(NewsItemRecord::newsText)::width;
// What the form's three-character retain field can hold.
constexpr int leastRetain = -99;
// With leastRetain this gives the range -99 to 999 that readPost enforces.
constexpr int mostRetain = 999;
// Far more than any text that fits; a longer input is refused unread.
constexpr std::size_t mostInput = 1 << 20;

// The boxes the tables show while a command runs are kept rather than
// shown, so the command's one line on standard error can tell the reason.
class KeptBoxes final : public tv::MessageBoxPresenter {
public:
    ushort present(const std::string& text, ushort) override
    {
        // Only the latest box is kept. Answering cmCancel makes any box that asks a question take
        // its cancel path.
        last_ = text;
        return cmCancel;
    }
    const std::string& last() const { return last_; }

private:
    std::string last_;
};

// These are single bits, ORed into Arguments::given and Command::options.
enum Option : unsigned { optJson = 1, optExport = 2, optTitle = 4, optRetain = 8 };

struct Arguments {
    std::vector<std::string> positional;
    unsigned given = 0;
    std::string title;
    std::string retain;
    bool help = false;
    // The first argument that is no option of any command, or an option
    // whose value is missing.
    std::string wrong;
};

// An option with a value: "--name VALUE" or "--name=VALUE". Returns the
// index of the last argument it used, or 0 when `argument` is not it.
std::size_t readValue(const std::vector<std::string>& arguments, std::size_t at, std::string_view name,
                      std::string& value, bool& missing)
{
    const std::string_view argument = arguments[at];
    // The name must be followed by '=', so "--titles" is not taken for "--title".
    if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        return at;
    }
    // A nonzero return means "taken". That works because readArguments never calls this with at 0,
    // the command word.
    if (argument != name)
        return 0;
    if (at + 1 >= arguments.size()) {
        // A trailing "--title" with no value still returns at, so the caller counts the option as
        // read and reports it through `missing`.
        missing = true;
        return at;
    }
    value = arguments[at + 1];
    return at + 1;
}

bool looksLikeNumber(std::string_view argument)
{
    // A negative number such as "-5" is a positional argument, not an option.
    return argument.size() > 1 && argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
}

Arguments readArguments(const std::vector<std::string>& arguments)
{
    Arguments read;
    bool optionsEnded = false;
    // Index 0 is the command word and is skipped. After "--" every argument is positional.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool missing = false;
        std::size_t last = 0;
        if (optionsEnded || !argument.starts_with("-") || looksLikeNumber(argument))
            read.positional.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (argument == "--help")
            read.help = true;
        else if (argument == "--json")
            read.given |= optJson;
        else if (argument == "--export")
            read.given |= optExport;
        else if ((last = readValue(arguments, i, "--title", read.title, missing)) != 0) {
            read.given |= optTitle;
            // This skips the value argument that readValue consumed.
            i = last;
        } else if ((last = readValue(arguments, i, "--retain", read.retain, missing)) != 0) {
            read.given |= optRetain;
            i = last;
        } else if (read.wrong.empty())
            read.wrong = "unknown option " + argument;
        // Only the first problem is kept, for example "--retain needs a value".
        if (missing && read.wrong.empty())
            read.wrong = argument + " needs a value";
    }
    return read;
}

std::optional<int> wholeNumber(std::string_view text, int least, int most)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must parse, so "12x" and " 12" are refused. Values out of int range, or
    // outside least and most, are refused as well.
    if (error != std::errc() || at != end || value < least || value > most)
        return std::nullopt;
    return value;
}

std::optional<int16_t> conferenceNumber(std::string_view text)
{
    const std::optional<int> value = wholeNumber(text, INT16_MIN, INT16_MAX);
    return value ? std::optional<int16_t>(static_cast<int16_t>(*value)) : std::nullopt;
}

bool tableExists(const std::string& name)
{
    // Either the data file or the index file counts as the table being present.
    return platform::fileExists(name + ".dt") || platform::fileExists(name + ".nx");
}

// The sequence number printed in the last 4 places of an item's key.
int sequenceOf(const NewsItemRecord& item)
{
    const std::string_view key = item.itemKey.view();
    // Everything after the first 4 places, with leading spaces dropped: "  17" gives 17. Text that
    // does not parse gives 0.
    std::string_view printed = key.substr(std::min<std::size_t>(4, key.size()));
    while (!printed.empty() && printed.front() == ' ')
        printed.remove_prefix(1);
    return wholeNumber(printed, INT16_MIN, INT16_MAX).value_or(0);
}

std::string isoDate(int32_t dayNumber)
{
    CalendarDate date;
    date.setDayNumber(dayNumber);
    char printed[32];
    std::snprintf(printed, sizeof printed, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return printed;
}

std::string plural(std::size_t count, const char* one, const char* more)
{
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

// One command's run: its word, its streams, and the boxes the tables show.
class Run {
public:
    Run(std::string word, int waitSeconds, std::istream& in, std::ostream& out, std::ostream& errors)
        : word_(std::move(word)), waitSeconds_(waitSeconds), in_(in), out_(out), errors_(errors)
    {
    }

    int conferences(const Arguments& arguments);
    int news(const Arguments& arguments);
    int post(const Arguments& arguments);
    int remove(const Arguments& arguments);

    int fail(const std::string& why)
    {
        errors_ << "crierbox " << word_ << ": " << why << '\n';
        return 1;
    }

private:
    // The table's own box, which says why it did not open.
    int failToOpen(const char* otherwise)
    {
        // The table's box is preferred; the fixed text is used only when no box was shown.
        return fail(displayUtf8(boxes_.last().empty() ? std::string(otherwise) : boxes_.last()));
    }
    // The tables, held to the end of the run; false, and told, when another
    // run kept one longer than the wait.
    bool takeTables(const std::vector<std::string>& tables);
    // The rows of a list, as a JSON array (one object a line) or as lines.
    int list(bool json, const std::vector<std::string>& rows);
    // The conference's record when it is on file; otherwise nothing, and
    // the reason was told.
    std::optional<ConferenceRecord> findConference(int16_t number);
    bool readInput(std::string& input);
    void giveBackSequence(int16_t conference, int sequence);
    // Writes the conference's bulletins again; false, each failure told,
    // when one could not be written (the old one stays).
    bool exportBulletins(int16_t conference);

    // An item to post, its text and title in code page 437.
    struct Post {
        int16_t conference = 0;
        int16_t retain = 0;
        ConvertedText title;
        ConvertedText memo;
    };
    // The item the arguments and standard input ask for, checked; nothing
    // when it is refused (the reason told).
    std::optional<Post> readPost(const Arguments& arguments);
    // Stores it as the news item form stores a new item; its sequence
    // number, or nothing when refused (the reason told).
    std::optional<int> store(const Post& post);
    std::nullopt_t refuse(const std::string& why)
    {
        fail(why);
        return std::nullopt;
    }

    std::string word_;
    int waitSeconds_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& errors_;
    KeptBoxes boxes_;
    // This is declared after boxes_, so boxes_ exists before the override installs it and outlives
    // the override's removal.
    tv::MessageBoxPresenterOverride keepBoxes_{&boxes_};
    // This is declared last, so it is destroyed first and the tables are released when the run
    // ends.
    TableLocks locks_;
};

const std::string conferenceTable = ConferenceTable::tableName;
const std::string newsTable = NewsTable::tableName;

bool Run::takeTables(const std::vector<std::string>& tables)
{
    // Waiting shows no window.
    SilentStatus noWindow;
    if (locks_.waitFor(tables, waitSeconds_, noWindow))
        return true;
    fail(tablesInUseText);
    return false;
}

std::string notOnFile(int16_t number)
{
    return "conference " + std::to_string(number) + " is not on file";
}

std::optional<ConferenceRecord> Run::findConference(int16_t number)
{
    // A conference table with neither file on disk is reported as the conference not being on
    // file, without opening it.
    if (!tableExists(ConferenceTable::tableName))
        return refuse(notOnFile(number));
    ConferenceTable conferences;
    if (conferences.openFailed()) {
        failToOpen("Cannot open conference database");
        return std::nullopt;
    }
    if (conferences.findConference(number) <= 0)
        return refuse(notOnFile(number));
    return conferences.record;
}

int Run::list(bool json, const std::vector<std::string>& rows)
{
    if (json) {
        out_ << '[';
        // Two rows give "[\n  a,\n  b\n]\n", and no rows give "[]\n".
        for (std::size_t i = 0; i < rows.size(); ++i)
            out_ << (i == 0 ? "\n  " : ",\n  ") << rows[i];
        out_ << (rows.empty() ? "]\n" : "\n]\n");
    } else {
        for (const std::string& row : rows)
            out_ << row << '\n';
    }
    // A failed flush turns a written list into exit code 1.
    if (out_.flush())
        return 0;
    return fail("standard output could not be written");
}

// A JSON object of named values, each already written as JSON.
std::string jsonObject(std::initializer_list<std::pair<const char*, std::string>> members)
{
    std::string out = "{";
    for (const auto& [name, value] : members)
        out += std::string(out.size() > 1 ? ", " : "") + jsonString(name) + ": " + value;
    return out + "}";
}

std::string tabbed(std::initializer_list<std::string> fields)
{
    std::string out;
    for (const std::string& field : fields)
        out += (&field == fields.begin() ? "" : "\t") + field;
    return out;
}

std::string conferenceRow(const ConferenceRecord& c, bool json)
{
    const std::string name = displayUtf8(c.confName.str());
    const std::string layout = displayUtf8(std::string(1, c.layout));
    const std::string path = displayUtf8(c.newsPath.str());
    if (!json)
        return tabbed({std::to_string(c.confNumber), name, layout, std::to_string(c.nextSeq), path});
    return jsonObject({{"number", std::to_string(c.confNumber)},
                       {"name", jsonString(name)},
                       {"layout", jsonString(layout)},
                       {"nextSeq", std::to_string(c.nextSeq)},
                       {"newsPath", jsonString(path)}});
}

std::string itemRow(const NewsItemRecord& item, const BbsOptions& options, bool json)
{
    const Expiry expiry = expiryOf(item, options.expirationDays);
    const std::string expires = expiry.never() ? "never" : isoDate(expiry.day);
    const std::string created = isoDate(item.createdDay);
    const std::string title = displayUtf8(item.title.str());
    if (!json)
        return tabbed({std::to_string(item.conference), std::to_string(sequenceOf(item)), created,
                       std::to_string(item.retainDays), expires, title});
    const std::string text = storedTextUtf8({item.newsText.bytes().data(), item.newsText.bytes().size()});
    return jsonObject({{"conference", std::to_string(item.conference)},
                       {"sequence", std::to_string(sequenceOf(item))},
                       {"created", jsonString(created)},
                       {"retainDays", std::to_string(item.retainDays)},
                       {"expires", jsonString(expires)},
                       {"title", jsonString(title)},
                       {"text", jsonString(text)}});
}

int Run::conferences(const Arguments& arguments)
{
    // A conference table that is missing is not an error: the list is simply empty.
    if (!takeTables({conferenceTable}))
        return 1;
    std::vector<std::string> rows;
    if (tableExists(ConferenceTable::tableName)) {
        ConferenceTable table;
        if (table.openFailed())
            return failToOpen("Cannot open conference database");
        // readNext must succeed and leave the table off its end for another row to be taken.
        for (bool more = table.recordCount() > 0; more; more = table.readNext() > 0 && !table.atEnd())
            rows.push_back(conferenceRow(table.record, arguments.given & optJson));
    }
    return list(arguments.given & optJson, rows);
}

int Run::news(const Arguments& arguments)
{
    std::optional<int16_t> conference;
    if (!arguments.positional.empty()) {
        conference = conferenceNumber(arguments.positional[0]);
        if (!conference)
            return fail("\"" + arguments.positional[0] + "\" is not a conference number");
    }
    // The conference table is locked only when a conference number narrows the list.
    if (!takeTables(conference ? std::vector{conferenceTable, newsTable} : std::vector{newsTable}))
        return 1;
    if (conference) {
        if (!findConference(*conference))
            return 1;
    }
    // Read as the purge reads them, without creating a missing file.
    const BbsOptions options = platform::fileExists(optionsFileName) ? loadOptions() : BbsOptions{};
    const bool json = arguments.given & optJson;
    std::vector<std::string> rows;
    if (tableExists(NewsTable::tableName)) {
        NewsTable news;
        if (news.openFailed())
            return failToOpen("Cannot open news database");
        bool more = news.recordCount() > 0;
        if (more && conference) {
            news.record.itemKey = makeConferenceSearchKey(*conference);
            // findNearest puts the table at the conference's first key. The loop stops at the
            // first item of another conference.
            more = news.findNearest() > 0;
        }
        for (; more && (!conference || news.record.conference == *conference);
             more = news.readNext() > 0 && !news.atEnd())
            rows.push_back(itemRow(news.record, options, json));
    }
    return list(json, rows);
}

// All of standard input, or as much as shows it is too long.
bool Run::readInput(std::string& input)
{
    std::array<char, 65536> chunk;
    // 64 KiB chunks are appended until end of input. Once more than mostInput is held, reading
    // stops, so at most one chunk past the limit is read.
    while (input.size() <= mostInput) {
        in_.read(chunk.data(), chunk.size());
        input.append(chunk.data(), static_cast<std::size_t>(in_.gcount()));
        if (!in_)
            break;
    }
    // End of input also sets failbit, so only badbit counts as a read error.
    return !in_.bad();
}

// A store that failed after the conference handed out its number: the
// number goes back, unless another run has taken the next one meanwhile.
void Run::giveBackSequence(int16_t conference, int sequence)
{
    ConferenceTable conferences;
    // Only nextSeq equal to sequence + 1 shows that no other item took a number in between.
    if (conferences.findConference(conference) <= 0 || conferences.record.nextSeq != sequence + 1)
        return;
    conferences.record.nextSeq = static_cast<int16_t>(sequence);
    // saveCurrent then updates the found record rather than adding one.
    conferences.isNew = false;
    conferences.saveCurrent();
}

std::optional<Run::Post> Run::readPost(const Arguments& arguments)
{
    Post post;
    // positional[0] exists, because post takes exactly one positional argument and that count is
    // checked before this runs.
    const std::optional<int16_t> conference = conferenceNumber(arguments.positional[0]);
    if (!conference)
        return refuse("\"" + arguments.positional[0] + "\" is not a conference number");
    post.conference = *conference;
    if (!(arguments.given & optTitle))
        return refuse("needs --title TITLE (see crierbox --help)");
    const std::optional<int> retain =
        arguments.given & optRetain ? wholeNumber(arguments.retain, leastRetain, mostRetain) : 0;
    if (!retain)
        return refuse("--retain needs a whole number of days from -99 to 999");
    post.retain = static_cast<int16_t>(*retain);

    post.title = cp437Line(arguments.title);
    if (post.title.text.size() > mostTitle)
        return refuse("the title is " + plural(post.title.text.size(), "character", "characters") +
                      " long; a title holds at most 50; nothing was stored");
    std::string input;
    if (!readInput(input))
        return refuse("standard input could not be read; nothing was stored");
    if (input.size() > mostInput)
        return refuse("the text is too long: over 1 MiB, a news item holds at most 3310 bytes; nothing was stored");
    // The memo's own limit first, then what storing it would cut.
    post.memo = memoFromUtf8(input);
    const std::string stored = storedFromMemo(post.memo.text);
    // Either the memo is over the field, or converting it to its stored form would cut it.
    if (post.memo.text.size() > textRoom || cutsText(stored, textRoom))
        return refuse("the text is too long: " + plural(stored.size(), "byte", "bytes") +
                      " stored, a news item holds at most 3310; nothing was stored");
    return post;
}

std::optional<int> Run::store(const Post& post)
{
    // The conference is looked up again here, under the locks; readPost does not check that it
    // exists.
    const std::optional<ConferenceRecord> conference = findConference(post.conference);
    if (!conference)
        return std::nullopt;
    NewsTable news;
    if (news.openFailed()) {
        failToOpen("Cannot open news database");
        return std::nullopt;
    }
    // A key in use would be refused only after the conference handed out
    // its number.
    const ItemKey key = makeItemKey(post.conference, conference->nextSeq);
    news.record.itemKey = key;
    if (news.findNearest() > 0 && news.record.itemKey.view() == key.view())
        return refuse("the next item's key (conference " + std::to_string(post.conference) + ", sequence " +
                      std::to_string(conference->nextSeq) +
                      ") is in use already: the conference's next sequence number is behind its items; "
                      "nothing was stored");
    // The record is cleared and filled through the form block, the way the form fills a new item.
    news.record = NewsItemRecord{};
    news.formBlock.setTitle(post.title.text);
    news.formBlock.setRetainDays(post.retain);
    news.formBlock.setText(post.memo.text);
    news.storeForm();
    const StoreResult result = storeNewNewsItem(news, post.conference);
    if (result)
        return sequenceOf(news.record);
    // The key is set once the conference has handed out the number.
    if (!news.record.itemKey.view().empty())
        giveBackSequence(post.conference, sequenceOf(news.record));
    return refuse(displayUtf8(result.error));
}

bool Run::exportBulletins(int16_t conference)
{
    // Every failure gets its own line.
    const std::vector<std::string> failures = writeBulletins(conference);
    for (const std::string& failure : failures)
        fail(displayUtf8(failure));
    return failures.empty();
}

int Run::post(const Arguments& arguments)
{
    const std::optional<Post> post = readPost(arguments);
    // Arguments and standard input are read before any table is locked.
    if (!post || !takeTables({conferenceTable, newsTable}))
        return 1;
    const std::optional<int> sequence = store(*post);
    if (!sequence)
        return 1;
    // A failed export still prints the stored item's conference and sequence, and the exit code is
    // 1.
    const bool exported = !(arguments.given & optExport) || exportBulletins(post->conference);
    if (const std::size_t unmapped = post->title.unmapped + post->memo.unmapped; unmapped > 0)
        errors_ << "crierbox post: " << plural(unmapped, "character", "characters")
                << " with no code page 437 form stored as '?'\n";
    // The stored item is printed as "conference sequence": for example "3 17".
    out_ << post->conference << ' ' << *sequence << '\n';
    return exported ? 0 : 1;
}

int Run::remove(const Arguments& arguments)
{
    const std::optional<int16_t> conference = conferenceNumber(arguments.positional[0]);
    // Both positionals exist, because delete takes exactly two, and both are read as int16.
    const std::optional<int16_t> sequence = conferenceNumber(arguments.positional[1]);
    if (!conference || !sequence)
        return fail("needs a conference number and a sequence number");
    const bool exportAfterwards = arguments.given & optExport;
    // The conference table is needed only to write the bulletins afterwards.
    if (!takeTables(exportAfterwards ? std::vector{conferenceTable, newsTable} : std::vector{newsTable}))
        return 1;
    const std::string missing =
        "conference " + std::to_string(*conference) + " has no item " + std::to_string(*sequence);
    if (!tableExists(NewsTable::tableName))
        return fail(missing);
    {
        // The block closes the news table before the bulletins are written.
        NewsTable news;
        if (news.openFailed())
            return failToOpen("Cannot open news database");
        const ItemKey key = makeItemKey(*conference, *sequence);
        news.record.itemKey = key;
        // findNearest may stop on a neighbouring key, so the key must match exactly.
        if (news.findNearest() <= 0 || news.record.itemKey.view() != key.view())
            return fail(missing);
        if (news.deleteCurrent() < 0)
            return fail(std::string("News item could not be deleted: ") + eng_error_text());
    }
    if (exportAfterwards && !exportBulletins(*conference))
        return 1;
    return 0;
}

struct Command {
    const char* word;
    // leastPositional and mostPositional give the inclusive range of positional arguments.
    std::size_t leastPositional;
    std::size_t mostPositional;
    // options holds the option bits that this command accepts.
    unsigned options;
    int (Run::*run)(const Arguments&);
};

constexpr std::array<Command, 4> commands{{
    {"conferences", 0, 0, optJson, &Run::conferences},
    {"news", 0, 1, optJson, &Run::news},
    {"post", 1, 1, optTitle | optRetain | optExport, &Run::post},
    {"delete", 2, 2, optExport, &Run::remove},
}};

const Command* findCommand(std::string_view word)
{
    for (const Command& command : commands)
        if (word == command.word)
            return &command;
    return nullptr;
}

const char* optionName(unsigned option)
{
    switch (option) {
    case optJson:
        return "--json";
    case optExport:
        return "--export";
    case optTitle:
        return "--title";
    default:
        // Only the four option bits are passed here, so the last one is --retain.
        return "--retain";
    }
}

} // namespace

bool isScriptCommand(std::string_view word)
{
    return findCommand(word) != nullptr;
}

int runScriptCommand(const std::vector<std::string>& arguments, int waitSeconds, std::istream& in,
                     std::ostream& out, std::ostream& errors)
{
    const Command* command = arguments.empty() ? nullptr : findCommand(arguments[0]);
    if (!command) {
        errors << "crierbox: no such command\n";
        return 1;
    }
    Run run(command->word, waitSeconds, in, out, errors);
    const Arguments read = readArguments(arguments);
    // --help is answered before any wrong argument is reported.
    if (read.help) {
        out << usageText();
        return 0;
    }
    if (!read.wrong.empty())
        return run.fail(read.wrong + " (see crierbox --help)");
    // Options are checked before the argument count, so a stray option is reported first.
    for (const unsigned option : {optJson, optExport, optTitle, optRetain})
        if ((read.given & option) && !(command->options & option))
            return run.fail(std::string(optionName(option)) + " is not an option of " + command->word);
    const std::size_t count = read.positional.size();
    if (count < command->leastPositional || count > command->mostPositional)
        return run.fail(std::string(count < command->leastPositional ? "too few" : "too many") +
                        " arguments (see crierbox --help)");
    return (run.*(command->run))(read);
}

bool runScriptCommand(int argc, const char* const* argv, int& exitCode)
{
    const CommandLine line = parseCommandLine(argc, argv);
    // Without a command word this returns false, so the caller carries on with the normal start.
    if (line.commandAt == 0)
        return false;
    if (line.batchMode) {
        std::cerr << "crierbox: " << argv[line.commandAt] << " cannot be combined with -p or -e\n";
        exitCode = 1;
        return true;
    }
    const std::vector<std::string> arguments(argv + line.commandAt, argv + argc);
    // A negative wait becomes 0.
    exitCode = runScriptCommand(arguments, std::max(line.waitSeconds, 0), std::cin, std::cout, std::cerr);
    return true;
}
