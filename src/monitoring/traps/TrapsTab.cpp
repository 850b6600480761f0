/*
 * Builds three tabs of a field-monitoring screen, one for insect traps, one for a bar chart of
 * catches and one for an insect reference list, and registers the cell rules of the grids. In the
 * traps tab data runs down a chain: the date and place filter feeds the list of places, the
 * current place feeds its traps and its totals per insect, and the current trap feeds its catches
 * and pictures. The lists share the current records of five named queries, so choosing a row first
 * moves the query's record and then rereads what depends on it. Dependent queries are closed
 * before their parameters change and reopened only when a parent record exists, which leaves lower
 * lists empty instead of stale.
 */
#include "monitoring/traps/TrapsTab.h"
#include "toolkit/editors/Periods.h"

#include "monitoring/ListGrid.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/charts/ChartValues.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTextEdit>
#include <QValueAxis>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QFile>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {

// The query is passed by reference and stays with the tab that owns it; later code closes, changes
// and reopens that same object to alter what the grid lists.
QTableView* grid(QWidget* parent, const char* name, NamedQuery& q, const QList<GridColumn>& columns) {
    return makeListGrid(parent, name, QStringLiteral("EVENTO"), q, columns);
}

QLabel* title(QWidget* parent, const QString& t) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

// The period of the traps' tabs: from and to dates, a month (01 to 12) and a
// year (this one back to 2020); choosing a month or a year sets the dates to
// that month.
void periodControls(QWidget* parent, QDateEdit*& from, QDateEdit*& to, QComboBox*& month, QComboBox*& year) {
    // The four pointers are references to the caller's members and are filled here. The widgets
    // are children of parent, so Qt deletes them with it.
    from = new QDateEdit(parent);
    to = new QDateEdit(parent);
    for (QDateEdit* d : {from, to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    month = new QComboBox(parent);
    // Two digits padded with zero, so 3 is listed as "03". January sits at index 0, which is why
    // the code that selects a month uses month() - 1.
    for (int m = 1; m <= 12; ++m)
        month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    year = new QComboBox(parent);
    addYearItems(year, yearList(Clock::today()), Clock::today());
    // The capture copies the four pointers as they stand at this line, so the widgets must be
    // created before it.
    auto monthChosen = [from, to, month, year] {
        const QDate first(year->currentText().toInt(), month->currentText().toInt(), 1);
        from->setDate(first);
        // Going one month on and one day back finds the last day whatever the month's length: for
        // 02 and 2024, first is 1 February, plus a month is 1 March, minus a day is 29 February.
        to->setDate(first.addMonths(1).addDays(-1));
    };
    // activated is sent when the user picks an item, not when code calls setCurrentIndex(). That
    // lets reset() set the month and year without its own dates being overwritten by those of a
    // single month.
    QObject::connect(month, &QComboBox::activated, parent, monthChosen);
    QObject::connect(year, &QComboBox::activated, parent, monthChosen);
}

QPushButton* tool(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

} // namespace

TrapsTab::TrapsTab(QWidget* parent, QLabel* zoom, bool placesGiven) : QWidget(parent), imageZoom(zoom) {
    setObjectName(QStringLiteral("TrapsTab"));
    // The queries come first because each grid below is built on a reference to one of them.
    m_luogo = std::make_unique<NamedQuery>(luogoTrapDef());
    m_analitico = std::make_unique<NamedQuery>(analiticoTrapDef());
    m_catture = std::make_unique<NamedQuery>(filareCattureDef());
    m_totali = std::make_unique<NamedQuery>(luogoCattureTotDef());
    m_immagini = std::make_unique<NamedQuery>(trapPicturesDef());

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    periodControls(this, dtpDaDataTRAP, dtpADataTRAP, cbMeseTRAP, cbAnnoTRAP);
    cbLuogoTRAP = new QComboBox(this);
    cbLuogoTRAP->setMinimumWidth(140);
    if (!placesGiven) {
        QList<QPair<qint64, QString>> places;
        // The join gives one row per event, so DISTINCT is what keeps a place with ten events from
        // being listed ten times. Places without events of this account drop out, and ORDER BY 2
        // sorts by NOME_BREVE.
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT DISTINCT lu.ID, lu.NOME_BREVE FROM LUOGO lu JOIN EVENTO e ON e.LUOGO = lu.ID "
                                                    "AND e.ACCOUNT = :ACCOUNT WHERE lu.ACCOUNT = :ACCOUNT ORDER BY 2"),
                                     {{QStringLiteral("ACCOUNT"), accountUtente()}});
        while (q.next())
            places.append({q.value(0).toLongLong(), q.value(1).toString()});
        setPlaces(places);
    } else {
        // Even with the places still to come, the empty choice must be there: reset() at the end
        // of the constructor selects index 0 and period() reads its data.
        setPlaces({});
    }
    auto* refresh = tool(this, "imgRefreshTRAP", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(refresh, QStringLiteral("118_"));
    auto* resetBt = tool(this, "imgResetTRAP", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(resetBt, QStringLiteral("116_"));
    auto* ins = tool(this, "imgInserisciCattureTRAP", QStringLiteral("Inserisci Catture"), QStringLiteral("INSERISCI CATTURE"));
    auto* img = tool(this, "imgCaricaImgTrappolaTRAP", QStringLiteral("Carica Immagine"),
                     QStringLiteral("CARICA IMMAGINE DELLA TRAPPOLA"));
    imgChiudiImgTRAP = tool(this, "imgChiudiImgTRAP", QStringLiteral("Chiudi Immagine"), QStringLiteral("CHIUDI IMMAGINE"));
    // Shown only while a picture covers the lists; openPicture() and closePicture() switch it.
    imgChiudiImgTRAP->hide();
    bar->addWidget(new QLabel(QStringLiteral("Da Data"), this));
    bar->addWidget(dtpDaDataTRAP);
    bar->addWidget(new QLabel(QStringLiteral("A Data"), this));
    bar->addWidget(dtpADataTRAP);
    bar->addWidget(new QLabel(QStringLiteral("Mese"), this));
    bar->addWidget(cbMeseTRAP);
    bar->addWidget(new QLabel(QStringLiteral("Anno"), this));
    bar->addWidget(cbAnnoTRAP);
    bar->addWidget(new QLabel(QStringLiteral("Luogo"), this));
    bar->addWidget(cbLuogoTRAP);
    for (QWidget* w : std::initializer_list<QWidget*>{refresh, resetBt, ins, img, imgChiudiImgTRAP})
        bar->addWidget(w);
    bar->addStretch();
    root->addLayout(bar);

    // All lists share one container, so a picture can replace them with a single hide() and take
    // over the container's position and size.
    m_lists = new QWidget(this);
    auto* g = new QGridLayout(m_lists);
    g->setContentsMargins(0, 0, 0, 0);
    dbgLuogoTRAP = grid(m_lists, "dbgLuogoTRAP", *m_luogo,
                        {{QStringLiteral("NOME_LUOGO"), QStringLiteral("Luogo"), 110},
                         {QStringLiteral("N_FILARI"), QStringLiteral("N. Filari"), 60},
                         {QStringLiteral("N_TRAPPOLE"), QStringLiteral("Trappole"), 60},
                         {QStringLiteral("SUPERFICIE"), QStringLiteral("Sup. Colt. mq"), 80, false, false, true},
                         {QStringLiteral("STATO"), QStringLiteral("Stato"), 60},
                         {QStringLiteral("N_INSETTI"), QStringLiteral("N Ins"), 50}});
    dbgAnaliticoTRAP = grid(m_lists, "dbgAnaliticoTRAP", *m_analitico,
                            {{QStringLiteral("FILARE"), QStringLiteral("Filare"), 50},
                             {QStringLiteral("ANNO"), QStringLiteral("Anno"), 45},
                             {QStringLiteral("DATA_INIZIO"), QStringLiteral("Inizio"), 75},
                             {QStringLiteral("TAG"), QStringLiteral("Tag"), 80},
                             {QStringLiteral("DATA_FINE"), QStringLiteral("Fine"), 75},
                             {QStringLiteral("GG"), QStringLiteral("GG"), 40},
                             {QStringLiteral("N_INSETTI"), QStringLiteral("N Ins."), 50}});
    dbgFilareCattureTRAP = grid(m_lists, "dbgFilareCattureTRAP", *m_catture,
                                {{QStringLiteral("NOME_INSETTO"), QStringLiteral("Insetto"), 130},
                                 {QStringLiteral("DATA_RILEVAMENTO"), QStringLiteral("Data Ril."), 80},
                                 {QStringLiteral("N_INSETTI"), QStringLiteral("Quanti"), 55}});
    dbgLuogoCattureTotTRAT = grid(m_lists, "dbgLuogoCattureTotTRAT", *m_totali,
                                  {{QStringLiteral("NOME_INSETTO"), QStringLiteral("Insetto"), 130},
                                   {QStringLiteral("N_INSETTI"), QStringLiteral("Quanti"), 55}});
    dbgImgEventoTRAP = grid(m_lists, "dbgImgEventoTRAP", *m_immagini,
                            {{QStringLiteral("FORMATO_FILE"), QStringLiteral("Doc"), 45},
                             {QStringLiteral("DATA_INSERIMENTO"), QStringLiteral("Data Ins."), 80},
                             {QStringLiteral("NOTE"), QStringLiteral("Note"), 160}});
    lbLuogoTRAP = new QLabel(m_lists);
    lbTrappolaTRAP = new QLabel(m_lists);
    g->addWidget(title(m_lists, QStringLiteral("RIEPILOGO TOTALE TRAPPOLE")), 0, 0);
    g->addWidget(dbgLuogoTRAP, 1, 0);
    auto* a = new QVBoxLayout;
    a->addWidget(title(m_lists, QStringLiteral("RIEPILOGO ANALITICO LUOGO")));
    a->addWidget(lbLuogoTRAP);
    g->addLayout(a, 0, 1);
    g->addWidget(dbgAnaliticoTRAP, 1, 1);
    g->addWidget(title(m_lists, QStringLiteral("RIEPILOGO TOTALE LUOGO")), 2, 0);
    g->addWidget(dbgLuogoCattureTotTRAT, 3, 0);
    auto* b = new QVBoxLayout;
    b->addWidget(title(m_lists, QStringLiteral("RIEPILOGO EVENTO (Filare)")));
    b->addWidget(lbTrappolaTRAP);
    auto* nav = new QHBoxLayout;
    auto* modC = tool(m_lists, "btModificaCattura", QStringLiteral("Modifica"), QStringLiteral("MODIFICA CATTURE"));
    auto* delC = tool(m_lists, "btEliminaCattura", QStringLiteral("Elimina"), QStringLiteral("ELIMINA CATTURE"));
    nav->addWidget(modC);
    nav->addWidget(delC);
    nav->addStretch();
    b->addLayout(nav);
    g->addLayout(b, 2, 1);
    g->addWidget(dbgFilareCattureTRAP, 3, 1);
    auto* c = new QVBoxLayout;
    c->addWidget(title(m_lists, QStringLiteral("RIEPILOGO IMMAGINI EVENTO")));
    auto* navI = new QHBoxLayout;
    auto* modI = tool(m_lists, "btModificaImmagine", QStringLiteral("Modifica"), QStringLiteral("MODIFICA IMMAGINE"));
    auto* delI = tool(m_lists, "btEliminaImmagine", QStringLiteral("Elimina"), QStringLiteral("ELIMINA IMMAGINE"));
    navI->addWidget(modI);
    navI->addWidget(delI);
    navI->addStretch();
    c->addLayout(navI);
    g->addLayout(c, 0, 2);
    // Starts at row 1 and spans three rows, so the pictures' list runs beside both grids of the
    // other columns and the headings between them.
    g->addWidget(dbgImgEventoTRAP, 1, 2, 3, 1);
    root->addWidget(m_lists, 1);
    root->addStretch(0);   // keeps the filter bar on top while a picture is shown

    // These handlers belong to the selection model the view has now. Giving a view another model
    // later would also give it another selection model, and the handlers would have to be
    // connected again.
    connect(dbgLuogoTRAP->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { selectPlace(cur.row()); });
    connect(dbgAnaliticoTRAP->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { selectTrap(cur.row()); });
    connect(refresh, &QPushButton::clicked, this, [this] { refreshAll(); });
    connect(resetBt, &QPushButton::clicked, this, [this] { reset(); });
    connect(ins, &QPushButton::clicked, this, [this] { inserisciCatture(); });
    // Called without a path, so the user is asked for the file.
    connect(img, &QPushButton::clicked, this, [this] { caricaImmagine(); });
    connect(imgChiudiImgTRAP, &QPushButton::clicked, this, [this] { closePicture(); });
    connect(modC, &QPushButton::clicked, this, [this] {
        const QModelIndex cur = dbgFilareCattureTRAP->currentIndex();
        if (!cur.isValid())
            return;
        // The ID is taken from the row selected in the grid, not from the query's current record,
        // which this grid's selection does not move. A changed catch also alters the insect counts
        // of the places, traps and totals, so every list is read again.
        if (modificaCattura(gridModel(dbgFilareCattureTRAP)->value(cur.row(), QStringLiteral("ID")).toLongLong(),
                            gridModel(dbgFilareCattureTRAP)->value(cur.row(), QStringLiteral("NOME_INSETTO")).toString()))
            refreshAll();
    });
    connect(delC, &QPushButton::clicked, this, [this] {
        const QModelIndex cur = dbgFilareCattureTRAP->currentIndex();
        // The validity test must stay first: && then skips the deletion when no row is selected,
        // and a deletion that returns false leaves the lists as they are.
        if (cur.isValid() && eliminaCattura(gridModel(dbgFilareCattureTRAP)->value(cur.row(), QStringLiteral("ID")).toLongLong()))
            refreshAll();
    });
    connect(modI, &QPushButton::clicked, this, [this] {
        const QModelIndex cur = dbgImgEventoTRAP->currentIndex();
        if (!cur.isValid()) {
            Prompter::instance().message(QStringLiteral("Nessun record Presente"), Prompter::Kind::Warning);
            return;
        }
        // Pictures appear in their own list alone, so reopening that one query is enough and the
        // place and trap selections are not disturbed.
        if (modificaImmagine(gridModel(dbgImgEventoTRAP)->value(cur.row(), QStringLiteral("ID")).toLongLong()))
            m_immagini->reopen();
    });
    connect(delI, &QPushButton::clicked, this, [this] {
        const QModelIndex cur = dbgImgEventoTRAP->currentIndex();
        if (cur.isValid() && eliminaImmagine(gridModel(dbgImgEventoTRAP)->value(cur.row(), QStringLiteral("ID")).toLongLong()))
            m_immagini->reopen();
    });
    connect(dbgImgEventoTRAP, &QTableView::doubleClicked, this, [this] { openPicture(); });
    // Must stay last: it makes the first read, which uses the filter controls, the grids, the
    // labels and the selection handlers made above.
    reset();
}

TrapsTab::~TrapsTab() = default;

void TrapsTab::setPlaces(const QList<QPair<qint64, QString>>& places) {
    cbLuogoTRAP->clear();
    // The empty choice carries 0 as its place ID. After clear() this first item becomes the
    // current one, so a new set of places also drops the earlier choice; the lists follow only at
    // the next refreshAll().
    cbLuogoTRAP->addItem(QString(), 0);
    for (const auto& [id, name] : places)
        cbLuogoTRAP->addItem(name, id);
}

TrapPeriod TrapsTab::period() const {
    // Only the two dates count. The month and year boxes act by setting those dates, so after a
    // date is edited by hand they may still show another month.
    return {dtpDaDataTRAP->date(), dtpADataTRAP->date(), cbLuogoTRAP->currentData().toLongLong()};
}

void TrapsTab::reset() {
    const QDate today = Clock::today();
    cbLuogoTRAP->setCurrentIndex(0);
    // The boxes show the current month, but the dates set below cover the year so far: on 15 May
    // the month reads "05" while the period is 01/01 to 15/05.
    cbMeseTRAP->setCurrentIndex(today.month() - 1);
    cbAnnoTRAP->setCurrentIndex(cbAnnoTRAP->findText(QString::number(today.year())));
    dtpDaDataTRAP->setDate(QDate(today.year(), 1, 1));
    dtpADataTRAP->setDate(today);
    refreshAll();
}

void TrapsTab::refreshAll() {
    // The IDs of the current place and trap are noted before anything is closed, because row
    // numbers may mean other records after the new read. On the first call the queries are not
    // open yet and both stay 0, which means nothing to restore.
    const qint64 place = m_luogo->isOpen() && !m_luogo->eof() ? m_luogo->field(QStringLiteral("ID_LUOGO")).toLongLong() : 0;
    const qint64 trap =
        m_analitico->isOpen() && !m_analitico->eof() ? m_analitico->field(QStringLiteral("ID_EVENTO")).toLongLong() : 0;
    // Close, set the parameters, open: the new period takes effect with the open.
    m_luogo->close();
    setPeriod(*m_luogo, period());
    m_luogo->open();
    int row = 0;
    // If the earlier place no longer falls within the filter, row stays 0 and the query's first
    // record is taken.
    if (place > 0 && m_luogo->locate(QStringLiteral("ID_LUOGO"), place))
        row = m_luogo->currentRow();
    if (m_luogo->count() > 0) {
        // locate() works in the query's row numbers while the view and selectPlace() use the
        // grid's, so the row has to be converted by rowOfSource().
        dbgLuogoTRAP->selectRow(gridModel(dbgLuogoTRAP)->rowOfSource(row));
        // Called directly because selectRow() sends no currentRowChanged when that row is already
        // current, and the lower lists would then not be reread. When the row does change, the
        // handler has already run and this repeats the read.
        selectPlace(gridModel(dbgLuogoTRAP)->rowOfSource(row));
    } else {
        // With no places, the invalid row still passes through the chain, which clears the labels
        // and leaves the lower queries closed.
        selectPlace(-1);
    }
    // refreshTraps() has just chosen the first trap of the place; this moves back to the earlier
    // one if it is still listed. The open test is needed because that query stays closed when
    // there is no place.
    if (trap > 0 && m_analitico->isOpen() && m_analitico->locate(QStringLiteral("ID_EVENTO"), trap)) {
        const int r = gridModel(dbgAnaliticoTRAP)->rowOfSource(m_analitico->currentRow());
        dbgAnaliticoTRAP->selectRow(r);
        selectTrap(r);
    }
}

void TrapsTab::selectPlace(int row) {
    // A row outside the grid, such as -1 or 5 in a grid of five rows, does not move the record,
    // but the lower lists are reread all the same for whichever place is current.
    if (row >= 0 && row < gridModel(dbgLuogoTRAP)->rowCount())
        gridModel(dbgLuogoTRAP)->setCurrentRecord(row);
    refreshTraps();
}

void TrapsTab::refreshTraps() {
    // Both are closed before the test below, so the early return cannot leave the traps and totals
    // of an earlier place on show.
    m_analitico->close();
    m_totali->close();
    if (m_luogo->eof()) {
        lbLuogoTRAP->clear();
        // The traps query is closed at this point, so currentTrap() returns an empty trap and
        // refreshCatches() empties the catches and pictures too.
        selectTrap(-1);
        return;
    }
    TrapPeriod p = period();
    // The filter may hold 0 for no chosen place, but these two lists are about a single place, so
    // the ID of the current record replaces the filter's. The dates stay those of the filter.
    p.place = m_luogo->field(QStringLiteral("ID_LUOGO")).toLongLong();
    lbLuogoTRAP->setText(m_luogo->field(QStringLiteral("NOME_LUOGO")).toString());
    setPeriod(*m_analitico, p);
    m_analitico->open();
    setPeriod(*m_totali, p);
    m_totali->open();
    if (m_analitico->count() > 0) {
        dbgAnaliticoTRAP->selectRow(0);
        // As in refreshAll(), the direct call covers the case where row 0 was already current and
        // no signal is sent.
        selectTrap(0);
    } else {
        selectTrap(-1);
    }
}

void TrapsTab::selectTrap(int row) {
    // The open test matters because refreshTraps() also comes here with the query closed. The
    // lower lists are refreshed in either case.
    if (row >= 0 && m_analitico->isOpen() && row < gridModel(dbgAnaliticoTRAP)->rowCount())
        gridModel(dbgAnaliticoTRAP)->setCurrentRecord(row);
    refreshCatches();
}

void TrapsTab::refreshCatches() {
    // Closed first, so that without a trap both lists end up empty; with one, the queries are
    // reopened below with its event ID.
    m_catture->close();
    m_immagini->close();
    const Trap t = currentTrap();
    if (t.eventId <= 0) {
        lbTrappolaTRAP->clear();
        return;
    }
    // For row 12 at 8:30 the label reads "Filare 12  Ora 8:30" followed by the note. NOTE can be
    // read here because an event ID above 0 means the traps query is open and on a record.
    lbTrappolaTRAP->setText(QStringLiteral("Filare ") + QString::number(t.filare) + QStringLiteral("  Ora ") + t.ora +
                            QStringLiteral("  ") + m_analitico->field(QStringLiteral("NOTE")).toString());
    m_catture->setParam(QStringLiteral("EVENTO"), t.eventId);
    m_catture->open();
    m_immagini->setParam(QStringLiteral("EVENTO"), t.eventId);
    m_immagini->open();
}

Trap TrapsTab::currentTrap() const {
    // Returned untouched when there is no current trap; callers test eventId <= 0. Otherwise the
    // values are copied out, so the caller's trap stays the same after the queries are reread.
    Trap t;
    if (!m_analitico->isOpen() || m_analitico->eof())
        return t;
    t.eventId = m_analitico->field(QStringLiteral("ID_EVENTO")).toLongLong();
    t.luogo = m_analitico->field(QStringLiteral("LUOGO")).toLongLong();
    // The name comes from the places query, so it fits the trap only while both queries are in
    // step. selectPlace() keeps them so by rereading the traps whenever the place record moves.
    t.nomeLuogo = m_luogo->eof() ? QString() : m_luogo->field(QStringLiteral("NOME_LUOGO")).toString();
    t.filare = m_analitico->field(QStringLiteral("FILARE")).toInt();
    t.tag = m_analitico->field(QStringLiteral("TAG")).toString();
    t.inizio = m_analitico->field(QStringLiteral("DATA_INIZIO")).toDate();
    t.ora = m_analitico->field(QStringLiteral("ORA")).toString();
    return t;
}

void TrapsTab::inserisciCatture() {
    const Trap t = currentTrap();
    if (t.eventId <= 0) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."), Prompter::Kind::Warning);
        return;
    }
    try {
        // The monitoring:: prefix is required: inside the class the plain name finds this member,
        // which takes no arguments, and hides the free function that does the entry.
        if (monitoring::inserisciCatture(t, this))
            refreshAll();
    } catch (const DbError& e) {
        // A database error ends here as a message, without rereading the lists, instead of
        // escaping from a button handler into Qt's event loop.
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TrapsTab::caricaImmagine(const QString& given) {
    const Trap t = currentTrap();
    if (t.eventId <= 0) {
        Prompter::instance().message(QStringLiteral("Nessun Record Presente."), Prompter::Kind::Warning);
        return;
    }
    // A path from the caller skips the dialog. An empty one opens it in the images folder, and a
    // cancelled dialog returns an empty string, which ends the action silently below.
    QString file = given;
    if (file.isEmpty())
        file = QFileDialog::getOpenFileName(this, QStringLiteral("Immagine della Trappola"), imagesDbFolder(),
                                            QStringLiteral("Immagini e PDF (*.pdf *.jpg *.jpeg *.bmp *.png)"));
    if (file.isEmpty())
        return;
    if (monitoring::caricaImmagine(t, file))
        m_immagini->reopen();
}

void TrapsTab::openPicture() {
    const QModelIndex cur = dbgImgEventoTRAP->currentIndex();
    if (!cur.isValid())
        return;
    const QString formato = gridModel(dbgImgEventoTRAP)->value(cur.row(), QStringLiteral("FORMATO_FILE")).toString();
    const QString file = pictureFile(gridModel(dbgImgEventoTRAP)->value(cur.row(), QStringLiteral("FROM_ID")).toLongLong(),
                                     gridModel(dbgImgEventoTRAP)->value(cur.row(), QStringLiteral("ID")).toLongLong(), formato);
    if (file.isEmpty())
        return;
    // Formats for which pictureIcon() gives 4 are handed to openDocument(); the others are drawn
    // in the zoom label. This comes before the test of imageZoom, so such documents open even when
    // the tab was given no label.
    if (pictureIcon(formato) == 4) {
        if (!openDocument(file))
            Prompter::instance().message(QStringLiteral("Errore Apertura file \r\n") + file, Prompter::Kind::Error);
        return;
    }
    if (!imageZoom)
        return;
    // Kept for closePicture() to restore. Two calls without a closePicture() between them would
    // save the enlarged geometry instead; in normal use the hidden lists prevent a second double
    // click.
    m_zoomBounds = imageZoom->geometry();
    const QPixmap pic(file);
    imageZoom->setPixmap(pic);
    // Over the lists' place, keeping the picture's proportions.
    const QRect area(mapTo(imageZoom->parentWidget(), m_lists->geometry().topLeft()), m_lists->size());
    // The largest size that fits: a 4000 x 3000 picture over lists of 1000 x 600 becomes 800 x
    // 600. Smaller pictures are enlarged in the same way.
    QSize size = pic.size().scaled(area.size(), Qt::KeepAspectRatio);
    if (size.isEmpty())
        size = area.size();
    imageZoom->setGeometry(QRect(area.topLeft(), size));
    m_lists->hide();
    imageZoom->show();
    // Puts the label above its sibling widgets, which could otherwise cover it.
    imageZoom->raise();
    imgChiudiImgTRAP->show();
}

void TrapsTab::closePicture() {
    if (imageZoom) {
        imageZoom->hide();
        // m_zoomBounds is invalid until a picture has been opened, so closing without opening
        // leaves the label's geometry alone and just brings the lists back.
        if (m_zoomBounds.isValid())
            imageZoom->setGeometry(m_zoomBounds);
    }
    m_lists->show();
    imgChiudiImgTRAP->hide();
}

// --- catches chart --------------------------------------------------------------------

CattureChartTab::CattureChartTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CattureChartTab"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    periodControls(this, dtpDaDataCattureChart, dtpaDataCattureChart, cbMese, cbAnno);
    cbLuogoCattureChart = new QComboBox(this);
    cbLuogoCattureChart->addItem(QString(), 0);
    // Lists every place of the account, with or without events, unlike the traps tab, so a choice
    // here can lead to an empty chart.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        cbLuogoCattureChart->addItem(q.value(1).toString(), q.value(0));
    cbInsettoCattureChart = new QComboBox(this);
    cbInsettoCattureChart->addItem(QString(), 0);
    for (const Insect& i : insects())
        cbInsettoCattureChart->addItem(i.nome, i.id);
    cbTrattamenti = new QCheckBox(QStringLiteral("Mostra Trattamenti Cicalina"), this);
    auto* refreshBt = tool(this, "imgRefreshCattureChart", QStringLiteral("Aggiorna"), QStringLiteral("REFRESH GRAFICO"));
    hoverPicture(refreshBt, QStringLiteral("118_"));
    auto* resetBt = tool(this, "imgResetCattureChart", QStringLiteral("Reset"), QStringLiteral("RESET FILTRO"));
    hoverPicture(resetBt, QStringLiteral("116_"));
    lbStato = new QLabel(QStringLiteral("..."), this);
    bar->addWidget(new QLabel(QStringLiteral("Da Data"), this));
    bar->addWidget(dtpDaDataCattureChart);
    bar->addWidget(new QLabel(QStringLiteral("A Data"), this));
    bar->addWidget(dtpaDataCattureChart);
    bar->addWidget(cbMese);
    bar->addWidget(cbAnno);
    bar->addWidget(new QLabel(QStringLiteral("Luogo"), this));
    bar->addWidget(cbLuogoCattureChart);
    bar->addWidget(new QLabel(QStringLiteral("Insetto"), this));
    bar->addWidget(cbInsettoCattureChart);
    bar->addWidget(cbTrattamenti);
    bar->addWidget(refreshBt);
    bar->addWidget(resetBt);
    bar->addWidget(lbStato);
    bar->addStretch();
    root->addLayout(bar);
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
    chart->setTitle(QStringLiteral("DISTRIBUZIONE EVENTI"));
    chart->legend()->hide();
    dbcCatture = new QChartView(chart, this);
    dbcCatture->setObjectName(QStringLiteral("dbcCatture"));
    root->addWidget(dbcCatture, 1);
    connect(refreshBt, &QPushButton::clicked, this, [this] { refresh(); });
    connect(resetBt, &QPushButton::clicked, this, [this] { reset(); });
    // The same dates and month as reset(), but without its refresh(): building the tab reads no
    // catches and cannot raise the message for an empty result. The chart stays hidden until
    // refresh() finds rows.
    const QDate today = Clock::today();
    cbMese->setCurrentIndex(today.month() - 1);
    dtpDaDataCattureChart->setDate(QDate(today.year(), 1, 1));
    dtpaDataCattureChart->setDate(today);
    dbcCatture->hide();
}

void CattureChartTab::reset() {
    const QDate today = Clock::today();
    cbMese->setCurrentIndex(today.month() - 1);
    cbAnno->setCurrentIndex(cbAnno->findText(QString::number(today.year())));
    dtpDaDataCattureChart->setDate(QDate(today.year(), 1, 1));
    dtpaDataCattureChart->setDate(today);
    cbLuogoCattureChart->setCurrentIndex(0);
    cbInsettoCattureChart->setCurrentIndex(0);
    cbTrattamenti->setChecked(false);
    // The filter controls have no handlers that read data, so all of them are set first and the
    // chart is read once.
    refresh();
}

void CattureChartTab::refresh() {
    const QVector<CatchBar> rows =
        catchesChart(dtpDaDataCattureChart->date(), dtpaDataCattureChart->date(),
                     cbLuogoCattureChart->currentData().toLongLong(), cbInsettoCattureChart->currentData().toLongLong(),
                     cbTrattamenti->isChecked());
    QChart* chart = dbcCatture->chart();
    // Series and axes are built anew on each refresh, so the old ones must go first or they would
    // pile up in the chart. This also covers the empty result, where the chart is hidden and
    // m_bars is 0.
    clearChart(chart);
    m_bars = rows.size();
    if (rows.isEmpty()) {
        dbcCatture->hide();
        lbStato->setText(QStringLiteral("Nessun record Trovato."));
        Prompter::instance().message(QStringLiteral("Nessun record Trovato."), Prompter::Kind::Information);
        return;
    }
    // Created only after the early return, since nothing owns these objects until they are handed
    // on: the series takes the set, and the chart takes the series and both axes.
    auto* set = new QBarSet(QStringLiteral("Catture"));
    auto* x = new QBarCategoryAxis;
    int top = 0;
    for (const CatchBar& b : rows) {
        *set << b.nCatture.toInt();
        // A category axis ignores a label it already has, which would shift the later labels
        // against their bars. The leading number keeps equal descriptions apart as long as prog
        // differs: 3 and 4 give "3 Nord" and "4 Nord".
        x->append(QString::number(b.prog) + QLatin1Char(' ') + b.descrizione);
        // Collects the highest bar for the scale: counts of 4, 17 and 9 give countAxis() a top of
        // 17.
        top = std::max(top, b.nCatture.toInt());
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    x->setLabelsAngle(-70);
    auto* y = new QValueAxis;
    countAxis(y, top);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // A series can be attached only to axes of the chart it belongs to, so addSeries() and both
    // addAxis() calls must come before this.
    series->attachAxis(x);
    series->attachAxis(y);
    dbcCatture->show();
    lbStato->setText(QStringLiteral("..."));
}

// --- insects -------------------------------------------------------------------------------

InsettiTab::InsettiTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InsettiTab"));
    m_insetti = std::make_unique<NamedQuery>(insectsDef());
    m_insetti->open();
    auto* h = new QHBoxLayout(this);
    dbgConsultaInsetti = grid(this, "dbgConsultaInsetti", *m_insetti,
                              {{QStringLiteral("NOME"), QStringLiteral("Insetto"), 180},
                               {QStringLiteral("NOME_SCENTIFICO"), QStringLiteral("Nome Scientifico"), 180}});
    h->addWidget(dbgConsultaInsetti, 2);
    auto* v = new QVBoxLayout;
    auto* f = new QFormLayout;
    eFamiglia = new QLineEdit(this);
    eMalattia = new QLineEdit(this);
    eNomeScientifico = new QLineEdit(this);
    for (QLineEdit* e : {eFamiglia, eMalattia, eNomeScientifico})
        e->setReadOnly(true);
    f->addRow(QStringLiteral("Famiglia"), eFamiglia);
    f->addRow(QStringLiteral("Agisce su - Malattia"), eMalattia);
    f->addRow(QStringLiteral("Nome Scientifico"), eNomeScientifico);
    v->addLayout(f);
    reAzione = new QTextEdit(this);
    reAzione->setReadOnly(true);
    v->addWidget(reAzione);
    imgConsultaInsetti = new QLabel(this);
    imgConsultaInsetti->setFixedSize(260, 200);
    // The picture is stretched to fill the fixed 260 x 200 label, whatever its own proportions.
    imgConsultaInsetti->setScaledContents(true);
    v->addWidget(imgConsultaInsetti);
    h->addLayout(v, 2);
    connect(dbgConsultaInsetti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { showInsect(cur.row()); });
    // Selecting the first row fires the handler connected just above, which fills the detail
    // fields, so this must follow both the connection and the creation of those fields.
    if (m_insetti->count() > 0)
        dbgConsultaInsetti->selectRow(0);
}

void InsettiTab::showInsect(int row) {
    auto* m = gridModel(dbgConsultaInsetti);
    // A selection that becomes empty arrives as row -1; the details then keep showing the last
    // insect.
    if (row < 0 || row >= m->rowCount())
        return;
    // Values are fetched by grid row and field name, including fields that have no column in the
    // grid, and the query's current record is not moved.
    eFamiglia->setText(m->value(row, QStringLiteral("FAMIGLIA")).toString());
    eMalattia->setText(m->value(row, QStringLiteral("MALATTIA")).toString());
    eNomeScientifico->setText(m->value(row, QStringLiteral("NOME_SCENTIFICO")).toString());
    reAzione->setPlainText(m->value(row, QStringLiteral("AZIONE")).toString());
    const QString file = insectPicture(m->value(row, QStringLiteral("NOME")).toString());
    // When there is no picture file the label is cleared, or it would go on showing the previous
    // insect's picture.
    if (!file.isEmpty() && QFile::exists(file))
        imgConsultaInsetti->setPixmap(QPixmap(file));
    else
        imgConsultaInsetti->clear();
}

void registerTrapsGrids(AreaRegistry& areas) {
    // Each rule is tied to a grid by the object name and to a column by its visible title. Both
    // must match the texts used when the grid is built; renaming a heading there would silently
    // switch its rule off.
    GridRule places;
    places.cell = [](const GridCell& c, CellLook& look) {
        // Green for "APERTE", red for any other state, an empty one included. Trimming lets a
        // value padded with spaces still match.
        if (c.title == QLatin1String("Stato"))
            look.font = c.row(QStringLiteral("STATO")).toString().trimmed() == QLatin1String("APERTE") ? QColor(0, 255, 0)
                                                                                           : QColor(255, 0, 0);
    };
    areas.addGridRule(QStringLiteral("dbgLuogoTRAP"), places);
    GridRule traps;
    traps.cell = [](const GridCell& c, CellLook& look) {
        // The colour goes on the Filare column although it depends on STATO, a field this grid has
        // no column for. A single trap is compared with the singular "APERTA", a place with the
        // plural "APERTE".
        if (c.title == QLatin1String("Filare"))
            look.font = c.row(QStringLiteral("STATO")).toString().trimmed() == QLatin1String("APERTA") ? QColor(0, 255, 0)
                                                                                           : QColor(255, 0, 0);
        else if (c.title == QLatin1String("Ora"))
            look.font = QColor(255, 240, 245);
    };
    areas.addGridRule(QStringLiteral("dbgAnaliticoTRAP"), traps);
    GridRule pictures;
    pictures.cell = [](const GridCell& c, CellLook& look) {
        if (c.title == QLatin1String("Doc")) {
            // The format text is replaced by its icon, chosen by the same pictureIcon() that
            // openPicture() uses to decide how to open the file.
            look.icon = pictureIcon(c.row(QStringLiteral("FORMATO_FILE")));
            look.iconOnly = true;
        }
    };
    areas.addGridRule(QStringLiteral("dbgImgEventoTRAP"), pictures);
    GridRule visits;
    visits.cell = [](const GridCell& c, CellLook& look) {
        if (c.title == QLatin1String("Nte")) {
            // The field is compared as text and must be exactly "TRUE", in capitals and without
            // spaces, to get icon 19; anything else, an empty value included, gives -1.
            look.icon = c.row(QStringLiteral("COMPILATO_RAPPORTO")).toString() == QLatin1String("TRUE") ? 19 : -1;
            look.iconOnly = true;
        }
    };
    areas.addGridRule(QStringLiteral("dbgMON"), visits);
}

} // namespace orv::monitoring
