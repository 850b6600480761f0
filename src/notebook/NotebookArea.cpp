/*
 * Connects the notebook to the rest of the program by filling lookup tables. The registry passed
 * in receives the tile, queries, grid rules and record openers, while setTabSetup ties each tab to
 * the functions that build and show it. Tabs elsewhere can then open an editor by its id alone, as
 * the app-treatments tab does with kTrattamento.
 */
#include "NotebookArea.h"
#include "notebook/appimport/AppTreatmentsTab.h"

#include "notebook/checks/Copertura.h"
#include "notebook/checks/LimitiComunali.h"
#include "notebook/planned/ModelsTab.h"
#include "notebook/window/NotebookWindow.h"
#include "notebook/planned/PlannedTab.h"
#include "notebook/window/StatisticsTab.h"
#include "notebook/calibrations/TaraturaATR.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "notebook/register/TreatmentRegister.h"

#include "products/documents/DocumentiCSTab.h"
#include "products/tabs/FertiTab.h"
#include "products/tabs/FitoTab.h"
#include "products/orders/OrdiniTab.h"
#include "products/simulator/SimulatoreTab.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

namespace orv::notebook {

// Tab widgets are not built here: the setups hold functions to be called later with a parent or
// with the finished widget.
void registerNotebookArea(AreaRegistry& areas) {
    areas.addTile(kNotebookTile, formClass<TfrmMainQDC>(), AfterClose::Treatments);
    areas.addQueryFamily(QStringLiteral("notebook.register"), &registerRegisterQueries);
    // Both grid rules are built right here and handed over as values, unlike the query family
    // above, which is passed as a function.
    areas.addGridRule(QString::fromLatin1(kSummaryGrid), summaryGridRule());
    areas.addGridRule(QString::fromLatin1(kDetailGrid), detailedGridRule());
    areas.addOpener(QString::fromLatin1(openers::kTaraturaATR), &openTaraturaATR);
    areas.declareWays(QString::fromLatin1(openers::kTaraturaATR), {}, kNewOrStoredWays);
    // The treatments done, planned and from the app, each new or stored.
    areas.addOpener(QString::fromLatin1(openers::kTrattamento), &openTrattamento);
    // The ways pair an open mode with a value of the "modalita" argument: two modes and three
    // values give six. The app tab's import uses Edit with "APP", so dropping that value would
    // leave its request undeclared.
    areas.declareWays(QString::fromLatin1(openers::kTrattamento), QStringLiteral("modalita"),
                      openWays({OpenMode::Insert, OpenMode::Edit},
                               {QStringLiteral("EFFETTUATO"), QStringLiteral("PROGRAMMATO"), QStringLiteral("APP")}));
    // Each setup lists the factory, the show callback, a rows callback and a reload callback;
    // empty braces or a missing last entry leave that callback unset. The static_cast checks
    // nothing at run time, so its type must be the class the factory beside it creates.
    setTabSetup(NotebookTab::Modelli,
                {&makeModelsTab, [](QWidget* p) { static_cast<ModelsTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::TrattamentiProg,
                {&makePlannedTab, [](QWidget* p) { static_cast<PlannedTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::TrattaApp,
                {&makeAppTreatmentsTab, [](QWidget* p) { static_cast<AppTreatmentsTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::Statistiche,
                {&makeStatisticsTab, [](QWidget* p) { static_cast<StatisticsTab*>(p)->onShow(); }, {}});
    // The products area's product and fertiliser tabs.
    setTabSetup(NotebookTab::Fito,
                {&products::makeFitoTab, [](QWidget* p) { static_cast<products::FitoTab*>(p)->onShow(); },
                 [](QWidget* p) { return static_cast<products::FitoTab*>(p)->rows(); },
                 [](QWidget* p) { static_cast<products::FitoTab*>(p)->reload(); }});
    setTabSetup(NotebookTab::Fertilizzanti,
                {&products::makeFertiTab, [](QWidget* p) { static_cast<products::FertiTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::MoviProd,
                {&products::makeDocumentiCSTab,
                 [](QWidget* p) { static_cast<products::DocumentiCSTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::ProiezioneFito,
                {&products::makeSimulatoreTab,
                 [](QWidget* p) { static_cast<products::SimulatoreTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::OrdiniProd,
                {&products::makeOrdiniTab, [](QWidget* p) { static_cast<products::OrdiniTab*>(p)->onShow(); }, {}});
    // A constructor's address cannot be taken, so a lambda wraps the new; the parent passed in
    // owns the tab. The stated return type makes it yield a QWidget*, as makeAppTreatmentsTab
    // does.
    setTabSetup(NotebookTab::LimitiComunali,
                {[](QWidget* parent) -> QWidget* { return new LimitiComunaliTab(parent); },
                 [](QWidget* p) { static_cast<LimitiComunaliTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::AnalisiCopertura,
                {[](QWidget* parent) -> QWidget* { return new CoperturaTab(parent); },
                 [](QWidget* p) { static_cast<CoperturaTab*>(p)->onShow(); }, {}});
}

} // namespace orv::notebook
