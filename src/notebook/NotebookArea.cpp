#include "NotebookArea.h"
#include "AppTreatmentsTab.h"

#include "Copertura.h"
#include "LimitiComunali.h"
#include "ModelsTab.h"
#include "NotebookWindow.h"
#include "PlannedTab.h"
#include "StatisticsTab.h"
#include "TaraturaATR.h"
#include "TfrmTrattamentiProgrammatiNEW.h"
#include "TreatmentRegister.h"

#include "products/DocumentiCSTab.h"
#include "products/FertiTab.h"
#include "products/FitoTab.h"
#include "products/OrdiniTab.h"
#include "products/SimulatoreTab.h"
#include "toolkit/FormOpen.h"
#include "toolkit/OpenerIds.h"

namespace orv::notebook {

void registerNotebookArea(AreaRegistry& areas) {
    areas.addTile(kNotebookTile, formClass<TfrmMainQDC>(), AfterClose::Treatments);
    areas.addQueryFamily(QStringLiteral("notebook.register"), &registerRegisterQueries);
    areas.addGridRule(QString::fromLatin1(kSummaryGrid), summaryGridRule());
    areas.addGridRule(QString::fromLatin1(kDetailGrid), detailedGridRule());
    areas.addOpener(QString::fromLatin1(openers::kTaraturaATR), &openTaraturaATR);
    areas.addOpener(QString::fromLatin1(openers::kTrattamento), &openTrattamento);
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
    setTabSetup(NotebookTab::LimitiComunali,
                {[](QWidget* parent) -> QWidget* { return new LimitiComunaliTab(parent); },
                 [](QWidget* p) { static_cast<LimitiComunaliTab*>(p)->onShow(); }, {}});
    setTabSetup(NotebookTab::AnalisiCopertura,
                {[](QWidget* parent) -> QWidget* { return new CoperturaTab(parent); },
                 [](QWidget* p) { static_cast<CoperturaTab*>(p)->onShow(); }, {}});
}

} // namespace orv::notebook
