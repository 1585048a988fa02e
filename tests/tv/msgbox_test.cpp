#include "tv/msgbox.h"

#include <gtest/gtest.h>

TEST(MessageBox, WithoutAUiWritesKindAndTextToStderrAndAnswersCancel)
{
    struct Case {
        const char* text;
        ushort options;
        const char* expected;
    };
    const Case cases[] = {
        {"Cannot open conference database", mfError | mfOKButton, "Error: Cannot open conference database\n"},
        {"Delete this conference?", mfWarning | mfYesNoCancel, "Warning: Delete this conference?\n"},
        {"\3No news", mfInformation | mfOKButton, "Information: No news\n"},
        {"Caf\x82 \xC9t\xE9", mfConfirmation | mfOKCancel, "Confirm: Café ╔tΘ\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(messageBox(k.text, k.options), cmCancel);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.expected);
    }
}

TEST(MessageBox, FormatsItsText)
{
    tv::MessageBoxRecorder boxes;
    messageBox(mfError | mfOKButton, "Could not open palette file \"%s\" (%d)", "CB.CFG", 2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Could not open palette file \"CB.CFG\" (2)");
}

TEST(MessageBox, RecorderCapturesAndAnswersThenStepsAside)
{
    {
        tv::MessageBoxRecorder boxes;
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
    testing::internal::CaptureStderr();
    messageBox("after", mfError);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: after\n") << "standard error presenter is back";
}
