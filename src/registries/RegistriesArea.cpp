#include "RegistriesArea.h"

#include "Anagrafiche.h"
#include "Attrezzatura.h"
#include "AttrezzatureTab.h"
#include "Operatori.h"
#include "CliFor.h"
#include "ClientiTab.h"
#include "TipoLavo.h"

#include "toolkit/OpenerIds.h"

namespace orv::registries {

FormFactory anagraficheForm() { return formClass<TfrmAnagrafiche>(); }

void registerRegistriesArea(AreaRegistry& areas) {
    areas.addTile(kRegistriesTile, anagraficheForm());
    areas.addQueryFamily(QStringLiteral("registries.browser"), &registerRegistriesQueries);
    areas.addOpener(QString::fromLatin1(openers::kTipoLavo), &openTipoLavo);
    areas.addOpener(QString::fromLatin1(openers::kAttrezzatura), &openAttrezzatura);
    areas.addGridRule(QString::fromLatin1(kGridAttrezzatura), equipmentGridRule());
    areas.addOpener(QString::fromLatin1(kOperatoriOpener), &openOperatori);
    areas.addQueryFamily(QStringLiteral("registries.customers"), [](DBData& d) {
        registerCliForQueries(d);
        registerCliForListQueries(d);
    });
    registerCliForLooks(areas);
    areas.addOpener(QString::fromLatin1(kCliForOpener), &openCliFor);
}

} // namespace orv::registries
