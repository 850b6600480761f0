/*
 * Puts the report browser on its tile and sets colour rules for its grids: the report list gets
 * its own rule, and the six other grids share one by type.
 */
#include "monitoring/reports/ReportsRegistration.h"

#include "monitoring/reports/ReportLooks.h"
#include "monitoring/reports/SegnalazioniAPP.h"

#include "toolkit/editors/FormOpen.h"

namespace orv::monitoring {

void registerReportBrowser(AreaRegistry& areas) {
    areas.addTile(kReportsTile, formClass<TfrmSegnalazioniAPP>());
    areas.addGridRule(QString::fromLatin1(kListGrid), reportListRule());
    for (const char* grid : {kTotalsGrid, kSintGrid, kSintTotGrid, kSintYearGrid, kMapGrid, kTypesGrid})
        areas.addGridRule(QString::fromLatin1(grid), reportTypesRule());
}

} // namespace orv::monitoring
