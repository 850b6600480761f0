#include "accounting/AccountingArea.h"
#include "contractors/ContractorsArea.h"
#include "core/DesktopStartup.h"
#include "core/MainMenu.h"
#include "harvest/HarvestArea.h"
#include "land/LandArea.h"
#include "monitoring/MonitoringArea.h"
#include "notebook/NotebookArea.h"
#include "products/ProductsArea.h"
#include "registries/RegistriesArea.h"
#include "reports/ListPrint.h"
#include "workforce/WorkforceArea.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/net/WebEngineModule.h"

int main(int argc, char** argv) {
    // The areas plug in here, in this order; an id taken twice stops the
    // program before anything opens.
    orv::AreaRegistry areas;
    orv::registerCoreArea(areas);
    orv::land::registerLandArea(areas);
    orv::registries::registerRegistriesArea(areas);
    orv::products::registerProductsArea(areas);
    orv::notebook::registerNotebookArea(areas);
    orv::monitoring::registerMonitoringArea(areas);
    orv::harvest::registerHarvestArea(areas);
    orv::workforce::registerWorkforceArea(areas);
    orv::contractors::registerContractorsArea(areas);
    orv::accounting::registerAccountingArea(areas);
    orv::registerAreaGridRules(areas);   // grids of the areas still to come
    orv::reports::installListPrinter();   // registers print through the report engine
    // The page windows' browser: loaded and started with the first of them.
    orv::prepareWebEngine();
    orv::useWebEngineModule();
    return orv::runProgram(argc, argv);
}
