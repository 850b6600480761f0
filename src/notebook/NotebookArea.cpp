#include "NotebookArea.h"

#include "NotebookWindow.h"
#include "TaraturaATR.h"
#include "TreatmentRegister.h"

#include "toolkit/FormOpen.h"
#include "toolkit/OpenerIds.h"

namespace orv::notebook {

void registerNotebookArea(AreaRegistry& areas) {
    areas.addTile(kNotebookTile, formClass<TfrmMainQDC>(), AfterClose::Treatments);
    areas.addQueryFamily(QStringLiteral("notebook.register"), &registerRegisterQueries);
    areas.addGridRule(QString::fromLatin1(kSummaryGrid), summaryGridRule());
    areas.addGridRule(QString::fromLatin1(kDetailGrid), detailedGridRule());
    areas.addOpener(QString::fromLatin1(openers::kTaraturaATR), &openTaraturaATR);
}

} // namespace orv::notebook
