/*
 * Checks that a ClockOverride makes platform::clock() answer its fixed time only inside its scope,
 * after which the real clock gives a plausible date.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, OverrideIsScopedAndSystemClockIsSane)
{
    const platform::FixedClock fixed({1992, 5, 26, 16, 30, 57, 89});
    {
        platform::ClockOverride guard(fixed);
        EXPECT_EQ(platform::clock().now().year, 1992);
        EXPECT_EQ(platform::clock().now().hundredths, 89);
    }
    const auto now = platform::clock().now();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
}
