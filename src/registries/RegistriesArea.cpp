/*
 * Enters the registries' tile, query families, record openers, equipment grid rule and accounting
 * tab into the program's shared registry. It opens no window itself: it hands over functions and
 * factories under string keys, for the registry's users to call. An opener and its declared ways
 * go in under the same key, so the two calls must be changed together.
 */
#include "RegistriesArea.h"

#include "registries/browser/Anagrafiche.h"
#include "registries/equipment/Attrezzatura.h"
#include "registries/equipment/AttrezzatureTab.h"
#include "registries/operators/Operatori.h"
#include "registries/customers/CliFor.h"
#include "registries/customers/ClientiTab.h"
#include "registries/worktypes/TipoLavo.h"

#include "toolkit/AccountingWindowState.h"
#include "toolkit/OpenerIds.h"

namespace orv::registries {

FormFactory anagraficheForm() { return formClass<TfrmAnagrafiche>(); }

void registerRegistriesArea(AreaRegistry& areas) {
    areas.addTile(kRegistriesTile, anagraficheForm());
    areas.addQueryFamily(QStringLiteral("registries.browser"), &registerRegistriesQueries);
    areas.addOpener(QString::fromLatin1(openers::kTipoLavo), &openTipoLavo);
    areas.declareWays(QString::fromLatin1(openers::kTipoLavo), {}, kRecordWays);
    areas.addOpener(QString::fromLatin1(openers::kAttrezzatura), &openAttrezzatura);
    areas.declareWays(QString::fromLatin1(openers::kAttrezzatura), {}, kRecordWays);
    areas.addGridRule(QString::fromLatin1(kGridAttrezzatura), equipmentGridRule());
    areas.addOpener(QString::fromLatin1(kOperatoriOpener), &openOperatori);
    areas.declareWays(QString::fromLatin1(kOperatoriOpener), {}, kRecordWays);
    // One family covers both sets of customer queries, so they are registered together.
    areas.addQueryFamily(QStringLiteral("registries.customers"), [](DBData& d) {
        registerCliForQueries(d);
        registerCliForListQueries(d);
    });
    registerCliForLooks(areas);
    // The same register is the "Clienti e Fornitori" tab of the accounting
    // window; it reads its rows when the window has shown.
    areas.addTab(QString::fromLatin1(kAccountingWindow), QStringLiteral("Clienti e Fornitori"),
                 [](QWidget* parent, QObject* state) -> QWidget* {
                     // The cast gives null when the state is missing or of another class; the tab
                     // is then still returned, but its prepare is not scheduled here.
                     auto* tab = new ClientiTab(parent);
                     if (auto* s = qobject_cast<AccountingWindowState*>(state))
                         s->prepareTab(tab, [tab] { tab->prepare(); });
                     return tab;
                 });
    areas.addOpener(QString::fromLatin1(kCliForOpener), &openCliFor);
    areas.declareWays(QString::fromLatin1(kCliForOpener), {}, kRecordWays);
}

} // namespace orv::registries
