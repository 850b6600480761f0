#include "MonitoringArea.h"

#include "Eventi.h"

#include "toolkit/OpenerIds.h"

namespace orv::monitoring {

void registerMonitoringArea(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(openers::kEventi), &openEventi);
}

} // namespace orv::monitoring
