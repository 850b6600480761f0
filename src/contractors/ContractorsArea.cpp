#include "ContractorsArea.h"

#include "contractors/pricelists/PriceListCopy.h"
#include "contractors/pricelists/PriceListPrint.h"
#include "contractors/stats/StatisticheTab.h"
#include "billing/CreaFatturaTER.h"
#include "billing/TerzistiActions.h"
#include "WorkedSurface.h"
#include "billing/TerzistiTab.h"
#include "billing/PrintMenu.h"
#include "console/TfrmTerzisti.h"
#include "perunit/TfrmTerzistiEttaro.h"

#include "toolkit/AccountingWindowState.h"
#include "toolkit/OpenerIds.h"

#include <QDialog>

namespace orv::contractors {

namespace {

int openPrintListino(const OpenRequest& r) {
    const QString tipo = r.args.value(QStringLiteral("tipo"), QStringLiteral("VERIFICA")).toString();
    const bool printed = PrintListino(r.args.value(QStringLiteral("codice")).toString(), QString(), tipo, r.owner,
                                      r.args.value(QStringLiteral("tipiLavoro")).toString());
    return printed ? QDialog::Accepted : QDialog::Rejected;
}

int openCopiaListino(const OpenRequest& r) {
    const QString azione = r.args.value(QStringLiteral("azione")).toString();
    const QString codice = r.args.value(QStringLiteral("codice")).toString();
    const QString nome = r.args.value(QStringLiteral("nome")).toString();
    bool done = false;
    if (azione == QLatin1String("SINGOLA"))
        DuplicaListino(codice, nome, r.owner);
    else if (azione == QLatin1String("TUTTE") || azione == QLatin1String("NO LISTINO"))
        done = copiaListino(codice, nome, azione, r.owner);
    else if (azione == QLatin1String("PREZZO"))
        done = modificaPrezzoListino(codice, nome, r.owner);
    else if (azione == QLatin1String("ANNULLA"))
        done = annullaCopiaListino(r.owner);
    return done ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace

void registerContractorsArea(AreaRegistry& areas) {
    areas.addTile(kContractorsTile, formClass<TfrmTerzisti>());
    areas.addOpener(QString::fromLatin1(kContractorsConsoleOpener), [](const OpenRequest& r) {
        TfrmTerzisti f(r.owner);
        return f.exec();
    });
    areas.declareWays(QString::fromLatin1(kContractorsConsoleOpener), {}, {{OpenMode::Browse, {}}});
    // The per-unit works of the console's tab: a new grouping, or a stored one to change.
    areas.addOpener(QString::fromLatin1(openers::kTerzistiEttaro), &openTerzistiEttaro);
    areas.declareWays(QString::fromLatin1(openers::kTerzistiEttaro), {}, kNewOrStoredWays);
    areas.addOpener(QString::fromLatin1(kPrintListinoOpener), &openPrintListino);
    areas.addOpener(QString::fromLatin1(openers::kCopiaListino), &openCopiaListino);
    areas.addService(QString::fromLatin1(openers::kSuperficieLavorata), [](const QVariantMap& args) {
        return QVariant(getSuperficieLavorata(workedSurfaceFilter(args)).toString());
    });
    // The cost statistics of the accounting window; their lists fill when
    // the window has shown.
    areas.addTab(QString::fromLatin1(kAccountingWindow), QStringLiteral("Statistiche"),
                 [](QWidget* parent, QObject* state) -> QWidget* {
                     auto* s = qobject_cast<AccountingWindowState*>(state);
                     auto* tab = new StatisticheTab(parent, s);
                     if (s)
                         s->prepareTab(tab, [tab] { tab->prepare(); });
                     return tab;
                 });
    // The billing of work done for other companies; the popup's invoicing
    // items run the invoicing routine.
    billing::setCreaFatturaTER(&billing::creaFatturaTERRoutine);
    areas.addTab(QString::fromLatin1(kAccountingWindow), QStringLiteral("TERZISTI"),
                 [](QWidget* parent, QObject* state) -> QWidget* {
                     auto* s = qobject_cast<AccountingWindowState*>(state);
                     auto* tab = new billing::TerzistiTab(parent, s);
                     billing::collegaAzioniTER(tab);   // invoicing, mail, split, price edit, details
                     billing::collegaStampeTER(tab);   // the print menu (summaries, work lists, totals)
                     if (s)
                         s->prepareTab(tab, [tab] { tab->prepare(); });
                     return tab;
                 });
}

} // namespace orv::contractors
