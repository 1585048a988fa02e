/*
 * Provides the system clock and a current-clock pointer that ClockOverride guards swap; since each
 * guard restores the clock it replaced, nested guards must be destroyed in reverse order of
 * construction.
 */
#include "platform/clock.h"

#include <ctime>
#include <sys/time.h>

namespace platform {

namespace {
const SystemClock systemClock;
const Clock* current = &systemClock;
} // namespace

DateTime SystemClock::now() const
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    DateTime t;
    t.year = static_cast<int16_t>(local.tm_year + 1900);
    t.month = static_cast<int16_t>(local.tm_mon + 1);
    t.day = static_cast<int16_t>(local.tm_mday);
    t.hour = static_cast<uint8_t>(local.tm_hour);
    t.minute = static_cast<uint8_t>(local.tm_min);
    // A leap second (tm_sec 60) is clamped to keep seconds within 0..59.
    t.second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    // Microseconds to hundredths: 999999 gives 99.
    t.hundredths = static_cast<uint8_t>(tv.tv_usec / 10000);
    return t;
}

const Clock& clock() { return *current; }

ClockOverride::ClockOverride(const Clock& c) : previous_(current) { current = &c; }

ClockOverride::~ClockOverride() { current = previous_; }

} // namespace platform
