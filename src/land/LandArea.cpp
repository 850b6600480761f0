/*
 * Connects the land area to the rest of the program by entering its tile, attachment form,
 * queries, grid rules, actions and record openers in the AreaRegistry. registerLandArea only hands
 * over factories and function pointers under their ids; the forms and openers themselves are
 * implemented in the included headers' classes and functions.
 */
#include "LandArea.h"

#include "land/editors/AppezzamentoEditor.h"
#include "land/editors/AziendaEditor.h"
#include "land/crops/Coltura.h"
#include "land/editors/DocumentiSel.h"
#include "land/crops/FasiFenologiche.h"
#include "land/browser/LandBrowser.h"
#include "land/browser/LandLooks.h"
#include "land/browser/LandRegisters.h"
#include "land/editors/LuogoEditor.h"
#include "land/editors/MappaAppezzamento.h"
#include "land/browser/PlotClone.h"
#include "land/editors/PodereEditor.h"
#include "land/crops/TipoColtura.h"

#include "toolkit/OpenerIds.h"

namespace orv::land {

// Returns a factory for the form class rather than a form, so registering the tile does not need a
// browser window.
FormFactory landBrowserForm() { return formClass<TfrmMainMenuTerreni>(); }

FormFactory documentiSelForm() { return formClass<TfrmDocumentiSel>(); }

void registerLandArea(AreaRegistry& areas) {
    areas.addTile(kLandTile, landBrowserForm());
    areas.addForm(QString::fromLatin1(kAttachmentsForm), documentiSelForm());
    // The function is passed by address and not called here; it takes a DBData, which this
    // registration does not have.
    areas.addQueryFamily(QStringLiteral("land"), &registerLandQueries);
    registerLandGridRules(areas);
    registerCompanyOpeners(areas);
    registerPlotActions(areas);
    areas.addOpener(QString::fromLatin1(kOpenFarm), &openFarm);
    areas.declareWays(QString::fromLatin1(kOpenFarm), {}, kRecordWays);
    // The plot map is the one opener added here without a declareWays call; the others each pair
    // the two under the same id.
    areas.addOpener(QString::fromLatin1(kOpenPlotMap), &openPlotMap);
    areas.addOpener(QString::fromLatin1(kOpenPlace), &openPlace);
    areas.declareWays(QString::fromLatin1(kOpenPlace), {}, kRecordWays);
    areas.addOpener(QString::fromLatin1(openers::kFasiFenologiche), &openFasiFenologiche);
    areas.declareWays(QString::fromLatin1(openers::kFasiFenologiche), {}, kRecordWays);
    areas.addOpener(QString::fromLatin1(openers::kTipoColtura), &openTipoColtura);
    areas.declareWays(QString::fromLatin1(openers::kTipoColtura), {}, kRecordWays);
    areas.addOpener(QString::fromLatin1(openers::kColtura), &openColtura);
    areas.declareWays(QString::fromLatin1(openers::kColtura), {}, kRecordWays);
    areas.addOpener(QString::fromLatin1(kOpenPlot), &openPlot);
    areas.declareWays(QString::fromLatin1(kOpenPlot), {}, kRecordWays);
}

} // namespace orv::land
