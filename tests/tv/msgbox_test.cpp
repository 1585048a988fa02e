/*
 * Tests messageBox in its three modes. With no UI it prints the kind and the text to standard
 * error and answers cmCancel. A tv::MessageBoxRecorder captures each box and replays queued
 * answers. Under a HeadlessApp it shows a dialog that scripted keys or clicks answer. A recorder
 * stays in force whether it is installed before or after the application, and
 * tv::MessageBoxPresenterOverride with nullptr forces the standard error route even when a UI
 * exists. Scripted input goes on t.screen before messageBox is called, because the dialog reads
 * that input during the call.
 */
#include "tv/msgbox.h"

#include <gtest/gtest.h>

TEST(MessageBox, WithoutAUiWritesKindAndTextToStderrAndAnswersCancel)
{
    struct Case {
        const char* text;
        ushort options;
        const char* expected;
    };
    // The kind word follows the mf flag, not the buttons. A leading byte 3 is left out of the
    // printed line, and bytes above 0x7F are written translated, as the last expected line shows.
    const Case cases[] = {
        {"Cannot open conference database", mfError | mfOKButton, "Error: Cannot open conference database\n"},
        {"Delete this conference?", mfWarning | mfYesNoCancel, "Warning: Delete this conference?\n"},
        {"\3No news", mfInformation | mfOKButton, "Information: No news\n"},
        {"Caf\x82 \xC9t\xE9", mfConfirmation | mfOKCancel, "Confirm: Café ╔tΘ\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // Capture starts before each call and GetCapturedStderr ends it, so each case sees only
        // its own line.
        testing::internal::CaptureStderr();
        // With no UI no button can be chosen, so every option set here answers cmCancel.
        EXPECT_EQ(messageBox(k.text, k.options), cmCancel);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.expected);
    }
}

TEST(MessageBox, FormatsItsText)
{
    // While the recorder lives it takes the box, so nothing reaches standard error. This overload
    // takes the options first and then a printf-style format with its arguments.
    tv::MessageBoxRecorder boxes;
    messageBox(mfError | mfOKButton, "Could not open palette file \"%s\" (%d)", "CB.CFG", 2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Could not open palette file \"CB.CFG\" (2)");
}

TEST(MessageBox, RecorderCapturesAndAnswersThenStepsAside)
{
    {
        // The recorder is scoped: while it lives it takes every box, and once it is destroyed the
        // previous presenter is back, which the lines after the block check.
        tv::MessageBoxRecorder boxes;
        // Answers are used in the order they were queued, one per box. Once they run out a box
        // answers cmCancel.
        boxes.answer(cmYes);
        boxes.answer(cmNo);
        EXPECT_EQ(messageBox("Save?", mfConfirmation | mfYesNoCancel), cmYes);
        EXPECT_EQ(messageBox(std::string("Again?"), mfWarning | mfYesNoCancel), cmNo);
        EXPECT_EQ(messageBox("Third", mfError | mfOKButton), cmCancel) << "no answers left";
        ASSERT_EQ(boxes.shown().size(), 3u);
        EXPECT_EQ(boxes.shown()[0].text, "Save?");
        EXPECT_EQ(boxes.shown()[1].options, mfWarning | mfYesNoCancel);
        EXPECT_EQ(boxes.lastText(), "Third");
    }
    // Out of the recorder's scope, the standard error presenter prints again.
    testing::internal::CaptureStderr();
    messageBox("after", mfError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: after\n") << "standard error presenter is back";
}

#include "headless_app.h"

TEST(MessageBoxDialog, ShowsKindTextAndButtonsCentredOnTheDesktop)
{
    // On a 40 by 14 screen the desktop spans rows 1 to 12, between the menu bar and the status
    // line, and the box is centred in it.
    HeadlessApp<> t(40, 14);
    // The zero pause is queued before the call, so the application goes idle while the box is up
    // and records exactly one snapshot.
    t.screen.pause(0); // goes idle with the box up: the screen is recorded
    // The leading byte 3 draws the text line centred, as the snapshot shows, and mfWarning titles
    // the frame Warning.
    messageBox("\x03" "Delete this conference?", mfWarning | mfYesNoCancel);
    ASSERT_EQ(t.app->snapshots.size(), 1u);
    EXPECT_EQ(t.app->snapshots[0],
              "  File  Edit\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "╔═[■]══════════ Warning ═══════════════╗\n"
              "║                                      ║\n"
              "║        Delete this conference?       ║\n"
              "║                                      ║\n"
              "║                                      ║\n"
              "║                                      ║\n"
              "║     Yes   ▄      No   ▄    Cancel ▄  ║\n"
              "║    ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀  ║\n"
              "╚══════════════════════════════════════╝\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit  F4 Four\n");
    // Once messageBox returns, the dialog is removed and the desktop pattern is drawn again under
    // it.
    EXPECT_EQ(t.screen.row(4), "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░") << "gone afterwards";
}

TEST(MessageBoxDialog, AnswersByKey)
{
    struct Case {
        std::vector<ushort> keys;
        ushort options;
        ushort expected;
    };
    // Enter presses the focused first button. A letter or Alt-letter presses the button with that
    // hot key. Tab moves the focus along the buttons and space presses it. Esc cancels.
    const Case cases[] = {
        {{kbEnter}, mfYesNoCancel, cmYes},          // the first button is focused
        {{'n'}, mfYesNoCancel, cmNo},               // hot key
        {{kbAltY}, mfYesNoCancel, cmYes},
        {{kbTab, kbTab, kbEnter}, mfYesNoCancel, cmCancel},
        {{kbTab, ' '}, mfYesNoCancel, cmNo},
        {{kbEsc}, mfYesNoCancel, cmCancel},
        {{kbEnter}, mfOKButton, cmOK},
        {{'k'}, mfOKCancel, cmOK},
        {{}, mfOKButton, cmCancel},                 // no input at all: dismissed
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << k.keys.size() << " options " << k.options);
        // A fresh application for each case keeps queued input and dialogs from one case out of
        // the next.
        HeadlessApp<> t(40, 14);
        for (ushort key : k.keys)
            t.screen.key(key);
        EXPECT_EQ(messageBox("Save?", mfConfirmation | k.options), k.expected);
    }
}

TEST(MessageBoxDialog, AnswersByMouse)
{
    HeadlessApp<> t(40, 14);
    // Each click is queued before the call that reads it and falls inside a button as the snapshot
    // lays them out: column 30 of row 8 is in Cancel, column 18 in No.
    t.screen.click({30, 8}); // Cancel
    EXPECT_EQ(messageBox("Sure?", mfWarning | mfYesNoCancel), cmCancel);
    t.screen.click({18, 8}); // No
    EXPECT_EQ(messageBox("Sure?", mfWarning | mfYesNoCancel), cmNo);
    // Column 2 of row 2 is the frame's close icon, and closing the box answers cmCancel.
    t.screen.click({2, 2});  // the close icon
    EXPECT_EQ(messageBox("Sure?", mfWarning | mfYesNoCancel), cmCancel);
}

TEST(MessageBoxDialog, ARecorderWinsOverTheDialogsWhenInstalledBeforeOrAfter)
{
    {
        HeadlessApp<> t(40, 14);
        // This recorder is installed after the application, and it still takes the box: no dialog
        // is shown.
        tv::MessageBoxRecorder boxes;
        boxes.answer(cmYes);
        EXPECT_EQ(messageBox("Delete?", mfWarning | mfYesNoCancel), cmYes);
        EXPECT_EQ(boxes.lastText(), "Delete?");
    }
    // This recorder is installed before an application that is then destroyed. It answers that
    // application's box and is still the presenter after the application is gone.
    tv::MessageBoxRecorder boxes;
    {
        HeadlessApp<> t(40, 14);
        boxes.answer(cmNo);
        EXPECT_EQ(messageBox("Delete?", mfWarning | mfYesNoCancel), cmNo);
    }
    EXPECT_EQ(&tv::messageBoxPresenter(), &boxes) << "the program leaves it in place";
}

TEST(MessageBoxDialog, ABatchRunForcesTheStandardErrorPresenter)
{
    HeadlessApp<> t(40, 14);
    t.screen.key(kbEnter); // would answer a dialog
    // For its scope the nullptr override puts the standard error presenter in force, so the dialog
    // never opens and the queued Enter stays unread.
    tv::MessageBoxPresenterOverride batch(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox("Cannot open conference database", mfError | mfOKButton), cmCancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Cannot open conference database\n");
    EXPECT_TRUE(t.screen.pending()) << "no key was read";
}
