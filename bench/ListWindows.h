#pragma once
// Every area of the program, whose lists and consoles the list benchmarks
// open, registered once in the program's order with the large estate made.
#include "BenchEstate.h"

#include "accounting/AccountingArea.h"
#include "contractors/ContractorsArea.h"
#include "core/MainMenu.h"
#include "harvest/HarvestArea.h"
#include "land/LandArea.h"
#include "monitoring/MonitoringArea.h"
#include "notebook/NotebookArea.h"
#include "products/ProductsArea.h"
#include "registries/RegistriesArea.h"
#include "workforce/WorkforceArea.h"

namespace orv::benchestate {

inline void prepareListWindows() {
    prepareEstate([](AreaRegistry& a) {
        registerCoreArea(a);
        land::registerLandArea(a);
        registries::registerRegistriesArea(a);
        products::registerProductsArea(a);
        notebook::registerNotebookArea(a);
        monitoring::registerMonitoringArea(a);
        harvest::registerHarvestArea(a);
        workforce::registerWorkforceArea(a);
        contractors::registerContractorsArea(a);
        accounting::registerAccountingArea(a);
    });
}

} // namespace orv::benchestate
