#pragma once
// The arithmetic of an hours row's money from an hourly rate: the value of
// one person's day in cents and the value of all the row's persons. Written
// once here for the operator editor's rewrite of recorded hours and for the
// work records of the workforce area (and the estate builders that write
// them), so that every writer of cost and pay rounds the same way.
#include "base/Decimal.h"

namespace orv::registries {

// minutes x rate / 60 in cents, half away from zero, without a rounding in
// between.
inline Decimal rateDayValue(int minutes, const Decimal& rate) {
    const __int128 units = __int128(minutes) * rate.raw();   // 1/10000 euro x minutes
    const __int128 div = 60 * 100;                           // to cents
    __int128 cents = units / div;
    const __int128 rest = units % div;
    if (rest * 2 >= div)
        ++cents;
    else if (rest * 2 <= -div)
        --cents;
    return Decimal::fromRaw(std::int64_t(cents * 100));
}

// The rounded day value of one person times the persons (none or 0 counts
// as one), in cents.
inline Decimal rateAllValue(const Decimal& day, int persons) {
    return (day * Decimal(persons <= 0 ? 1 : persons)).rounded(2);
}

} // namespace orv::registries
