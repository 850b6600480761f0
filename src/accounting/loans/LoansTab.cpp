/*
 * Moves loan plans between the database, the list, the entry panel and the instalment grid.
 * filtra() reads the rows into listRowsShown, fillList() draws them, and copiaMutuo() loads the
 * current one into the panel, whose widgets visualizza() arranges from panelLayout(). On the way
 * back, currentHeader() and currentEntry() turn the fields into plain values for creaMutuo(),
 * which previews or writes the plan. After a write or a payment change the list is read again, so
 * the plan worked on has to be found anew by its NUMERO_DOC_INTERNO. Grid rows may be sorted, so
 * code going from a cell to its data uses the index kept in column 0 under Qt::UserRole, not the
 * grid row.
 */
#include "LoansTab.h"
#include "accounting/loans/LoanColumns.h"

#include "toolkit/editors/FieldCaptions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/EmptyNote.h"
#include "LoansPanel.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "accounting/loans/PlanPrint.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QSqlQuery>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orv::accounting::loans {

namespace {

// Falls back to index 0 both for a null value and for an id the combo does not hold. In a combo
// filled by fillCombo() with its default, that is the blank entry.
void selectData(QComboBox* cb, const QVariant& v) {
    const int i = v.isNull() ? 0 : cb->findData(v.toLongLong());
    cb->setCurrentIndex(i < 0 ? 0 : i);
}

} // namespace

// Resizes of the list's viewport refit the columns and then go on to normal handling. Wheel turns
// over the preview and the balance summary are handled here in full.
bool LoansTab::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize && dbgML && o == dbgML->viewport())
        fitListColumns();
    if (e->type() == QEvent::Wheel && (o == mmAmmortamento || o == mmAmmortamento->viewport() || o == reInfoML->viewport())) {
        // The two scroll bars count differently: the plain text preview moves in lines, the rich
        // text summary in pixels. With an angle delta of -240, notches is -2, so the preview goes
        // down 2 lines and the summary 2 times its line spacing.
        QScrollBar* bar = o == reInfoML->viewport() ? reInfoML->verticalScrollBar() : mmAmmortamento->verticalScrollBar();
        const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
        bar->setValue(bar->value() - notches * (o == reInfoML->viewport() ? reInfoML->fontMetrics().lineSpacing() : 1));
        // Consuming the event keeps the widget from scrolling a second time by its own step.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// The query must give the id in its first column and the caption in its second; ACCOUNT is bound
// for it. After a DbError the combo keeps what was added before the failure, which includes the
// blank entry when empty is true.
void LoansTab::fillCombo(QComboBox* cb, const QString& sql, bool empty) {
    cb->clear();
    // The blank entry takes index 0, which is why other methods reset a combo with
    // setCurrentIndex(0) and test for a choice with currentIndex() > 0.
    if (empty)
        cb->addItem(QString(), QVariant());
    try {
        QSqlQuery q = DBData::instance().read(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next())
            cb->addItem(q.value(1).toString(), q.value(0).toLongLong());
    } catch (const DbError&) {
    }
}

PlanHeader LoansTab::currentHeader() const {
    PlanHeader h;
    // A blank company becomes 0 here, while counterpart, equipment and farm unit stay QVariants
    // and so can still be null for "none chosen".
    h.azienda = cbAziendaML->currentData().toLongLong();
    h.aziendaNome = cbAziendaML->currentText();
    h.descrizione = eDescML->text().trimmed();
    h.cliFor = cbCliForML->currentData();
    h.cliForNome = cbCliForML->currentText();
    h.attrezzatura = cbAtrML->currentData();
    h.podere = cbPodereML->currentData();
    h.tipoDoc = cbTipoDocML->currentText();
    h.numeroDoc = figureFieldText(eNDocML);
    h.dataDoc = dtpDataDocML->date();
    h.periodicita = cbPeriodicitaML->currentText();
    h.nDocInterno = enDocIntML->text().trimmed();
    return h;
}

PlanEntry LoansTab::currentEntry() const {
    PlanEntry e;
    e.kind = cbTipoML->currentText();
    e.direction = cbCreditoDebitoML->currentText();
    e.start = dtpDataInizioML->date();
    // The figures as their fields hold them: the thousands they showed stay
    // thousands when edited.
    e.total = figureFieldText(eImportoTotML);
    e.instalment = figureFieldText(eImportoRataML);
    e.rate = figureFieldText(ePercIntML);
    e.riscatto = figureFieldText(eRiscattoML);
    e.endOfMonth = cbFineMeseML->isChecked();
    // The tick counts only while visualizza() shows the box, which it does for kMutuo alone.
    // kindChosen() does not clear it, so a tick left from a loan would otherwise carry over to a
    // leasing plan. isVisibleTo(this) gives the same answer while the tab itself is hidden.
    e.plusOne = cbPiuUnaRataML->isChecked() && cbPiuUnaRataML->isVisibleTo(this);
    e.perYear = figureFieldText(eNRateAnnoML);
    e.years = figureFieldText(eDurataAnniML);
    e.totalInstalments = QString::number(seNRateML->value());
    e.singleDate = dtpDataScadUnicaML->date();
    e.singleAmount = figureFieldText(eImportoScadUnicaML);
    return e;
}

ListFilter LoansTab::currentFilter() const {
    ListFilter f;
    f.azienda = cbAziendaFML->currentData();
    f.cliFor = cbCliForMLF->currentData();
    f.kind = cbTipoMLF->currentText();
    f.direction = cbCreditoDebitoFML->currentText();
    // With neither of the two narrower buttons checked, the filter takes paid and unpaid plans
    // alike.
    f.paid = rbPagatiML->isChecked()      ? ListFilter::Paid::Pagati
             : rbNonPagatiML->isChecked() ? ListFilter::Paid::NonPagati
                                          : ListFilter::Paid::Tutti;
    f.vediSaldi = cbVediSaldiML->isChecked();
    return f;
}

QString LoansTab::currentNumber() const {
    const int row = dbgML->currentRow();
    if (row < 0 || !dbgML->item(row, 0))
        return {};
    // Sorting moves the items but not listRowsShown: grid row 0 may carry index 7 and then stands
    // for listRowsShown[7]. value() gives an empty map for an index out of range, so the result is
    // an empty string, the same as with no current row.
    return listRowsShown.value(dbgML->item(row, 0)->data(Qt::UserRole).toInt())
        .value(QStringLiteral("NUMERO_DOC_INTERNO"))
        .toString()
        .trimmed();
}

// Starts the values afresh for the new kind. The direction goes back to blank before visualizza()
// runs, so kImporto1Rata and kImportoRate show their groups and buttons only once credit or debit
// is chosen.
void LoansTab::kindChosen() {
    cbAtrML->setCurrentIndex(0);
    cbPodereML->setCurrentIndex(0);
    for (QLineEdit* e : {eImportoScadUnicaML, eImportoTotML, eImportoRataML, ePercIntML, eRiscattoML, eNRateAnnoML, eDurataAnniML})
        e->clear();
    cbPeriodicitaML->setCurrentIndex(0);
    cbCreditoDebitoML->setCurrentIndex(0);
    visualizza();
}

void LoansTab::visualizza() {
    const QString kind = cbTipoML->currentText();
    const bool complete = cbAziendaML->currentIndex() > 0 && !eDescML->text().trimmed().isEmpty() && !kind.isEmpty() &&
                          cbCliForML->currentIndex() > 0;
    // A number in enDocIntML is what marks a stored plan as loaded: it turns the caption from
    // INSERISCI to MODIFICA, except for kAffitti, which has its own.
    const PanelLayout l =
        panelLayout(kind, complete, cbCreditoDebitoML->currentIndex() > 0, !enDocIntML->text().trimmed().isEmpty());
    // A preview on show belongs to the values before this change, so the right side returns to the
    // list and the button to VISUALIZZA.
    if (right->currentWidget() == mmAmmortamento)
        right->setCurrentIndex(0);
    btVisualizzaML->setText(QStringLiteral("VISUALIZZA"));
    btInserisciML->setText(l.insertCaption);
    gbInfoML->setVisible(l.info);
    gbValoriML->setVisible(l.values);
    gbValoriUnicaRataML->setVisible(l.single);
    btInserisciML->setVisible(l.buttons);
    btVisualizzaML->setVisible(l.previewButton);
    eDescML->setEnabled(l.description);
    cbCliForML->setEnabled(l.counterpart);
    cbCreditoDebitoML->setVisible(l.direction);
    // Which figure is typed depends on the kind. For kMutuo the total is open and the instalment
    // locked; for kLeasing, kImportoRate and kPreAmm it is the other way round. Read-only fields
    // still take the text recalc() sets.
    eImportoTotML->setReadOnly(!l.totalEditable);
    eImportoRataML->setReadOnly(!l.instalmentEditable);
    cbAtrML->setEnabled(l.assets && !l.single);
    cbPodereML->setEnabled(l.assets && !l.single);
    ePercIntML->setEnabled(l.rate);
    eRiscattoML->setVisible(l.riscatto);
    lbRiscattoML->setVisible(l.riscatto);
    lbRiscattoML->setText(l.riscattoCaption);
    seNRateML->setVisible(l.totalInstalments);
    lbNRateML->setVisible(l.totalInstalments);
    cbPiuUnaRataML->setVisible(l.plusOne);
}

// Empties the panel for a new plan. Clearing enDocIntML also ends the modifying state, so the
// visualizza() at the end brings back the insert caption.
void LoansTab::nuovo() {
    for (QComboBox* cb : {cbAziendaML, cbCliForML, cbAtrML, cbPodereML, cbTipoML, cbCreditoDebitoML, cbTipoDocML, cbPeriodicitaML})
        cb->setCurrentIndex(0);
    for (QLineEdit* e : {eDescML, eNDocML, enDocIntML, ePercIntML, eDurataAnniML, eNRateAnnoML, eImportoTotML, eRiscattoML,
                         eImportoRataML, eImportoScadUnicaML})
        e->clear();
    seNRateML->setValue(0);
    dtpDataDocML->setDate(Clock::today());
    dtpDataInizioML->setDate(Clock::today());
    dtpDataScadUnicaML->setDate(Clock::today());
    cbPiuUnaRataML->setChecked(false);
    cbFineMeseML->setChecked(false);
    // These are the five fields copiaMutuo() locks for a stored plan; a new one needs them open
    // again.
    for (QWidget* w : std::initializer_list<QWidget*>{cbTipoML, cbPeriodicitaML, eDurataAnniML, seNRateML, cbPiuUnaRataML})
        w->setEnabled(true);
    visualizza();
}

// Order matters: the instalments per year are written first, then read back with the years to get
// the total count, and recalc() comes last so that it sees both. A frequency for which perYearOf()
// gives no positive number empties the field, and a count that is not a number becomes 0.
void LoansTab::periodicityChosen() {
    const int k = perYearOf(cbPeriodicitaML->currentText());
    eNRateAnnoML->setText(k > 0 ? QString::number(k) : QString());
    seNRateML->setValue(totalInstalmentsOf(figureFieldText(eNRateAnnoML), figureFieldText(eDurataAnniML)).toInt());
    recalc();
}

// Does nothing while either flag is down, as during copiaMutuo(). m_state may be null, and then
// m_recalc decides alone.
void LoansTab::recalc() {
    if (!m_recalc || (m_state && !m_state->fgRicalcolaML))
        return;
    // Both results come from one reading of the fields, taken before either is written. A result
    // that is not set leaves its field as it stands.
    const Recomputed r = recompute(currentEntry());
    if (r.instalment)
        setFigureText(eImportoRataML, *r.instalment);
    if (r.total)
        setFigureText(eImportoTotML, *r.total);
}

void LoansTab::copiaMutuo() {
    const int row = dbgML->currentRow();
    if (row < 0 || !dbgML->item(row, 0))
        return;
    // Filling the fields one by one would let a recalculation work on a half-loaded plan and
    // replace the stored amounts. Both flags stay down until the last field is set and
    // visualizza() has run.
    m_recalc = false;
    if (m_state)
        m_state->fgRicalcolaML = false;
    const LoadedPlan l = loadPlan(listRowsShown.value(dbgML->item(row, 0)->data(Qt::UserRole).toInt()));
    selectData(cbAziendaML, l.header.azienda);
    eDescML->setText(l.header.descrizione);
    selectData(cbCliForML, l.header.cliFor);
    // A stored plan keeps its kind, frequency, years and number of instalments: these stay locked
    // until nuovo() opens them.
    for (QWidget* w : std::initializer_list<QWidget*>{cbTipoML, cbPeriodicitaML, eDurataAnniML, seNRateML, cbPiuUnaRataML})
        w->setEnabled(false);
    cbPiuUnaRataML->setChecked(l.entry.plusOne);
    cbFineMeseML->setChecked(l.entry.endOfMonth);
    // The kind goes in before the direction, frequency, assets and amounts, all of which
    // kindChosen() clears, so they survive even if setting the kind runs it. findText() gives -1
    // for a text not in the combo, and std::max turns that into index 0.
    cbTipoML->setCurrentIndex(std::max(0, cbTipoML->findText(l.entry.kind)));
    cbCreditoDebitoML->setCurrentIndex(std::max(0, cbCreditoDebitoML->findText(l.entry.direction)));
    cbTipoDocML->setCurrentIndex(std::max(0, cbTipoDocML->findText(l.header.tipoDoc)));
    cbPeriodicitaML->setCurrentIndex(std::max(0, cbPeriodicitaML->findText(l.header.periodicita)));
    selectData(cbAtrML, l.header.attrezzatura);
    selectData(cbPodereML, l.header.podere);
    eNDocML->setText(l.header.numeroDoc);
    dtpDataDocML->setDate(l.header.dataDoc.isValid() ? l.header.dataDoc : Clock::today());
    enDocIntML->setText(l.header.nDocInterno);
    ePercIntML->setText(l.entry.rate);
    eDurataAnniML->setText(l.entry.years);
    // Comes after the frequency, since periodicityChosen() writes this field and the total count
    // too; the stored figures are the ones that must remain.
    eNRateAnnoML->setText(l.entry.perYear);
    seNRateML->setValue(l.entry.totalInstalments.toInt());
    dtpDataInizioML->setDate(l.entry.start);
    dtpDataScadUnicaML->setDate(l.entry.singleDate);
    eImportoRataML->setText(l.entry.instalment);
    eImportoScadUnicaML->setText(l.entry.singleAmount);
    eImportoTotML->setText(l.entry.total);
    eRiscattoML->setText(l.entry.riscatto);
    // Runs once the kind, company, counterpart and number are all in place, since the layout and
    // the MODIFICA caption are worked out from them.
    visualizza();
    m_recalc = true;
    if (m_state)
        m_state->fgRicalcolaML = true;
}

// Rebuilds the grid from listRowsShown without reading the database. Rows go in by index first and
// are sorted afterwards.
void LoansTab::fillList() {
    GridPause held(dbgML);
    dbgML->setRowCount(0);
    const QList<LoanColumn>& cols = loanListColumns();
    const QDate today = Clock::today();
    for (int r = 0; r < listRowsShown.size(); ++r) {
        const QVariantMap& row = listRowsShown[r];
        dbgML->insertRow(r);
        for (int c = 0; c < cols.size(); ++c) {
            const QString field = QString::fromLatin1(cols[c].field);
            auto* it = new QTableWidgetItem(loanCellText(cols[c], row.value(field)));
            it->setForeground(listCellColour(field, row, today));
            if (cols[c].kind == LoanColumn::Money || cols[c].kind == LoanColumn::Cents || cols[c].kind == LoanColumn::Number)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Ties the grid row to its entry in listRowsShown. It must be set before the sort
            // below, after which r no longer tells where the row stands.
            if (c == 0)
                it->setData(Qt::UserRole, r);
            dbgML->setItem(r, c, it);
        }
    }
    // The order a heading's click chose holds for the rows read again.
    HeadingSort::of(dbgML)->apply();
    // Each column as wide as its longest text, the description within reason.
    dbgML->resizeColumnsToContents();
    // A description 350 wide is cut to 280, or to 200 when the balances are shown; one of 150
    // stays as it is.
    dbgML->setColumnWidth(2, std::min(dbgML->columnWidth(2), cbVediSaldiML->isChecked() ? 200 : 280));
    fitListColumns();
}

void LoansTab::fitListColumns() {
    // Every figure column whole and in view: the texts give up their room to
    // them, the description first, then the counterpart, the company and the
    // kind, none below what shows its heading.
    const int room = dbgML->viewport()->width();
    // Before the grid is on screen its viewport width says nothing about the final room. The
    // resize caught by eventFilter() brings the code back here.
    if (room <= 0 || !dbgML->isVisible())
        return;
    const QList<LoanColumn>& cols = loanListColumns();
    // Only visible columns take up room, so hidden ones are left out of the sum.
    int used = 0;
    for (int c = 0; c < dbgML->columnCount(); ++c)
        if (!dbgML->isColumnHidden(c))
            used += dbgML->columnWidth(c);
    // Each column gives what it can before the next is touched, and the loop ends as soon as the
    // rest fits. Columns are only narrowed here; the full widths come back when fillList() sizes
    // them to their contents.
    for (int c : {2, 1, 0, 10}) {
        if (used <= room)
            break;
        if (c >= cols.size() || dbgML->isColumnHidden(c))
            continue;
        const int least = std::max(dbgML->horizontalHeader()->sectionSizeHint(c), 60);
        // With room 900, used 1000 and a description of 280 whose least is 90, the cut is min(100,
        // 190) = 100 and the work is done. Had the description been 120 wide, it would give 30 and
        // leave 70 for the counterpart.
        const int cut = std::min(used - room, dbgML->columnWidth(c) - least);
        // A column already narrower than its least gives a negative cut, which would widen it and
        // add to the excess.
        if (cut > 0) {
            dbgML->setColumnWidth(c, dbgML->columnWidth(c) - cut);
            used -= cut;
        }
    }
}

// Reads the list anew and brings everything that hangs on it into line: grid, balances and entry
// panel. Whatever was in the panel is replaced by the first row found; with no rows the panel is
// left alone.
void LoansTab::filtra() {
    const ListFilter f = currentFilter();
    try {
        listRowsShown = listRows(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        // After a failed read the old rows must not stay, because the grid and the summary below
        // are both built from this list.
        listRowsShown.clear();
    }
    setEmptyNote(dbgML, QString::fromLatin1(kNothingFound));
    fillList();
    reInfoML->clear();
    for (const SummaryLine& l : balanceSummary(f, listRowsShown)) {
        // The colour applies to text appended after it, so it is set anew for each line; a line
        // without a colour of its own gets yellow.
        reInfoML->setTextColor(l.colour.isValid() ? l.colour : QColor(Qt::yellow));
        reInfoML->append(l.text);
    }
    if (!listRowsShown.isEmpty()) {
        dbgML->setCurrentCell(0, 0);
        copiaMutuo();
    }
}

// The list is read once, after the controls are back at their start, and through filtra() its
// first plan also lands in the panel.
void LoansTab::resetFiltro() {
    for (QComboBox* cb : {cbAziendaFML, cbCliForMLF, cbCreditoDebitoFML, cbTipoMLF})
        cb->setCurrentIndex(0);
    cbVediSaldiML->setChecked(false);
    filtra();
}

// The returned function holds this tab's pointer, so it must not be kept beyond the tab's life.
InstalmentProgress LoansTab::showProgress() {
    // Painted at once: the rows are written without going back to the
    // event loop.
    return [this](const QString& text) {
        lbProgML->setText(text);
        lbProgML->repaint();
    };
}

// Works as a toggle: with the plan on show, a second press only goes back to the list page and
// computes nothing. Mode::Visualizza is what sets this call apart from the one in inserisci().
void LoansTab::anteprima() {
    if (right->currentWidget() == mmAmmortamento) {
        right->setCurrentIndex(0);
        btVisualizzaML->setText(QStringLiteral("VISUALIZZA"));
        return;
    }
    const Outcome o = creaMutuo(currentHeader(), currentEntry(), Mode::Visualizza, showProgress());
    // With no preview lines the page and the button caption stay as they were.
    if (o.preview.isEmpty())
        return;
    mmAmmortamento->setPlainText(o.preview.join(QLatin1Char('\n')));
    // Shows the plan from its first line.
    mmAmmortamento->moveCursor(QTextCursor::Start);
    right->setCurrentWidget(mmAmmortamento);
    btVisualizzaML->setText(QStringLiteral("NASCONDI"));
}

// Two ways to write share one ending: kAffitti goes through importaAffitti(), every other kind
// through creaMutuo() with the panel's values. Both give an Outcome whose written flag decides
// whether the list is read again.
void LoansTab::inserisci(bool selectedRent) {
    Outcome o;
    GridPause held(dbgML);
    if (cbTipoML->currentText() == kAffitti) {
        QString selected;
        // The import also gets the description of the list's current row, which stays empty when
        // no row is current.
        if (dbgML->currentRow() >= 0 && dbgML->item(dbgML->currentRow(), 0))
            selected = listRowsShown.value(dbgML->item(dbgML->currentRow(), 0)->data(Qt::UserRole).toInt())
                           .value(QStringLiteral("DESCRIZIONE"))
                           .toString();
        o = importaAffitti(selected, selectedRent, eDescML->text(), showProgress());
    } else {
        o = creaMutuo(currentHeader(), currentEntry(), Mode::Inserisci, showProgress());
    }
    // The pause ends here, ahead of the early return and of filtra(), whose fillList() takes a
    // pause of its own.
    held.resume();
    if (!o.written)
        return;
    right->setCurrentIndex(0);
    filtra();
    // filtra() has made the first row current, so the plan just written is looked up by its
    // number, through the stored index because the grid may be sorted.
    for (int r = 0; r < dbgML->rowCount(); ++r)
        if (listRowsShown.value(dbgML->item(r, 0)->data(Qt::UserRole).toInt())
                .value(QStringLiteral("NUMERO_DOC_INTERNO"))
                .toString()
                .trimmed() == o.number) {
            dbgML->setCurrentCell(r, 0);
            break;
        }
    // Set only after filtra(): its copiaMutuo() puts the first row's number into enDocIntML and
    // its visualizza() sets the caption, so anything written earlier would be lost.
    lbProgML->setText(o.progress);
    enDocIntML->setText(o.number);
    btInserisciML->setText(cbTipoML->currentText() == kAffitti ? QStringLiteral("AGGIORNA DA APZ") : QStringLiteral("MODIFICA"));
}

// Shows the instalments of the list's current plan. Without a plan number no query is made and the
// grid ends up empty, as it does after a failed read.
void LoansTab::fillDetail() {
    const QString number = currentNumber();
    try {
        detailRowsShown = number.isEmpty() ? QList<QVariantMap>() : detailRows(number);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        detailRowsShown.clear();
    }
    const QList<LoanColumn>& cols = loanDetailColumns();
    dbgDettML->setRowCount(0);
    for (int r = 0; r < detailRowsShown.size(); ++r) {
        dbgDettML->insertRow(r);
        for (int c = 0; c < cols.size(); ++c) {
            const QString field = QString::fromLatin1(cols[c].field);
            auto* it = new QTableWidgetItem(loanCellText(cols[c], detailRowsShown[r].value(field)));
            it->setForeground(detailCellColour(field, detailRowsShown[r]));
            if (cols[c].kind == LoanColumn::Money || cols[c].kind == LoanColumn::Cents || cols[c].kind == LoanColumn::Number)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The same link as in the list, here into detailRowsShown; esegui() uses it to find
            // the selected instalment.
            if (c == 0)
                it->setData(Qt::UserRole, r);
            dbgDettML->setItem(r, c, it);
        }
    }
    HeadingSort::of(dbgDettML)->apply();
    dbgDettML->resizeColumnsToContents();
    // rowOfYear() works on detailRowsShown, so its index has to be turned into a grid row now that
    // the sort is applied. A negative result selects nothing.
    const int current = HeadingSort::gridRow(dbgDettML, rowOfYear(detailRowsShown, Clock::today().year()));
    if (current >= 0)
        dbgDettML->setCurrentCell(current, 0);
}

// Switches the right side between the list on page 0 and the instalments on page 1.
void LoansTab::dettagli(bool open) {
    if (open) {
        right->setCurrentIndex(1);
        fillDetail();
        // The grid takes its width once shown: its columns follow then.
        QTimer::singleShot(0, dbgDettML, [this] { dbgDettML->resizeColumnsToContents(); });
    } else {
        right->setCurrentIndex(0);
    }
    btNuovoML->setVisible(!open);
    if (open)
        btInserisciML->setVisible(false);
    // The insert button is hidden while the instalments are open. Closing does not simply show it
    // again: visualizza() decides, since the button depends on how complete the panel is.
    btDettagliML->setText(open ? QStringLiteral("-  DETTAGLI") : QStringLiteral("+  DETTAGLI"));
    if (!open)
        visualizza();
}

// Fits the payment panel to its radio buttons: the date shows only when marking as paid, the kind
// and company choices only for all documents, and moving the dates only for a single one.
void LoansTab::paymentLayout() {
    const bool pagata = rbPagataML->isChecked();
    lbDataPagamentoML->setVisible(pagata);
    dtpDataPagML->setVisible(pagata);
    const bool all = rbTuttiDocML->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbTipoMLFM, cbTipoMLFM, lbAziendaMLFM, cbAziendaMLFM})
        w->setVisible(all);
    btSpostaDateML->setVisible(!all);
    // esegui() reads these two combos whatever the scope, so a choice left in them while hidden
    // would still be passed on.
    if (!all) {
        cbTipoMLFM->setCurrentIndex(0);
        cbAziendaMLFM->setCurrentIndex(0);
    }
    if (rbFinoADataML->isChecked()) {
        lbDataPagamentoML->setText(QStringLiteral("Fino a Data"));
        lbInfoML->setText(QStringLiteral("REGISTRA LE RATE FINO A DATA, COME.."));
    } else if (rbTutteRateML->isChecked()) {
        lbInfoML->setText(QStringLiteral("REGISTRA TUTTE LE RATE, COME.."));
    } else {
        lbDataPagamentoML->setText(QStringLiteral("Data Pagamento"));
        lbInfoML->setText(QStringLiteral("REGISTRA LA RATA SELEZIONATA COME.."));
    }
}

// Gathers the payment panel into one PaymentChange. When cambiaStatoRate() returns false, nothing
// on screen is read again.
void LoansTab::esegui() {
    PaymentChange c;
    c.pagata = rbPagataML->isChecked();
    // Selezionata is the fallback when neither of the wider scopes is checked.
    c.scope = rbFinoADataML->isChecked() ? Scope::FinoAData : rbTutteRateML->isChecked() ? Scope::Tutte : Scope::Selezionata;
    c.tuttiDocumenti = rbTuttiDocML->isChecked();
    const int row = dbgDettML->currentRow();
    if (row >= 0 && dbgDettML->item(row, 0)) {
        // value() returns a copy, which the const reference keeps alive to the end of this block.
        const QVariantMap& r = detailRowsShown.value(dbgDettML->item(row, 0)->data(Qt::UserRole).toInt());
        c.rowId = r.value(QStringLiteral("ID")).toLongLong();
        c.descrizione = r.value(QStringLiteral("DESCRIZIONE")).toString();
    }
    c.nDocInterno = currentNumber();
    // One date field serves both as the payment date and as the limit for FinoAData.
    c.dataPagamento = dtpDataPagML->date();
    c.finoA = dtpDataPagML->date();
    c.tipo = cbTipoMLFM->currentText();
    c.azienda = cbAziendaMLFM->currentData();
    c.aziendaNome = cbAziendaMLFM->currentText();
    if (!cambiaStatoRate(c))
        return;
    // Taken before filtra(), which makes the first row current; asked afterwards, currentNumber()
    // would name another plan.
    const QString number = currentNumber();
    filtra();
    for (int r = 0; r < dbgML->rowCount(); ++r)
        if (listRowsShown.value(dbgML->item(r, 0)->data(Qt::UserRole).toInt())
                .value(QStringLiteral("NUMERO_DOC_INTERNO"))
                .toString()
                .trimmed() == number)
            dbgML->setCurrentCell(r, 0);
    // Must follow the search above, because fillDetail() reads the plan number from the list's
    // current row.
    fillDetail();
}


// Prints the rows as last read by filtra(), so the filter applies, but they are passed in the
// order read and not in the one a heading's click gave the grid.
bool LoansTab::stampaRiepilogo() {
    GridPause held(dbgML);
    return printPlanRows(this, listRowsShown, QStringLiteral("SQLMutuiSint"), QStringLiteral("ppMutuiSint"),
                         QStringLiteral("RiepilogoMutui.rtm"));
}

bool LoansTab::stampaDettaglio() {
    const QString number = currentNumber();
    GridPause held(dbgML);
    QList<QVariantMap> rows;
    try {
        // Reads the instalments anew instead of using detailRowsShown, which is filled only when
        // the detail grid is, so printing works from the list page too.
        rows = number.isEmpty() ? QList<QVariantMap>() : detailRows(number);
    } catch (const DbError& e) {
        // Ends the pause before the message, so that the grid is not held while the message is up.
        held.resume();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return printPlanRows(this, rows, QStringLiteral("SQLMutuoDett"), QStringLiteral("ppMutuoDett"), QStringLiteral("MutuoDettaglio.rtm"));
}

} // namespace orv::accounting::loans
