/*
 * Lays out the simulator tab and turns what the user picks in it into calls of the needs, chart
 * and proposal functions. A filter fills m_rows, the table shows those rows in the same order, and
 * the current row drives the land lists: companies fill farms, farms fill plots, and the checked
 * plots give the surface in m_superficie. That surface, the store chosen in cbAziendaTER and the
 * two dates then feed the prints, the stock chart and the orders. m_filling is raised while code
 * changes the lists, so that only the user's own ticks start the cascade. onShow must run before
 * the tab is used, because it loads the lookups and the first list.
 */
#include "products/simulator/SimulatoreTab.h"
#include "toolkit/editors/Periods.h"

#include "products/orders/OrdineFitoFerti.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "land/lookups/LandPickers.h"
#include "land/lookups/SurfaceLookups.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/OwnGround.h"
#include "toolkit/grids/EmptyNote.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::products {

namespace {

// The simulator plans treatments up to two years ahead.
constexpr int kSimulatorYearsAhead = 2;

// An entry with no data or with an empty text counts as no choice. The callers depend on nullopt
// here, since converting the missing value would give 0, which would look like a real id.
std::optional<qint64> lookupId(const QComboBox* cb) {
    const QVariant v = cb->currentData();
    if (!v.isValid() || v.isNull() || cb->currentText().isEmpty())
        return std::nullopt;
    return v.toLongLong();
}

QString squareMetres(const Decimal& d) { return d.rounded(0).toItalian(0, true); }

// Returns the checked items in list order. The id is the part of the item's attached string before
// the first semicolon, so "12;4;x" gives 12, and a string without a semicolon is read whole.
QList<LandChoice> checkedChoices(const QListWidget* clb) {
    QList<LandChoice> out;
    for (int i = 0; i < clb->count(); ++i)
        if (isChecked(clb->item(i))) {
            const QString obj = stringObject(clb->item(i));
            out << LandChoice{obj.section(QLatin1Char(';'), 0, 0).toLongLong(), clb->item(i)->text()};
        }
    return out;
}

} // namespace

// Builds the three columns and connects them, without loading crops, templates, companies or
// treatments; onShow does that. The connections come last, so filling the widgets during
// construction sets off no handler.
SimulatoreTab::SimulatoreTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsProiezioneFitoPage"));
    auto* main = new QHBoxLayout(this);

    // Left: the filter and the planned treatments.
    auto* left = new QVBoxLayout;
    auto* gbFiltro = new QGroupBox(QStringLiteral("FILTRA TRATTAMENTI PROGRAMMATI"), this);
    auto* fl = new QGridLayout(gbFiltro);
    cbAnnoOP = new QComboBox(gbFiltro);
    cbAnnoOP->setObjectName(QStringLiteral("cbAnnoOP"));
    cbAnnoOP->setEditable(true);
    // The box is editable, so a year outside these items can be typed. filterPeriod is what judges
    // the text when the list is reloaded.
    addYearItems(cbAnnoOP, yearList(Clock::today(), kYearsBack, kSimulatorYearsAhead), Clock::today());
    cbMeseOP = new QComboBox(gbFiltro);
    cbMeseOP->setObjectName(QStringLiteral("cbMeseOP"));
    cbMeseOP->addItem(QString());
    // The blank entry added first keeps index 0 for "no month", which onShow and the reset rely
    // on. Months carry two digits, so 3 becomes "03", the form SimListFilter expects.
    for (int m = 1; m <= 12; ++m)
        cbMeseOP->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cbColturaOP = new QComboBox(gbFiltro);
    cbModelloOP = new QComboBox(gbFiltro);
    imgResetOP = imageButton(gbFiltro, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(imgResetOP, QStringLiteral("116_"));
    imgRefreshSimulatore = imageButton(gbFiltro, QStringLiteral("ATTIVA"), QStringLiteral("ATTIVA CHART"));
    hoverPicture(imgRefreshSimulatore, QStringLiteral("118_"));
    imgEvidenziaGF = imageButton(gbFiltro, QStringLiteral("Evidenzia"), QStringLiteral("EVIDENZIA DATE"));
    hoverPicture(imgEvidenziaGF, QStringLiteral("119_"));
    fl->addWidget(new QLabel(QStringLiteral("Anno"), gbFiltro), 0, 0);
    fl->addWidget(new QLabel(QStringLiteral("Mese"), gbFiltro), 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Coltura"), gbFiltro), 0, 2);
    fl->addWidget(new QLabel(QStringLiteral("Modello Trattamento"), gbFiltro), 0, 3);
    fl->addWidget(cbAnnoOP, 1, 0);
    fl->addWidget(cbMeseOP, 1, 1);
    fl->addWidget(cbColturaOP, 1, 2);
    fl->addWidget(cbModelloOP, 1, 3);
    fl->addWidget(imgRefreshSimulatore, 1, 4);
    lbRefreshSimulatore = new QLabel(QStringLiteral("ATTIVA"), gbFiltro);
    lbRefreshSimulatore->setObjectName(QStringLiteral("lbRefreshSimulatore"));
    fl->addWidget(lbRefreshSimulatore, 0, 4, Qt::AlignHCenter | Qt::AlignBottom);
    fl->addWidget(imgResetOP, 1, 5);
    fl->addWidget(imgEvidenziaGF, 1, 6);
    left->addWidget(gbFiltro);
    dbgOP = new QTableWidget(0, 4, this);
    dbgOP->setObjectName(QStringLiteral("dbgOP"));
    dbgOP->setHorizontalHeaderLabels(
        {QStringLiteral("Mese"), QStringLiteral("Data Prev."), QStringLiteral("Descrizione"), QStringLiteral("Tipo Sup.")});
    dbgOP->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgOP->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgOP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgOP->verticalHeader()->hide();
    dbgOP->horizontalHeader()->setStretchLastSection(true);
    dbgOP->setColumnWidth(0, 60);
    dbgOP->setColumnWidth(1, 80);
    dbgOP->setColumnWidth(2, 220);
    left->addWidget(dbgOP, 1);
    main->addLayout(left, 3);

    // Middle: where.
    auto* gbDove = new QGroupBox(QStringLiteral("DOVE"), this);
    auto* dl = new QVBoxLayout(gbDove);
    // Adds a caption with its T (all) and N (none) buttons above a new list. The pointers are
    // passed by reference, so one call fills both the member list and the local buttons that are
    // connected further down.
    auto addList = [&](const QString& caption, QListWidget*& clb, const char* name, QPushButton*& t, QPushButton*& n) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(caption, gbDove), 1);
        t = new QPushButton(QStringLiteral("T"), gbDove);
        n = new QPushButton(QStringLiteral("N"), gbDove);
        t->setFixedWidth(26);
        n->setFixedWidth(26);
        h->addWidget(t);
        h->addWidget(n);
        dl->addLayout(h);
        clb = new QListWidget(gbDove);
        clb->setObjectName(QString::fromLatin1(name));
        dl->addWidget(clb, 1);
    };
    QPushButton *tAz, *nAz, *tPo, *nPo, *tAp, *nAp;
    addList(QStringLiteral("AZIENDE"), clbAziende, "clbAziende", tAz, nAz);
    addList(QStringLiteral("PODERE"), clbPoderi, "clbPoderi", tPo, nPo);
    addList(QStringLiteral("APPEZZAMENTO"), clbAppezza, "clbAppezza", tAp, nAp);
    // The plot marks are coloured for a dark list.
    land::evidenziaTerreniNonAttivi_OBJ(clbAppezza);
    setOwnGround(clbAppezza, QColor(0x34, 0x37, 0x3e));
    // The lists a choice fills say what to choose.
    setEmptyNote(clbAziende, QStringLiteral("Scegliere un TRATTAMENTO: qui compaiono le sue AZIENDE."));
    setEmptyNote(clbPoderi, QStringLiteral("Scegliere un TRATTAMENTO: qui compaiono i suoi PODERI."));
    setEmptyNote(clbAppezza, QStringLiteral("Scegliere un TRATTAMENTO: qui compaiono i suoi APPEZZAMENTI."));
    auto* sup = new QGridLayout;
    // These starting texts are the same reference values that UpdatePlantationArea shows when no
    // plot is checked.
    lbSuperficie = new QLabel(QStringLiteral("10.000"), gbDove);
    lbSuperficie->setObjectName(QStringLiteral("lbSuperficie"));
    lbFilari = new QLabel(QStringLiteral("3.100"), gbDove);
    lbFilari->setObjectName(QStringLiteral("lbFilari"));
    sup->addWidget(new QLabel(QStringLiteral("Superficie mq"), gbDove), 0, 0);
    sup->addWidget(lbSuperficie, 0, 1);
    sup->addWidget(new QLabel(QStringLiteral("Filari ml"), gbDove), 1, 0);
    sup->addWidget(lbFilari, 1, 1);
    dl->addLayout(sup);
    auto* gbBuffer = new QGroupBox(gbDove);
    auto* bl = new QHBoxLayout(gbBuffer);
    rbBuffer = new QRadioButton(QStringLiteral(" Solo Buffer"), gbBuffer);
    rbNoBuffer = new QRadioButton(QStringLiteral(" NO Buffer"), gbBuffer);
    rbTuttiBuffer = new QRadioButton(QStringLiteral("TUTTI"), gbBuffer);
    rbTuttiBuffer->setChecked(true);
    bl->addWidget(rbBuffer);
    bl->addWidget(rbNoBuffer);
    bl->addWidget(rbTuttiBuffer);
    dl->addWidget(gbBuffer);
    main->addWidget(gbDove, 2);

    // Right: store and orders.
    auto* gbMag = new QGroupBox(QStringLiteral("MAGAZZINO - ORDINI"), this);
    auto* ml = new QVBoxLayout(gbMag);
    dbc = new QChartView(gbMag);
    dbc->setObjectName(QStringLiteral("dbc"));
    dbc->setRenderHint(QPainter::Antialiasing);
    dbc->setMinimumHeight(300);
    dbc->hide();
    // The mark is a child of the chart view and belongs to no layout, so it has to be placed by
    // hand; showChart moves it once the view's width matters.
    imgOK = new QLabel(dbc);
    imgOK->setObjectName(QStringLiteral("imgOK"));
    imgOK->move(8, 8);
    ml->addWidget(dbc, 1);
    lbCostoTP = new QLabel(QStringLiteral("..."), gbMag);
    lbCostoTP->setObjectName(QStringLiteral("lbCostoTP"));
    lbCostoTP->setWordWrap(true);
    ml->addWidget(lbCostoTP);
    btMagRapido = new QPushButton(QStringLiteral("Vedi Magazzino Rapido - Costifica"), gbMag);
    ml->addWidget(btMagRapido);
    auto* dates = new QGridLayout;
    dtpDaDataGestFito = new QDateEdit(gbMag);
    dtpADataGestFito = new QDateEdit(gbMag);
    for (QDateEdit* d : {dtpDaDataGestFito, dtpADataGestFito}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    dates->addWidget(new QLabel(QStringLiteral("Da Data"), gbMag), 0, 0);
    dates->addWidget(dtpDaDataGestFito, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("A Data"), gbMag), 0, 2);
    dates->addWidget(dtpADataGestFito, 0, 3);
    auto* lbMag = new QLabel(QStringLiteral("Magazzino di quale Azienda"), gbMag);
    lbMag->setToolTip(QStringLiteral("Doppio click per svuotare"));
    // A QLabel has no double-click signal, so the tab watches its events. eventFilter recognises
    // the label by the object name set below, and the two texts must stay equal.
    lbMag->installEventFilter(this);
    lbMag->setObjectName(QStringLiteral("lbMagazzinoAzienda"));
    cbAziendaTER = new QComboBox(gbMag);
    cbAziendaTER->setObjectName(QStringLiteral("cbAziendaTER"));
    dates->addWidget(lbMag, 1, 0, 1, 2);
    dates->addWidget(cbAziendaTER, 1, 2, 1, 2);
    ml->addLayout(dates);
    auto* actions = new QHBoxLayout;
    imgStampaGestFito = imageButton(gbMag, QStringLiteral("Stampe"), QStringLiteral("VERIFICA DISPONIBILITA' PRODOTTI"));
    hoverPicture(imgStampaGestFito, QStringLiteral("Stampa_"));
    imgStampaGestFito->setPopupMode(QToolButton::InstantPopup);
    imgOrdiniGestFito = imageButton(gbMag, QStringLiteral("Crea Ordini"), QStringLiteral("CREA ORDINI"));
    hoverPicture(imgOrdiniGestFito, QStringLiteral("114_"));
    lbInfoMag = new StatusLine(QStringLiteral("..."), gbMag);
    lbInfoMag->setObjectName(QStringLiteral("lbInfoMag"));
    actions->addWidget(imgStampaGestFito);
    actions->addWidget(imgOrdiniGestFito);
    actions->addWidget(lbInfoMag, 1);
    ml->addLayout(actions);
    main->addWidget(gbMag, 4);

    auto* menu = new QMenu(imgStampaGestFito);
    // A disabled action serves as a caption inside the menu: it is shown but can't be triggered.
    auto heading = [menu](const QString& t) { menu->addAction(t)->setEnabled(false); };
    heading(QStringLiteral("VERIFICA DISPONIBILITA' (TRATTAMENTO SELEZIONATO )"));
    // Inside these lambdas the name finds the member function, not the free one in the namespace.
    // The member adds the selection, the progress text and the owner window before it calls the
    // free function.
    connect(menu->addAction(QStringLiteral("- Magazzino Distinto per Azienda")), &QAction::triggered, this,
            [this] { stampaRiepilogoOrdini(SimMode::Azienda); });
    connect(menu->addAction(QStringLiteral("- Prodotti Forniti da Azienda Selezionata")), &QAction::triggered, this,
            [this] { stampaRiepilogoOrdini(SimMode::Terzista); });
    connect(menu->addAction(QStringLiteral("- TUTTI I MAGAZZINI")), &QAction::triggered, this,
            [this] { stampaRiepilogoOrdini(SimMode::TuttiMag); });
    heading(QStringLiteral("VERIFICA DISPONIBILITA' (COME DA FILTRO )"));
    connect(menu->addAction(QStringLiteral("- Prodotti Forniti da Azienda Selezionata")), &QAction::triggered, this,
            [this] { stampaMagDaDataAData(true); });
    connect(menu->addAction(QStringLiteral("- TUTTI I MAGAZZINI")), &QAction::triggered, this,
            [this] { stampaMagDaDataAData(false); });
    imgStampaGestFito->setMenu(menu);

    connect(imgRefreshSimulatore, &QToolButton::clicked, this, [this] { FiltraTrattProgOP(); });
    connect(imgResetOP, &QToolButton::clicked, this, [this] { imgResetOPClick(); });
    connect(imgEvidenziaGF, &QToolButton::clicked, this, [this] { imgEvidenziaGFClick(); });
    // Sorting goes through m_rows and not through the table's items, because currentTreatment
    // finds the plan by its row number.
    HeadingSort::installOnRows(dbgOP, [this](const ColumnSort& order) { sortRows(order); });
    // This fires on a change of column too; updateTerreniSimulatore then sees the same id and
    // returns. Row -1 means that no cell is current.
    connect(dbgOP, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 0)
            updateTerreniSimulatore();
    });
    // itemChanged also fires when code ticks or fills items. Without the m_filling test in these
    // three handlers, each programmatic change would reload the lists below or recompute the
    // surface.
    connect(clbAziende, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            clbAziendeClickCheck();
    });
    connect(clbPoderi, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            clbPoderiClickCheck();
    });
    connect(clbAppezza, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            UpdatePlantationArea();
    });
    connect(tAz, &QPushButton::clicked, this, [this] {
        clbCheckAllNone(clbAziende, true, false);
        clbAziendeClickCheck();
    });
    // Farms and plots depend on the companies, so they are emptied along with the ticks. The
    // surface is worked out once at the end and, with no plot left, falls back to the reference
    // hectare.
    connect(nAz, &QPushButton::clicked, this, [this] {
        m_filling = true;
        clbCheckAllNone(clbAziende, false, false);
        clbPoderi->clear();
        clbAppezza->clear();
        m_filling = false;
        UpdatePlantationArea();
    });
    // The ticks are set with the handlers held off, then the plots are reloaded once for all farms
    // instead of once per farm.
    connect(tPo, &QPushButton::clicked, this, [this] {
        m_filling = true;
        clbCheckAllNone(clbPoderi, true, false);
        m_filling = false;
        clbPoderiClickCheck();
    });
    connect(nPo, &QPushButton::clicked, this, [this] {
        m_filling = true;
        clbCheckAllNone(clbPoderi, false, false);
        clbAppezza->clear();
        m_filling = false;
        UpdatePlantationArea();
    });
    connect(tAp, &QPushButton::clicked, this, [this] {
        m_filling = true;
        clbCheckAllNone(clbAppezza, true, false);
        m_filling = false;
        UpdatePlantationArea();
    });
    connect(nAp, &QPushButton::clicked, this, [this] {
        m_filling = true;
        clbCheckAllNone(clbAppezza, false, false);
        m_filling = false;
        UpdatePlantationArea();
    });
    // clicked is emitted for the user's action but not for setChecked. updateTerreniSimulatore can
    // therefore set the button that suits a plan without rebuilding its plots.
    for (QRadioButton* rb : {rbBuffer, rbNoBuffer, rbTuttiBuffer})
        connect(rb, &QRadioButton::clicked, this, [this] { rbTuttiBufferClick(); });
    connect(btMagRapido, &QPushButton::clicked, this, [this] { btMagRapidoClick(); });
    connect(imgOrdiniGestFito, &QToolButton::clicked, this, [this] { imgOrdiniGestFitoClick(); });
}

// A double click on the store label goes back to the first entry of the store box. The event is
// passed on afterwards, so the label still handles it normally.
bool SimulatoreTab::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && o->objectName() == QLatin1String("lbMagazzinoAzienda"))
        cbAziendaTER->setCurrentIndex(0);
    return QWidget::eventFilter(o, e);
}

// Puts the filter and dates back to the current year, reloads the lookups and then the list.
// FiltraTrattProgOP must come last, since it reads the boxes that are set here.
void SimulatoreTab::onShow() {
    const QDate today = Clock::today();
    // No plan is remembered as loaded, so the next selection fills the land lists again even if it
    // is the plan that was shown before.
    oldIDTrattaSimulatore = -1;
    cbMeseOP->setCurrentIndex(0);
    cbAnnoOP->setCurrentText(QString::number(today.year()));
    // These dates limit the period print and the purchase proposals. The treatment list doesn't
    // use them: its period comes from the year and month boxes.
    dtpDaDataGestFito->setDate(QDate(today.year(), 1, 1));
    dtpADataGestFito->setDate(QDate(today.year(), 12, 31));
    fillIdCombo(cbColturaOP, ListSource(QStringLiteral("TIPO_COLTURA")).columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                .orderBy(QStringLiteral("NOME")));
    fillIdCombo(cbModelloOP, ListSource(QStringLiteral("TIPO_TRATTAMENTO")).columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                .orderBy(QStringLiteral("NOME")));
    fillIdCombo(cbAziendaTER, ListSource(QStringLiteral("AZIENDA")).columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                 .orderBy(QStringLiteral("NOME_BREVE")));
    FiltraTrattProgOP();
}

// Reloads m_rows from the filter. A refused year or month leaves the rows and the table as they
// were, while a database error empties them, so the table doesn't show rows of another filter.
void SimulatoreTab::FiltraTrattProgOP() {
    SimListFilter f;
    f.anno = cbAnnoOP->currentText();
    f.mese = cbMeseOP->currentText();
    f.coltura = lookupId(cbColturaOP);
    f.modello = lookupId(cbModelloOP);
    QString error;
    const std::optional<Period> p = filterPeriod(f, &error);
    if (!p) {
        Prompter::instance().message(error, Prompter::Kind::Warning);
        return;
    }
    // A plan's surface past what the program computes with is told, naming
    // the plan; the list then shows none.
    try {
        m_rows = plannedTreatments(*p, f.modello, f.coltura);
    } catch (const DbError& e) {
        m_rows.clear();
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
    showRows();
    // The fresh rows arrive newest first; this puts back the order chosen on the headings, if
    // sorting is installed on the table.
    if (HeadingSort* s = HeadingSort::of(dbgOP))
        s->apply();
}

void SimulatoreTab::imgResetOPClick() {
    cbColturaOP->setCurrentIndex(0);
    cbModelloOP->setCurrentIndex(0);
    cbMeseOP->setCurrentIndex(0);
    cbAnnoOP->setCurrentText(QString::number(Clock::today().year()));
    FiltraTrattProgOP();
}

// Reorders m_rows, redraws the table and makes the same plan current again.
void SimulatoreTab::sortRows(const ColumnSort& order) {
    const int column = order.column;
    // The id is taken before sorting, because currentTreatment points to a position in m_rows and
    // after the sort that position may hold another plan.
    const qint64 current = currentTreatment() ? currentTreatment()->id : -1;
    // Sorts on the stored values and not on the cell texts. As text, "01/02/2025" would come
    // before "02/01/2025"; as dates, 2 January comes first.
    auto key = [column](const PlannedTreatment& t) -> QVariant {
        switch (column) {
        case 0: return t.mese;
        case 1: return t.data;
        case 2: return t.nome;
        default: return t.tipoSuperficie;
        }
    };
    order.apply(m_rows, key);
    showRows();
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == current) {
            // With signals blocked, restoring the row doesn't reach updateTerreniSimulatore, so
            // the land lists and their ticks stay as the user left them.
            const QSignalBlocker block(dbgOP);
            dbgOP->setCurrentCell(r, 0);
        }
}

void SimulatoreTab::imgEvidenziaGFClick() {
    m_evidenzia = !m_evidenzia;
    showRows();
}

// Redraws the whole table from m_rows, keeping table row r equal to m_rows[r]. Dropping to zero
// rows also drops the current cell, so a caller that wants to keep the selection must set it
// again, as sortRows does.
void SimulatoreTab::showRows() {
    // Removing and adding rows would otherwise report current-cell changes and start loading land
    // halfway through the redraw.
    const QSignalBlocker block(dbgOP);
    dbgOP->setRowCount(0);
    dbgOP->setRowCount(int(m_rows.size()));
    QHash<qint64, QColor> shades;
    const QList<QColor> palette{QColor(0xF4, 0xF8, 0xEE), QColor(0xE4, 0xEE, 0xF6), QColor(0xFB, 0xF1, 0xE0)};
    for (int r = 0; r < m_rows.size(); ++r) {
        const PlannedTreatment& t = m_rows[r];
        const QStringList cells{t.mese, t.data.toString(QStringLiteral("dd/MM/yyyy")), t.nome, t.tipoSuperficie};
        // The items must exist before the colouring below, which reads them back with item().
        for (int c = 0; c < cells.size(); ++c)
            dbgOP->setItem(r, c, new QTableWidgetItem(cells[c]));
        // Surface kind and the certification of the name, as in the planned list.
        QColor sup = t.tipoSuperficie == QLatin1String("BUFFER")      ? QColor(Qt::cyan).darker(140)
                     : t.tipoSuperficie == QLatin1String("NO BUFFER") ? QColor(Qt::darkYellow)
                                                                        : QColor(Qt::darkGreen);
        dbgOP->item(r, 3)->setForeground(sup);
        if (t.nome.contains(QLatin1String("BIO")))
            dbgOP->item(r, 2)->setForeground(QColor(Qt::darkGreen));
        else if (t.nome.contains(QLatin1String("SQNPI")))
            dbgOP->item(r, 2)->setForeground(QColor(Qt::darkYellow));
        else if (t.nome.contains(QLatin1String("BUFFER")))
            dbgOP->item(r, 2)->setForeground(QColor(Qt::cyan).darker(140));
        // Rows with the same id share a shade, and each new id takes the next of three colours in
        // turn. Ids 7, 9, 7, 4, 2 get shades 0, 1, 0, 2 and again 0, since the fourth distinct id
        // gives 3 % 3 = 0.
        if (m_evidenzia) {
            if (!shades.contains(t.id))
                shades.insert(t.id, palette[shades.size() % palette.size()]);
            for (int c = 0; c < cells.size(); ++c)
                dbgOP->item(r, c)->setBackground(shades.value(t.id));
        }
    }
}

// Returns a pointer into m_rows, or null when no valid row is current. It must not be kept across
// a reload or a sort, which change what lies behind it.
const PlannedTreatment* SimulatoreTab::currentTreatment() const {
    const int r = dbgOP->currentRow();
    return r >= 0 && r < m_rows.size() ? &m_rows[r] : nullptr;
}

// If the row changes, the table's signal has already loaded the land and the direct call returns
// at once. If the row was already current no signal comes, and the direct call does the work.
void SimulatoreTab::selectRow(int row) {
    dbgOP->setCurrentCell(row, 0);
    updateTerreniSimulatore();
}

// Loads the land of the newly chosen plan. A plan with stored companies gets its own farms, plots
// and surfaces; otherwise every listed company is ticked and the usual cascade fills the rest.
void SimulatoreTab::updateTerreniSimulatore() {
    const PlannedTreatment* t = currentTreatment();
    // Returning for the plan already loaded keeps the ticks the user has changed since.
    if (!t || t->id == oldIDTrattaSimulatore)
        return;
    oldIDTrattaSimulatore = int(t->id);
    // The chart and its cost line belong to the plan selected before, so they are taken away until
    // a new chart is asked for.
    dbc->hide();
    lbCostoTP->setText(QStringLiteral("..."));
    // Raised for the whole fill and lowered on both ways out. If it stayed up, later ticks by the
    // user would have no effect.
    m_filling = true;
    QRadioButton* rb = t->tipoSuperficie == QLatin1String("BUFFER")      ? rbBuffer
                       : t->tipoSuperficie == QLatin1String("NO BUFFER") ? rbNoBuffer
                                                                          : rbTuttiBuffer;
    rb->setChecked(true);
    // The companies offered are those of type PROPRIA or CLIENTE, whichever of the two ways the
    // land is then filled.
    Fill_CLB_OBJ(clbAziende,
                 ListSource(QStringLiteral("AZIENDA"))
                     .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                     .where(Where().anyOf({Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")),
                                           Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("CLIENTE"))}))
                     .orderBy(QStringLiteral("NOME_BREVE")),
                 false, t->data);
    clbPoderi->clear();
    clbAppezza->clear();
    // The farm and plot lists hold just the ids stored with the plan, not all the land of its
    // companies. Ticking a company later replaces them through clbAziendeClickCheck.
    if (!t->aziendeIds.isEmpty()) {
        Check_CLB_fromSTR_OBJ(clbAziende, t->aziendeIds);
        auto ids = [](const QString& list) {
            QList<qint64> out;
            for (const QString& s : splitIdList(list))
                out << s.toLongLong();
            return out;
        };
        Fill_CLB_OBJ(clbPoderi,
                     ListSource(QStringLiteral("PODERE")).columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                         .where(Where().inIds(QStringLiteral("ID"), ids(t->poderiIds)))
                         .orderBy(QStringLiteral("NOME")),
                     true, t->data);
        Fill_CLB_OBJ(clbAppezza,
                     ListSource(QStringLiteral("APPEZZAMENTO")).columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                         .where(Where().inIds(QStringLiteral("ID"), ids(t->apzIds)))
                         .orderBy(QStringLiteral("NOME")),
                     true, t->data);
        // The stored surface and row metres are shown as they are, with no computation from the
        // plots. The first change of a plot's tick replaces them with computed values.
        m_superficie = t->superficie;
        lbSuperficie->setText(squareMetres(t->superficie));
        lbFilari->setText(squareMetres(t->filari));
        m_filling = false;
        return;
    }
    m_filling = false;
    clbCheckAllNone(clbAziende, true, false);
    clbAziendeClickCheck();
}

QList<qint64> SimulatoreTab::checkedCompanyIds() const {
    QList<qint64> out;
    for (const LandChoice& c : checkedChoices(clbAziende))
        out << c.id;
    return out;
}

// Gives the ids as "3,8,12", the form the land lookups take, and an empty text when no company is
// checked. clbAziendeClickCheck uses that empty text to skip the farm lookup.
QString SimulatoreTab::checkedCompanyText() const {
    QStringList out;
    for (qint64 id : checkedCompanyIds())
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// Rebuilds the farms from the checked companies, the plan's crop type and its date, then hands
// over to clbPoderiClickCheck for plots and surface. The old farms and plots are cleared first, so
// none of an unchecked company remains.
void SimulatoreTab::clbAziendeClickCheck() {
    const PlannedTreatment* t = currentTreatment();
    m_filling = true;
    clbPoderi->clear();
    clbAppezza->clear();
    const QString companies = checkedCompanyText();
    if (t && !companies.isEmpty()) {
        land::FillListBoxItems(clbPoderi, QStringLiteral("PODERE"), companies, QString(), QString(),
                               QString::number(t->tipoColtura), t->data);
        // m_filling is a plain flag and not a counter: it is lowered here, and clbPoderiClickCheck
        // raises and lowers it again for its own fill.
        m_filling = false;
        clbPoderiClickCheck();
        return;
    }
    // Without a plan or a checked company both lists stay empty, and the surface still has to be
    // brought back to the reference values.
    m_filling = false;
    UpdatePlantationArea();
}

// Rebuilds the plots from the checked farms, limited also by the checked companies, the crop type
// and the plan's date. The surface is recomputed last, also when no farm is checked, because it
// depends on the new plot list.
void SimulatoreTab::clbPoderiClickCheck() {
    const PlannedTreatment* t = currentTreatment();
    m_filling = true;
    clbAppezza->clear();
    QStringList farms;
    for (const LandChoice& c : checkedChoices(clbPoderi))
        farms << QString::number(c.id);
    if (t && !farms.isEmpty())
        land::FillListBoxItems(clbAppezza, QStringLiteral("APPEZZAMENTO"), checkedCompanyText(),
                               farms.join(QLatin1Char(',')), QString(), QString::number(t->tipoColtura), t->data);
    m_filling = false;
    UpdatePlantationArea();
}

// Rebuilds the plots of the farm list after a change of surface kind. Only the state of rbBuffer
// goes into this refill; the difference between the other two buttons enters through the kind that
// UpdatePlantationArea passes on.
void SimulatoreTab::rbTuttiBufferClick() {
    const PlannedTreatment* t = currentTreatment();
    if (!t)
        return;
    m_filling = true;
    land::Fill_CLB_APZ_From_PODERI_OBJ(clbPoderi, clbAppezza, QVariant(), QVariant(), QString::number(t->tipoColtura),
                                       QVariant(), true, true, true, rbBuffer->isChecked(), Clock::today());
    m_filling = false;
    UpdatePlantationArea();
}

// Sets m_superficie and both labels from the checked plots. Handlers call it after their list
// changes are finished, since it reads the ticks as they stand.
void SimulatoreTab::UpdatePlantationArea() {
    const QString kind = rbBuffer->isChecked()     ? QStringLiteral("BUFFER")
                         : rbNoBuffer->isChecked() ? QStringLiteral("NO BUFFER")
                                                   : QStringLiteral("TUTTE");
    const PlannedTreatment* t = currentTreatment();
    if (checkedChoices(clbAppezza).isEmpty() || !t) {
        // With no plot or no plan the tab works on one reference hectare: 10,000 m² with 3,100
        // metres of rows. The chart's needs then come out per hectare, so a dose of 2.5 gives a
        // need of 2.5.
        m_superficie = Decimal(10000);
        lbSuperficie->setText(QStringLiteral("10.000"));
        lbFilari->setText(QStringLiteral("3.100"));
        return;
    }
    const QString crop = QString::number(t->tipoColtura);
    // A plot's surface past what the program computes with is said, naming
    // it; the surfaces shown are then none of the program's guesses.
    try {
        // The area is computed before the row length, because getFilariLength below takes the new
        // m_superficie as an argument.
        m_superficie = land::getArea_OBJ(crop, checkedCompanyText(), QStringLiteral("0"), clbAppezza, QString(), kind);
        lbSuperficie->setText(squareMetres(m_superficie));
        lbFilari->setText(squareMetres(
            land::getFilariLength(crop, checkedCompanyText(), QStringLiteral("3100"), nullptr, m_superficie)));
    } catch (const DbError& e) {
        lbSuperficie->setText(QStringLiteral("non calcolabile"));
        lbFilari->setText(QStringLiteral("non calcolabile"));
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
    }
}

// Copies the choices by value, so a computation works on a fixed picture of the tab. With no
// current row the plan keeps its default id 0, which is why stampaRiepilogoOrdini checks for a
// plan first.
SimSelection SimulatoreTab::selection() const {
    SimSelection s;
    if (const PlannedTreatment* t = currentTreatment())
        s.row = *t;
    s.aziende = checkedChoices(clbAziende);
    s.poderi = checkedChoices(clbPoderi);
    for (const LandChoice& c : checkedChoices(clbAppezza))
        s.appezzamenti << c.id;
    s.superficieMq = m_superficie;
    s.magazzino = lookupId(cbAziendaTER);
    s.magazzinoNome = s.magazzino ? cbAziendaTER->currentText() : QString();
    return s;
}

bool SimulatoreTab::stampaRiepilogoOrdini(SimMode mode) {
    if (!currentTreatment()) {
        Prompter::instance().message(QStringLiteral("Nessun Trattamento Selezionato"));
        return false;
    }
    // The namespace is written out because the member of the same name hides the free function.
    // The progress text reads, for example, "3 di 12".
    const bool ok = products::stampaRiepilogoOrdini(mode, selection(), this, [this](int row, int rows) {
        lbInfoMag->setText(QString::number(row) + QStringLiteral(" di ") + QString::number(rows));
        // repaint draws at once. A plain update would wait for the event loop, which doesn't run
        // while the computation holds this thread.
        lbInfoMag->repaint();
    });
    if (!ok)
        dbc->hide();
    return ok;
}

// Passes on the store and the two dates of the tab. The store may be missing here; whether one is
// required depends on magAzi and is decided by the called function.
bool SimulatoreTab::stampaMagDaDataAData(bool magAzi) {
    const auto company = lookupId(cbAziendaTER);
    return products::stampaMagDaDataAData(magAzi, company, company ? cbAziendaTER->currentText() : QString(),
                                          dtpDaDataGestFito->date(), dtpADataGestFito->date(), this);
}

// A missing plan is passed on as null, because AttivaChart itself tells the user. When it returns
// nothing, the chart on screen is left as it is.
void SimulatoreTab::btMagRapidoClick() {
    const std::optional<ChartResult> r = AttivaChart(currentTreatment(), m_superficie, lookupId(cbAziendaTER));
    if (r)
        showChart(*r);
}

// Draws the bars as a stacked series in which each slot has a value in one set at most. Every bar
// so gets the full width of its slot and the colour of its kind, where a grouped series would
// split each slot in three.
void SimulatoreTab::showChart(const ChartResult& r) {
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    chart->legend()->hide();
    int last = 0;
    for (const ChartBar& b : r.bars)
        last = std::max(last, b.position);
    QStringList categories;
    // Position p gets p invisible characters as its name. QBarCategoryAxis doesn't accept
    // duplicate categories, so equal blanks would be dropped and the later labels would move under
    // the wrong bars.
    for (int p = 1; p <= last; ++p)
        categories << QString(p, QChar(0x200B));   // empty slots, each distinct
    // The order must match ChartBar::Kind (Need 0, Stock 1, Delta 2), because the kind is used
    // below as the index into this array.
    QBarSet* sets[3] = {new QBarSet(QStringLiteral("Necessaria")), new QBarSet(QStringLiteral("Magazzino")),
                        new QBarSet(QStringLiteral("Differenza"))};
    sets[0]->setColor(QColor(0x4F, 0x81, 0xBD));
    sets[1]->setColor(QColor(0x9B, 0xBB, 0x59));
    // One short product turns the difference bars of all products red, since ko holds for the
    // whole result.
    sets[2]->setColor(r.ko ? QColor(0xC0, 0x50, 0x4D) : QColor(0x2E, 0x8B, 0x57));
    // Every set needs a value for each slot before the bars are placed, because replace works only
    // on an index that already exists.
    for (QBarSet* s : sets)
        for (int p = 1; p <= last; ++p)
            s->append(0);
    for (const ChartBar& b : r.bars) {
        // Two decimals at most, written the Italian way by the chart's locale.
        sets[int(b.kind)]->replace(b.position - 1, b.value.rounded(2).toDouble());
        categories[b.position - 1] = b.label;
    }
    auto* series = new QStackedBarSeries;
    for (QBarSet* s : sets)
        series->append(s);
    series->setBarWidth(0.9);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    // The precision counts significant digits, not decimals. With the default of 6, a value such
    // as 12345.67 would lose its last decimal.
    series->setLabelsPrecision(15);
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsCenter);
    // The series must be in the chart before attachAxis is called on it, and so must each axis;
    // otherwise the attachment fails.
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsAngle(-45);
    QFont f = x->labelsFont();
    f.setPointSizeF(7);
    x->setLabelsFont(f);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // setChart takes ownership of the new chart and gives the old one back to the caller. It is
    // deleted only after the exchange, so the view never points to a destroyed chart.
    QChart* old = dbc->chart();
    dbc->setChart(chart);
    delete old;
    lbCostoTP->setText(r.caption);
    // The pictures are looked up under the current installation's folder, or under the working
    // directory when no installation is set.
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QDir::currentPath();
    imgOK->setPixmap(QPixmap(QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + r.picture()))
                         .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A pixmap doesn't carry its file name, so the name is kept on the label, where it can be read
    // to tell which of the two pictures is meant.
    imgOK->setProperty("picture", r.picture());
    // The 56 pixels are the 40 of the picture plus a margin of 16: in a view 400 wide it starts at
    // 344. A narrow view gives at least 8, so the mark never starts left of the edge.
    imgOK->move(std::max(8, dbc->width() - 56), 8);
    imgOK->raise();
    dbc->show();
}

// Builds the proposals for the current plan over the two dates and then opens the order editor.
// With no store chosen, the stock of all stores counts.
void SimulatoreTab::imgOrdiniGestFitoClick() {
    const PlannedTreatment* t = currentTreatment();
    if (!t) {
        Prompter::instance().message(QStringLiteral("Nessun Trattamento Selezionato"));
        return;
    }
    const auto company = lookupId(cbAziendaTER);
    // On false nothing has been written for this request, so the editor isn't opened.
    if (!creaProposte(t->id, t->nome, dtpDaDataGestFito->date(), dtpADataGestFito->date(), company,
                      company ? cbAziendaTER->currentText() : QString()))
        return;
    apriOrdineFitoFerti(this, QStringLiteral("INSERIMENTO"));
}

// Returns the tab as a plain QWidget, so callers needn't know its class. The parent, when given,
// owns it and deletes it.
QWidget* makeSimulatoreTab(QWidget* parent) { return new SimulatoreTab(parent); }

} // namespace orv::products
