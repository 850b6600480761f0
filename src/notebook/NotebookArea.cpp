#include "NotebookArea.h"

#include "NotebookWindow.h"
#include "TaraturaATR.h"
#include "TreatmentRegister.h"

#include "products/FitoTab.h"
#include "toolkit/FormOpen.h"
#include "toolkit/OpenerIds.h"

namespace orv::notebook {

void registerNotebookArea(AreaRegistry& areas) {
    areas.addTile(kNotebookTile, formClass<TfrmMainQDC>(), AfterClose::Treatments);
    areas.addQueryFamily(QStringLiteral("notebook.register"), &registerRegisterQueries);
    areas.addGridRule(QString::fromLatin1(kSummaryGrid), summaryGridRule());
    areas.addGridRule(QString::fromLatin1(kDetailGrid), detailedGridRule());
    areas.addOpener(QString::fromLatin1(openers::kTaraturaATR), &openTaraturaATR);
    // The products area's product tab.
    setTabSetup(NotebookTab::Fito,
                {&products::makeFitoTab, [](QWidget* p) { static_cast<products::FitoTab*>(p)->onShow(); },
                 [](QWidget* p) { return static_cast<products::FitoTab*>(p)->rows(); }});
}

} // namespace orv::notebook
