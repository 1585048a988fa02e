// The conference dialog on a headless screen in a fresh folder: opening on
// an empty or a stored table, Save, Next and Prev with the change question,
// Add, Drop, the path check, the layouts, Enter, and refused saves.
#include "forms/conferencedialog.h"
#include "tv/headless_app.h"

#include "common/tempdir.h"
#include "data/conferencetable.h"
#include "platform/file.h"
#include "tv/cluster.h"
#include "tv/desktop.h"
#include "tv/inputline.h"
#include "tv/msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Holds every column of one stored conference, so a test can compare whole rows with == and check
// all fields in one expectation.
struct Stored {
    int16_t number;
    std::string name;
    std::string host;
    std::string path;
    std::string ascii;
    std::string ansi;
    int16_t nextSeq;
    char layout;
    // The defaulted comparison checks every member in declaration order, so a difference in any
    // column fails, down to the layout character.
    bool operator==(const Stored&) const = default;
};

// Prints each string in quotes so that empty values and leading or trailing blanks show up in a
// gtest failure message.
std::ostream& operator<<(std::ostream& os, const Stored& s)
{
    return os << s.number << " '" << s.name << "' '" << s.host << "' '" << s.path << "' '" << s.ascii << "' '"
              << s.ansi << "' " << s.nextSeq << " '" << s.layout << "'";
}

class ConferenceDialogTest : public testing::Test {
protected:
    // Creates the relative folder "news", which add() and typeNew() store as the path, so that the
    // dialog's path check passes.
    void SetUp() override { std::filesystem::create_directory("news"); }
    // Destroys whatever dialog a test left open while the headless app member still exists.
    void TearDown() override { close(); }

    // Adds a conference straight to the table.
    void add(int16_t number, const std::string& name, char layout = '1')
    {
        // Writes through the table directly, without the dialog, so a test starts with known
        // conferences. ASSERT_GT fails the test when saveCurrent answers 0 or less, but it only
        // returns from this helper.
        ConferenceTable t(true);
        // Clears the record so that no field from an earlier read carries into the new conference.
        t.record = ConferenceRecord{};
        t.record.confNumber = number;
        t.record.confName.set(name);
        t.record.newsPath.set("news");
        t.record.nextSeq = 1;
        t.record.layout = layout;
        t.isNew = true;
        ASSERT_GT(t.saveCurrent(), 0);
    }

    // The table's conferences in number order; the dialog is closed first.
    std::vector<Stored> stored()
    {
        // Destroys the dialog, and with it dialog->conferences, before a second table reads the
        // same files.
        close();
        std::vector<Stored> out;
        ConferenceTable t;
        // On an empty table the loop below would read a record that does not exist, so the list is
        // answered empty at once.
        if (t.recordCount() == 0)
            return out;
        // The loop takes the record the table holds before it asks atEnd, so a table with one
        // conference yields one row and not none.
        do {
            const ConferenceRecord& r = t.record;
            out.push_back({r.confNumber, r.confName.str(), r.hostName.str(), r.newsPath.str(), r.asciiName.str(),
                           r.ansiName.str(), r.nextSeq, r.layout});
            t.readNext();
        } while (!t.atEnd());
        return out;
    }

    TConferenceDialog& open()
    {
        // Only inserted on the desktop; keys queued on t.screen are handled later, when run()
        // executes the dialog.
        dialog = new TConferenceDialog;
        TProgram::deskTop->insert(dialog);
        return *dialog;
    }
    // Each call handles every key queued since the previous run, so a test queues a whole script
    // and then checks the result.
    void run() { TProgram::deskTop->execView(dialog); }
    void close()
    {
        // Reset so that stored() followed by TearDown does not destroy the same view twice.
        TObject::destroy(dialog);
        dialog = nullptr;
    }

    std::string formText(std::size_t at, std::size_t size) const
    {
        // strnlen caps the read at size bytes, so a buffer without a NUL still gives a bounded
        // string. For example, (0, 5) reads "  12" for conference 12.
        return std::string(dialog->formData.data() + at, strnlen(dialog->formData.data() + at, size));
    }
    std::string numberText()
    {
        // Four characters plus the terminator, enough for the right-aligned "  12".
        char text[5];
        dialog->numberLine->getData(text);
        return text;
    }
    std::string nameText()
    {
        char text[30];
        dialog->nameField->getData(text);
        return text;
    }
    // A stored conference clears ofSelectable on the number line, so Tab never lands there and the
    // number cannot be edited.
    bool numberSelectable() const { return (dialog->numberLine->options & ofSelectable) != 0; }

    // Number line, name, host, path: a new conference typed in with Tab.
    void typeNew(const std::string& number, const std::string& name, const std::string& path = "news")
    {
        // Assumes the focus is on the number line, as on a fresh form. The focus ends on the path
        // field, and later tests depend on that.
        t.screen.type(number);
        t.screen.key(kbTab);
        t.screen.type(name);
        t.screen.key(kbTab);
        t.screen.type("Host");
        t.screen.key(kbTab);
        t.screen.type(path);
    }

    TempDir dir;
    HeadlessApp<> t{80, 25};
    tv::MessageBoxRecorder boxes;
    TConferenceDialog* dialog = nullptr;
};

} // namespace

TEST_F(ConferenceDialogTest, EmptyTableOpensOnTheEmptyFormAndSaveStoresTheNewConference)
{
    open();
    EXPECT_EQ(formText(150, 5), "   1");
    EXPECT_EQ(dialog->current, dialog->numberLine);
    EXPECT_TRUE(dialog->conferences->isNew);

    typeNew("12", "Main Board");
    t.screen.key(kbTab);    // the layout buttons
    t.screen.key(kbDown);   // Printer Paper
    t.screen.key(kbTab);
    t.screen.type("main");  // ASCII name
    // The ASCII name's Enter moves on without saving; Save comes only from Alt-S below.
    t.screen.key(kbEnter);  // moves on
    t.screen.type("mainc"); // ANSI name
    t.screen.key(kbAltS);
    run();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();

    EXPECT_FALSE(dialog->conferences->isNew);
    EXPECT_FALSE(numberSelectable()) << "a stored conference keeps its number";
    EXPECT_EQ(numberText(), "  12");
    // The lower-case ASCII and ANSI names come back upper-cased, and one Down from the first
    // layout button stored '2'.
    EXPECT_EQ(stored(), (std::vector<Stored>{{12, "Main Board", "Host", "news", "MAIN", "MAINC", 1, '2'}}));
}

TEST_F(ConferenceDialogTest, EnterInTheNumberLinePressesSaveAndTheFocusMovesToTheName)
{
    open();
    // setData copies the field's whole 65-byte buffer: "news" plus 61 NULs. The path is set
    // directly because Enter on the number line saves at once, before a path could be typed.
    dialog->pathField->setData(const_cast<char*>(std::string("news").append(61, '\0').data()));
    t.screen.type("7");
    t.screen.key(kbEnter);
    run();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastText();
    // The number line is no longer selectable after the save, so the focus goes on to the name.
    EXPECT_EQ(dialog->current, dialog->nameField);
    EXPECT_FALSE(numberSelectable());
    ASSERT_EQ(stored().size(), 1u);
}

TEST_F(ConferenceDialogTest, AStoredConferenceShowsItsNumberRightAlignedAndTheNumberLineTakesNoFocus)
{
    add(12, "Twelve");
    open();
    EXPECT_EQ(formText(0, 5), "  12");
    EXPECT_EQ(nameText(), "Twelve");
    EXPECT_EQ(dialog->current, dialog->nameField);

    std::vector<TView*> seen;
    // Runs after each Tab so that current is recorded at every stop. The second check proves the
    // focus went all the way round at least once.
    for (int i = 0; i < 12; ++i) {
        t.screen.key(kbTab);
        run();
        seen.push_back(dialog->current);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), dialog->numberLine), 0);
    EXPECT_GE(std::count(seen.begin(), seen.end(), dialog->nameField), 1) << "Tab goes round";
}

TEST_F(ConferenceDialogTest, TheNumberIsReadAsADecimalIntegerAtTheStart)
{
    struct Case {
        const char* typed;
        int16_t number;
    };
    // Leading blanks are skipped and reading stops at the first non-digit. So " 7x" gives 7, "-5"
    // keeps its sign, and text with no digits, or no text, gives 0.
    for (const Case& c : {Case{"abc", 0}, Case{"", 0}, Case{" 7x", 7}, Case{"-5", -5}}) {
        SCOPED_TRACE(c.typed);
        // Removing the table's files makes each case start on an empty table, so the dialog opens
        // on the new form with the focus on the number line.
        std::filesystem::remove("CRIERBOX.dt");
        std::filesystem::remove("CRIERBOX.nx");
        open();
        typeNew(c.typed, "N");
        t.screen.key(kbAltS);
        run();
        const auto s = stored();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].number, c.number);
    }
}

TEST_F(ConferenceDialogTest, EachLayoutButtonStoresItsDigit)
{
    for (int choice = 0; choice < 4; ++choice) {
        std::filesystem::remove("CRIERBOX.dt");
        std::filesystem::remove("CRIERBOX.nx");
        open();
        typeNew("1", "N");
        t.screen.key(kbTab);
        // Each Down moves one radio button on from the first, so choice 0..3 should store
        // '1'..'4'.
        for (int i = 0; i < choice; ++i)
            t.screen.key(kbDown);
        t.screen.key(kbAltS);
        run();
        const auto s = stored();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].layout, '1' + choice);
    }

    // A stored layout comes back as its button.
    add(5, "Five", '4');
    open();
    // Starts at 9, a value no button has, so the check proves that getData wrote the value. Layout
    // '4' is button index 3.
    ushort radio = 9;
    dialog->layoutButtons->getData(&radio);
    EXPECT_EQ(radio, 3);
}

TEST_F(ConferenceDialogTest, ChangedFormAsksBeforeNextAndKeepsOrDropsTheChange)
{
    add(1, "One");
    add(2, "Two");
    open();

    // Cancel: the changed form stays.
    boxes.answer(cmCancel);
    // The loaded name is wholly selected, so typing replaces "One" instead of appending to it.
    t.screen.type("Uno");
    t.screen.key(kbAltN);
    run();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Record has been changed.  Save?");
    EXPECT_EQ(boxes.shown()[0].options, mfWarning | mfYesNoCancel);
    EXPECT_EQ(nameText(), "Uno");

    // No: the next conference, the change lost.
    boxes.answer(cmNo);
    t.screen.key(kbAltN);
    run();
    EXPECT_EQ(nameText(), "Two");

    // Yes: saved, then the previous one shown with the change.
    boxes.answer(cmYes);
    // Yes saves "Dos" over "Two" before Prev moves back; the box count rises to three, one box for
    // each changed form left.
    t.screen.type("Dos");
    t.screen.key(kbAltP);
    run();
    EXPECT_EQ(nameText(), "One");
    EXPECT_EQ(boxes.shown().size(), 3u);

    // Unchanged: no question.
    t.screen.key(kbAltN);
    run();
    EXPECT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(nameText(), "Dos");
    const auto s = stored();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].name, "One");
    EXPECT_EQ(s[1].name, "Dos");
}

TEST_F(ConferenceDialogTest, AMissingPathIsRefusedBeforeTheQuestion)
{
    add(1, "One");
    add(2, "Two");
    open();
    t.screen.key(kbTab);
    // From the name, two Tabs pass the host and reach the path; typing then replaces the whole
    // "news".
    t.screen.key(kbTab); // the path
    t.screen.type("missing");
    t.screen.key(kbAltN);
    run();
    // Only the path error is shown: the check refuses before the change question can come up.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Path to news files not found or invalid");
    EXPECT_EQ(boxes.shown()[0].options & mfKindMask, mfError);
    EXPECT_EQ(nameText(), "One") << "the dialog stays";

    // Save is refused the same way, with a second error box and no write.
    t.screen.key(kbAltS);
    run();
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(stored()[0].path, "news") << "nothing saved";
}

TEST_F(ConferenceDialogTest, PathCheckKeepsCaseTrimsBlanksAndRefusesEmptyOrFiles)
{
    std::filesystem::create_directory("Mixed");
    platform::File::create("plain");
    // Recorded so that each case can prove the check leaves the working directory where it was.
    const auto before = std::filesystem::current_path();
    struct Case {
        const char* path;
        bool accepted;
    };
    // Case is not folded ("MIXED" is refused), trailing blanks are trimmed, empty or blank text is
    // refused, and a plain file is refused where a folder is needed.
    for (const Case& c : {Case{"Mixed", true}, Case{"MIXED", false}, Case{"news   ", true}, Case{"", false},
                          Case{"   ", false}, Case{"plain", false}, Case{".", true}}) {
        SCOPED_TRACE(c.path);
        tv::MessageBoxRecorder local;
        // A standalone field, outside any dialog, whose 65-byte buffer matches the resize below.
        TPathField field(TRect(0, 0, 20, 1), 65);
        std::string data(c.path);
        data.resize(65, '\0');
        field.setData(data.data());
        EXPECT_STREQ(field.text(), c.path) << "the case stays as typed";
        EXPECT_EQ(bool(field.valid(cmOK)), c.accepted);
        EXPECT_EQ(local.shown().size(), c.accepted ? 0u : 1u);
        // Cancel and cmValid never run the check, so neither can refuse.
        EXPECT_TRUE(field.valid(cmCancel));
        EXPECT_TRUE(field.valid(cmValid));
        EXPECT_EQ(std::filesystem::current_path(), before);
    }
}

TEST_F(ConferenceDialogTest, DropThenNextStepsPastTheConferenceThatFollowed)
{
    for (int16_t n : {1, 2, 3, 4})
        add(n, "C" + std::to_string(n));
    open();
    // Answers Yes to the Drop question.
    boxes.answer(cmYes);
    // The first conference is unchanged, so Next asks nothing and goes to C2.
    t.screen.key(kbAltN); // 2
    t.screen.key(kbAltD);
    run();
    EXPECT_EQ(boxes.lastText(), "Delete this conference?");
    EXPECT_TRUE(dialog->conferences->isNew) << "the empty form";
    EXPECT_EQ(formText(150, 5), "   1");

    // Next after a Drop goes past C3, which followed the dropped one, to C4, while C3 stays
    // stored, as s[1] shows.
    t.screen.key(kbAltN);
    run();
    EXPECT_EQ(nameText(), "C4");
    const auto s = stored();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].number, 3);

    // No keeps the conference.
    open();
    boxes.answer(cmNo);
    t.screen.key(kbAltD);
    run();
    EXPECT_EQ(nameText(), "C1");
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(ConferenceDialogTest, DropOnANewFormDeletesNothing)
{
    add(1, "One");
    open();
    // Add gives the new form, so "9" goes into the number line. Drop then clears the form without
    // a question or a delete.
    t.screen.key(kbAltA);
    t.screen.type("9");
    t.screen.key(kbAltD);
    run();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(dialog->conferences->isNew);
    EXPECT_EQ(numberText(), "");
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(ConferenceDialogTest, ANumberThatExistsIsRefusedAndTheFormStaysNew)
{
    add(12, "Twelve");
    open();
    t.screen.key(kbAltA);
    typeNew("12", "Again");
    t.screen.key(kbAltS);
    run();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Conference number already exists");
    EXPECT_EQ(boxes.shown()[0].options & mfKindMask, mfError);
    EXPECT_TRUE(dialog->conferences->isNew);
    // After the refusal the number stays editable, so another number can be typed.
    EXPECT_TRUE(numberSelectable());
    EXPECT_EQ(numberText(), "12");
    EXPECT_EQ(nameText(), "Again");

    // Another number then saves the conference as typed.
    t.screen.key(kbShiftTab);
    t.screen.key(kbShiftTab);
    t.screen.key(kbShiftTab); // the number line
    t.screen.type("13");
    t.screen.key(kbAltS);
    run();
    // No new box: 13 is free, and the conference is saved with the default layout '1' and empty
    // ASCII and ANSI names.
    EXPECT_EQ(boxes.shown().size(), 1u);
    const auto s = stored();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].name, "Twelve");
    EXPECT_EQ(s[1], (Stored{13, "Again", "Host", "news", "", "", 1, '1'}));
}

TEST_F(ConferenceDialogTest, AFailedWriteIsReportedAndTheFormStaysAsTyped)
{
    add(1, "One");
    open();
    t.screen.type("Changed");
    t.screen.key(kbAltS);
    {
        // Writes fail only while `full` lives, so the save has to happen inside this scope.
        platform::WriteFailure full;
        run();
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    // rfind at position 0 checks that the text starts with "Error".
    EXPECT_EQ(boxes.lastText().rfind("Error", 0), 0u) << boxes.lastText();
    EXPECT_EQ(nameText(), "Changed");

    // The form still counts as changed: leaving asks.
    boxes.answer(cmNo);
    t.screen.key(kbAltN);
    run();
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.lastText(), "Record has been changed.  Save?");
}

TEST_F(ConferenceDialogTest, AFailedDropIsReportedAndTheConferenceStaysShown)
{
    add(1, "One");
    add(2, "Two");
    open();
    boxes.answer(cmYes);
    // The Yes answer above takes the Drop question; the delete then fails inside the scope.
    t.screen.key(kbAltD);
    {
        platform::WriteFailure full;
        run();
    }
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Delete this conference?");
    EXPECT_EQ(boxes.lastText().rfind("Error", 0), 0u) << boxes.lastText();
    EXPECT_EQ(boxes.shown()[1].options & mfKindMask, mfError);
    EXPECT_FALSE(dialog->conferences->isNew) << "not offered as an empty form";
    EXPECT_EQ(nameText(), "One");
    EXPECT_EQ(numberText(), "   1");
    // A table whose write failed is left for the repair (it is never marked
    // closed cleanly again in this run), so no second Drop is tried here.
}

TEST_F(ConferenceDialogTest, EscClosesOnlyFromOutsideAField)
{
    add(1, "One");
    open();
    // The name field keeps Esc, so the dialog stays open. Esc also clears the selection, which is
    // why "x" is appended instead of replacing the name.
    t.screen.key(kbEsc);
    t.screen.type("x");
    run();
    EXPECT_FALSE(t.screen.pending()) << "a field keeps Esc";
    EXPECT_EQ(nameText(), "Onex") << "every key clears the selection, Esc too";

    // The number line is skipped, so Shift-Tab from the name wraps back to the last control, the
    // Drop button.
    t.screen.key(kbShiftTab); // the Drop button
    t.screen.key(kbEsc);
    t.screen.type("y");
    run();
    // Esc from a button ends the dialog, so the "y" after it stays unread.
    EXPECT_TRUE(t.screen.pending()) << "Esc ended the dialog";
    EXPECT_TRUE(boxes.shown().empty()) << "no question";
}

TEST_F(ConferenceDialogTest, ATableThatCannotBeOpenedShowsItsBoxAndNoDialog)
{
    // A directory where the table's data file belongs makes the table fail to open.
    std::filesystem::create_directory("CRIERBOX.dt");
    // If any dialog ran it would consume this Esc; the Esc still waiting shows that none did.
    t.screen.key(kbEsc);
    showConferences();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(t.screen.pending()) << "no dialog ran";
}

TEST_F(ConferenceDialogTest, NextAndPrevOnAnEmptyTableKeepTheNewForm)
{
    open();
    // Both keys are handled on the empty table without a box, and the form stays new with the
    // number line focused.
    t.screen.key(kbAltN);
    t.screen.key(kbAltP);
    run();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(dialog->conferences->isNew);
    EXPECT_TRUE(numberSelectable());
    EXPECT_EQ(dialog->current, dialog->numberLine);
    EXPECT_EQ(formText(150, 5), "   1");
    EXPECT_TRUE(stored().empty());
}
