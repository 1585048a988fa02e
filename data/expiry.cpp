#include "data/expiry.h"

Expiry expiryOf(const NewsItemRecord& item, int16_t expirationDays)
{
    const int16_t retain = item.retainDays != 0 ? item.retainDays : expirationDays;
    // The DOS program's 32-bit sum, which wraps for a damaged createdDay.
    const auto day = static_cast<int32_t>(static_cast<uint32_t>(item.createdDay) + static_cast<uint32_t>(retain));
    return {retain, day};
}
