#pragma once
#include "toolkit/AreaRegistry.h"

namespace orv::monitoring {

// The field-report browser's tile and the colours of its grids.
void registerReportBrowser(AreaRegistry& areas);

} // namespace orv::monitoring
