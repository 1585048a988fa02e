#pragma once
// The system date and time of day, behind an interface so that tests can
// set the clock. Everything in the program that needs "now" asks clock().
#include <cstdint>

namespace platform {

struct DateTime {
    int16_t year = 0;       // four-digit year
    int16_t month = 0;      // 1..12
    int16_t day = 0;        // 1..31
    uint8_t hour = 0;       // 0..23
    uint8_t minute = 0;     // 0..59
    uint8_t second = 0;     // 0..59
    uint8_t hundredths = 0; // 0..99
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// Local time from the operating system.
class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

// A clock that shows whatever it was set to.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime t) : time_(t) {}
    DateTime now() const override { return time_; }
    void set(DateTime t) { time_ = t; }

private:
    DateTime time_;
};

// The clock in use: the system clock unless one was installed.
const Clock& clock();

// Installs a clock for the lifetime of this object, then restores the
// previous one. The clock must outlive the guard.
class ClockOverride {
public:
    explicit ClockOverride(const Clock& c);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;

private:
    const Clock* previous_;
};

} // namespace platform
