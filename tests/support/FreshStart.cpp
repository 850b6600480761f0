/*
 * Puts process-wide state back to its defaults, touching the hint timings only when they differ
 * from a default-constructed HintTimings.
 */
#include "FreshStart.h"

#include "base/Clock.h"
#include "toolkit/window/HintTimings.h"
#include "toolkit/window/KeptStates.h"

namespace orv::test {

void startAfresh() {
    forgetKeptStates();
    Clock::reset();
    if (!(hintTimings() == HintTimings{}))
        setHintTimings(HintTimings{}.showMs, HintTimings{}.hideMs);
}

} // namespace orv::test
