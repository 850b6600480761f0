/*
 * Connects the tab's signals to the invoicing, mail, price, split, merge, detail and export
 * functions, and gathers from the tab what each of them needs. Handlers that depend on the filters
 * call leggiFiltri first, so they work on what the controls show now. The counted lines belong to
 * the tab's logic and a new count replaces them, so the handlers that may trigger one copy their
 * line first and pass a callback that counts again and returns to the same row.
 */
#include "TerzistiActions.h"

#include "Exports.h"
#include "HectareSplit.h"
#include "Invoicing.h"
#include "PriceEdit.h"
#include "SummaryMail.h"
#include "TerzistiTab.h"
#include "WorkDetails.h"

#include "base/Prompter.h"
#include "data/Db.h"
#include "toolkit/AccountingWindowState.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace orv::contractors::billing {

namespace {

// The pointer leads into the logic's own list and holds only until that list changes. Row -1,
// meaning no current line, gives null.
const ConteggioRiga* riga(TerzistiTab& tab, int row) {
    const QList<ConteggioRiga>& righe = tab.logic().righe();
    return row >= 0 && row < righe.size() ? &righe[row] : nullptr;
}

// Runs the counts again and goes back to the line that was current.
void rieseguiSullaRiga(TerzistiTab& tab, int row) {
    tab.imgRefreshTERClick();
    // The new run may return fewer lines: row 5 with 4 lines left selects row 3. With none left
    // nothing is selected.
    const int n = int(tab.logic().righe().size());
    if (n > 0)
        tab.dbgConteggio->selectRow(std::min(row, n - 1));
}

// The answer depends on the filters as well as on the line, so this runs after a count and
// whenever the current line is announced.
void aggiornaUnisciDividi(TerzistiTab& tab) {
    tab.leggiFiltri();
    const UnisciDividi v = visualizzaUnisciDividi(tab.logic().filtri(), riga(tab, tab.rigaCorrente()));
    tab.imgUnisciLav->setVisible(v.unisci);
    tab.imgDividiLav->setVisible(v.dividi);
}

void dividi(TerzistiTab& tab, int row) {
    const ConteggioRiga* r = riga(tab, row);
    if (!r)
        return;
    tab.leggiFiltri();
    const ConteggioRiga linea = *r;   // the run after the split replaces the lines
    updateLavorazioni(tab.logic().filtri(), linea, [&tab, row] { rieseguiSullaRiga(tab, row); }, &tab);
}

// Works as dividi does: the line is copied because the callback's new count replaces the list that
// r points into.
void unisci(TerzistiTab& tab, int row) {
    const ConteggioRiga* r = riga(tab, row);
    if (!r)
        return;
    tab.leggiFiltri();
    const ConteggioRiga linea = *r;
    unisciLavorazioni(tab.logic().filtri(), linea, [&tab, row] { rieseguiSullaRiga(tab, row); }, &tab);
}

void doppioClick(TerzistiTab& tab, int row, int column) {
    const ConteggioRiga* r = riga(tab, row);
    const QString titolo = column >= 0 && column < kColonne ? titoloColonna(Colonna(column)) : QString();
    // The price and details branches dereference r without a test, so they rely on
    // azioneDoppioClick answering Nessuno for a null line.
    switch (azioneDoppioClick(titolo, r)) {
    case DoppioClick::Nessuno:
        return;
    case DoppioClick::Prezzo: {
        const ConteggioRiga linea = *r;
        QString info;
        // The text is set after the call because a new count writes lbInfoTER itself and would
        // cover it.
        if (modificaPrezzo(linea, [&tab, row] { rieseguiSullaRiga(tab, row); }, &info, &tab))
            tab.lbInfoTER->setText(info);
        return;
    }
    case DoppioClick::Dividi:
        dividi(tab, row);
        return;
    case DoppioClick::Dettagli:
        try {
            const QList<RigaDettaglio> righe = dettagliConteggio(*r);
            const QPoint g = tab.dbgConteggio->mapToGlobal(QPoint(0, 0));
            mostraDettagli(righe, QRect(g.x() + 5, g.y(), 450, tab.dbgConteggio->height()), &tab);
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
        return;
    }
}

} // namespace

// Takes a snapshot of lines, filters and fields, so a later count doesn't alter the request. The
// refresh and info callbacks hold a reference to the tab, so the request must not outlive it.
RichiestaFattura richiestaFattura(TerzistiTab& tab, const QString& modo) {
    tab.leggiFiltri();
    BillingTabLogic& logic = tab.logic();
    const ConteggiFiltri& f = logic.filtri();
    RichiestaFattura r;
    r.modo = modo;
    r.righe = logic.righe();
    r.conteggi = logic.conteggi().lastStatement();
    r.filtri = f;
    r.idsAziDove = logic.conteggi().idsAziDove();
    r.vista = f.vista;
    r.slConteggioCheck = logic.state().slConteggioCheck;
    // Zero stands for no company chosen, and the name is then empty too.
    r.aziendaChe = f.aziendaChe.value_or(0);
    r.nomeAzChe = f.aziendaChe ? tab.cbAziendaCHETer->currentText() : QString();
    r.aziendaDove = f.aziendaDove.value_or(0);
    r.nomeAzDove = f.aziendaDove ? tab.cbAziendaDOVETer->currentText() : QString();
    r.codiceAzDove = r.righe.isEmpty() ? QString() : r.righe.first().codice;
    r.daData = f.daData;
    r.aData = f.aData;
    r.dataFattura = tab.dtpDataFatturaTER->date();
    r.scontoPerc = tab.eScontoPercTER->text();
    r.scontoEuro = tab.eScontoETER->text();
    r.refresh = [&tab] { tab.imgRefreshTERClick(); };
    r.info = [&tab](const QString& text) {
        tab.lbInfoTER->setText(text);
        // Painted at once, because the event loop may not run again until the invoicing work ends.
        tab.lbInfoTER->repaint();
    };
    r.owner = &tab;
    return r;
}

// Call it once for each tab: a second call would connect every signal again and run each action
// twice.
void collegaAzioniTER(TerzistiTab* tab) {
    // The popup is built once, but the request is built when a mode is chosen, so it carries the
    // filters and lines of that moment.
    QMenu* popup = pmFatturaTER(tab, [tab](const QString& modo) { creaFatturaTER(richiestaFattura(*tab, modo)); });
    QObject::connect(tab, &TerzistiTab::creaFatturaRichiesta, tab, [tab, popup](const QPoint& pos) {
        tab->leggiFiltri();
        // No position means that the menu must not open.
        if (const std::optional<QPoint> at = imgCreFattTERMouseUp(tab->logic().filtri().multiAz, Qt::LeftButton, pos))
            popup->exec(*at);
    });
    QObject::connect(tab, &TerzistiTab::mailRiepilogoRichiesta, tab, [tab] {
        tab->leggiFiltri();
        const ConteggiFiltri& f = tab->logic().filtri();
        DatiMailRiepilogo d;
        d.multiAz = f.multiAz;
        d.aziendaChe = f.aziendaChe;
        d.aziendaDove = f.aziendaDove;
        d.nomeAzDove = f.aziendaDove ? tab->cbAziendaDOVETer->currentText() : QString();
        d.righe = int(tab->logic().righe().size());
        d.daData = f.daData;
        d.aData = f.aData;
        // The clicked signal behind this doesn't tell the button, so the left one is passed. The
        // print menu is looked up at each click and may therefore be created after this wiring.
        imgMailROMouseUp(d, tab->logic().state(), tab->findChild<QMenu*>(QStringLiteral("pmStampaTER")),
                         Qt::LeftButton, QCursor::pos(), tab);
    });
    QObject::connect(tab, &TerzistiTab::dividiLavorazioniRichiesta, tab, [tab] { dividi(*tab, tab->rigaCorrente()); });
    QObject::connect(tab, &TerzistiTab::unisciLavorazioniRichiesta, tab, [tab] { unisci(*tab, tab->rigaCorrente()); });
    QObject::connect(tab, &TerzistiTab::rigaCorrenteCambiata, tab, [tab](int) { aggiornaUnisciDividi(*tab); });
    QObject::connect(tab, &TerzistiTab::conteggiEseguiti, tab, [tab](bool) { aggiornaUnisciDividi(*tab); });
    QObject::connect(tab, &TerzistiTab::rigaDoppioClick, tab,
                     [tab](int row, int column) { doppioClick(*tab, row, column); });
    // The export menu at the picture.
    QMenu* esportazioni = pmExcTerzi(tab);
    QObject::connect(tab, &TerzistiTab::esportaRichiesta, tab,
                     [esportazioni](const QPoint& pos) { esportazioni->popup(pos); });
}

} // namespace orv::contractors::billing
