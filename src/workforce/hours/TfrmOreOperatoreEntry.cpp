// The entry side of the hours dialog: its pickers, what a choice brings
// with it, the entry as typed and back, the day's totals and the save.
#include "TfrmOreOperatore.h"
#include "HoursPicks.h"
#include "TfrmOreOperatoreParts.h"
#include "ui_TfrmOreOperatore.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "land/lookups/LandPickers.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/sql/ListHelpers.h"

#include <QLocale>

namespace orv::workforce {

// The two operator pickers are filled by hand in operator mode because their caption joins two
// columns; in the other mode both take the contractors through fillIdCombo. The equipment picker
// has its own search and switch, so it is left to filtraATR at the end.
void TfrmOreOperatore::fillLists() {
    auto* u = m_ui.get();
    const bool ru = mode() == HoursMode::Operators;
    for (QComboBox* cb : {u->cbOperatore, u->cbOperatoreFLT}) {
        if (ru) {
            // The filter picker over the list always asks with true; only the picker of the entry
            // side follows the switch.
            const bool all = cb != u->cbOperatore || u->tsFiltraOpAttivi->isChecked();
            cb->clear();
            cb->addItem(QString(), QVariant());
            for (const QVariantList& r : picks::operators(all, Clock::today()).rows())
                cb->addItem(r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString(), r.value(0));
        } else {
            fillIdCombo(cb, picks::contractors());
        }
    }
    for (QComboBox* cb : {u->cbTipoLavo, u->cbTipoLavoFLT})
        fillIdCombo(cb, picks::workTypes());
    fillIdCombo(u->cbAziendaDove, picks::companies());
    fillIdCombo(u->cbAziendaDoveFLT, picks::ownOrCustomerCompanies());
    fillIdCombo(u->cbAddebitareA, picks::ownCompanies());
    // With exactly two items in the picker the second is taken at once; with more, the user has to
    // choose.
    if (u->cbAddebitareA->count() == 2)
        u->cbAddebitareA->setCurrentIndex(1);
    filtraATR();
}

// Rebuilds the equipment picker from its switch and search text. The match ignores case and may
// fall anywhere in the name, so "tra" finds "Trattore"; an empty search lets every row through.
void TfrmOreOperatore::filtraATR() {
    auto* u = m_ui.get();
    const QString search = u->eNomeATR->text().trimmed().toUpper();
    u->cbATR->clear();
    u->cbATR->addItem(QString(), QVariant());
    for (const QVariantList& r : picks::equipment(u->tsFiltraATRAttive->isChecked()).rows())
        if (search.isEmpty() || r.value(1).toString().toUpper().contains(search))
            u->cbATR->addItem(r.value(1).toString(), r.value(0));
}

// Rebuilds the vine row and variety pickers for the checked plots. The vine row has to be settled
// first, because its text narrows the query for the varieties.
void TfrmOreOperatore::filtraVarieta() {
    auto* u = m_ui.get();
    const QList<qint64> plots = hoursform::checkedIds(u->clbAppezza);
    // Kept before the clear, so that a refill for other plots can put the same vine row back.
    const QString row = u->cbFilare->currentText();
    // Clearing and refilling would otherwise signal a change of vine row at each step. Both ways
    // out of the method have to lift the block again.
    u->cbFilare->blockSignals(true);
    u->cbFilare->clear();
    u->cbFilare->addItem(QString());
    u->cbVarieta->clear();
    u->cbVarieta->addItem(QString(), QVariant());
    // Without the variety panel or a checked plot, both pickers keep just their blank item.
    // isVisible is also false as long as the dialog itself is not on screen.
    if (!u->pnlVarieta->isVisible() || plots.isEmpty()) {
        u->cbFilare->blockSignals(false);
        return;
    }
    for (const QVariantList& r : picks::vineRows(plots).rows())
        u->cbFilare->addItem(r.value(0).toString());
    // findText gives -1 when the former vine row is not among the new plots; the maximum turns
    // that into 0, the blank item, which stands for no choice.
    u->cbFilare->setCurrentIndex(std::max(0, u->cbFilare->findText(row)));
    u->cbFilare->blockSignals(false);
    const QString search = u->eNomeVarieta->text().trimmed().toUpper();
    for (const QVariantList& r : picks::varieties(plots, u->cbFilare->currentText()).rows())
        if (search.isEmpty() || r.value(1).toString().toUpper().contains(search))
            u->cbVarieta->addItem(r.value(1).toString(), r.value(0));
}

// Brings in what depends on the operator: the hourly rates and the company in operator mode, the
// agreed price in contractor mode. It ends in calcola, so the totals follow the new figures.
void TfrmOreOperatore::chooseOperator() {
    auto* u = m_ui.get();
    const qint64 id = u->cbOperatore->currentData().toLongLong();
    aziendaCheEsegueID = 0;
    u->eAzCheEsegue->clear();
    // The blank item carries an invalid variant, which reads as 0. No operator then also means no
    // company, no farms or plots, and rates of zero.
    if (id <= 0) {
        u->cbAziendaDove->setCurrentIndex(0);
        u->eCostoORA->setText(QStringLiteral("0"));
        u->eRetriORA->setText(QStringLiteral("0"));
        u->ePrezzoTerzista->setText(QStringLiteral("0"));
        u->clbPoderi->clear();
        u->clbAppezza->clear();
        calcola();
        return;
    }
    if (mode() == HoursMode::Operators) {
        const picks::OperatorRates r = picks::operatorRates(id);
        u->eCostoORA->setText(r.costoOra);
        u->eRetriORA->setText(r.retribuzioneOra);
        aziendaCheEsegueID = r.azienda;
        u->eAzCheEsegue->setText(r.aziendaNome);
    } else {
        // A contractor is itself the executing company, so the picker's id serves for both.
        aziendaCheEsegueID = id;
        u->eAzCheEsegue->setText(u->cbOperatore->currentText());
        // chooseWorkType repeats this lookup for the same pair, so the price comes out right
        // whichever of the two is chosen last.
        const PriceLookup p = cercaPrezzoTerzista(id, u->cbTipoLavo->currentData().toInt());
        u->lbAlert->setText(p.label);
        u->lbAlert->setStyleSheet(QStringLiteral("color: %1; background: black;").arg(p.colour));
        u->ePrezzoTerzista->setText(p.price);
    }
    calcola();
}

void TfrmOreOperatore::chooseWorkType() {
    auto* u = m_ui.get();
    const int id = u->cbTipoLavo->currentData().toInt();
    const QString um = picks::workTypeUnit(id);
    if (mode() == HoursMode::Operators) {
        // A quantity typed in one unit means nothing in another, so a change of unit drops it; two
        // work types sharing a unit keep it.
        if (um != m_oldUM)
            u->eQuantita->clear();
        const QString caption = quantityCaption(um);
        u->lbQuantita->setText(caption.isEmpty() ? QStringLiteral("Quantità") : caption);
        // The quantity is hidden when the work type has no unit or is measured in hours; blanks
        // and case don't count, so " ora " hides it too. entry() then leaves out whatever the
        // hidden field holds.
        const bool show = !um.trimmed().isEmpty() && um.trimmed().toUpper() != QLatin1String("ORA");
        u->lbQuantita->setVisible(show);
        u->eQuantita->setVisible(show);
    } else if (id > 0) {
        const PriceLookup p = cercaPrezzoTerzista(u->cbOperatore->currentData().toLongLong(), id);
        u->lbAlert->setText(p.label);
        u->lbAlert->setStyleSheet(QStringLiteral("color: %1; background: black;").arg(p.colour));
        u->ePrezzoTerzista->setText(p.price);
    } else {
        u->ePrezzoTerzista->setText(QStringLiteral("0"));
    }
    // Has to come after the comparison above and before calcola, since entry() passes this member
    // on as the unit of the entry.
    m_oldUM = um;
    holdFigures();
    calcola();
}

void TfrmOreOperatore::chooseCompany() {
    auto* u = m_ui.get();
    const qint64 id = u->cbAziendaDove->currentData().toLongLong();
    // The listed plots belong to the company just left, so they go even when the new choice is
    // blank.
    u->clbAppezza->clear();
    if (id <= 0) {
        u->clbPoderi->clear();
        u->lbSuperficie->setText(QStringLiteral("0"));
        return;
    }
    // Filling the farms raises no signals from their list, which is why updateSurface is called
    // directly afterwards.
    const QSignalBlocker b(u->clbPoderi);
    land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, nullptr, id, QVariant(), QVariant(), false, false, true, true,
                                  u->dtpDaData->date());
    updateSurface();
}

void TfrmOreOperatore::fillPlots() {
    auto* u = m_ui.get();
    const QSignalBlocker b(u->clbAppezza);
    u->clbAppezza->clear();
    // With no farm checked the plots stay empty, and updateSurface still runs to bring the surface
    // and the variety pickers in line.
    if (!hoursform::checkedIds(u->clbPoderi).isEmpty())
        land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, u->clbAppezza, u->cbAziendaDove->currentData(), QVariant(),
                                      QVariant(), true, true, false, true, u->dtpDaData->date());
    updateSurface();
}

void TfrmOreOperatore::updateSurface() {
    // Comes before the early return, so the variety pickers are refreshed even when the last plot
    // is unchecked.
    filtraVarieta();
    const QList<qint64> plots = hoursform::checkedIds(m_ui->clbAppezza);
    if (plots.isEmpty()) {
        m_ui->lbSuperficie->setText(QStringLiteral("10.000"));
        return;
    }
    m_ui->lbSuperficie->setText(ftosNdec(picks::vineyardSurface(plots), 0));
}

void TfrmOreOperatore::updatelbData() {
    // The locale is fixed to Italian, so the day and month names don't depend on the system's
    // language.
    m_ui->lbDay->setText(QLocale(QLocale::Italian).toString(m_ui->dtpData->date(), QStringLiteral("dddd d MMMM yyyy")).toUpper());
}

// A negative count goes back; addDays carries over the ends of months and years.
void TfrmOreOperatore::moveDate(int days) { m_ui->dtpData->setDate(m_ui->dtpData->date().addDays(days)); }

// Reads the controls without changing them. calcola goes through here on every recalculation, so
// eRaggruppa must already point to a field before any of the choices or totals run.
HoursEntry TfrmOreOperatore::entry() const {
    const auto* u = m_ui.get();
    HoursEntry e;
    e.mode = mode();
    e.operatore = u->cbOperatore->currentData().toLongLong();
    e.operatoreName = u->cbOperatore->currentText();
    e.aziendaCheEsegue = aziendaCheEsegueID;
    e.tipoLavo = u->cbTipoLavo->currentData().toInt();
    // Despite its name the member holds the unit of the present work type, as left by
    // chooseWorkType or setEntry.
    e.umSecondaria = m_oldUM;
    e.aziendaDove = u->cbAziendaDove->currentData().toLongLong();
    e.addebitareA = u->cbAddebitareA->currentData().toLongLong();
    e.data = u->dtpData->date();
    e.in = u->eIN->text();
    e.out = u->eOUT->text();
    e.in2 = u->eIN2->text();
    e.out2 = u->eOUT2->text();
    // A figure as its field holds it: the thousands the field showed stay thousands.
    auto figure = [](const QLineEdit* f) { return f->text().isEmpty() ? QStringLiteral("0") : figureFieldText(f); };
    e.costoOra = figure(u->eCostoORA);
    e.retriOra = figure(u->eRetriORA);
    e.prezzoTerzista = figure(u->ePrezzoTerzista);
    e.persone = u->seNPersone->value();
    e.squadra = u->seSquadra->value();
    // In operator mode a hidden quantity counts as empty, so a leftover number is not stored with
    // a work type that has none. Contractors always have theirs read.
    e.quantita = u->eQuantita->isVisible() || mode() == HoursMode::Contractors ? figureFieldText(u->eQuantita) : QString();
    e.note = u->eNote->text();
    e.raggruppa = eRaggruppa->text();
    e.poderi = hoursform::checkedIds(u->clbPoderi);
    e.appezzamenti = hoursform::checkedIds(u->clbAppezza);
    e.attrezzature = hoursform::checkedIds(u->clbAtr);
    e.varietaPanel = u->pnlVarieta->isVisible();
    e.varieta = hoursform::checkedIds(u->clbVarieta);
    e.varietaScelta = u->cbVarieta->currentData().toLongLong();
    return e;
}

// Pickers come first and figures after them: choosing an operator or a work type can write rates,
// price and quantity, and the entry's own values have to be the last ones written.
void TfrmOreOperatore::setEntry(const HoursEntry& e) {
    auto* u = m_ui.get();
    hoursform::selectById(u->cbOperatore, e.operatore);
    aziendaCheEsegueID = e.aziendaCheEsegue;
    u->eAzCheEsegue->setText(picks::companyShortName(e.aziendaCheEsegue));
    hoursform::selectById(u->cbTipoLavo, e.tipoLavo);
    m_oldUM = e.umSecondaria;
    holdFigures();
    hoursform::selectById(u->cbAziendaDove, e.aziendaDove);
    hoursform::selectById(u->cbAddebitareA, e.addebitareA);
    // An entry without a valid date leaves the day on screen as it is.
    if (e.data.isValid())
        u->dtpData->setDate(e.data);
    u->eIN->setText(e.in);
    u->eOUT->setText(e.out);
    u->eIN2->setText(e.in2);
    u->eOUT2->setText(e.out2);
    u->eIN3->setText(e.in3);
    u->eOUT3->setText(e.out3);
    u->eIN4->setText(e.in4);
    u->eOUT4->setText(e.out4);
    u->eCostoORA->setText(e.costoOra);
    u->eRetriORA->setText(e.retriOra);
    u->ePrezzoTerzista->setText(e.prezzoTerzista);
    u->seNPersone->setValue(e.persone);
    u->seSquadra->setValue(e.squadra);
    u->eQuantita->setText(e.quantita);
    u->eNote->setText(e.note);
    eRaggruppa->setText(e.raggruppa);
    u->clbAtr->clear();
    if (!e.attrezzature.isEmpty())
        Fill_CLB_OBJ(u->clbAtr, picks::equipmentByIds(e.attrezzature), true);
    u->clbVarieta->clear();
    if (!e.varieta.isEmpty())
        Fill_CLB_OBJ(u->clbVarieta, picks::varietiesByIds(e.varieta), true);
    {
        // Both lists stay silent while they are rebuilt, so checking the farms from here can't set
        // off a refill of the plots halfway through.
        const QSignalBlocker b1(u->clbPoderi), b2(u->clbAppezza);
        u->clbPoderi->clear();
        u->clbAppezza->clear();
        if (e.aziendaDove > 0) {
            land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, nullptr, e.aziendaDove, QVariant(), QVariant(), false, false,
                                          true, true, u->dtpDaData->date());
            QStringList ids;
            for (qint64 id : e.poderi)
                ids << QString::number(id);
            // Each list must be filled before its items can be checked, so the order is farms,
            // their checks, plots, their checks. Farms 4 and 9 are passed as "4,9".
            Check_CLB_fromSTR_OBJ(u->clbPoderi, ids.join(QLatin1Char(',')));
            if (!e.poderi.isEmpty())
                land::Fill_CLB_Podere_Apz_OBJ(u->clbPoderi, u->clbAppezza, e.aziendaDove, QVariant(), QVariant(), false,
                                              true, false, true, u->dtpDaData->date());
            ids.clear();
            for (qint64 id : e.appezzamenti)
                ids << QString::number(id);
            Check_CLB_fromSTR_OBJ(u->clbAppezza, ids.join(QLatin1Char(',')));
        }
    }
    updatelbData();
    // Reads the checked plots, so it has to wait until the block above has restored them.
    updateSurface();
    calcola();
}

// The qualified name reaches the free function rather than this method. The fields written here
// are not among those entry() reads, so a result never feeds the next calculation.
void TfrmOreOperatore::calcola() {
    const DayTotals t = workforce::calcola(entry());
    auto* u = m_ui.get();
    u->eOre->setText(t.ore);
    u->eOre2->setText(t.ore2);
    u->eOreTotGG->setText(t.oreTotGG);
    u->eCostoTotGG->setText(t.costoTotGG);
    u->eRetriTotGG->setText(t.retriTotGG);
    u->lbTOT->setText(t.lbTOT);
}

// Empties the times, totals, note and quantity but keeps operator, work type, places and rates,
// ready for another day of the same work.
void TfrmOreOperatore::resetOre() {
    auto* u = m_ui.get();
    for (QLineEdit* e : {u->eIN, u->eOUT, u->eOre, u->eIN2, u->eOUT2, u->eOre2, u->eIN3, u->eOUT3, u->eIN4, u->eOUT4,
                         u->eNote, u->eCostoTotGG, u->eRetriTotGG, u->eOreTotGG, u->eQuantita})
        e->clear();
}

void TfrmOreOperatore::copiaOreStandard() {
    const QString missing = missingForStandard(entry());
    // When something is missing the user is told what, and the times already typed stay untouched.
    if (!missing.isEmpty()) {
        Prompter::instance().message(missing);
        return;
    }
    auto* u = m_ui.get();
    u->eIN->setText(u->eINMattSTD->text());
    u->eOUT->setText(u->eOUTMattSDR->text());
    u->eIN2->setText(u->eINPomSTD->text());
    u->eOUT2->setText(u->eOUTPomSDR->text());
    calcola();
}

// Stores first, then clears, moves the date and reloads the list; the entry has been read by then,
// so none of these steps can alter what was saved.
bool TfrmOreOperatore::InsMod(const QString& how) {
    const bool modify = how == QLatin1String("Modifica");
    // Taken before the reload further down, which can move the cursor; 0 when no row is current.
    const qint64 selected = currentRow().value(QStringLiteral("ID")).toLongLong();
    const SaveResult r = saveEntry(entry(), modify, selected);
    auto* u = m_ui.get();
    reminder(false);
    // Nothing was stored: the fields stay as typed, so the user can correct them and try again.
    if (r.id <= 0)
        return false;
    announceStored();
    u->lbInsMod->setText(r.caption);
    u->lbInsMod->setToolTip(r.hint);
    if (u->cbAutoClear->isChecked())
        resetOre();
    if (u->cbAutoClearALL->isChecked())
        AggiornaDatiDaGrid(QStringLiteral("CLEAR ALL"));
    // Only after the save, so the stored row keeps its own day and just the next entry starts a
    // day later.
    if (u->cbAutoInc->isChecked())
        moveDate(1);
    u->eNote->clear();
    FiltraGrid();
    // Looks for the stored row in the reloaded list by its ID, as its position may have changed.
    // If the list's filter leaves it out, no row is selected here.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(QStringLiteral("ID")).toLongLong() == r.id)
            u->dbgOreLavo->selectRow(i);
    updatelbData();
    // Back where the next record begins: the form's keys wait for the list.
    m_recordChosen = false;
    (u->rbVaiaOre->isChecked() ? static_cast<QWidget*>(u->eIN) : u->cbOperatore)->setFocus();
    return true;
}

} // namespace orv::workforce
