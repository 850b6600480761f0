/*
 * Builds the tab's print menu and routes each item to a summary, a work list or the totals per
 * work type. Items hold no print settings of their own: they read the output mode and the TAPZ box
 * when triggered, so one menu serves every later opening. In file mode the items that support it
 * produce an attachment, and the others behave as they do in print mode. The tab's filters must be
 * read into the logic before the menu opens, because the print calls work from that logic.
 */
#include "PrintMenu.h"

#include "BillingTab.h"
#include "CountsSummaries.h"
#include "SummaryMail.h"
#include "TerzistiTab.h"
#include "WorkLists.h"
#include "WorkTypeTotals.h"

#include "base/Prompter.h"
#include "toolkit/AccountingWindowState.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

namespace orv::contractors::billing {

namespace {

// A heading is an ordinary action that is disabled and has no handler, so it shows in the menu but
// cannot be chosen.
QAction* titolo(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
    return a;
}

// The menu is the context object of the connection, so the handler and whatever run captured are
// released with the menu. run is called without a check and must not be empty.
QAction* voce(QMenu* menu, const char* name, const QString& caption, std::function<void()> run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return a;
}

} // namespace

// The items keep a plain pointer to logic and use parent as the owner of what they open, so logic
// has to outlive the returned menu.
QMenu* pmStampaTER(QWidget* parent, BillingTabLogic& logic, std::function<bool()> tuttiNomiApz,
                   TotaliPerLavorazione totaliPerLavorazione) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmStampaTER"));
    BillingTabLogic* l = &logic;
    QWidget* owner = parent;
    // Evaluated at each trigger rather than while building, since the mode can change between two
    // openings of the same menu.
    const auto file = [l] { return l->state().stampaOFileTER == QLatin1String("FILE"); };
    // Without a reader for the box the answer is false.
    const auto tapz = [tuttiNomiApz] { return tuttiNomiApz && tuttiNomiApz(); };

    titolo(menu, "STAMPECONTEGGILAVORAZIONI1", QStringLiteral("                           CONTEGGI LAVORAZIONI"));
    // Does not consult the output mode: this summary is previewed in file mode too.
    voce(menu, "miSaldoAziendeTER", QStringLiteral("- Saldo Lavorazioni e Materiali per Azienda"), [l, owner] {
        stampaRiepilogoLavoTER(*l, QString(), QStringLiteral("TRUE"), kLayoutSaldoAziende, kSaldoAziende, owner);
    });
    // Both branches take the same layout and mode, so the attachment and the preview differ only
    // in where the summary goes.
    const auto riepilogo = [l, owner, file](const QString& layout, const QString& modo) {
        if (file())
            creaAllegatoMailTER(*l, layout, modo, owner);
        else
            stampaRiepilogoLavoTER(*l, QString(), QStringLiteral("TRUE"), layout, modo, owner);
    };
    voce(menu, "miRiepilogoPerAziendaTER", QStringLiteral("- Lavorazioni e Materiali per Azienda"),
         [riepilogo] { riepilogo(kLayoutPerAzienda, kRiepilogoPerAzienda); });
    voce(menu, "miRiepilogoPerLuogoTER", QStringLiteral("- Lavorazioni e Materiali per Luogo"),
         [riepilogo] { riepilogo(kLayoutPerLuogo, kRiepilogoPerLuogo); });
    titolo(menu, "N6", QStringLiteral("..."));
    titolo(menu, "miTitoloStampaTER", kTitoloRiepilogoLavorazioni);
    // Each work list the mail offers writes the attachment in file mode
    // (no preview), so the mail goes with the list the user picked.
    const auto lavori = [l, owner, file, tapz](const QString& modo) {
        // File mode passes a path and "FALSE", print mode an empty path and "TRUE". The attachment
        // path is built from the worked-for company's name only when the filters select one;
        // otherwise an empty name is passed, so a name left over in the logic is not used.
        if (file())
            stampaLavorazioniTER(*l, tapz(), modo,
                                 allegatoRiepilogo(l->filtri().aziendaDove ? l->nomeAziendaDove : QString()),
                                 QStringLiteral("FALSE"), owner);
        else
            stampaLavorazioniTER(*l, tapz(), modo, QString(), QStringLiteral("TRUE"), owner);
    };
    voce(menu, "miLavorazioniperDataTER", QStringLiteral("- Lavorazioni per DATA     (TAPZ)"),
         [lavori] { lavori(kConDataNoDipendente); });
    // Calls the print directly instead of through lavori, so it previews whatever the output mode
    // is.
    voce(menu, "miLavorazioniPerDataeDipTER", QStringLiteral("- Lavorazioni con DATA e OPERATORI    (TAPZ)"),
         [l, owner, tapz] { stampaLavorazioniTER(*l, tapz(), kConDataEDipendente, QString(), QStringLiteral("TRUE"), owner); });
    voce(menu, "ListaLavoriperCliente1", QStringLiteral("- Lista Lavori per Cliente    (TAPZ)"),
         [lavori] { lavori(kConDataEDipendenteLista); });
    voce(menu, "ListaLavoriperCliente2", QStringLiteral("- Lista Lavori per Cliente SINTETICA    (TAPZ)"),
         [lavori] { lavori(kConDataEDipendenteListaSint); });
    titolo(menu, "N5", QStringLiteral("..."));
    titolo(menu, "OTALI1", QStringLiteral("                           TOTALI"));
    // The null check is made when an item is chosen, so both totals items stay visible and enabled
    // even without a callback.
    const auto totali = [totaliPerLavorazione](const QString& modo) {
        if (totaliPerLavorazione)
            totaliPerLavorazione(modo);
        else
            Prompter::instance().message(QStringLiteral("I Totali per Lavorazione non sono ancora disponibili."));
    };
    voce(menu, "otaliperLavorazionenecessitaTEMPO1", QStringLiteral("- Totali per Lavorazione (TUTTE le Lavorazioni)"),
         [totali] { totali(QStringLiteral("TUTTE")); });
    voce(menu, "otaliperLavorazioneSOLOALVORAZIONIEFFETTUATE1",
         QStringLiteral("- Totali per Lavorazione (SOLO Le Lavorazioni EFFETTUATE)"),
         [totali] { totali(QStringLiteral("EFFETTUATE")); });
    return menu;
}

// Meant to be called once per tab: each call builds another menu and adds another connection, so a
// second call would open two menus in turn for one request.
void collegaStampeTER(TerzistiTab* tab) {
    QMenu* menu = pmStampaTER(tab, tab->logic(), [tab] { return tab->cbTuttiNomiApz->isChecked(); },
                              [tab](const QString& modo) { totaliPerLavorazione(tab, modo); });
    QObject::connect(tab, &TerzistiTab::stampaRichiesta, tab, [tab, menu](const QPoint& pos) {
        // Must come before exec, which blocks while the menu is open and runs the chosen item from
        // inside that call.
        tab->leggiFiltri();
        // A request at (800, 600) opens the menu at (650, 350).
        menu->exec(pos - QPoint(150, 250));
    });
}

} // namespace orv::contractors::billing
