#include "headless_app.h"

#include "tv/desktop.h"
#include "tv/keys.h"
#include "tv/statusline.h"

#include <gtest/gtest.h>

TEST(Program, DrawsDesktopMenuBarAndStatusLine)
{
    HeadlessApp<> t(30, 6);
    EXPECT_EQ(t.screen.dump(),
              "\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
              " Alt-X Exit\n");
    EXPECT_EQ(t.screen.attrs(0, 0, 2), "70 70");
    EXPECT_EQ(t.screen.attrs(0, 1, 2), "71 71");
    EXPECT_EQ(t.screen.attrs(0, 5, 8), "70 74 74 74 74 74 70 70");
}
