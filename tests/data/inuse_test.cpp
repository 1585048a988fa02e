// A table another CrierBox process has open: the conference and news
// tables show the in-use box instead of their own, do not open, and
// neither create nor touch a file.
#include "data/conferencetable.h"
#include "data/newstable.h"

#include <gtest/gtest.h>

#include <string>

#include "common/process.h"
#include "common/tablefixture.h"
#include "common/tempdir.h"
#include "tv/msgbox.h"

namespace {

// The exact box text that both tables must show when another run holds them.
const std::string inUse = "The tables are in use by another CrierBox run -- try again in a moment";

// SetUp writes a conference table of two records and a news table. files() joins the bytes of all
// four files, so a test can prove that opening a held table changed nothing.
class TableInUse : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(createTable("CRIERBOX", {conferenceBytes(1), conferenceBytes(2)}));
        ASSERT_TRUE(createNewsTable(1, 2));
    }

    std::string files() const
    {
        return readFileBytes("CRIERBOX.dt") + readFileBytes("CRIERBOX.nx") + readFileBytes("CBTEXT.dt") +
               readFileBytes("CBTEXT.nx");
    }

    TempDir dir;
    tv::MessageBoxRecorder boxes;
};

TEST_F(TableInUse, TheConferenceTableShowsTheInUseBoxWithOrWithoutCreating)
{
    const std::string before = files();
    // Holds the conference table as another run would. holding() must confirm the hold before the
    // checks below mean anything.
    TableHolder holder("CRIERBOX");
    ASSERT_TRUE(holder.holding());
    // Both values of createIfMissing must fail without creating anything, and each must add one
    // box, so two boxes are expected in all.
    for (const bool createIfMissing : {true, false}) {
        const ConferenceTable conferences(createIfMissing);
        EXPECT_TRUE(conferences.openFailed()) << createIfMissing;
        EXPECT_EQ(boxes.lastText(), inUse) << createIfMissing;
    }
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(files(), before);

    // Once the hold is released, the same open succeeds, reads both records and shows no further
    // box.
    holder.release();
    const ConferenceTable conferences(true);
    EXPECT_FALSE(conferences.openFailed());
    EXPECT_EQ(conferences.recordCount(), 2);
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(TableInUse, TheNewsTableShowsTheInUseBoxAndCreatesNothing)
{
    const std::string before = files();
    TableHolder holder("CBTEXT");
    ASSERT_TRUE(holder.holding());
    {
        const NewsTable news;
        EXPECT_TRUE(news.openFailed());
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.lastText(), inUse);
    // The box must carry the error style with an OK button.
    EXPECT_EQ(boxes.shown()[0].options, mfError | mfOKButton);
    EXPECT_EQ(files(), before);
}

} // namespace
