#include "WorkforceArea.h"

#include "console/MainRisorseUmane.h"

namespace orv::workforce {

FormFactory humanResourcesForm() { return formClass<TfrmMainRisorseUmane>(); }

void registerWorkforceArea(AreaRegistry& areas) {
    areas.addTile(kWorkforceTile, humanResourcesForm(), AfterClose::Deadlines);
    areas.addQueryFamily(QStringLiteral("workforce"), &registerWorkforceQueries);
}

} // namespace orv::workforce
