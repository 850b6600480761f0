#include "RegistriesArea.h"

#include "Anagrafiche.h"
#include "TipoLavo.h"

#include "toolkit/OpenerIds.h"

namespace orv::registries {

FormFactory anagraficheForm() { return formClass<TfrmAnagrafiche>(); }

void registerRegistriesArea(AreaRegistry& areas) {
    areas.addTile(kRegistriesTile, anagraficheForm());
    areas.addQueryFamily(QStringLiteral("registries.browser"), &registerRegistriesQueries);
    areas.addOpener(QString::fromLatin1(openers::kTipoLavo), &openTipoLavo);
}

} // namespace orv::registries
