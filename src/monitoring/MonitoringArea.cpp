#include "MonitoringArea.h"

namespace orv::monitoring {

void registerMonitoringArea(AreaRegistry& areas) {
    Q_UNUSED(areas);
}

} // namespace orv::monitoring
