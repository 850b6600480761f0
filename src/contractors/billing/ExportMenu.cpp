// The export menu of the TERZISTI tab and the tab's state handed to the
// exports.
#include "Exports.h"
#include "TerzistiTab.h"
#include "BillingTab.h"

#include "toolkit/AccountingWindowState.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace orv::contractors::billing {

// Gathers what the exports need from the tab. leggiFiltri() runs first, because the filters copied
// below, and the company names chosen by them, depend on it.
ContestoEsportazione contestoEsportazione(TerzistiTab& tab) {
    tab.leggiFiltri();
    BillingTabLogic& logic = tab.logic();
    ContestoEsportazione c;
    c.filtri = logic.filtri();
    // Loaded again just before the copy on the next line, so that the ids handed over do not date
    // from an earlier load.
    logic.conteggi().load_IDS_AzDove();
    c.idsAziDove = logic.conteggi().idsAziDove();
    c.testoAzChe = c.filtri.aziendaChe ? tab.cbAziendaCHETer->currentText() : QString();
    // With several companies selected the combo names just one of them, so the text stays empty
    // and the titles of the exports fall back to "TUTTE LE AZIENDE".
    c.testoAzDove = c.filtri.aziendaDove && !c.filtri.multiAz ? tab.cbAziendaDOVETer->currentText() : QString();
    c.righeGriglia = int(logic.righe().size());
    c.conteggi = logic.conteggi().lastStatement();
    c.slConteggioCheck = logic.state().slConteggioCheck;
    QLabel* label = tab.lbInfoEXCTER;
    // The repaint is immediate because an export loops without returning to the event loop, which
    // would otherwise delay the progress text until the end.
    c.info = [label](const QString& t) {
        if (label) {
            label->setText(t);
            label->repaint();
        }
    };
    return c;
}

QMenu* pmExcTerzi(TerzistiTab* tab) {
    auto* menu = new QMenu(tab);
    menu->setObjectName(QStringLiteral("pmExcTerzi"));
    using Azione = std::function<void()>;
    // The context is built when the entry is triggered, not when the menu is made, so an export
    // sees the filters and ticks of that moment.
    auto esporta = [tab](QString (*f)(const ContestoEsportazione&, const QString&), const QString& modo) -> Azione {
        return [tab, f, modo] { f(contestoEsportazione(*tab), modo); };
    };
    const struct {
        const char* name;
        const char* caption;
        Azione azione;   // none: a title
    } items[] = {
        {"DettaglioLavorazioni1", "- Dettaglio Lavorazioni", esporta(&EsportaLavoTerzi, QStringLiteral("NORMALE"))},
        {"DettagliolavoroDipendentieTerzisti1", "- Dettaglio lavoro Dipendenti e Terzisti",
         esporta(&esportaStampaLavoroDipTER, QStringLiteral("NO ANTEPRIMA"))},
        {"VERIFICATOTALI2", "______  VERIFICA TOTALI (Dettaglio lavoro Dipendenti e Terzisti) _______", {}},
        {"VERIFICATOTALI1", "- Solo Superficie DICHIARATA (più veloce)",
         esporta(&VERIFICATOTALI, QStringLiteral("NO APZ"))},
        {"VERIFICATOTALIconhaAPZDettagliolavoroDipendentieTerzisti1", "- Tutte le SUPERFICI (meno veloce)",
         esporta(&VERIFICATOTALI, QStringLiteral("SI APZ"))},
        {"N4", "...", {}},
        {"DettaglioLavorazioniConBilancio2", "________  Dettaglio Lavorazioni Con Bilancio  _____", {}},
        {"DettaglioLavorazioniConBilancio1", "- Sintetico", {}},
        {"miconOperatoriSingoli", "- Con Dettaglio Operatori", {}},
        {"ConDettaglioOperatoriTotaliRipetuti1", "- Con Dettaglio Operatori e Totali Ripetuti", {}},
    };
    for (const auto& it : items) {
        QAction* a = menu->addAction(QString::fromUtf8(it.caption));
        a->setObjectName(QString::fromLatin1(it.name));
        // An empty std::function tests false, so an entry without an action is added but connected
        // to nothing. The menu is the context object: its destruction ends the connections.
        if (it.azione)
            QObject::connect(a, &QAction::triggered, menu, it.azione);
    }
    return menu;
}

} // namespace orv::contractors::billing
