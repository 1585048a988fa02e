/*
 * Tests the news table over its data and index files, and the text paths around it. Opening
 * creates missing files without a box, while damaged files mark the table failed, show a box and
 * are left as they were. Reads walk the items in key order through the shared `record` buffer. The
 * form and editor blocks carry title, retain days and text in a fixed byte layout, and a work file
 * carries the text to and from an outside editor. Stored text sits in a 3310-byte field padded
 * with NULs, in lines of at most 59 characters ended by LF. Text beyond the field is cut off, and
 * a box says so.
 */
#include "data/newstable.h"

#include "common/tablefixture.h"
#include "common/tempdir.h"
#include "tablefiles.h"
#include "tv/msgbox.h"

#include "platform/faults.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The box text shown whenever text has to be cut at the end of the field.
const char* const tooLong = "News text too long -- the end was cut off";

// Control characters spelled out, so a failing text reads plainly.
std::string visible(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "<CR>";
        else if (c == '\n')
            out += "<LF>";
        else if (c == '\0')
            out += "<NUL>";
        else
            out += c;
    }
    return out;
}

class NewsTableTest : public testing::Test {
protected:
    TempDir dir;
    tv::MessageBoxRecorder boxes;

    // Resets the record, keys it by conference and sequence, and titles it "Item N" unless a title
    // is given. It then saves with saveMode 1, the mode these tests use to add; 0 is used to
    // rewrite the current record. The tests expect 3412 from a successful save.
    static int add(NewsTable& table, int16_t conference, int16_t sequence, const std::string& title = "")
    {
        table.record = NewsItemRecord{};
        table.record.itemKey = makeItemKey(conference, sequence);
        table.record.conference = conference;
        table.record.title.set(title.empty() ? "Item " + std::to_string(sequence) : title);
        table.record.createdMark = 1;
        table.saveMode = 1;
        return table.saveCurrent();
    }

    static std::string storedText(const NewsTable& table)
    {
        // Copies the whole field, NUL padding included, so comparisons also check what follows the
        // text.
        return std::string(table.record.newsText.bytes().data(), table.record.newsText.bytes().size());
    }

    // Cuts or pads the text with NULs to the 3310-byte field size, matching what storedText
    // returns.
    static std::string padded(const std::string& text, std::size_t size = 3310)
    {
        std::string out = text.substr(0, size);
        out.resize(size, '\0');
        return out;
    }

    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : boxes.shown())
            texts.push_back(shown.text);
        return texts;
    }
};

} // namespace

TEST_F(NewsTableTest, MissingTableIsCreatedSilently)
{
    NewsTable table;
    EXPECT_FALSE(table.openFailed());
    EXPECT_TRUE(std::filesystem::exists("CBTEXT.dt"));
    EXPECT_TRUE(std::filesystem::exists("CBTEXT.nx"));
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.lastResult(), 0);
    EXPECT_EQ(table.formBlock.textLength(), 0);
    EXPECT_EQ(table.formBlock.title(), "");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NewsTableTest, OpeningProblemsAreShownAndMarkTheTableFailed)
{
    // `crashed` is read while the table is still open after a write. `clean` is read after the
    // destructor has closed it.
    TableFiles crashed;
    {
        NewsTable table;
        ASSERT_EQ(add(table, 1, 1), 3412);
        crashed = readTableFiles(NewsTable::tableName);
    }
    const TableFiles clean = readTableFiles(NewsTable::tableName);

    struct Case {
        const char* what;
        void (*damage)(const TableFiles& crashed, const TableFiles& clean);
        const char* box;
    };
    const Case cases[] = {
        {"left changed and not closed",
         [](const TableFiles& crashed, const TableFiles&) { writeTableFiles(NewsTable::tableName, crashed); },
         "File corrupted -- run [R]epair"},
        {"data file without its index",
         [](const TableFiles&, const TableFiles& clean) {
             writeTableFiles(NewsTable::tableName, clean);
             std::filesystem::remove("CBTEXT.nx");
         },
         "File corrupted -- run [R]epair"},
        {"the conference table's files under the news table's names",
         [](const TableFiles&, const TableFiles& clean) {
             writeTableFiles(NewsTable::tableName, clean);
             // Builds a conference table and renames its files, so the news table finds a valid
             // table of the wrong kind under its own names.
             ASSERT_TRUE(createTable("CONF", {conferenceBytes(1), conferenceBytes(2)}));
             std::filesystem::rename("CONF.dt", "CBTEXT.dt");
             std::filesystem::rename("CONF.nx", "CBTEXT.nx");
         },
         "File corrupted -- run [R]epair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage(crashed, clean);
        const std::size_t before = boxes.shown().size();
        // Taken before opening, to prove that opening a damaged table leaves the data file byte
        // for byte as it was.
        const std::string data = readFileBytes("CBTEXT.dt");
        NewsTable table;
        EXPECT_TRUE(table.openFailed());
        EXPECT_TRUE(table.damaged());
        EXPECT_EQ(table.recordCount(), 0);
        EXPECT_EQ(readFileBytes("CBTEXT.dt"), data);
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.lastText(), c.box);
        EXPECT_EQ(boxes.shown().back().options, mfError | mfOKButton);
    }
}

TEST_F(NewsTableTest, ListAndBulletinReadsFollowTheKeyOrder)
{
    {
        NewsTable table;
        // Inserted out of order. Key order is (4,9), (5,1), (5,2), (5,3), (6,1).
        for (auto [conference, sequence] : {std::pair{5, 2}, {6, 1}, {5, 1}, {4, 9}, {5, 3}})
            ASSERT_EQ(add(table, static_cast<int16_t>(conference), static_cast<int16_t>(sequence)), 3412);
        // The record still holds (5,3), so saving it again is a duplicate: the save returns 0 and
        // lastResult is 0.
        EXPECT_EQ(table.saveCurrent(), 0) << "a key already present is refused";
        EXPECT_EQ(table.lastResult(), 0);
    }
    NewsTable table;
    EXPECT_EQ(table.record.itemKey, makeItemKey(4, 9)) << "the first item is read on opening";
    EXPECT_EQ(table.lastResult(), 3412);

    // The item list: from the conference's search key forward.
    table.record.itemKey = makeConferenceSearchKey(5);
    std::vector<std::string> forward;
    std::vector<int32_t> numbers;
    for (int result = table.findNearest(); result > 0 && table.record.conference == 5;) {
        forward.push_back(table.record.title.str());
        numbers.push_back(table.currentRecordNumber());
        table.readNext();
        if (table.atEnd())
            break;
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"Item 1", "Item 2", "Item 3"}));

    // The bulletin: from the greatest key of the conference backward.
    table.record.itemKey.set("   59999");
    std::vector<std::string> backward;
    for (int result = table.findAtMost(); result > 0 && table.record.conference == 5;) {
        backward.push_back(table.record.title.str());
        table.readPrev();
        if (table.atBeginning())
            break;
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"Item 3", "Item 2", "Item 1"}));

    // An item by its record number; a delete moves on to the next item.
    ASSERT_EQ(table.readAt(numbers[1]), 3412);
    EXPECT_EQ(table.record.itemKey, makeItemKey(5, 2));
    // The delete returns 0 and moves the current record on to (5,3), numbers[2]. The count drops
    // from 5 to 4, and the deleted number then reads as -1.
    EXPECT_EQ(table.deleteCurrent(), 0);
    EXPECT_EQ(table.lastResult(), 0);
    EXPECT_EQ(table.currentRecordNumber(), numbers[2]);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(table.readAt(numbers[1]), -1);
    EXPECT_TRUE(boxes.shown().empty());
}

// The steps read a record over the buffer or nothing at all; one that
// reads nothing leaves `record` as the caller set it, one that reads
// replaces every byte of it.
TEST_F(NewsTableTest, AStepThatReadsNothingLeavesTheRecordAsSet)
{
    NewsTable table;
    table.record.title.set("Kept");
    table.record.newsText.setPadded("Typed\r\n");
    // On an empty table each step returns 0 and must leave the typed record untouched.
    for (int (NewsTable::*step)() : {&NewsTable::readFirst, &NewsTable::readNext, &NewsTable::readPrev}) {
        EXPECT_EQ((table.*step)(), 0);
        EXPECT_EQ(table.record.title.str(), "Kept");
        EXPECT_EQ(storedText(table), padded("Typed\r\n"));
    }
    ASSERT_EQ(add(table, 5, 1, "Stored"), 3412);
    const NewsItemRecord stored = table.record;
    table.record.title.set("Typed over");
    table.record.newsText.setPadded("Typed\r\n");
    // Once an item exists, readFirst overwrites every field typed over it.
    EXPECT_EQ(table.readFirst(), 3412);
    EXPECT_EQ(table.record, stored);
}

TEST_F(NewsTableTest, EditedItemsKeepWhatWasStoredOnce)
{
    int32_t number = 0;
    {
        NewsTable table;
        ASSERT_EQ(add(table, 2, 1, "Old title"), 3412);
        // The date is written after the add with a rewrite. The later form edit must keep it, and
        // the key with it.
        table.record.createdDate.set("05/26/92");
        table.saveMode = 0;
        ASSERT_EQ(table.saveCurrent(), 3412);
        number = table.currentRecordNumber();

        ASSERT_EQ(table.readAt(number), 3412);
        // loadForm fills formBlock from the record; storeForm copies back only title, retain days
        // and text.
        table.loadForm();
        table.formBlock.setTitle("New title");
        table.formBlock.setRetainDays(14);
        table.formBlock.setText("Body\r\n");
        table.storeForm();
        table.saveMode = 0;
        ASSERT_EQ(table.saveCurrent(), 3412);
    }
    NewsTable table;
    ASSERT_EQ(table.readAt(number), 3412);
    EXPECT_EQ(table.record.title.str(), "New title");
    EXPECT_EQ(table.record.retainDays, 14);
    EXPECT_EQ(table.record.newsText.str(), "Body\r\n");
    EXPECT_EQ(table.record.createdDate.str(), "05/26/92");
    EXPECT_EQ(table.record.itemKey, makeItemKey(2, 1));
}

TEST_F(NewsTableTest, FormTextIsStoredInLinesOfAtMost59)
{
    struct Case {
        const char* what;
        std::string memo;
        std::string stored;
        std::string loaded; // the memo text given back by loadForm
    };
    const std::string a70(70, 'A');
    const std::string b59(59, 'B');
    // Worked case: a 70-character line is stored as 59 characters and an LF, then the other 11
    // followed by the memo's own CR LF. The last line gains an LF that loadForm drops again.
    const Case cases[] = {
        {"two lines", "A\r\nB", "A\r\nB\n", "A\r\nB"},
        {"a 70-character line", a70 + "\r\nX", a70.substr(0, 59) + "\n" + a70.substr(59) + "\r\nX\n",
         a70.substr(0, 59) + "\n" + a70.substr(59) + "\r\nX"},
        {"a 59-character line", b59 + "\r\nX", b59 + "\n\r\nX\n", b59 + "\n\r\nX"},
        {"an empty text", "", "", ""},
        {"empty memo lines", "A\r\n\r\n\r\nB\r\n", "A\r\n\r\n\r\nB\r\n", "A\r\n\r\n\r\nB\r"},
    };
    NewsTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.formBlock.setTitle("Title");
        table.formBlock.setRetainDays(30);
        table.formBlock.setText(c.memo);
        table.storeForm();
        EXPECT_EQ(visible(storedText(table)), visible(padded(c.stored)));
        EXPECT_EQ(table.record.title.str(), "Title");
        EXPECT_EQ(table.record.retainDays, 30);

        // Clears the block, so the text checked below can only have come from loadForm.
        table.formBlock = FormBlock{};
        table.loadForm();
        EXPECT_EQ(visible(table.formBlock.text()), visible(c.loaded));
        EXPECT_EQ(table.formBlock.textLength(), c.loaded.size());
        // The text area is the loaded text followed by NULs out to 3310 bytes.
        EXPECT_EQ(visible(table.formBlock.textArea()), visible(padded(c.loaded)));
        EXPECT_EQ(table.formBlock.title(), "Title");
        EXPECT_EQ(table.formBlock.retainDays(), 30);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NewsTableTest, LoadFormSkipsStoredEmptyLines)
{
    NewsTable table;
    table.record.newsText.setPadded("Para one\n\nPara two\n");
    table.loadForm();
    // The stored empty line between the paragraphs is dropped, leaving a single LF.
    EXPECT_EQ(visible(table.formBlock.text()), "Para one<LF>Para two");
}

TEST_F(NewsTableTest, FormBlockHasTheControlsByteLayout)
{
    // The layout checked: the title takes 51 bytes, so 60 characters are cut to 50 plus a NUL.
    // Retain days is an int16 at 51, the text length a uint16 at 53, and the text starts at 55.
    // 0x0102 has two different bytes, so a swapped order would show.
    FormBlock block;
    block.setTitle(std::string(60, 'T'));
    block.setRetainDays(0x0102);
    block.setText("Hi");
    const char* bytes = block.data();
    EXPECT_EQ(std::string(bytes, 51), std::string(50, 'T') + '\0');
    int16_t retain;
    uint16_t length;
    std::memcpy(&retain, bytes + 51, 2);
    std::memcpy(&length, bytes + 53, 2);
    EXPECT_EQ(retain, 0x0102);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(bytes + 55, 3), std::string("Hi\0", 3));

    // The editor block puts title and retain days at the same offsets as the form block.
    EditorBlock editor;
    editor.setTitle("Title");
    editor.setRetainDays(-3);
    std::memcpy(&retain, editor.data() + 51, 2);
    EXPECT_EQ(retain, -3);
    EXPECT_EQ(std::string(editor.data(), 6), std::string("Title\0", 6));
}

TEST_F(NewsTableTest, WorkFileCarriesOneLinePerStoredLine)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string file;
        std::string readBack;
    };
    const std::string c130(130, 'C');
    const Case cases[] = {
        {"three lines", "One\nTwo\nThree\n", "One\nTwo\nThree\n", "One\nTwo\nThree\n"},
        {"lines from the internal editor keep their CR in the file", "One\r\nTwo\r\n", "One\r\nTwo\r\n",
         "One\nTwo\n"},
        {"an empty line between paragraphs", "Para one\n\nPara two\n", "Para one\n\nPara two\n",
         "Para one\n\nPara two\n"},
        {"a last line without LF", "One\nTwo", "One\nTwo\n", "One\nTwo\n"},
        {"a long line", c130 + "\n", c130.substr(0, 59) + "\n" + c130.substr(59, 59) + "\n" + c130.substr(118) + "\n",
         c130.substr(0, 59) + "\n" + c130.substr(59, 59) + "\n" + c130.substr(118) + "\n"},
        {"an empty text", "", "", ""},
    };
    NewsTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.record.title.set("Title");
        table.record.retainDays = 7;
        table.record.newsText.setPadded(c.stored);
        // Writes each stored line ended by LF, keeping a CR already there, and loads the editor
        // block's title and retain days from the record. readWorkFile drops a CR before LF,
        // rewraps at 59 and takes title and retain days from the editor block.
        table.writeWorkFile();
        EXPECT_EQ(visible(readFileBytes(workFileName)), visible(c.file));
        EXPECT_EQ(table.editorBlock.title(), "Title");
        EXPECT_EQ(table.editorBlock.retainDays(), 7);

        table.editorBlock.setTitle("Edited");
        table.editorBlock.setRetainDays(9);
        table.readWorkFile();
        EXPECT_FALSE(table.editorFailed());
        EXPECT_EQ(visible(storedText(table)), visible(padded(c.readBack)));
        EXPECT_EQ(table.record.title.str(), "Edited");
        EXPECT_EQ(table.record.retainDays, 9);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// A work file that cannot be written whole must not reach the editor,
// which would store the cut text: it is removed, and the box says why.
TEST_F(NewsTableTest, AWorkFileThatCannotBeWrittenIsReportedAndRemoved)
{
    NewsTable table;
    table.record.newsText.setPadded(std::string(2000, 'x'));
    // The 1000-byte budget is less than the 2000-byte text, so the write fails partway through.
    platform::faults::Plan full;
    full.byteBudget = 1000;
    {
        platform::faults::Scope scope(full);
        EXPECT_FALSE(table.writeWorkFile());
    }
    EXPECT_FALSE(std::filesystem::exists(workFileName));
    // The box names the work file and adds the system's error text.
    EXPECT_EQ(boxes.lastText(), std::string("Error writing ") + workFileName + ": No space left on device");
}

TEST_F(NewsTableTest, WorkFileFromAnotherEditor)
{
    struct Case {
        const char* what;
        std::string file;
        std::string stored;
    };
    const std::string d60(60, 'D');
    // A 60-character line becomes 59 characters, an LF, then "D". A line of exactly 59 followed by
    // CR LF gains no extra line.
    const Case cases[] = {
        {"CR LF line ends", "One\r\nTwo\r\n", "One\nTwo\n"},
        {"no line end after the last line", "One\nTwo", "One\nTwo\n"},
        {"a CR at the very end", "One\r", "One\n"},
        {"a CR inside a line stays", "A\rB\n", "A\rB\n"},
        {"a line of 59 and CR LF", d60.substr(1) + "\r\nX\r\n", d60.substr(1) + "\nX\n"},
        {"a line of 60", d60 + "\n", d60.substr(0, 59) + "\nD\n"},
        {"only empty lines", "\n\r\n", "\n\n"},
    };
    NewsTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(workFileName, c.file);
        table.readWorkFile();
        EXPECT_EQ(visible(storedText(table)), visible(padded(c.stored)));
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NewsTableTest, MissingWorkFileIsShownAndLeavesAnEmptyText)
{
    NewsTable table;
    table.record.newsText.setPadded("Old text\n");
    table.editorBlock.setTitle("Title");
    table.editorBlock.setRetainDays(3);
    // With no work file, the call fails and shows one box. The text is emptied, but title and
    // retain days are still taken from the editor block.
    table.readWorkFile();
    EXPECT_TRUE(table.editorFailed());
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Error opening editor output"}));
    EXPECT_EQ(boxes.shown().back().options, mfError | mfOKButton);
    EXPECT_EQ(storedText(table), padded(""));
    EXPECT_EQ(table.record.title.str(), "Title");
    EXPECT_EQ(table.record.retainDays, 3);

    // A readable work file clears the failure flag again.
    writeFileBytes(workFileName, "Back\n");
    table.readWorkFile();
    EXPECT_FALSE(table.editorFailed());
}

TEST_F(NewsTableTest, TextBeyondTheFieldIsCutOffWithABox)
{
    // A full memo of 70-character lines grows past the field when its lines
    // are cut at 59.
    std::string longLines;
    std::string longStored;
    // Each 70-character line with CR LF takes 72 bytes. 45 of them fill 3240 bytes, leaving rest =
    // 70 for the last line. Stored, each line gains an LF after 59 and grows to 73 bytes: 45 × 73
    // + 72 = 3357, more than 3310, so the text is cut.
    while (longLines.size() + 72 <= 3310) {
        longLines += std::string(70, 'L') + "\r\n";
        longStored += std::string(59, 'L') + "\n" + std::string(11, 'L') + "\r\n";
    }
    const std::size_t rest = 3310 - longLines.size(); // one more line, without CR LF
    longLines += std::string(rest, 'L');
    longStored += std::string(59, 'L') + "\n" + std::string(rest - 59, 'L') + "\n";
    // A full memo of short lines needs one byte more: the LF after its last
    // line, which every reader does without.
    std::string shortLines;
    // 275 lines of 12 bytes fill 3300 bytes, and 10 'S' bytes finish the memo at exactly 3310. No
    // LF is added after the last line, so the text fits and no box is shown.
    while (shortLines.size() + 12 <= 3310)
        shortLines += "Short line\r\n";
    shortLines += std::string(3310 - shortLines.size(), 'S');

    struct Case {
        const char* what;
        std::string memo;
        std::string stored;
        bool cut;
    };
    const Case cases[] = {
        {"long lines", longLines, longStored.substr(0, 3310), true},
        {"a full memo of short lines", shortLines, shortLines, false},
    };
    NewsTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = boxes.shown().size();
        table.formBlock.setText(c.memo);
        table.storeForm();
        ASSERT_EQ(boxes.shown().size(), before + (c.cut ? 1 : 0));
        if (c.cut) {
            EXPECT_EQ(boxes.lastText(), tooLong);
            EXPECT_EQ(boxes.shown().back().options, mfError | mfOKButton);
        }
        EXPECT_EQ(visible(storedText(table)), visible(c.stored));
    }
    // The full memo of short lines loads back unchanged.
    table.loadForm();
    EXPECT_EQ(visible(table.formBlock.text()), visible(shortLines));

    const std::size_t before = boxes.shown().size();
    std::string file;
    // 10 lines of 7 bytes, 90 of 8 and 300 of 9 come to 3490 bytes, so the stored text is cut at
    // 3310 and one box is shown.
    for (int i = 0; i < 400; ++i)
        file += "Line " + std::to_string(i) + "\n";
    writeFileBytes(workFileName, file);
    table.readWorkFile();
    EXPECT_FALSE(table.editorFailed());
    ASSERT_EQ(boxes.shown().size(), before + 1);
    EXPECT_EQ(boxes.lastText(), tooLong);
    EXPECT_EQ(storedText(table), file.substr(0, 3310));
}
