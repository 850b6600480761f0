#pragma once
// Monitoring: the weather stations of the demo with their data series and
// the hourly readings of the last days (the database keeps the summaries).
#include "Estate.h"

namespace orv::estate::monitoring {

void stations(Estate& e);

} // namespace orv::estate::monitoring
