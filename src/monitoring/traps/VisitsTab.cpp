/*
 * Builds the tab that filters visits, shows them in a grid and edits the report of the selected
 * one. The filter boxes feed filtraMonitoraggi, which reopens the query; a change of current row
 * leads to VediRapporto, which loads that visit's plots, notes and texts. VediRapporto also sets
 * m_reportId, and salvaRapporto relies on it to choose between updating a report and adding one.
 * The constructor sets the dates to the current month but doesn't open the list: that waits for
 * filtraMonitoraggi.
 */
#include "monitoring/traps/VisitsTab.h"
#include "toolkit/editors/Periods.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {
// The cast is unchecked and holds only while the view's model is the DBGridModel set in the
// constructor.
DBGridModel* gm(QTableView* v) { return static_cast<DBGridModel*>(v->model()); }

// Refills a box from a query whose column 0 is the id and column 1 the text. The first entry is
// blank with id 0, which VisitFilter takes as no choice. Clearing the box also drops the earlier
// selection, leaving the blank entry current.
void fill(QComboBox* cb, const QString& sql, const QVariantMap& binds = {}) {
    cb->clear();
    cb->addItem(QString(), 0);
    QVariantMap b = binds;
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QSqlQuery q = MDBData().read(DbRole::Main, sql, b);
    while (q.next())
        cb->addItem(q.value(1).toString(), q.value(0));
}
} // namespace

// The order matters in places: the query exists before the model points at it, the grid has its
// model before its selection is connected, and the boxes exist before monthChosen and fillPlaces
// read them.
VisitsTab::VisitsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("VisitsTab"));
    // The tab owns the query; the grid model is given only a plain pointer to it.
    m_visits = std::make_unique<NamedQuery>(monitoraggiDef());
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* filtra = new QGroupBox(QStringLiteral("FILTRA"), this);
    auto* f = new QFormLayout(filtra);
    cbAziendaMON = new QComboBox(filtra);
    fill(cbAziendaMON, QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT "
                                      "AND TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') ORDER BY NOME_BREVE"));
    cbMeseMON = new QComboBox(filtra);
    const char* const months[12] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    // Entry m - 1 stands for month m, which is why monthChosen adds 1 to the index. March, for
    // example, is entry 2 and reads "03- MAR".
    for (int m = 1; m <= 12; ++m)
        cbMeseMON->addItem(QStringLiteral("%1- ").arg(m, 2, 10, QLatin1Char('0')) + QLatin1String(months[m - 1]));
    cbAnnoMON = new QComboBox(filtra);
    addYearItems(cbAnnoMON, yearList(Clock::today()), Clock::today());
    dtpDaDataMON = new QDateEdit(filtra);
    dtpADataMON = new QDateEdit(filtra);
    for (QDateEdit* d : {dtpDaDataMON, dtpADataMON}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    cbOperatoreMON = new QComboBox(filtra);
    fill(cbOperatoreMON, QStringLiteral("SELECT ID, COGNOME || ' ' || NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT "
                                        "ORDER BY COGNOME, NOME"));
    // Left empty for now, because its places depend on the chosen company; fillPlaces loads it at
    // the end of the constructor.
    cbLuogoMON = new QComboBox(filtra);
    cbTipoLavoMON = new QComboBox(filtra);
    fill(cbTipoLavoMON, QStringLiteral("SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"));
    f->addRow(QStringLiteral("Azienda Dove"), cbAziendaMON);
    f->addRow(QStringLiteral("Mese"), cbMeseMON);
    f->addRow(QStringLiteral("Anno"), cbAnnoMON);
    f->addRow(QStringLiteral("Da Data"), dtpDaDataMON);
    f->addRow(QStringLiteral("a Data"), dtpADataMON);
    f->addRow(QStringLiteral("Operatore"), cbOperatoreMON);
    f->addRow(QStringLiteral("Luogo"), cbLuogoMON);
    f->addRow(QStringLiteral("Lavorazione"), cbTipoLavoMON);
    auto* btRow = new QHBoxLayout;
    auto* btReset = new QPushButton(QStringLiteral("Reset"), filtra);
    btReset->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(btReset, QStringLiteral("116_"));
    auto* btRefresh = new QPushButton(QStringLiteral("Aggiorna"), filtra);
    btRefresh->setToolTip(QStringLiteral("REFRESH TRATTAMENTI DA APP"));
    hoverPicture(btRefresh, QStringLiteral("118_"));
    auto* btStampa = new QPushButton(QStringLiteral("Stampa"), filtra);
    btStampa->setObjectName(QStringLiteral("imgStampaMON"));
    hoverPicture(btStampa, QStringLiteral("Stampa_"));
    auto* menu = new QMenu(btStampa);
    // With no current visit an empty list is passed, and stampaRapporti answers it with its own
    // message, so no check is needed here.
    menu->addAction(QStringLiteral("- Stampa Rapporto SELEZIONATO"), this, [this] {
        const qint64 v = currentVisit();
        stampaRapporti(v > 0 ? QList<qint64>{v} : QList<qint64>{}, this);
    });
    menu->addAction(QStringLiteral("- Stampa TUTTI i Rapporti COME DA FILTRO"), this,
                    [this] { stampaRapporti(listedVisits(), this); });
    btStampa->setMenu(menu);
    btRow->addWidget(btReset);
    btRow->addWidget(btRefresh);
    btRow->addWidget(btStampa);
    f->addRow(btRow);
    left->addWidget(filtra);
    left->addWidget(new QLabel(QStringLiteral("APPEZZAMENTI"), this));
    mApz = new QPlainTextEdit(this);
    mApz->setReadOnly(true);
    mApz->setMaximumHeight(70);
    left->addWidget(mApz);
    left->addWidget(new QLabel(QStringLiteral("NOTE DEL MONITORAGGIO"), this));
    mNote = new QPlainTextEdit(this);
    mNote->setReadOnly(true);   // visit notes belong to the hours register
    mNote->setMaximumHeight(90);
    left->addWidget(mNote);
    left->addStretch();
    root->addLayout(left, 1);

    auto* mid = new QVBoxLayout;
    auto* t = new QLabel(QStringLiteral("MONITORAGGI EFFETTUATI"), this);
    t->setStyleSheet(QStringLiteral("font-weight: bold;"));
    mid->addWidget(t);
    dbgMON = new QTableView(this);
    dbgMON->setObjectName(QStringLiteral("dbgMON"));
    auto* model = new DBGridModel(dbgMON);
    model->setSourceModel(m_visits.get());
    // COMPILATO_RAPPORTO and NOME_LUOGO are computed by fillVisit; the other columns come from the
    // SQL.
    const QList<GridColumn> cols{{QStringLiteral("COMPILATO_RAPPORTO"), QStringLiteral("Nte"), 34},
                                 {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                                 {QStringLiteral("NOME_AZIENDA_DOVE"), QStringLiteral("Azienda DOVE"), 90},
                                 {QStringLiteral("NOME_LUOGO"), QStringLiteral("Luogo"), 90},
                                 {QStringLiteral("NOME_OPE"), QStringLiteral("Operatore"), 110},
                                 {QStringLiteral("ORA_IN"), QStringLiteral("IN"), 45},
                                 {QStringLiteral("ORA_OUT"), QStringLiteral("OUT"), 45},
                                 {QStringLiteral("ORE_GIORNO_ALL_TOT_S"), QStringLiteral("Ore TOT"), 55}};
    model->setColumns(cols);
    dbgMON->setModel(model);
    dbgMON->setItemDelegate(new ColorGridDelegate(GridLookParams{QStringLiteral("dbgMON"), QStringLiteral("ORE_OPERATORI")}, dbgMON));
    dbgMON->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMON->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgMON->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMON->verticalHeader()->hide();
    // Widths can be set only once the view has its model, as the header has no sections before
    // that.
    for (int c = 0; c < cols.size(); ++c)
        dbgMON->setColumnWidth(c, cols[c].width);
    HeadingSort::install(dbgMON);
    mid->addWidget(dbgMON);
    root->addLayout(mid, 2);

    auto* cons = new QGroupBox(QStringLiteral("CONSIGLI TECNICI"), this);
    auto* cv = new QVBoxLayout(cons);
    const QStringList caps = reportCaptions();
    // Box i, caption i and field i belong together, in the order fixed by reportFields.
    for (int i = 0; i < 5; ++i) {
        cv->addWidget(new QLabel(caps[i], cons));
        texts[i] = new QTextEdit(cons);
        texts[i]->setObjectName(QStringLiteral("reConsiglio%1").arg(i + 1));
        // Pasted formatting is dropped, in line with salvaRapporto, which reads the boxes as plain
        // text.
        texts[i]->setAcceptRichText(false);
        bindTextToColumn(texts[i], QStringLiteral("RAPPORTI"), reportFields()[i], caps[i]);
        cv->addWidget(texts[i]);
    }
    auto* nav = new QHBoxLayout;
    lbNRapporti = new QLabel(cons);
    auto* btSalva = new QPushButton(QStringLiteral("Salva Rapporto"), cons);
    btSalva->setObjectName(QStringLiteral("btSalvaRapporto"));
    auto* btAnnulla = new QPushButton(QStringLiteral("Annulla"), cons);
    nav->addWidget(lbNRapporti);
    nav->addStretch();
    nav->addWidget(btAnnulla);
    nav->addWidget(btSalva);
    cv->addLayout(nav);
    root->addWidget(cons, 2);

    // Connected after setModel, since setModel gives the view a new selection model and a
    // connection to the earlier one would no longer fire. VediRapporto also runs for an invalid
    // index, and that empties the panel.
    connect(dbgMON->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (cur.isValid())
            gm(dbgMON)->setCurrentRecord(cur.row());
        VediRapporto();
    });
    // The signal activated comes only from the user's own choice, not from setCurrentIndex, so
    // reset can change the boxes without starting a read each time. The places are refilled before
    // filtering, so a place chosen under the former company no longer applies.
    connect(cbAziendaMON, &QComboBox::activated, this, [this] {
        cbOperatoreMON->setCurrentIndex(0);
        fillPlaces();
        filtraMonitoraggi();
    });
    // Month and year only move the two dates; the list is read again when the user presses
    // btRefresh or picks a company.
    connect(cbMeseMON, &QComboBox::activated, this, [this] { monthChosen(); });
    connect(cbAnnoMON, &QComboBox::activated, this, [this] { monthChosen(); });
    connect(btRefresh, &QPushButton::clicked, this, [this] { filtraMonitoraggi(); });
    connect(btReset, &QPushButton::clicked, this, [this] { reset(); });
    connect(btSalva, &QPushButton::clicked, this, [this] { salvaRapporto(); });
    // Cancelling reloads the stored report, which discards what was typed.
    connect(btAnnulla, &QPushButton::clicked, this, [this] { VediRapporto(); });

    // setCurrentIndex doesn't emit activated, so monthChosen has to be called explicitly to fill
    // the dates.
    const QDate today = Clock::today();
    cbMeseMON->setCurrentIndex(today.month() - 1);
    monthChosen();
    fillPlaces();
    VediRapporto();
}

VisitsTab::~VisitsTab() = default;

// Sets the dates to the first and last day of the chosen month. The last day is found by going one
// month on and one day back, which handles month lengths and leap years: for February 2024, 1
// March less one day gives 29 February.
void VisitsTab::monthChosen() {
    const QDate first(cbAnnoMON->currentText().toInt(), cbMeseMON->currentIndex() + 1, 1);
    dtpDaDataMON->setDate(first);
    dtpADataMON->setDate(first.addMonths(1).addDays(-1));
}

// With no company chosen AZ is 0 and the company condition is switched off. DISTINCT is needed
// because several PODERE rows can point to the same place.
void VisitsTab::fillPlaces() {
    fill(cbLuogoMON,
         QStringLiteral("SELECT DISTINCT lu.ID, lu.NOME_BREVE FROM LUOGO lu JOIN PODERE po ON po.LUOGO = lu.ID "
                        "AND po.ACCOUNT = :ACCOUNT WHERE lu.ACCOUNT = :ACCOUNT "
                        "AND (CAST(:AZ AS INTEGER) = 0 OR po.AZIENDA = :AZ) ORDER BY lu.NOME_BREVE"),
         {{QStringLiteral("AZ"), cbAziendaMON->currentData().toLongLong()}});
}

// Only the dates go into the SQL. The other choices are applied to the rows in memory, where the
// computed ID_LUOGO is available. Parameters and filter are set while the query is closed, so open
// uses the new ones.
void VisitsTab::filtraMonitoraggi() {
    m_visits->close();
    m_visits->setParam(QStringLiteral("DA"), dtpDaDataMON->date());
    m_visits->setParam(QStringLiteral("A"), dtpADataMON->date());
    VisitFilter f;
    f.azienda = cbAziendaMON->currentData().toLongLong();
    f.operatore = cbOperatoreMON->currentData().toLongLong();
    f.luogo = cbLuogoMON->currentData().toLongLong();
    f.tipoLavo = cbTipoLavoMON->currentData().toLongLong();
    // The filter is captured by value, since the query keeps using it after this function has
    // returned.
    m_visits->setFilter([f](const QSqlRecord& r) { return f.matches(r); });
    m_visits->setFiltered(true);
    m_visits->open();
    // Choosing the first row shows its report; with no row the panel is cleared here.
    const int before = dbgMON->currentIndex().row();
    if (gm(dbgMON)->rowCount() > 0)
        dbgMON->selectRow(0);
    // If row 0 was already current, selecting it again changes no current row and gives no signal,
    // so the panel would go on showing the former visit. It is therefore refreshed here, as it is
    // when the list is empty.
    if (gm(dbgMON)->rowCount() == 0 || before == 0)
        VediRapporto();
}

// The company goes back to the blank entry before fillPlaces, which reads it to decide the places.
// The list is read once, at the end, when the boxes and dates are set.
void VisitsTab::reset() {
    const QDate today = Clock::today();
    cbMeseMON->setCurrentIndex(today.month() - 1);
    cbAnnoMON->setCurrentIndex(cbAnnoMON->findText(QString::number(today.year())));
    monthChosen();
    cbAziendaMON->setCurrentIndex(0);
    fillPlaces();
    cbLuogoMON->setCurrentIndex(0);
    cbOperatoreMON->setCurrentIndex(0);
    filtraMonitoraggi();
}

// Returns 0 when no row is current or the query is closed; callers take 0 as no visit.
qint64 VisitsTab::currentVisit() const {
    const QModelIndex cur = dbgMON->currentIndex();
    if (!cur.isValid() || !m_visits->isOpen())
        return 0;
    return gm(dbgMON)->value(cur.row(), QStringLiteral("ID")).toLongLong();
}

// Reads the ids from the grid model, so the list follows the filter in force and the rows' order
// in that model.
QList<qint64> VisitsTab::listedVisits() const {
    QList<qint64> ids;
    for (int r = 0; r < gm(dbgMON)->rowCount(); ++r)
        ids << gm(dbgMON)->value(r, QStringLiteral("ID")).toLongLong();
    return ids;
}

// With no visit, the texts are emptied and the report boxes disabled. With a visit that has no
// report, they are empty but enabled, ready for a new one.
void VisitsTab::VediRapporto() {
    const qint64 v = currentVisit();
    const QModelIndex cur = dbgMON->currentIndex();
    mApz->setPlainText(v > 0 ? gm(dbgMON)->value(cur.row(), QStringLiteral("NOME_APZ")).toString() : QString());
    mNote->setPlainText(v > 0 ? gm(dbgMON)->value(cur.row(), QStringLiteral("NOTE")).toString() : QString());
    const QList<VisitReport> reps = v > 0 ? reportsOf(v) : QList<VisitReport>{};
    // Only the first report is shown and edited. The value 0 makes saveReport insert a new row
    // instead of updating one.
    m_reportId = reps.isEmpty() ? 0 : reps.first().id;
    for (int i = 0; i < 5; ++i) {
        texts[i]->setPlainText(reps.isEmpty() ? QString() : reps.first().texts[i]);
        texts[i]->setEnabled(v > 0);
    }
    // Reads "1 di 2" for a visit with two reports and "0 di 0" for none.
    lbNRapporti->setText(QString::number(reps.isEmpty() ? 0 : 1) + QStringLiteral(" di ") + QString::number(reps.size()));
}

// When saveReport refuses, the function returns before any reload, so the typed texts stay in the
// boxes for correction.
bool VisitsTab::salvaRapporto() {
    const qint64 v = currentVisit();
    if (v <= 0)
        return false;
    ReportTexts t;
    for (int i = 0; i < 5; ++i)
        t[i] = texts[i]->toPlainText();
    if (!saveReport(v, m_reportId, t))
        return false;
    // Reopening refreshes the list's report mark. VediRapporto then takes the report id from what
    // is stored, so after a first save m_reportId no longer stays at 0 and a further save of that
    // visit updates the row instead of adding another.
    m_visits->reopen();
    VediRapporto();
    return true;
}

} // namespace orv::monitoring
