#pragma once
// The areas whose lists the list benchmarks open (land, registries, the
// notebook, monitoring and the workforce), registered once with the large
// estate made.
#include "BenchEstate.h"

#include "land/LandArea.h"
#include "monitoring/MonitoringArea.h"
#include "notebook/NotebookArea.h"
#include "registries/RegistriesArea.h"
#include "workforce/WorkforceArea.h"

namespace orv::benchestate {

inline void prepareListWindows() {
    prepareEstate([](AreaRegistry& a) {
        land::registerLandArea(a);
        registries::registerRegistriesArea(a);
        notebook::registerNotebookArea(a);
        monitoring::registerMonitoringArea(a);
        workforce::registerWorkforceArea(a);
    });
}

} // namespace orv::benchestate
