#pragma once
#include "toolkit/AreaRegistry.h"

// What the monitoring area offers the rest of the program.
namespace orv::monitoring {

void registerMonitoringArea(AreaRegistry& areas);

} // namespace orv::monitoring
