#include "NotebookArea.h"

#include "NotebookWindow.h"
#include "TreatmentRegister.h"

#include "toolkit/FormOpen.h"

namespace orv::notebook {

void registerNotebookArea(AreaRegistry& areas) {
    areas.addTile(kNotebookTile, formClass<TfrmMainQDC>(), AfterClose::Treatments);
    areas.addQueryFamily(QStringLiteral("notebook.register"), &registerRegisterQueries);
    areas.addGridRule(QString::fromLatin1(kSummaryGrid), summaryGridRule());
    areas.addGridRule(QString::fromLatin1(kDetailGrid), detailedGridRule());
}

} // namespace orv::notebook
