/*
 * Enters the report browser in the area registry: the tile that opens its window, one colour rule
 * for the list grid and another shared by the remaining grids.
 */
#include "ReportsRegistration.h"

#include "ReportLooks.h"
#include "SegnalazioniAPP.h"

#include "toolkit/FormOpen.h"

namespace orv::monitoring {

void registerReportBrowser(AreaRegistry& areas) {
    areas.addTile(kReportsTile, formClass<TfrmSegnalazioniAPP>());
    areas.addGridRule(QString::fromLatin1(kListGrid), reportListRule());
    for (const char* grid : {kTotalsGrid, kSintGrid, kSintTotGrid, kSintYearGrid, kMapGrid, kTypesGrid})
        areas.addGridRule(QString::fromLatin1(grid), reportTypesRule());
}

} // namespace orv::monitoring
