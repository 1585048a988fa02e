#include "forms/altform.h"

#include "app/appfixture.h"
#include "data/conferencetable.h"
#include "data/itemstore.h"
#include "data/newstable.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/spawn.h"
#include "support/timeofday.h"
#include "tv/desktop.h"
#include "tv/driver/headless.h"
#include "tv/keys.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/statusline.h"
#include "tv/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

// 26 May 1992 is day count 2448768 (its Julian Day Number less one).
constexpr int32_t may26of1992 = 2448768;

std::string editor(const std::string& name)
{
    return std::string(CRIERBOX_SOURCE_DIR) + "/tests/editors/" + name;
}

const std::string appendEditor = editor("append.sh");
const std::string appendedText = "Written in the editor\nSecond line\n";

std::string key(int conference, int sequence)
{
    const ItemKey k = makeItemKey(static_cast<int16_t>(conference), static_cast<int16_t>(sequence));
    return std::string(k.bytes().data(), 9);
}

// The desktop of the program (NewsAppTest: a fresh folder, the clock at
// 16:30:57 on 26 May 1992) with conference 12 (next sequence 7) on file
// and the options' dates as "26 May 1992" and times as "4:30 PM".
class AltFormTest : public NewsAppTest {
protected:
    void SetUp() override
    {
        NewsAppTest::SetUp();
        BbsOptions options;
        options.dateFormat = 1;
        options.dateOptions = 0;
        options.timeFormat = tf12AmPm;
        ASSERT_TRUE(saveOptions(options));
        ConferenceTable table(true);
        table.record.confNumber = 12;
        table.record.nextSeq = 7;
        table.isNew = true;
        ASSERT_GT(table.saveCurrent(), 0);
    }

    // A stored item of conference 12 (sequence 7) and its record number.
    int32_t storeItem(const std::string& title, const std::string& text)
    {
        NewsTable news;
        news.record.title.set(title);
        news.record.retainDays = 5;
        news.record.newsText.setPadded(text);
        EXPECT_TRUE(storeNewNewsItem(news, 12));
        return news.currentRecordNumber();
    }

    // Builds the form, tests it for display, runs it on the desktop with
    // the script queued on the screen, and destroys it, as the news
    // dialogs do; the form's answer, or 0 when it did not open. check
    // runs while the form still exists.
    template <class Check>
    ushort runForm(ushort isNew, int32_t reference, const std::string& command, Check check)
    {
        auto* form = new TAltForm(TRect(0, 0, 50, 8), "News Information", isNew, reference, command);
        if (!app->validView(form))
            return 0;
        const ushort answer = TProgram::deskTop->execView(form);
        check();
        TObject::destroy(form);
        return answer;
    }
    ushort runForm(ushort isNew, int32_t reference, const std::string& command)
    {
        return runForm(isNew, reference, command, [] {});
    }

    // Title, Tab, retain days, Tab to OK, the space bar.
    void typeAndConfirm(const std::string& title, const std::string& retain)
    {
        screen.type(title);
        screen.key(kbTab);
        screen.type(retain);
        screen.key(kbTab);
        screen.type(" ");
    }

    static NewsItemRecord onlyItem()
    {
        NewsTable news;
        EXPECT_EQ(news.recordCount(), 1);
        return news.record;
    }

    static int16_t nextSeq()
    {
        ConferenceTable table;
        EXPECT_GT(table.findConference(12), 0);
        return table.record.nextSeq;
    }
};

TEST_F(AltFormTest, TheFormAsShownForANewItem)
{
    screen.pause(0);
    runForm(1, 12, appendEditor);
    // The 50x8 form centred on the desktop, the focus in the empty title.
    const std::string shown = app->snapshots.back();
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < shown.size();) {
        const std::size_t end = shown.find('\n', at);
        rows.push_back(shown.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(rows.size(), 25u);
    const char* expected[] = {
        "╔═[■]═══════════ News Information ═══════════════╗",
        "║ Title                                          ║",
        "║                                                ║",
        "║ Retain 0                                       ║",
        "║                                                ║",
        "║             OK  ▄       Cancel ▄               ║",
        "║            ▀▀▀▀▀▀       ▀▀▀▀▀▀▀▀               ║",
        "╚════════════════════════════════════════════════╝",
    };
    for (int y = 0; y < 8; ++y) {
        // 15 shade characters of 3 bytes each stand left of the form.
        EXPECT_EQ(rows[static_cast<std::size_t>(8 + y)].substr(45, std::string(expected[y]).size()), expected[y])
            << "row " << y;
    }
}

TEST_F(AltFormTest, NewItemIsStoredWithTheEditorsTextAndStamps)
{
    // The stored path may end in blanks; they are not part of the name.
    typeAndConfirm("Fresh news", "14");
    screen.pause(0);
    ushort answer = runForm(1, 12, appendEditor + "   ", [] {
        EXPECT_EQ(readFileBytes(workFileName), appendedText) << "the editor wrote the work file";
    });
    EXPECT_EQ(answer, cmOK);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
    const NewsItemRecord r = onlyItem();
    EXPECT_EQ(std::string(r.itemKey.bytes().data(), 9), key(12, 7));
    EXPECT_EQ(r.conference, 12);
    EXPECT_EQ(r.createdMark, 1);
    EXPECT_EQ(r.createdDay, may26of1992);
    EXPECT_EQ(r.createdDate.str(), "26 May 1992");
    EXPECT_EQ(r.createdTime.str(), "4:30 PM");
    EXPECT_EQ(r.title.str(), "Fresh news");
    EXPECT_EQ(r.retainDays, 14);
    EXPECT_EQ(r.newsText.str(), appendedText);
    EXPECT_EQ(nextSeq(), 8);
    // The terminal was handed over once, cleared, and taken back.
    EXPECT_EQ(screen.suspends(), 1);
    EXPECT_EQ(screen.clears(), 1);
    EXPECT_EQ(screen.resumes(), 1);
    EXPECT_FALSE(std::filesystem::exists(workFileName)) << "the form deletes the work file";
    EXPECT_FALSE(std::filesystem::exists("CB.SWP"));
}

TEST_F(AltFormTest, EditingKeepsKeyAndStampsAndChangesTheText)
{
    const int32_t at = storeItem("Old title", "First line\n");
    NewsItemRecord before;
    {
        NewsTable news;
        news.readAt(at);
        before = news.record;
    }
    clock.set({1993, 1, 2, 8, 0, 0, 0});
    // The loaded title is wholly selected: typing replaces it.
    typeAndConfirm("New title", "30");
    EXPECT_EQ(runForm(0, at, appendEditor), cmOK);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
    NewsItemRecord expected = before;
    expected.title.set("New title");
    expected.retainDays = 30;
    expected.newsText.setPadded("First line\n" + appendedText);
    EXPECT_EQ(onlyItem(), expected);
    EXPECT_EQ(nextSeq(), 8);
    EXPECT_FALSE(std::filesystem::exists(workFileName));
}

TEST_F(AltFormTest, AnEditorThatDoesNotStartIsReportedAndTheTextReadBack)
{
    const int32_t at = storeItem("Old title", "Kept line\n");
    NewsItemRecord before;
    {
        NewsTable news;
        news.readAt(at);
        before = news.record;
    }
    // An existing item: the box, then the item stored with the new title
    // and days and its old text, which the work file still held.
    typeAndConfirm("Retitled", "9");
    EXPECT_EQ(runForm(0, at, dir.file("NOEDIT.EXE")), cmOK);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Unable to execute 2 3");
    EXPECT_EQ(boxes.shown()[0].options, mfError | mfOKButton);
    NewsItemRecord expected = before;
    expected.title.set("Retitled");
    expected.retainDays = 9;
    EXPECT_EQ(onlyItem(), expected);
    EXPECT_EQ(screen.resumes(), 1);

    // A new item: no work file to read back, nothing stored.
    typeAndConfirm("Never", "1");
    EXPECT_EQ(runForm(1, 12, dir.file("NOEDIT.EXE")), cmOK);
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[1].text, "Unable to execute 2 3");
    EXPECT_EQ(boxes.shown()[2].text, "Error opening editor output");
    EXPECT_EQ(NewsTable().recordCount(), 1);
    EXPECT_EQ(nextSeq(), 8) << "no sequence number taken";

    // No process at all.
    platform::ForkFailure noFork;
    typeAndConfirm("Retitled again", "9");
    EXPECT_EQ(runForm(0, at, appendEditor), cmOK);
    ASSERT_EQ(boxes.shown().size(), 4u);
    EXPECT_EQ(boxes.shown()[3].text, "DOS Allocation Failure 1");
    EXPECT_EQ(onlyItem().title.str(), "Retitled again");
}

TEST_F(AltFormTest, AnEditorThatWritesNothingStoresNoNewItem)
{
    typeAndConfirm("Empty", "3");
    EXPECT_EQ(runForm(1, 12, editor("silent.sh")), cmOK);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Error opening editor output");
    EXPECT_EQ(NewsTable().recordCount(), 0);
    EXPECT_EQ(nextSeq(), 7);
}

TEST_F(AltFormTest, AWorkFileThatCannotBeReadStoresNothing)
{
    const int32_t at = storeItem("Old title", "Kept line\n");
    NewsItemRecord before;
    {
        NewsTable news;
        news.readAt(at);
        before = news.record;
    }
    // Something else stands under the work file's name: it opens, but
    // holds no text to read. (An edit would not get this far: its work
    // file cannot be written, and the form does not open.)
    std::filesystem::create_directory(workFileName);
    typeAndConfirm("Retitled", "9");
    EXPECT_EQ(runForm(1, 12, appendEditor), cmOK);
    EXPECT_EQ(boxes.lastText(), "Error opening editor output");
    EXPECT_EQ(onlyItem(), before) << "nothing is stored from an unreadable work file";
}

TEST_F(AltFormTest, AWorkFileThatCannotBeWrittenWholeIsNotLeftForTheEditor)
{
    const int32_t at = storeItem("Old title", "Kept line\n");
    NewsItemRecord before;
    {
        NewsTable news;
        news.readAt(at);
        before = news.record;
    }
    // The disk is full while the form writes the work file: the form does
    // not open, so no editor can hand back a cut text as the item's.
    auto* form = new TAltForm(TRect(0, 0, 50, 8), "News Information", 0, at, editor("silent.sh"));
    {
        platform::WriteFailure full;
        EXPECT_EQ(app->validView(form), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(workFileName));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText().rfind(std::string("Error writing ") + workFileName + ": ", 0), 0u) << boxes.lastText();
    EXPECT_EQ(onlyItem(), before);
}

TEST_F(AltFormTest, AnEditorThatExitsWithAnErrorHasStillRun)
{
    typeAndConfirm("Saved anyway", "3");
    EXPECT_EQ(runForm(1, 12, editor("failing.sh")), cmOK);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
    EXPECT_EQ(onlyItem().newsText.str(), "Saved before the error\n");
}

TEST_F(AltFormTest, FieldsKeepEscAndAFullTitleArrivesWhole)
{
    const std::string title(50, 'T');
    screen.key(kbEsc);
    screen.type(title.substr(0, 20));
    screen.key(kbEsc);
    screen.type(title.substr(20) + "overflow");
    screen.key(kbTab);
    screen.type("999");
    screen.key(kbEsc);
    screen.key(kbTab);
    screen.type(" ");
    EXPECT_EQ(runForm(1, 12, appendEditor), cmOK);
    const NewsItemRecord r = onlyItem();
    EXPECT_EQ(r.title.str(), title);
    EXPECT_EQ(r.retainDays, 999);
}

TEST_F(AltFormTest, CancelStoresNothingAndRemovesTheWorkFile)
{
    const int32_t at = storeItem("Old title", "Kept line\n");
    screen.type("Changed");
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbTab);
    screen.type(" ");
    EXPECT_EQ(runForm(0, at, appendEditor, [] { EXPECT_EQ(readFileBytes(workFileName), "Kept line\n"); }),
              cmCancel);
    EXPECT_EQ(onlyItem().title.str(), "Old title");
    EXPECT_EQ(screen.suspends(), 0);
    EXPECT_FALSE(std::filesystem::exists(workFileName));
}

TEST_F(AltFormTest, AFailedStoreKeepsTheWorkFileAndSaysWhere)
{
    storeItem("Taken", "Line\n");
    {
        // The sysop lowered the conference's counter by hand.
        ConferenceTable table;
        ASSERT_GT(table.findConference(12), 0);
        table.record.nextSeq = 7;
        ASSERT_GT(table.saveCurrent(), 0);
    }
    typeAndConfirm("Clash", "2");
    // The form stays open after the box; the script's end then cancels it.
    EXPECT_EQ(runForm(1, 12, appendEditor), cmCancel);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(),
              "News item could not be saved: its key is already in use\n\nYour text is kept in NEWS.WRK.");
    EXPECT_EQ(NewsTable().recordCount(), 1);
    EXPECT_EQ(readFileBytes(workFileName), appendedText);

    // Another new item's form opened and cancelled leaves it alone; one
    // that runs the editor on it stores the text and removes it.
    EXPECT_EQ(runForm(1, 12, appendEditor), cmCancel);
    EXPECT_EQ(readFileBytes(workFileName), appendedText);
    typeAndConfirm("Second try", "2");
    EXPECT_EQ(runForm(1, 12, appendEditor), cmOK);
    NewsTable news;
    EXPECT_EQ(news.recordCount(), 2);
    news.readAt(2);
    EXPECT_EQ(news.record.newsText.str(), appendedText + appendedText);
    EXPECT_FALSE(std::filesystem::exists(workFileName));
}

TEST_F(AltFormTest, TextThatWouldBeCutIsNotStoredAndStaysInTheWorkFile)
{
    // 55 stored lines of 59 characters fill 3300 of the 3310 bytes; the
    // editor's two lines (34 bytes) go 23 beyond, the last LF being free.
    std::string full;
    for (int i = 0; i < 55; ++i)
        full += std::string(59, static_cast<char>('a' + i % 26)) + "\n";
    const int32_t at = storeItem("Full", full);
    screen.key(kbTab);
    screen.key(kbTab);
    screen.type(" ");
    std::string kept;
    EXPECT_EQ(runForm(0, at, appendEditor, [&] { kept = readFileBytes(workFileName); }), cmCancel)
        << "the form stays open; the script's end cancels it";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "News text too long by 23 characters -- shorten it in the editor and choose OK again");
    EXPECT_EQ(onlyItem().newsText.str(), full) << "the stored item is unchanged";
    EXPECT_NE(kept.find("Second line"), std::string::npos) << "the whole text waits in the work file";
}

TEST_F(AltFormTest, TheDesktopComesBackAtTheTerminalsNewSize)
{
    typeAndConfirm("Resized", "1");
    // The terminal changed size while the editor had it.
    screen.resizeOnResume(100, 30);
    screen.pause(0);
    EXPECT_EQ(runForm(1, 12, appendEditor), cmOK);
    EXPECT_EQ(TProgram::deskTop->size, (TPoint{100, 28}));
    EXPECT_EQ(TProgram::statusLine->origin, (TPoint{0, 29}));
    EXPECT_EQ(screen.row(29).substr(0, 28), " Alt-X Exit  F4 News Manager");
    EXPECT_EQ(onlyItem().title.str(), "Resized");
}

TEST_F(AltFormTest, ANewsTableThatCannotBeOpenedKeepsTheFormClosed)
{
    std::filesystem::create_directory("CBTEXT.dt");
    auto* form = new TAltForm(TRect(0, 0, 50, 8), "News Information", 1, 12, appendEditor);
    EXPECT_EQ(app->validView(form), nullptr);
    EXPECT_EQ(boxes.lastText(), "Cannot open news database");
}

TEST_F(AltFormTest, AnItemGoneSinceItWasListedKeepsTheFormClosed)
{
    // Deleted behind the list's back (a purge run meanwhile); the table's
    // first item is another one, whose text must not reach the editor.
    const int32_t gone = storeItem("Gone", "Gone text\n");
    storeItem("Other", "Other text\n");
    {
        NewsTable news;
        ASSERT_GT(news.readAt(gone), 0);
        ASSERT_EQ(news.deleteCurrent(), 0);
    }
    TView* form = app->validView(new TAltForm(TRect(0, 0, 50, 8), "News Information", 0, gone, appendEditor));
    EXPECT_EQ(form, nullptr);
    if (form)
        TObject::destroy(form);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText().rfind("News item could not be read: Error ", 0), 0u) << boxes.lastText();
    EXPECT_EQ(boxes.shown()[0].options, mfError | mfOKButton);
    EXPECT_FALSE(std::filesystem::exists(workFileName));
}

TEST_F(AltFormTest, AFormWrittenToAStreamReadsBackAndWorks)
{
    std::stringbuf buf;
    {
        auto* form = new TAltForm(TRect(0, 0, 50, 8), "News Information", 1, 12, appendEditor);
        opstream os(&buf);
        os << static_cast<TStreamable*>(form);
        ASSERT_TRUE(os.good());
        TObject::destroy(form);
    }
    ipstream is(&buf);
    TAltForm* form = nullptr;
    is >> form;
    ASSERT_TRUE(is.good());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->isNewItem, 0);
    EXPECT_EQ(form->newConference, 12);
    EXPECT_EQ(form->editorCommand, appendEditor);
    EXPECT_EQ(form->newsTable, nullptr);

    typeAndConfirm("Streamed", "4");
    ASSERT_EQ(app->validView(form), form);
    EXPECT_EQ(TProgram::deskTop->execView(form), cmOK);
    TObject::destroy(form);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
    const NewsItemRecord r = onlyItem();
    EXPECT_EQ(std::string(r.itemKey.bytes().data(), 9), key(12, 7));
    EXPECT_EQ(r.title.str(), "Streamed");
    EXPECT_EQ(r.retainDays, 4);
    EXPECT_EQ(r.newsText.str(), appendedText);
    EXPECT_FALSE(std::filesystem::exists(workFileName));
}

TEST_F(AltFormTest, TheNewsDialogsChooseItWhenTheOptionsNameAnEditor)
{
    // The stored name is relative to the working folder, as typed.
    std::filesystem::create_symlink(appendEditor, "Edit.sh");
    BbsOptions options = loadOptions();
    options.externalEditor.set("./Edit.sh");
    ASSERT_TRUE(saveOptions(options));
    // F4, New: the form; then F4, Enter lists the items, Enter edits one.
    screen.key(kbF4);
    screen.key(kbAltN);
    screen.pause(0);
    typeAndConfirm("Through F4", "7");
    screen.key(kbEsc);
    screen.key(kbF4);
    screen.key(kbEnter);
    screen.key(kbEnter);
    screen.key(kbTab);
    screen.key(kbTab);
    screen.type(" ");
    app->run();
    EXPECT_TRUE(std::any_of(app->snapshots.begin(), app->snapshots.end(),
                            [](const std::string& s) { return s.find("News Information") != std::string::npos; }));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
    const NewsItemRecord r = onlyItem();
    EXPECT_EQ(std::string(r.itemKey.bytes().data(), 9), key(12, 7));
    EXPECT_EQ(r.title.str(), "Through F4");
    EXPECT_EQ(r.retainDays, 7);
    EXPECT_EQ(r.newsText.str(), appendedText + appendedText);
    EXPECT_EQ(screen.suspends(), 2);
    EXPECT_FALSE(std::filesystem::exists(workFileName));
}

TEST_F(AltFormTest, AnEditorNamedOnlyByBlanksMeansTheInternalEditor)
{
    BbsOptions options = loadOptions();
    options.externalEditor.set("   ");
    ASSERT_TRUE(saveOptions(options));
    screen.key(kbF4);
    screen.key(kbAltN);
    screen.pause(0);
    app->run();
    const std::string shown = app->snapshots.back();
    EXPECT_NE(shown.find("Conference News"), std::string::npos) << shown;
    EXPECT_EQ(screen.suspends(), 0);
}

TEST(EditorResult, TextsOfTheResults)
{
    struct Case {
        uint16_t result, number;
        const char* text;
    } cases[] = {
        {1, 12, "DOS Allocation Failure 1"},
        {2, 0, "Unable to swap 2"},
        {3, 2, "Unable to execute 2 3"},
        {3, 13, "Unable to execute 13 3"},
        {9, 4, " 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorResultText(c.result, c.number), c.text) << c.result << " " << c.number;
}

} // namespace
