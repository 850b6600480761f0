#include "LandArea.h"

#include "AppezzamentoEditor.h"
#include "AziendaEditor.h"
#include "Coltura.h"
#include "DocumentiSel.h"
#include "FasiFenologiche.h"
#include "LandBrowser.h"
#include "LandLooks.h"
#include "LandRegisters.h"
#include "LuogoEditor.h"
#include "MappaAppezzamento.h"
#include "PlotClone.h"
#include "PodereEditor.h"
#include "TipoColtura.h"

#include "toolkit/OpenerIds.h"

namespace orv::land {

FormFactory landBrowserForm() { return formClass<TfrmMainMenuTerreni>(); }

FormFactory documentiSelForm() { return formClass<TfrmDocumentiSel>(); }

void registerLandArea(AreaRegistry& areas) {
    areas.addTile(kLandTile, landBrowserForm());
    areas.addForm(QString::fromLatin1(kAttachmentsForm), documentiSelForm());
    areas.addQueryFamily(QStringLiteral("land"), &registerLandQueries);
    registerLandGridRules(areas);
    registerCompanyOpeners(areas);
    registerPlotActions(areas);
    areas.addOpener(QString::fromLatin1(kOpenFarm), &openFarm);
    areas.addOpener(QString::fromLatin1(kOpenPlotMap), &openPlotMap);
    areas.addOpener(QString::fromLatin1(kOpenPlace), &openPlace);
    areas.addOpener(QString::fromLatin1(openers::kFasiFenologiche), &openFasiFenologiche);
    areas.addOpener(QString::fromLatin1(openers::kTipoColtura), &openTipoColtura);
    areas.addOpener(QString::fromLatin1(openers::kColtura), &openColtura);
    areas.addOpener(QString::fromLatin1(kOpenPlot), &openPlot);
}

} // namespace orv::land
