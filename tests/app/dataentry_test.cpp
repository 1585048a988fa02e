// The data-entry commands from the desktop, and the indicators on resize.
#include "appfixture.h"

#include "app/indicators.h"
#include "tv/keys.h"

#include <gtest/gtest.h>

using NewsAppDataEntry = NewsAppTest;

TEST_F(NewsAppDataEntry, AltOAndAltBOpenTheirDialogs)
{
    // The keys are queued before run(); each pause(0) lets the program go idle with a dialog open,
    // so a snapshot catches it, and Esc closes the first dialog before Alt-B arrives.
    screen.key(kbAltO);
    screen.pause(0);
    screen.key(kbEsc); // the number line of the empty form lets Esc close
    screen.key(kbAltB);
    screen.pause(0);
    app->run();
    ASSERT_GE(app->snapshots.size(), 2u);
    bool conference = false, options = false;
    for (const std::string& s : app->snapshots) {
        conference = conference || s.find("Conference No...") != std::string::npos;
        options = options || s.find("BBS Options") != std::string::npos;
    }
    EXPECT_TRUE(conference);
    EXPECT_TRUE(options);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(NewsAppDataEntry, TheClockAndTheMemoryFigureKeepToTheRightEdgeOnResize)
{
    // Grows, then shrinks the screen: at 100 by 30 the clock sits at (91, 0) and the memory figure
    // at (87, 29).
    for (TPoint s : {TPoint{100, 30}, TPoint{60, 20}}) {
        screen.resize(s.x, s.y);
        screen.pause(0);
        app->run();
        EXPECT_EQ(app->clockIndicator->origin, (TPoint{s.x - 9, 0}));
        EXPECT_EQ(app->memoryIndicator->origin, (TPoint{s.x - 13, s.y - 1}));
        // The fixed clock's 16:30:57 fills eight of the clock's nine cells.
        EXPECT_EQ(screen.text(s.x - 9, 0, 9), "16:30:57 ");
        EXPECT_NE(screen.text(s.x - 13, s.y - 1, 13), std::string(13, ' '));
    }
}
