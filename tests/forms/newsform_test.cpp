// The news item form: moving through it with Enter, a new item stored with
// its stamps, sequence number and key, an edit that keeps them, Cancel, and
// the stores that fail (the form then stays open with what was typed).
#include "newsfixture.h"

#include "common/disklimit.h"
#include "common/tempdir.h"
#include "data/options.h"
#include "forms/newsform.h"
#include "forms/newsselection.h"
#include "support/timeofday.h"
#include "tv/desktop.h"
#include "tv/streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace {

// 26 May 1992, the fixture's day, is day count 2448768 (its Julian Day
// Number less one).
constexpr int32_t may26of1992 = 2448768;

using NewsForm = NewsFormsTest;

std::string bytes(const auto& field)
{
    return std::string(field.bytes().data(), field.bytes().size());
}

} // namespace

TEST_F(NewsForm, NewItemStoredWithItsStampsAndTheConferencesNextNumber)
{
    addConference(12, "Twelve", 7);
    const std::string longLine(70, 'x');
    screen.key(kbF4);
    screen.key(kbIns);
    look();
    fillForm("Board meeting", "14", "Monday at eight\n" + longLine + "\nBring coffee");
    app->run();
    EXPECT_NE(app->snapshots.at(0).find("Conference News"), std::string::npos) << app->snapshots.at(0);

    const auto stored = items();
    ASSERT_EQ(stored.size(), 1u);
    const NewsItemRecord& r = stored[0];
    EXPECT_EQ(bytes(r.itemKey), std::string("  12   7\0", 9));
    EXPECT_EQ(r.conference, 12);
    EXPECT_EQ(r.createdMark, 1);
    EXPECT_EQ(r.title.str(), "Board meeting");
    EXPECT_EQ(r.retainDays, 14);
    // The options' defaults: month/day/year without century, 24 hours
    // with hundredths.
    EXPECT_EQ(bytes(r.createdDate), std::string("5/26/92").append(13, '\0'));
    EXPECT_EQ(bytes(r.createdTime), std::string("16:30:57.00").append(1, '\0'));
    EXPECT_EQ(r.createdDay, may26of1992);
    EXPECT_EQ(r.newsText.str(), "Monday at eight\r\n" + std::string(59, 'x') + "\n" + std::string(11, 'x') +
                                    "\r\nBring coffee\n");
    EXPECT_EQ(nextSeqOf(12), 8);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
}

TEST_F(NewsForm, EditKeepsKeyAndStampsWhenTheFormatsChanged)
{
    addConference(12, "Twelve", 7);
    screen.key(kbF4);
    screen.key(kbIns);
    fillForm("First", "3", "One line");
    app->run();
    const auto before = items();
    ASSERT_EQ(before.size(), 1u);

    BbsOptions options = loadOptions();
    options.dateFormat = 1;
    options.dateOptions = 0;
    options.timeFormat = tf12AmPm;
    ASSERT_TRUE(saveOptions(options));
    clock.set({1993, 1, 2, 8, 0, 0, 0});

    screen.key(kbF4);
    screen.key(kbEnter);
    screen.key(kbEnter);
    look();
    fillForm("Second", "30", "");
    app->run();
    EXPECT_NE(lastSnapshot().find("One line"), std::string::npos) << lastSnapshot();
    const auto after = items();
    ASSERT_EQ(after.size(), 1u);
    NewsItemRecord expected = before[0];
    expected.title.set("Second");
    expected.retainDays = 30;
    EXPECT_EQ(after[0], expected);
    EXPECT_EQ(nextSeqOf(12), 8);
}

TEST_F(NewsForm, CancelStoresNothingAndTakesNoNumber)
{
    addConference(12, "Twelve", 7);
    const int32_t at = addItem(12, 6, "Kept", "As it was\r\n");
    const auto before = items();
    screen.key(kbF4);
    screen.key(kbIns);
    screen.type("Never stored");
    screen.key(kbAltC); // a key the title field keeps
    screen.key(kbEsc);  // and this one too
    screen.key(kbTab);
    screen.key(kbTab);
    screen.key(kbEsc); // in the memo: Cancel
    screen.key(kbEnter);
    screen.key(kbEnter);
    screen.type("Changed");
    screen.key(kbEnter);
    screen.type("9");
    screen.key(kbEnter);
    screen.type("More text");
    screen.key(kbEsc);
    app->run();
    EXPECT_EQ(items(), before);
    EXPECT_EQ(nextSeqOf(12), 7);
    NewsTable table;
    EXPECT_GT(table.readAt(at), 0);
}

TEST_F(NewsForm, AKeyInUseIsSaidAndTheTypedItemStays)
{
    addConference(12, "Twelve", 6);
    addItem(12, 6, "Already there");
    screen.key(kbF4);
    screen.key(kbIns);
    fillForm("Mine", "5", "My text");
    look();
    // OK again, now with the next number.
    screen.key(kbEnter);
    app->run();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"News item could not be saved: its key is already in use"});
    EXPECT_EQ(boxes.shown().at(0).options, mfError | mfOKButton);
    const std::string open = lastSnapshot();
    EXPECT_NE(open.find("Conference News"), std::string::npos) << open;
    EXPECT_NE(open.find("My text"), std::string::npos) << open;
    const auto stored = items();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(bytes(stored[1].itemKey), std::string("  12   7\0", 9));
    EXPECT_EQ(stored[1].title.str(), "Mine");
    EXPECT_EQ(stored[1].retainDays, 5);
    EXPECT_EQ(stored[1].newsText.str(), "My text\n");
    EXPECT_EQ(nextSeqOf(12), 8);
}

TEST_F(NewsForm, AFullDiskIsSaidAndTheTypedItemStays)
{
    addConference(12, "Twelve", 1);
    addItem(12, 100, "Earlier");
    loadOptions();
    std::optional<DiskLimit> full;
    // The disk has room again once the sysop has read the box.
    BoxHook hook([&](const std::string&) -> ushort {
        full.reset();
        return cmOK;
    });
    screen.key(kbF4);
    screen.key(kbAltN);
    fillForm("Too big", "", "Typed text");
    look();
    // Big enough for the files' present pages, too small for a new item.
    full.emplace(std::filesystem::file_size("CBTEXT.dt"));
    app->run();
    // The add failed part way (its undo could not be written either), so
    // the table is left for the repair, and the sysop is told so when the
    // form lets go of it.
    ASSERT_EQ(hook.texts.size(), 2u);
    EXPECT_EQ(hook.texts[0].rfind("News item could not be saved: Error ", 0), 0u) << hook.texts[0];
    EXPECT_EQ(hook.texts[1], "Error writing table -- run [R]epair");
    const std::string open = lastSnapshot();
    EXPECT_NE(open.find("Conference News"), std::string::npos) << open;
    EXPECT_NE(open.find("Too big"), std::string::npos) << open;
    EXPECT_NE(open.find("Typed text"), std::string::npos) << open;
}

TEST_F(NewsForm, TextThatWouldBeCutIsSaidAndTheFormStaysOpen)
{
    addConference(12, "Twelve", 3);
    // A full memo: 40 lines of 80 characters and a last one of 30. Each
    // line cut at 59 characters takes one byte more when stored (its LF
    // beside the memo's CR LF): 40 bytes beyond the field.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += std::string(80, static_cast<char>('A' + i % 26)) + "\n";
    text += "The end of the item, 30 chars";
    text += std::string(30 - 29, '!');
    screen.key(kbF4);
    screen.key(kbIns);
    fillForm("Long", "", text);
    look();
    app->run();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"News text too long by 40 characters -- shorten it and choose OK again"});
    EXPECT_NE(lastSnapshot().find("Conference News"), std::string::npos) << lastSnapshot();
    EXPECT_TRUE(items().empty()) << "nothing cut off is stored";
    EXPECT_EQ(nextSeqOf(12), 3);
}

TEST_F(NewsForm, ANumberThatCannotBeTakenIsSaid)
{
    addConference(12, "Twelve", 7);
    auto* form = new TForm(TRect(0, 0, 70, 19), "Conference News", true, 99);
    ASSERT_TRUE(app->validView(form));
    fillForm("Nowhere", "1", "Lost?");
    look();
    TProgram::deskTop->execView(form);
    TObject::destroy(form);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"News item could not be saved: conference 99 is not on file"});
    EXPECT_NE(lastSnapshot().find("Lost?"), std::string::npos) << lastSnapshot();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(nextSeqOf(12), 7);
}

TEST_F(NewsForm, AFormThatCannotLoadDoesNotOpen)
{
    addConference(12, "Twelve", 7);
    const int32_t gone = addItem(12, 1, "Gone");
    addItem(12, 2, "Other");
    {
        NewsTable table;
        ASSERT_GT(table.readAt(gone), 0);
        ASSERT_EQ(table.deleteCurrent(), 0);
    }
    EXPECT_EQ(app->validView(new TForm(TRect(0, 0, 70, 19), "Edit News", false, gone)), nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText().rfind("News item could not be read: Error ", 0), 0u) << boxes.lastText();

    std::filesystem::rename("CBTEXT.dt", "CBTEXT.old");
    std::filesystem::create_directory("CBTEXT.dt");
    EXPECT_EQ(app->validView(new TForm(TRect(0, 0, 70, 19), "Conference News", true, 12)), nullptr);
    EXPECT_EQ(boxTexts().back(), "Cannot open news database");
}

TEST_F(NewsForm, FormsWrittenToAStreamReadBackAndWork)
{
    addConference(12, "Twelve", 7);
    const int32_t at = addItem(12, 1, "Stored", "Line one\r\n");
    std::stringbuf buf;
    {
        auto* fresh = new TForm(TRect(0, 0, 70, 19), "Conference News", true, 12);
        auto* edit = new TForm(TRect(0, 0, 70, 19), "Edit News", false, at);
        opstream os(&buf);
        os << static_cast<TStreamable*>(fresh) << static_cast<TStreamable*>(edit);
        ASSERT_TRUE(os.good());
        TObject::destroy(fresh);
        TObject::destroy(edit);
    }
    ipstream is(&buf);
    TForm* fresh = nullptr;
    TForm* edit = nullptr;
    is >> fresh >> edit;
    ASSERT_TRUE(is.good());
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(fresh->isNewItem);
    EXPECT_EQ(fresh->newConference, 12);
    EXPECT_FALSE(edit->isNewItem);
    EXPECT_EQ(edit->itemPosition, at);

    // Each works as the form it was: the edit loads and rewrites the item,
    // the new one is stamped, numbered and added.
    for (TForm* form : {edit, fresh}) {
        ASSERT_EQ(app->validView(form), form);
        fillForm(form == edit ? "Renamed" : "Added", "9", "Typed");
        TProgram::deskTop->execView(form);
        TObject::destroy(form);
    }
    const auto stored = items();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].title.str(), "Renamed");
    EXPECT_EQ(stored[0].newsText.str(), "TypedLine one\r\n");
    EXPECT_EQ(bytes(stored[1].itemKey), std::string("  12   7\0", 9));
    EXPECT_EQ(stored[1].title.str(), "Added");
    EXPECT_EQ(stored[1].retainDays, 9);
    EXPECT_EQ(stored[1].newsText.str(), "Typed\n");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
}
