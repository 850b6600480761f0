/*
 * Hands the harvest window, its query families, grid colours and editors to the program's
 * registry. registerHarvestArea does it in one pass, giving factories, functions and rules under a
 * tile number, a name or an opener id, and nothing is opened or read at that point.
 */
#include "HarvestArea.h"

#include "harvest/window/AppWeightsTab.h"
#include "harvest/deliveries/DeliveryQueries.h"
#include "harvest/deliveries/Raccolta.h"
#include "harvest/regulations/Disciplinare.h"
#include "harvest/window/MainRaccolta.h"
#include "harvest/regulations/RegulationQueries.h"
#include "harvest/ripening/RipeningTab.h"

#include "base/Decimal.h"
#include "toolkit/OpenerIds.h"

namespace orv::harvest {

FormFactory harvestWindowForm() { return formClass<TfrmMainRaccolta>(); }

GridRule regulationGridRule() {
    GridRule r;
    // The colour comes from QLI_HA_VERBALE of the row and not from the cell's own figure: 0 gives
    // green, a figure above or below it red. Titles are compared as text, so a renamed column
    // falls to white.
    r.cell = [](const GridCell& c, CellLook& look) {
        if (c.title == QLatin1String("Q.li Tot") || c.title == QStringLiteral("€ Tot"))
            look.font = db::figure(c.row(QStringLiteral("QLI_HA_VERBALE"))).sign() == 0 ? QColor(0, 255, 0)
                                                                                         : QColor(255, 0, 0);
        else
            look.font = QColor(255, 255, 255);
    };
    return r;
}

void registerHarvestArea(AreaRegistry& areas) {
    areas.addTile(kHarvestTile, harvestWindowForm());
    areas.addQueryFamily(QStringLiteral("harvest.regulations"), &registerHarvestQueries);
    areas.addGridRule(QStringLiteral("dbgDisciplinare"), regulationGridRule());
    areas.addQueryFamily(QStringLiteral("harvest.deliveries"), &registerDeliveryQueries);
    areas.addGridRule(QStringLiteral("dbgQta"), appWeightsGridRule());
    areas.addGridRule(QStringLiteral("dbgMaturazione"), ripeningGridRule());
    // The editors the register and the regulation tab open: a new delivery
    // or regulation, or a stored one to change.
    areas.addOpener(QString::fromLatin1(openers::kRaccolta), &openRaccolta);
    // The ways are declared under the same id as the opener above, so a changed key must be
    // changed in both calls.
    areas.declareWays(QString::fromLatin1(openers::kRaccolta), {}, kNewOrStoredWays);
    areas.addOpener(QString::fromLatin1(openers::kDisciplinare), &openDisciplinare);
    areas.declareWays(QString::fromLatin1(openers::kDisciplinare), {}, kNewOrStoredWays);
}

} // namespace orv::harvest
