/*
 * Runs the hours register over one list, m_rows, which the grid's model reads as it draws.
 * filtraOre() is the full refresh: it turns this tab's widgets and the console's pickers into a
 * RegisterFilter, loads up to m_limit rows, paints them and asks for the totals separately.
 * Sorting, day colours, details and the hour limits work on the rows already held and end in
 * paint(). Corrections and deletions write to the database and then call filtraOre(). The operator
 * list depends on the company list, so fillCompanies() ends in fillOperators().
 */
#include "HoursRegisterTab.h"
#include "toolkit/grids/ColumnsInView.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/charts/ChartValues.h"
#include "workforce/charts/WholeLabels.h"
#include "toolkit/grids/EmptyNote.h"
#include "ConsoleLogic.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/ShownFigure.h"
#include "data/Db.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/Periods.h"
#include "workforce/hours/HoursEntry.h"
#include "workforce/hours/HoursRows.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QApplication>
#include <QBrush>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::workforce {

namespace {

// The column numbers used below, for hiding columns and in paint(), are positions in this list.
const QStringList& kTitles = registerTitles();

// The key under which a row's day is given its colour; rows of the same date share it.
QString dayKey(const QVariantMap& r) { return r.value(QStringLiteral("DATA")).toDate().toString(Qt::ISODate); }

// A null time gives an empty text, which editTime() takes as nothing to correct. Midnight is a
// value and shows as 00:00.
QString hm(const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm")); }

} // namespace

HoursRegisterTab::HoursRegisterTab(QWidget* parent, RegisterPickers pickers) : QWidget(parent), m_p(std::move(pickers)) {
    setObjectName(QStringLiteral("frHoursRegister"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* filt = new QGroupBox(QStringLiteral("GESTIONE"), this);
    auto* g = new QGridLayout(filt);
    g->setContentsMargins(4, 2, 4, 2);
    cbLuogo = new QComboBox(filt);
    cbLuogo->setObjectName(QStringLiteral("cbLuogo"));
    cbLuogo->setMinimumWidth(120);
    cbTipoLavoro = new QComboBox(filt);
    cbTipoLavoro->setObjectName(QStringLiteral("cbTipoLavoro"));
    cbTipoLavoro->setMinimumWidth(140);
    auto* kinds = new QWidget(filt);
    auto* kl = new QHBoxLayout(kinds);
    kl->setContentsMargins(0, 0, 0, 0);
    auto* kindGroup = new QButtonGroup(this);
    // The table holds the addresses of the member pointers, so that one loop can create each
    // button and store it in its member.
    const struct {
        QRadioButton** rb;
        const char* text;
        const char* hint;
    } kindButtons[] = {{&rbTutte, "Tutte", ""}, {&rbLAV, "LAV", "ORE LAVORATE"}, {&rbFER, "FER", "ORE DI FERIE"},
                       {&rbCAS, "CAS", "ORE DI CASSA INTEGRAZIONE"}, {&rbMAL, "MAL", "ORE DI MALATTIA"}};
    kl->addWidget(new QLabel(QStringLiteral("Tipo Ore"), kinds));
    for (const auto& k : kindButtons) {
        *k.rb = new QRadioButton(QLatin1String(k.text), kinds);
        (*k.rb)->setToolTip(QLatin1String(k.hint));
        kindGroup->addButton(*k.rb);
        kl->addWidget(*k.rb);
        // A click replaces the totals line with the bare caption of the chosen kind. The rows and
        // the figures follow with the next filtraOre().
        connect(*k.rb, &QRadioButton::clicked, this, [this] { lbTotOre->setText(totalsLabel(filter().kind)); });
    }
    // Emits toggled but not clicked, so the function connected above does not run here, where
    // lbTotOre has not been created yet.
    rbTutte->setChecked(true);
    seOreMin = new QSpinBox(filt);
    seOreMin->setObjectName(QStringLiteral("seOreMin"));
    seOreMin->setRange(0, 3);
    seOreMin->setValue(1);
    seOreMax = new QSpinBox(filt);
    seOreMax->setObjectName(QStringLiteral("seOreMax"));
    seOreMax->setRange(2, 12);
    seOreMax->setValue(10);
    chkApzAtr = new QCheckBox(QStringLiteral("APZ e ATR "), filt);
    chkApzAtr->setObjectName(QStringLiteral("chkApzAtr"));
    imgRefresh = new QToolButton(filt);
    imgRefresh->setObjectName(QStringLiteral("imgRefresh"));
    imgRefresh->setText(QStringLiteral("Aggiorna"));
    imgRefresh->setToolTip(QStringLiteral("REFRESH RIEPILOGO"));
    hoverPicture(imgRefresh, QStringLiteral("118_"));
    imgResetInOut = new QToolButton(filt);
    imgResetInOut->setText(QStringLiteral("Reset"));
    imgResetInOut->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetInOut, QStringLiteral("116_"));
    imgUtilityAPP = new QToolButton(filt);
    imgUtilityAPP->setObjectName(QStringLiteral("imgUtilityAPP"));
    imgUtilityAPP->setText(QStringLiteral("Utilità"));
    imgUtilityAPP->setToolTip(QStringLiteral("UTILITA'"));
    hoverPicture(imgUtilityAPP, QStringLiteral("113_"));
    imgUtilityAPP->setPopupMode(QToolButton::InstantPopup);
    auto* pm = new QMenu(imgUtilityAPP);
    pm->setObjectName(QStringLiteral("pmUtilityInOut"));
    pm->addSection(QStringLiteral("ELIMINA LE ORE COME DA FILTRO"));
    connect(pm->addAction(QStringLiteral("- Elimina SOLO l'Orario SELEZIONATO")), &QAction::triggered, this,
            &HoursRegisterTab::deleteSelected);
    connect(pm->addAction(QStringLiteral("- TUTTE le Ore")), &QAction::triggered, this,
            [this] { deleteByFilter(QStringLiteral("TUTTE")); });
    connect(pm->addAction(QStringLiteral("- SOLO le Ore Importate da APP")), &QAction::triggered, this,
            [this] { deleteByFilter(QStringLiteral("APP")); });
    imgUtilityAPP->setMenu(pm);
    btInsOre = new QPushButton(QStringLiteral("GESTISCI ORE"), filt);
    btInsOre->setObjectName(QStringLiteral("btInsOre"));
    Button11 = new QPushButton(QStringLiteral("ELIMINA SELEZIONATO"), filt);
    Button11->setObjectName(QStringLiteral("Button11"));
    btDettagli = new QPushButton(QStringLiteral("+  DETTAGLI"), filt);
    imgDaApp = new QToolButton(filt);
    imgDaApp->setText(QStringLiteral("APP"));
    imgDaApp->setToolTip(QStringLiteral("ORARIO IMPORTO DA APP"));
    imgDaApp->setVisible(false);
    imgEvidenziaDate = new QToolButton(filt);
    imgEvidenziaDate->setObjectName(QStringLiteral("imgEvidenziaDate"));
    imgEvidenziaDate->setText(QStringLiteral("Date"));
    imgEvidenziaDate->setToolTip(QStringLiteral("EVIDENZIA DATE"));
    hoverPicture(imgEvidenziaDate, QStringLiteral("119_"));
    // c is the current column of the layout: a field and its label share it, and the item placed
    // in the lower row moves it on. The kinds and their note span three columns, hence the step of
    // 3 further down.
    int c = 0;
    g->addWidget(new QLabel(QStringLiteral("Luogo"), filt), 0, c);
    g->addWidget(cbLuogo, 1, c++);
    g->addWidget(new QLabel(QStringLiteral("Lavorazione"), filt), 0, c);
    g->addWidget(cbTipoLavoro, 1, c++);
    g->addWidget(new QLabel(QStringLiteral("Evidenzia in GIALLO le ORE  Minori di / Maggiori di"), filt), 0, c, 1, 2);
    g->addWidget(seOreMin, 1, c++);
    g->addWidget(seOreMax, 1, c++);
    g->addWidget(kinds, 0, c, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Filtro non considerato per IMPORTA - ELIMINA"), filt), 1, c, 1, 3);
    c += 3;
    g->addWidget(chkApzAtr, 0, c);
    g->addWidget(btDettagli, 1, c++);
    g->addWidget(imgRefresh, 0, c);
    g->addWidget(imgResetInOut, 1, c++);
    g->addWidget(btInsOre, 0, c);
    g->addWidget(Button11, 1, c++);
    g->addWidget(imgUtilityAPP, 0, c);
    auto* small = new QHBoxLayout;
    small->setContentsMargins(0, 0, 0, 0);
    small->addWidget(imgEvidenziaDate);
    small->addWidget(imgDaApp);
    g->addLayout(small, 1, c++);
    // c now stands past the last used column, which takes the spare width.
    g->setColumnStretch(c, 1);
    lay->addWidget(filt);

    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    dbg1 = new QTableView(this);
    dbg1->setObjectName(QStringLiteral("dbg1"));
    model = new RowsModel(kTitles, this);
    dbg1->setModel(model);
    // Until the first refresh the empty grid says that nothing was read yet; filtraOre() replaces
    // this note with the one for an empty result.
    setEmptyNote(dbg1, notReadYetNote(imgRefresh));
    dbg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg1->verticalHeader()->setDefaultSectionSize(20);
    dbg1->setStyleSheet(QStringLiteral("QTableView { background: #202020; color: white; }"));
    // Hidden columns stay in the model, so the numbers of the others do not shift. The details
    // button brings back 6 and 11; 10 and 12 stay hidden in this tab.
    for (int col : {6, 10, 11, 12})
        dbg1->setColumnHidden(col, true);
    body->addWidget(dbg1, 3);
    auto* side = new QVBoxLayout;
    body->addLayout(side, 1);
    lbDettaglio = new QLabel(this);
    lbDettaglio->setWordWrap(true);
    lbDettaglio->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbDettaglio->setMinimumWidth(240);
    lbApz = new QLabel(this);
    lbApz->setWordWrap(true);
    lbAtr = new QLabel(this);
    lbAtr->setWordWrap(true);
    side->addWidget(lbDettaglio);
    side->addWidget(new QLabel(QStringLiteral("<b>APPEZZAMENTI</b>"), this));
    side->addWidget(lbApz);
    side->addWidget(new QLabel(QStringLiteral("<b>ATTREZZATURA</b>"), this));
    side->addWidget(lbAtr);
    lbTotOre = new QLabel(QStringLiteral("TOT ORE"), this);
    lbTotOre->setObjectName(QStringLiteral("lbTotOre"));
    // The totals wrap between their figures in the panel's rows below,
    // never cut: a money total is read whole.
    lbTotOre->setWordWrap(true);
    // These three fields stand in no layout and are hidden; showTotals() writes the month's
    // figures into them as text.
    eOreMese = new QLineEdit(this);
    eCostoTotMese = new QLineEdit(this);
    eRetriMese = new QLineEdit(this);
    for (QLineEdit* e : {eOreMese, eCostoTotMese, eRetriMese}) {
        e->setReadOnly(true);
        e->setVisible(false);
    }
    side->addWidget(lbTotOre);
    // The three zeros create the bars that showTotals() later replaces by position: 0 is the cost,
    // 1 the pay, 2 the hours. The categories of the axis below must keep the same order.
    m_bars = new QBarSet(QStringLiteral("Totali"));
    *m_bars << 0 << 0 << 0;
    auto* series = new QBarSeries;
    series->append(m_bars);
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 236,4 as Italians write it
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append({QStringLiteral("COSTO"), QStringLiteral("RETRIBUZIONE"), QStringLiteral("ORE")});
    // An axis has to belong to the chart before a series can be attached to it, so addAxis() comes
    // before attachAxis() for both axes.
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    showWholeCategoryLabels(chart, axisX);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // The figures over the bars whole: euros with their cents, the hours as
    // the totals show them.
    barValueLabels(chart, series, [this](int bar, double v) {
        // The hours take their text from the last totals, because the bar's own number would be
        // printed like an amount of money.
        return bar == 2 ? m_hoursText : ftos(Decimal::fromDouble(v));
    });
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    dbcTotali = new QChartView(chart, this);
    dbcTotali->setObjectName(QStringLiteral("dbcTotali"));
    dbcTotali->setMinimumHeight(200);
    side->addWidget(dbcTotali, 1);

    connect(imgRefresh, &QToolButton::clicked, this, &HoursRegisterTab::filtraOre);
    connect(imgEvidenziaDate, &QToolButton::clicked, this, &HoursRegisterTab::evidenziaDate);
    HeadingSort::installOnRows(dbg1, [this](const ColumnSort& order) { sortRows(order); });
    // The operator list follows the company, its radio buttons, the period and the switch.
    connect(m_p.cbAzienda, qOverload<int>(&QComboBox::activated), this, [this] { fillOperators(); });
    // One button is enough: toggled fires when it is checked and when it is unchecked, so both
    // choices rebuild the companies, and with them the operators.
    connect(m_p.rbDipendente, &QRadioButton::toggled, this, [this] { fillCompanies(); });
    for (QDateEdit* d : {m_p.dtpDaData, m_p.dtpAData})
        connect(d, &QDateEdit::editingFinished, this, [this] { fillOperators(); });
    // State and caption are set before the connection below, so building the tab does not read the
    // operators from the database.
    m_p.tsFiltraOpAttiviEU->setCheckable(true);
    m_p.tsFiltraOpAttiviEU->setChecked(false);
    m_p.tsFiltraOpAttiviEU->setText(QStringLiteral("TUTTI"));
    connect(m_p.tsFiltraOpAttiviEU, &QCheckBox::toggled, this, [this](bool active) {
        m_p.tsFiltraOpAttiviEU->setText(active ? QStringLiteral("ATTIVI") : QStringLiteral("TUTTI"));
        fillOperators(true);
    });
    // The import is a callback handed in with the pickers, and it is tested because it may be
    // unset.
    connect(imgDaApp, &QToolButton::clicked, this, [this] { if (m_p.importFromApp) m_p.importFromApp(); });
    connect(Button11, &QPushButton::clicked, this, &HoursRegisterTab::deleteSelected);
    // Besides the two columns, the state changes the colours, which paint() captures anew; hence
    // the repaint.
    connect(btDettagli, &QPushButton::clicked, this, [this] {
        m_details = !m_details;
        btDettagli->setText(m_details ? QStringLiteral("-  DETTAGLI") : QStringLiteral("+  DETTAGLI"));
        dbg1->setColumnHidden(6, !m_details);
        dbg1->setColumnHidden(11, !m_details);
        paint();
    });
    connect(imgResetInOut, &QToolButton::clicked, this, [this] {
        // An empty combo gets -1, no choice, and the others their first entry.
        for (QComboBox* cb : {m_p.cbAzienda, m_p.cbOperatore, cbLuogo, cbTipoLavoro})
            cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
        // The order matters: the dates are set from the month and year, the label from the first
        // date, the operators from the company just cleared, and the rows are read last from all
        // of these.
        setCBMeseeAnno(m_p.cbMese, m_p.cbAnno, true);
        setDTPDate(m_p.dtpDaData, m_p.dtpAData, m_p.cbMese->currentText(), m_p.cbAnno->currentText());
        m_p.lbMeseAnno->setText(monthYearLabel(m_p.dtpDaData->date()));
        fillOperators(true);   // no company now: every operator
        filtraOre();
    });
    // The two limits affect colours alone, so a repaint is enough and no query runs. The
    // connection comes after the starting values were set, when the grid already exists.
    connect(seOreMin, qOverload<int>(&QSpinBox::valueChanged), this, &HoursRegisterTab::paint);
    connect(seOreMax, qOverload<int>(&QSpinBox::valueChanged), this, &HoursRegisterTab::paint);
    // Opens the hours dialog without a refresh of its own: the register reloads through the
    // whenStored() handler below once hours are stored.
    connect(btInsOre, &QPushButton::clicked, this, [this] {
        OpenRequest r;
        r.owner = window();
        r.mode = OpenMode::Insert;
        r.args = {{QStringLiteral("fromFORM"), QStringLiteral("RISORSE UMANE")},
                  {QStringLiteral("caption"), QStringLiteral("Inserimento Ore Operatore da ANAGRAFICHE")},
                  {QStringLiteral("raggruppa"), QStringLiteral("L000001")}};
        AreaRegistry::current().open(QString::fromLatin1(openers::kOreOperatore), r);
    });
    // The column is passed on by its title; editTime() ignores titles that are not of a time
    // column.
    connect(dbg1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && !m_rows.isEmpty())
            editTime(i.row(), kTitles.value(i.column()));
    });
    // Connected after setModel(), because setting a model gives the view a new selection model and
    // a connection to the earlier one would stay silent.
    connect(dbg1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &HoursRegisterTab::showDetail);
    dbg1->installEventFilter(this);
    // The first screen comes at once; the rest when the grid is scrolled to its end.
    connect(dbg1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // A list exactly as long as the limit was probably cut there, while a shorter one is
        // complete. If the limit were 200, a list of 200 rows would raise it to 800, and 350 rows
        // coming back would end the growth. The whole list is read again, not just the added part,
        // and the current line is selected again by its position.
        if (v == dbg1->verticalScrollBar()->maximum() && m_rows.size() == m_limit) {
            m_limit *= 4;
            const int row = dbg1->currentIndex().row();
            load();
            paint();
            dbg1->selectRow(row);
        }
    });
    // Hours stored elsewhere (the hours dialog) show at once in a register
    // already read.
    AreaRegistry::current().whenStored(QString::fromLatin1(kStoredHours), this, [this] {
        // A register not yet opened by a refresh stays unread, so storing hours elsewhere costs no
        // query here.
        if (!m_read)
            return;
        const int row = dbg1->currentIndex().row();
        filtraOre();
        // The new list may be shorter, so the old position is selected only if it still exists.
        if (row >= 0 && row < model->rowCount())
            dbg1->selectRow(row);
    });
}

// Makes the Delete key in the grid do the same as the delete button. Returning true consumes the
// key, so the grid does not handle it as well.
bool HoursRegisterTab::eventFilter(QObject* o, QEvent* e) {
    if (o == dbg1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        deleteSelected();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Fills the places and the kinds of work, then the companies and operators. A DbError in one of
// the first two lists skips what follows it; fillCompanies() and fillOperators() handle their own
// errors.
void HoursRegisterTab::prepare() {
    try {
        fillIdCombo(cbLuogo, ListSource(QStringLiteral("LUOGO"))
                                 .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                 .orderBy(QStringLiteral("NOME_BREVE")));
        fillIdCombo(cbTipoLavoro, ListSource(QStringLiteral("TIPOLAVO"))
                                      .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                      .orderBy(QStringLiteral("NOME")));
        fillCompanies();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// Gathers the console's pickers and this tab's own widgets into one value. A combo without a
// choice gives 0, since toLongLong() on an invalid QVariant returns 0.
RegisterFilter HoursRegisterTab::filter() const {
    RegisterFilter f;
    f.from = m_p.dtpDaData->date();
    f.to = m_p.dtpAData->date();
    f.operatore = m_p.cbOperatore->currentData().toLongLong();
    f.azienda = m_p.cbAzienda->currentData().toLongLong();
    f.aziendaDipendente = m_p.rbDipendente->isChecked();
    f.luogo = cbLuogo->currentData().toLongLong();
    f.tipoLavo = cbTipoLavoro->currentData().toLongLong();
    // The specific kinds are tested one after the other; All is the fallback when none of them is
    // checked.
    f.kind = rbLAV->isChecked()   ? HoursKind::Worked
           : rbFER->isChecked() ? HoursKind::Holidays
           : rbCAS->isChecked() ? HoursKind::WageFund
           : rbMAL->isChecked() ? HoursKind::Sickness
                                : HoursKind::All;
    f.apzAtr = chkApzAtr->isChecked();
    return f;
}

// Reads the register from the beginning. If the read fails, m_rows keeps the rows of the last good
// one, because the assignment in load() does not take place and paint() is skipped.
void HoursRegisterTab::filtraOre() {
    m_read = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A list grown by scrolling goes back to its first portion, which keeps a refresh quick.
    m_limit = kFirstScreenRows;
    try {
        const RegisterFilter f = filter();
        // Set before the read, so that an empty result is shown as nothing found and not as not
        // read yet.
        setEmptyNote(dbg1, QString::fromLatin1(kNothingFound));
        load();
        paint();
        // The totals are asked for by filter and not summed from m_rows, which may hold just the
        // first part of the period.
        showTotals(registerTotals(f));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    QApplication::restoreOverrideCursor();
}

// Replaces the rows and leaves the repaint to the caller. The limit applies before the sort by
// heading, so that sort orders the loaded rows among themselves.
void HoursRegisterTab::load() {
    // The rows read in the register's order, then in the order of the
    // heading clicked.
    m_rows = loadRegister(filter(), m_limit);
    sortRegister(m_rows, m_sort);
    // The new rows can bring days that have no colour yet, so the colours are built again while
    // the highlight is on.
    if (m_dateBands) {
        QStringList days;
        for (const QVariantMap& r : m_rows)
            days << dayKey(r);
        loadColorsGrid(days, 0);
    }
}

// Rebuilds the companies for the chosen radio button and keeps the selected one if its id is also
// in the new list; otherwise the first entry is chosen. The operators are rebuilt last because
// they depend on that result.
void HoursRegisterTab::fillCompanies() {
    const qint64 keep = m_p.cbAzienda->currentData().toLongLong();
    try {
        fillIdCombo(m_p.cbAzienda, registerCompanies(m_p.rbDipendente->isChecked()));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    const int i = keep > 0 ? m_p.cbAzienda->findData(keep) : -1;
    m_p.cbAzienda->setCurrentIndex(i >= 0 ? i : 0);
    fillOperators();
}

// Rebuilds the operators for the company, its kind and the switch. The chosen operator is kept by
// id if still listed, unless clearChoice asks for a fresh start.
void HoursRegisterTab::fillOperators(bool clearChoice) {
    const qint64 keep = clearChoice ? 0 : m_p.cbOperatore->currentData().toLongLong();
    try {
        fillIdCombo(m_p.cbOperatore, registerOperators(m_p.cbAzienda->currentData().toLongLong(),
                                                       m_p.rbDipendente->isChecked(),
                                                       m_p.tsFiltraOpAttiviEU->isChecked(), Clock::today()));
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // An id of 0 means no choice and is not searched for. Both that case and an id no longer
    // listed end on the first entry.
    const int i = keep > 0 ? m_p.cbOperatore->findData(keep) : -1;
    m_p.cbOperatore->setCurrentIndex(i >= 0 ? i : 0);
}

void HoursRegisterTab::OrderColumn(int column) { HeadingSort::of(dbg1)->click(column); }

void HoursRegisterTab::sortRows(const ColumnSort& order) {
    m_sort = order;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows the list holds, sorted: the period is not read again.
    sortRegister(m_rows, m_sort);
    paint();
    QApplication::restoreOverrideCursor();
}

// Moves the highlight of the days one step on with each click. loadColorsGrid() returns the number
// for the next click, and 0 switches the bands off. If it returns 2, the bands are on and the next
// click passes 2; if it returns 0, they go off and the next click passes 1.
void HoursRegisterTab::evidenziaDate() {
    QStringList days;
    for (const QVariantMap& r : m_rows)
        days << dayKey(r);
    const int next = loadColorsGrid(days, m_dateClicks);
    m_dateBands = next != 0;
    m_dateClicks = next == 0 ? 1 : next;
    paint();
}

void HoursRegisterTab::showTotals(const RegisterTotals& t) {
    eOreMese->setText(t.hoursText());
    eCostoTotMese->setText(ftos(t.cost));
    eRetriMese->setText(ftos(t.pay));
    // Stored before the bars change, since the labels over them read this text when they are
    // drawn.
    m_hoursText = t.hoursText();
    m_bars->replace(0, t.cost.toDouble());
    m_bars->replace(1, t.pay.toDouble());
    m_bars->replace(2, double(chartHours(t.minutes)));
    // The axis ends a fifth above the highest bar, which leaves room for its label: 500 of cost,
    // 300 of pay and 40 hours give a top of 600. The 1.0 keeps the range from collapsing when all
    // the totals are 0; the top is then 1.2.
    if (auto* axes = dbcTotali->chart()->axes(Qt::Vertical).value(0))
        axes->setRange(0, std::max({t.cost.toDouble(), t.pay.toDouble(), double(chartHours(t.minutes)), 1.0}) * 1.2);
    lbTotOre->setText(totalsLabel(filter().kind) + QStringLiteral("  ") + t.hoursText() + QStringLiteral("   COSTO ") +
                      ftos(t.cost) + QStringLiteral("   RETRIB. ") + ftos(t.pay));
}

// Gives the model the row count and the function for its cells. The limits, the details state and
// the day colours are captured as values of this moment, so a change of them needs another
// paint(); the rows themselves are read from m_rows at drawing time.
void HoursRegisterTab::paint() {
    const int keep = dbg1->currentIndex().row();
    const HoursLook look{seOreMin->value(), seOreMax->value(), m_details};
    // The days' colours as the highlight gives them now: the grid asks each
    // cell when it draws it, one reset for any number of rows.
    QVector<HighlightLook> days;
    // Either empty or exactly one entry for each row: the cells test for empty and then index it
    // by row number.
    if (m_dateBands && GridHighlight::instance().evidenziaInGrid) {
        days.reserve(m_rows.size());
        for (const QVariantMap& r : m_rows)
            days << getGridColor(dayKey(r));
    }
    const bool details = m_details;
    model->setRows(int(m_rows.size()), [this, look, days, details](int row, int column, int role) -> QVariant {
        const QVariantMap& r = m_rows[row];
        auto v = [&r](const char* field) { return r.value(QLatin1String(field)); };
        if (role == Qt::DisplayRole) {
            // The cases count along kTitles, hidden columns included.
            switch (column) {
            case 0: return noteIcon(r) < 0 ? QString() : QStringLiteral("✎");
            case 1: return v("NOME_OPE").toString();
            case 2: return v("DATA").toDate().toString(QStringLiteral("dd/MM/yyyy"));
            case 3: return v("TIPO_ORE").toString();
            case 4: return hm(v("ORA_IN"));
            case 5: return hm(v("ORA_OUT"));
            case 6: return v("TIPO_EU").toString();
            case 7: return hm(v("ORA_IN2"));
            case 8: return hm(v("ORA_OUT2"));
            case 9: return hm(v("ORE_GIORNO_TOT"));
            case 10: return db::shownOrZero(v("COSTO_GG"));
            case 11: return db::shownOrZero(v("RETRIBUZIONE_GG"));
            case 12: return v("NOME_LUOGHI").toString();
            case 13: return v("OPERATORI").toString();
            case 14: return v("ORE_GIORNO_ALL_TOT_S").toString();
            default: return {};
            }
        }
        // A column's own colour comes first; the font colour of the day is used only where the
        // column has none, and without day colours the grid's default stays.
        if (role == Qt::ForegroundRole) {
            QString colour;
            switch (column) {
            case 3: colour = kindColour(v("TIPO_ORE").toString()); break;
            // Coloured only while the details are shown, and with a fixed look in place of the
            // limits from the two spin boxes.
            case 6: colour = details ? oreGGColour(r, {99, 99, true}) : QString(); break;
            case 9: colour = oreGGColour(r, look); break;
            case 13:
            case 14: colour = personsColour(r); break;
            default: break;
            }
            if (!colour.isEmpty())
                return QBrush(QColor(colour));
            return days.isEmpty() ? QVariant() : QVariant(QBrush(days[row].font));
        }
        if (role == Qt::BackgroundRole && !days.isEmpty())
            return QBrush(days[row].background);
        return {};
    });
    fitColumnsToRowsInView(dbg1);
    // The selection is restored by position and brings the detail panel up to date through
    // currentRowChanged. When there is no row to select that signal cannot be counted on, so the
    // panel is refreshed directly.
    if (keep >= 0 && keep < model->rowCount())
        dbg1->selectRow(keep);
    else
        showDetail();
}

// A copy of the selected row, or an empty map without a valid selection; showDetail() and
// deleteSelected() rely on that empty map.
QVariantMap HoursRegisterTab::currentRow() const {
    const QModelIndex i = dbg1->currentIndex();
    return i.isValid() ? m_rows.value(i.row()) : QVariantMap();
}

// Fills the side panel from the current row. With no row, every value is empty, so the same lines
// also clear the panel and hide the APP button.
void HoursRegisterTab::showDetail() {
    const QVariantMap r = currentRow();
    auto v = [&](const char* c) { return r.value(QLatin1String(c)).toString(); };
    // One arg() call with all the texts replaces the places in a single pass, so a "%1" typed in a
    // note is not taken for a place to fill. The note is escaped because the label shows rich
    // text. The last place takes the quantity when the surface is empty.
    lbDettaglio->setText(r.isEmpty() ? QString()
                                     : QStringLiteral("<b>Lavorazione</b> %1<br><b>Luogo</b> %2<br><b>Per l'Azienda</b> %3<br>"
                                                      "<b>€ Retri Ora</b> %4  <b>€ Costo Ora</b> %5<br><b>Note</b> %6<br>"
                                                      "<b>Superficie</b> %7 %8")
                                           .arg(v("NOME_LAVO"), v("NOME_LUOGHI"), v("NOME_AZIENDA_DOVE"),
                                                db::shownOrZero(r.value(QStringLiteral("RETRIBUZIONE_ORA"))),
                                                db::shownOrZero(r.value(QStringLiteral("COSTO_ORA"))),
                                                v("NOTE").toHtmlEscaped(), v("UM_SECONDARIA"),
                                                v("SUPERFICIE").isEmpty() ? v("QUANTITA") : v("SUPERFICIE")));
    lbApz->setText(v("NOME_APZ"));
    lbAtr->setText(v("NOME_ATR"));
    imgDaApp->setVisible(!v("DA_APP").isEmpty());
}

// Corrects one time of a row, asked for in a dialog that starts from the text in the cell. Nothing
// happens for a column that holds no time, for a row that does not exist or for an empty cell.
void HoursRegisterTab::editTime(int row, const QString& title) {
    const std::optional<TimeColumn> col = timeColumnOfTitle(title);
    const QVariantMap r = m_rows.value(row);
    if (!col || r.isEmpty())
        return;
    const QString cell = model->index(row, int(kTitles.indexOf(title))).data().toString();
    if (cell.isEmpty())
        return;
    const std::optional<QString> answer = Prompter::instance().askText(
        QStringLiteral("Modifica ORE"), QStringLiteral("Inserisci il nuovo Orario \r\n(es. 08.30 o 18:45)"), false, cell);
    // No value means the dialog was cancelled, which differs from an empty answer: the latter goes
    // on to correctTime().
    if (!answer)
        return;
    try {
        const CorrectionResult c = correctTime(HoursTable::Operator, r.value(QStringLiteral("ID")).toLongLong(), *col, *answer);
        if (!c.message.isEmpty())
            Prompter::instance().message(c.message);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    // The register is read again whatever the outcome, then the same position is selected. Under a
    // sort by time the corrected row may have moved elsewhere.
    filtraOre();
    dbg1->selectRow(row);
}

// Serves the button, the menu entry and the Delete key. True means that the row was deleted;
// without a row, or with the question declined, it returns before touching the database.
bool HoursRegisterTab::deleteSelected() {
    const QVariantMap r = currentRow();
    if (r.isEmpty()) {
        Prompter::instance().message(QString::fromUtf8(kNoRecord));
        return false;
    }
    if (!Prompter::instance().question(deleteOneQuestion(r)))
        return false;
    // Holds the reason for a failure, whether it comes from deleteHoursRow() as a refusal or from
    // a database error, so both are shown in one place.
    QString why;
    bool done = false;
    try {
        done = deleteHoursRow(HoursTable::Operator, r.value(QStringLiteral("ID")).toLongLong(), &why);
    } catch (const DbError& e) {
        why = QStringLiteral("Errore ") + e.text();
    }
    if (!done)
        Prompter::instance().message(why);
    filtraOre();
    return done;
}

// Deletes the hours that match the filter, after a question. The mode, "TUTTE" or "APP", is passed
// on to the deletion.
bool HoursRegisterTab::deleteByFilter(const QString& mode) {
    // One snapshot serves both the question and the deletion, so what is deleted follows the
    // filter that was confirmed, even if a picker changes in between.
    const RegisterFilter f = filter();
    const DeleteByFilter plan = deleteByFilterPlan(f, m_p.cbAzienda->currentText(), m_p.cbOperatore->currentText(), Clock::today());
    if (!Prompter::instance().question(plan.question))
        return false;
    DeleteOutcome out;
    try {
        // The namespace is needed: inside the class the plain name finds this method and hides the
        // function of the same name.
        out = workforce::deleteByFilter(mode, f, Clock::today());
    } catch (const DbError& e) {
        out.message = QStringLiteral("Errore ") + e.text();
    }
    // An empty message stands for success; the return value below follows the same rule.
    if (!out.message.isEmpty())
        Prompter::instance().message(out.message);
    filtraOre();
    return out.message.isEmpty();
}

// The model outlives m_rows, being a child that the base class deletes later. It is emptied first
// so that no cell asks for a row already moved away.
HoursRegisterTab::~HoursRegisterTab() {
    model->clear();
    releaseRows(std::move(m_rows));
}

} // namespace orv::workforce
