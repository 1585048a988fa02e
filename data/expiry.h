#pragma once
// When a news item runs out, by the one rule the purge deletes by and the
// command line lists by: retain is the item's retainDays, or the options'
// expirationDays when that is 0; the item expires on createdDay + retain
// (a 32-bit day count) when retain is above 0 and never otherwise. A purge
// on that day or later deletes it, so an item created on day D with retain
// R stays on days D to D + R - 1.
#include "data/records.h"

#include <cstdint>

struct Expiry {
    int16_t retain;
    // The first day a purge removes the item; meaningless when never().
    int32_t day;

    bool never() const { return retain <= 0; }
    bool due(int32_t today) const { return !never() && day <= today; }
};

Expiry expiryOf(const NewsItemRecord& item, int16_t expirationDays);
