/*
 * Turns the tab's filters into a Query, has listRows or chartRows work it out, and shows the
 * result as a table or a bar chart. The outcome stays in rows and chart, which painting,
 * highlighting, double clicks and the two prints read again. Choosing a company or a period
 * changes only the input fields; the list or chart is read anew by refresh or by a print. m_typed
 * tells refresh whether the opening cash in the field was typed by the user or filled in from the
 * stored figures.
 */
#include "CashFlowTab.h"
#include "toolkit/charts/ChartValues.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/Periods.h"

#include "toolkit/grids/EmptyNote.h"
#include "accounting/DocumentPrint.h"
#include "accounting/duedates/ScadenzeLogic.h"
#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "accounting/loans/PlanPrint.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/SteadyLayout.h"
#include "toolkit/window/OwnGround.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace orv::accounting::cashflow {

namespace {

// Three parallel arrays, one entry per table column in the same order. The number 7 in the loops
// and the column positions tested in paintList (1 for the company, 2 for the description, 5 and up
// for amounts) depend on this order, so a column added or moved here must be followed there.
const char* const kFields[] = {"DATA_SCADENZA", "NOME_AZ", "DESCRIZIONE", "NUMERO_DOC", "DATA_DOC", "IMPORTO_RATA", "DELTA"};
const char* const kTitles[] = {"Data Scadenza", "Azienda", "Descrizione", "N. Doc.", "Data Doc", "Importo Rata", "Saldo Progressivo"};
const int kWidths[] = {90, 110, 260, 70, 90, 110, 130};

// Today is only a starting value: the constructor ends by setting both dates to the current year's
// period.
QDateEdit* picker(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// A cell's text is chosen by the field's name, not by the type of its value. A null gives an empty
// cell instead of a zero or a made-up date.
QString text(const QString& field, const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    // Any field whose name starts with DATA is taken as a date: 5 March 2024 shows as 05/03/2024.
    // A new column with such a name that is no date would come out empty.
    if (field.startsWith(QLatin1String("DATA")))
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (field == QLatin1String("IMPORTO_RATA") || field == QLatin1String("DELTA"))
        return db::figure(v).shown(2);   // whole, also past what the program computes with
    return v.toString().trimmed();
}


} // namespace

// The order matters towards the end: the companies must be read before setLiquidita, because with
// no company chosen the opening cash is the sum over m_companies. No rows are read here, so the
// table starts with its "not read yet" note.
CashFlowTab::CashFlowTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("TabSheet2"));
    auto* main = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Qui puoi verificare le Disponibilità Finanziarie delle tue Aziende.  Vengono "
                                              "calcolati SOLO gli IMPORTI NON PAGATI sia a Credito sia a Debito"),
                               this);
    caption->setWordWrap(true);
    main->addWidget(caption);
    dbgPFT = new QTableWidget(this);
    dbgPFT->setObjectName(QStringLiteral("dbgPFT"));
    dbgPFT->setColumnCount(7);
    QStringList titles;
    for (const char* t : kTitles)
        titles << QString::fromUtf8(t);
    dbgPFT->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < 7; ++i)
        dbgPFT->setColumnWidth(i, kWidths[i]);
    dbgPFT->horizontalHeader()->setStretchLastSection(true);
    dbgPFT->verticalHeader()->setVisible(false);
    dbgPFT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPFT->setSelectionBehavior(QAbstractItemView::SelectRows);
    setOwnGround(dbgPFT, QColor(0x34, 0x37, 0x3E));
    main->addWidget(dbgPFT, 1);
    // The chart view takes the same place in the layout as the table, with the same stretch;
    // filtraTable and filtraChart show one and hide the other. The empty QChart given here is the
    // one the first filtraChart replaces and deletes.
    dbcPF = new QChartView(new QChart, this);
    dbcPF->setObjectName(QStringLiteral("dbcPF"));
    dbcPF->setRenderHint(QPainter::Antialiasing);
    dbcPF->setVisible(false);
    main->addWidget(dbcPF, 1);

    auto* bottom = new QGroupBox(this);
    auto* g = new QGridLayout(bottom);
    eLiquiditaPF = new QLineEdit(bottom);
    eLiquiditaPF->setObjectName(QStringLiteral("eLiquiditaPF"));
    cbAziendaPF = new QComboBox(bottom);
    cbAziendaPF->setObjectName(QStringLiteral("cbAziendaPF"));
    cbMesePF = new QComboBox(bottom);
    cbMesePF->setObjectName(QStringLiteral("cbMesePF"));
    // The empty first item means "no month" and shifts the months to positions 1 to 12, so
    // periodChosen can pass the combo's index straight to period().
    cbMesePF->addItem(QString());
    cbMesePF->addItems(monthItems());
    cbAnnoPF = new QComboBox(bottom);
    cbAnnoPF->setObjectName(QStringLiteral("cbAnnoPF"));
    // An empty year reads as 0 in periodChosen, which period() takes as "no year".
    cbAnnoPF->addItem(QString());
    addYearItems(cbAnnoPF, yearItems(Clock::today()), Clock::today());
    dtpDaDataPF = picker(bottom, "dtpDaDataPF");
    dtpADataPF = picker(bottom, "dtpADataPF");
    rbTabellaPF = new QRadioButton(QStringLiteral("Tabella"), bottom);
    rbTabellaPF->setChecked(true);
    rbGraficoPF = new QRadioButton(QStringLiteral("Grafico"), bottom);
    auto* prev = new QGroupBox(QStringLiteral("Preventivati"), bottom);
    auto* pl = new QHBoxLayout(prev);
    cbCreditoPrev = new QCheckBox(QStringLiteral("Crediti"), prev);
    cbCreditoPrev->setChecked(true);
    cbDebitoPrev = new QCheckBox(QStringLiteral("Debiti"), prev);
    cbDebitoPrev->setChecked(true);
    pl->addWidget(cbCreditoPrev);
    pl->addWidget(cbDebitoPrev);
    imgEseguiChPF = new QPushButton(QStringLiteral("REFRESH"), bottom);
    hoverPicture(imgEseguiChPF, QStringLiteral("118_"));
    imgEseguiChPF->setObjectName(QStringLiteral("imgEseguiChPF"));
    imgEseguiChPF->setToolTip(QStringLiteral("REFRESH RIEPILOGO ATR"));
    // The refresh's hint speaks of another window: the note says what this
    // one needs.
    setEmptyNote(dbgPFT, notReadYetNote(imgEseguiChPF, QStringLiteral("Piano Finanziario"),
                                        QStringLiteral("scegliere il periodo e la liquidità iniziale")));
    imgResetPF = new QPushButton(QStringLiteral("RESET FILTRO"), bottom);
    hoverPicture(imgResetPF, QStringLiteral("116_"));
    imgResetPF->setObjectName(QStringLiteral("imgResetPF"));
    imgEvidenziaPF = new QPushButton(QStringLiteral("EVIDENZIA DATE"), bottom);
    hoverPicture(imgEvidenziaPF, QStringLiteral("119_"));
    imgEvidenziaPF->setObjectName(QStringLiteral("imgEvidenziaPF"));
    imgStampaPF = new QPushButton(QStringLiteral("Stampa"), bottom);
    imgStampaPF->setObjectName(QStringLiteral("imgStampaPF"));
    hoverPicture(imgStampaPF, QStringLiteral("Stampa_"));
    g->addWidget(new QLabel(QStringLiteral("Liquidità"), bottom), 0, 0);
    g->addWidget(eLiquiditaPF, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Azienda"), bottom), 0, 2);
    g->addWidget(cbAziendaPF, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Mese"), bottom), 0, 4);
    g->addWidget(cbMesePF, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Anno"), bottom), 0, 6);
    g->addWidget(cbAnnoPF, 0, 7);
    g->addWidget(prev, 0, 8, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Da Data Scadenza"), bottom), 1, 0);
    g->addWidget(dtpDaDataPF, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("A Data Scadenza"), bottom), 1, 2);
    g->addWidget(dtpADataPF, 1, 3);
    g->addWidget(rbTabellaPF, 1, 4);
    g->addWidget(rbGraficoPF, 1, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {imgEseguiChPF, imgResetPF, imgEvidenziaPF, imgStampaPF})
        buttons->addWidget(b);
    g->addLayout(buttons, 1, 6, 1, 2);
    main->addWidget(bottom);

    // The empty entry carries a null QVariant, which stands for every company both in openingCash
    // and in the Query.
    cbAziendaPF->addItem(QString(), QVariant());
    try {
        QSqlQuery q = DBData::instance().read(
            DbRole::Main, QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"),
            {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next()) {
            cbAziendaPF->addItem(q.value(1).toString(), q.value(0).toLongLong());
            // The ids are kept apart from the combo so that the sum over the companies has its
            // list. After a failed read the tab still opens, with the empty entry and whatever was
            // added before the failure.
            m_companies << q.value(0).toLongLong();
        }
    } catch (const DbError&) {
    }

    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code
    // that sets these combos itself, as reset does, must call setLiquidita and periodChosen on its
    // own.
    connect(cbAziendaPF, &QComboBox::activated, this, [this] { setLiquidita(); });
    connect(cbMesePF, &QComboBox::activated, this, [this] { periodChosen(); });
    connect(cbAnnoPF, &QComboBox::activated, this, [this] { periodChosen(); });
    // The opening cash, a sum in euro: a text that is no figure is refused
    // naming it, never stored as 0.
    // (A balance: an overdraft is negative.)
    holdFigure(eLiquiditaPF, 2, QStringLiteral("Liquidità"), FigureKind::Signed);
    // textEdited is sent for the user's typing but not for setText, so filling the field in
    // setLiquidita does not count as typed.
    connect(eLiquiditaPF, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(eLiquiditaPF, &QLineEdit::editingFinished, this, [this] {
        // A refused text ends here, before anything is stored, so the company's earlier figure
        // stays. An emptied field goes on as an empty string, which storeOpeningCash keeps as 0;
        // with no company chosen nothing is stored.
        const TakenFigure t = figureOf(eLiquiditaPF);
        if (!t.ok()) {
            Prompter::instance().message(t.refusal, Prompter::Kind::Warning);
            return;
        }
        storeOpeningCash(cbAziendaPF->currentData(), t.empty ? QString() : t.value.toItalian(2, false));
    });
    connect(imgEseguiChPF, &QPushButton::clicked, this, [this] { refresh(); });
    connect(imgResetPF, &QPushButton::clicked, this, [this] { reset(); });
    connect(imgEvidenziaPF, &QPushButton::clicked, this, [this] { evidenzia(); });
    // The chart has no dates to highlight: its button goes, its room stays,
    // so refresh, reset and print keep their places.
    keepPlaceWhenHidden({imgEvidenziaPF});
    // The radio button changes only this button's visibility. The table and the chart change
    // places at the next refresh or print.
    connect(rbGraficoPF, &QRadioButton::toggled, this, [this](bool on) { imgEvidenziaPF->setVisible(!on); });
    connect(imgStampaPF, &QPushButton::clicked, this, [this] {
        QMenu m(this);
        m.addAction(QStringLiteral("STAMPA RIEPILOGO PIANO FINANZIARIO"))->setEnabled(false);
        m.addAction(QStringLiteral("- Riepilogo Mensile"), this, [this] { stampaMese(); });
        m.addAction(QStringLiteral("- Riepilogo Dettagliato"), this, [this] { stampaDettaglio(); });
        // The menu opens 250 pixels left of the cursor and 150 above it. exec waits for the
        // choice, so the menu can live on the stack.
        m.exec(QCursor::pos() - QPoint(250, 150));
    });
    // The table row is used as an index into rows. That holds because paintList inserts one table
    // row per entry, in the same order; sorting the table by itself would break the link.
    connect(dbgPFT, &QTableWidget::cellDoubleClicked, this, [this](int r) { openRow(r); });
    // The current year at start.
    const auto p = period(0, 0, Clock::today());
    dtpDaDataPF->setDate(p.first);
    dtpADataPF->setDate(p.second);
    // findText gives -1 when the current year is not among the items; max turns that into 0, the
    // empty item, instead of leaving the combo without a selection.
    cbAnnoPF->setCurrentIndex(std::max(0, cbAnnoPF->findText(QString::number(Clock::today().year()))));
    setLiquidita();
}

// Fills the field from the stored figures of the chosen company, or from their sum, and clears
// m_typed, since what was typed is now overwritten. When the read fails the field shows 0.
void CashFlowTab::setLiquidita() {
    m_typed = false;
    try {
        eLiquiditaPF->setText(openingCash(cbAziendaPF->currentData(), m_companies).toItalian(2, true));
    } catch (const DbError&) {
        eLiquiditaPF->setText(QStringLiteral("0"));
    }
}

// Overwrites both date fields, including dates set by hand. With month 2 and no year, for example,
// they become the first and last day of February of the current year.
void CashFlowTab::periodChosen() {
    const auto p = period(cbMesePF->currentIndex(), cbAnnoPF->currentText().toInt(), Clock::today());
    dtpDaDataPF->setDate(p.first);
    dtpADataPF->setDate(p.second);
}

// Takes a snapshot of the filters as they stand on screen. The dates come from the two date
// fields, not from the month and year combos, so a period adjusted by hand is respected.
Query CashFlowTab::currentQuery() const {
    Query q;
    q.da = dtpDaDataPF->date();
    q.a = dtpADataPF->date();
    q.azienda = cbAziendaPF->currentData();
    q.aziendaNome = cbAziendaPF->currentText();
    const TakenFigure cash = figureOf(eLiquiditaPF);
    // An opening cash that cannot be read as a figure counts as zero here; the message about it
    // comes from the field's own editingFinished handler.
    q.disponibilita = cash.ok() ? cash.value : Decimal();
    q.crediti = cbCreditoPrev->isChecked();
    q.debiti = cbDebitoPrev->isChecked();
    return q;
}

void CashFlowTab::refresh() {
    // A liquidity typed for every company together (no company chosen) is
    // kept nowhere: the plan starts from it as typed, and the field keeps it.
    // A company's own is stored as typed and read back.
    if (!m_typed || cbAziendaPF->currentData().toLongLong() >= 1)
        setLiquidita();
    // The query is built inside these two calls, so the opening cash has to be settled in the
    // field before them.
    if (rbGraficoPF->isChecked())
        filtraChart();
    else
        filtraTable();
}

// Puts the company, month, year, dates and opening cash back. The combos are set by code, which
// sends no activated signal, hence the explicit calls after them. The credit and debit boxes, the
// table or chart choice and the rows already shown stay as they are.
void CashFlowTab::reset() {
    cbAziendaPF->setCurrentIndex(0);
    cbMesePF->setCurrentIndex(0);
    showClockYear(cbAnnoPF, Clock::today());
    periodChosen();
    setLiquidita();
}

// Rebuilds the whole table from rows without reading the database, so evidenzia can call it just
// to apply new colours. From the first call on, an empty table says that nothing was found instead
// of that nothing was read yet.
void CashFlowTab::paintList() {
    setEmptyNote(dbgPFT, QString::fromLatin1(kNothingFound));
    GridPause held(dbgPFT);
    dbgPFT->setRowCount(0);
    for (int r = 0; r < rows.size(); ++r) {
        dbgPFT->insertRow(r);
        for (int c = 0; c < 7; ++c) {
            const QString field = QString::fromLatin1(kFields[c]);
            auto* it = new QTableWidgetItem(text(field, rows[r].value(field)));
            // The colours come from cellLook, which is given m_state because evidenzia stores the
            // highlighted months there. An invalid background means none, so the table's own
            // ground stays visible.
            const CellLook look = cellLook(field, rows[r], m_state);
            it->setForeground(look.font);
            if (look.background.isValid())
                it->setBackground(look.background);
            if (c == 1) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
            // Columns 5 and 6 are the instalment amount and the running balance.
            if (c >= 5)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgPFT->setItem(r, c, it);
        }
    }
    dbgPFT->resizeColumnsToContents();
    // The cap must follow the resize to contents, which would otherwise undo it: a description 500
    // pixels wide is cut to 360, one of 200 stays 200.
    dbgPFT->setColumnWidth(2, std::min(dbgPFT->columnWidth(2), 360));
}

void CashFlowTab::filtraTable() {
    try {
        rows = listRows(currentQuery());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        // Dropping the old rows keeps the table, a double click and the detailed print from
        // showing results of an earlier query under the new filters.
        rows.clear();
    }
    paintList();
    dbcPF->setVisible(false);
    dbgPFT->setVisible(true);
}

// Builds a new QChart each time instead of updating the old one. The query is taken once, so that
// the bars and the title speak of the same period and company.
void CashFlowTab::filtraChart() {
    const Query q = currentQuery();
    try {
        chart = chartRows(q);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        chart.clear();
    }
    auto* c = new QChart;
    auto* crediti = new QBarSet(QStringLiteral("CREDITI"));
    auto* debiti = new QBarSet(QStringLiteral("DEBITI"));
    auto* delta = new QBarSet(QStringLiteral("DELTA"));
    auto* prog = new QBarSet(QStringLiteral("DELTA PROGRESSIVO"));
    crediti->setColor(QColor(0, 160, 0));
    debiti->setColor(QColor(220, 0, 0));
    delta->setColor(QColor(160, 240, 255));
    prog->setColor(QColor(255, 230, 0));
    QStringList labels;
    // Starting both bounds at zero keeps the zero line inside the axis, even when every value is
    // positive or every value is negative.
    double lo = 0, hi = 0;
    for (const ChartRow& r : chart) {
        labels << r.descrizione;
        // Each month adds one value to all four sets, in step with its label, so a bar's index is
        // also its month's position on the axis.
        for (auto [set, v] : {std::pair{crediti, r.crediti}, std::pair{debiti, r.debiti}, std::pair{delta, r.delta},
                              std::pair{prog, r.deltaProg}}) {
            set->append(v.toDouble());
            lo = std::min(lo, v.toDouble());
            hi = std::max(hi, v.toDouble());
        }
    }
    auto* series = new QBarSeries;
    series->setBarWidth(0.35);
    // Ownership passes upwards: the series takes the bar sets, and the chart takes the series and,
    // further down, the axes. Deleting the chart later frees them all.
    for (QBarSet* s : {crediti, debiti, delta, prog})
        series->append(s);
    connect(series, &QBarSeries::hovered, this, [](bool on, int index, QBarSet* set) {
        if (on)
            QToolTip::showText(QCursor::pos(), set->label() + QStringLiteral(": ") +
                                                   Decimal::fromDouble(set->at(index)).toItalian(2));
    });
    c->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    auto* y = new QValueAxis;
    // An axis needs some height: with no rows both bounds are 0 and the range becomes 0 to 1. With
    // values from -500 to 1700 it is exactly that, before applyNiceNumbers widens it to round
    // figures.
    y->setRange(lo, hi > lo ? hi : lo + 1);
    y->applyNiceNumbers();
    moneyAxis(y);   // euros with their cents
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    // The axes must belong to the chart before the series can be attached to them.
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    c->setTitle(chartTitle(q, chart));
    c->legend()->setAlignment(Qt::AlignBottom);
    // setChart hands the previous chart back to the caller, so it is deleted here, and only after
    // the view has let go of it.
    QChart* old = dbcPF->chart();
    dbcPF->setChart(c);
    delete old;
    dbgPFT->setVisible(false);
    dbcPF->setVisible(true);
}

void CashFlowTab::evidenzia() {
    if (!m_state)
        return;
    // The namespace is needed: inside this method the plain name finds the member, which hides the
    // free function. That function writes the months' colours into the state, and the repaint
    // makes them visible.
    cashflow::evidenzia(*m_state, rows);
    paintList();
}

void CashFlowTab::openRow(int row) {
    // value() gives an empty ListRow for a row out of range, which ends in the same message as a
    // row without a linked document.
    const QString n = rows.value(row).value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed();
    if (n.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Documento Collegato"));
        return;
    }
    PrintDocGest(n, QString(), QString(), false, true, this);
}

// Recomputes the chart with the present filters before printing, so the paper does not depend on
// an earlier refresh. Unlike refresh, it takes the opening cash from the field without reading the
// stored one again.
bool CashFlowTab::stampaMese() {
    rbGraficoPF->setChecked(true);
    filtraChart();
    QList<QVariantMap> out;
    const Query q = currentQuery();
    // Amounts go to the report as text with four decimals, and every row repeats the title because
    // the report gets nothing but rows.
    for (const ChartRow& r : chart)
        out << QVariantMap{{QStringLiteral("ANNO"), r.anno},
                           {QStringLiteral("MESE"), r.mese},
                           {QStringLiteral("DESCRIZIONE"), r.descrizione},
                           {QStringLiteral("CREDITI"), r.crediti.toString(4)},
                           {QStringLiteral("DEBITI"), r.debiti.toString(4)},
                           {QStringLiteral("DELTA"), r.delta.toString(4)},
                           {QStringLiteral("DELTA_PROG"), r.deltaProg.toString(4)},
                           {QStringLiteral("TITOLO"), titolo(q)}};
    return loans::printPlanRows(this, out, QStringLiteral("SQLPF"), QStringLiteral("ppPF"), QStringLiteral("PianoFinanziarioMese.rtm"));
}

bool CashFlowTab::stampaDettaglio() {
    // If the chart was chosen, this also switches off rbGraficoPF, whose toggled handler brings
    // the highlight button back.
    rbTabellaPF->setChecked(true);
    GridPause held(dbgPFT);
    filtraTable();
    QList<QVariantMap> maps;
    // toMap gives the report the values by column name, including those the table does not show,
    // such as the internal document number.
    for (const ListRow& r : rows)
        maps << r.toMap();
    return loans::printPlanRows(this, maps, QStringLiteral("SQLPFTabella"), QStringLiteral("ppPFT"),
                                QStringLiteral("PianoFinanziarioDettaglio.rtm"));
}

} // namespace orv::accounting::cashflow
