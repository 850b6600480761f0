// The contractors console's hourly works tab (TfrmTerzisti).
#include "TfrmTerzisti.h"
#include "TfrmTerzistiInternal.h"

#include "contractors/ConsoleControls.h"
#include "AppEvents.h"
#include "ContractorCompanies.h"
#include "CostChart.h"
#include "ContractorPrints.h"
#include "contractors/perunit/OtherWorksTab.h"

#include "base/Clock.h"
#include "toolkit/grids/ColorNames.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "land/editors/AziendaEditor.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/charts/BoardView.h"
#include "workforce/charts/PresenceChart.h"
#include "workforce/clock/ClockImport.h"
#include "workforce/hours/HoursRows.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/RowsModel.h"
#include <QBrush>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::contractors {

using namespace consoleview;

// ---- Hourly works ----------------------------------------------------------------

QWidget* TfrmTerzisti::buildHourlyTab() {
    // Builds the tab's widgets from top to bottom, then wires them at the end. The member pointers
    // set here are what hourlyFilter, filtraOre, paintHourly and the other methods read, so this
    // has to run before any of them. Nothing is read into the list here: the grid stays empty
    // until filtraOre runs.
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* filtro = named(new QGroupBox(QStringLiteral("FILTRO"), tab), "GroupBox1");
    auto* f = new QGridLayout(filtro);
    dtpDaDataORA = datePicker(filtro, "dtpDaDataORA");
    dtpADataORA = datePicker(filtro, "dtpADataORA");
    cbMeseORA = combo(filtro, "cbMeseORA", 50);
    monthsTwoDigits(cbMeseORA);
    cbAnnoORA = combo(filtro, "cbAnnoORA", 70);
    years(cbAnnoORA);
    lbMeseAnnoORA = named(new QLabel(filtro), "lbMeseAnnoORA");
    // font() hands back a copy, so the changed font has to be set on the label again.
    QFont bold = lbMeseAnnoORA->font();
    bold.setBold(true);
    lbMeseAnnoORA->setFont(bold);
    cbAziendaCHEORA = combo(filtro, "cbAziendaCHEORA");
    cbAziendaDoveORA = combo(filtro, "cbAziendaDoveORA");
    cbAddebitareAORA = combo(filtro, "cbAddebitareAORA");
    cbLuogoORA = combo(filtro, "cbLuogoORA");
    cbTipoLavoORA = combo(filtro, "cbTipoLavoORA");
    lbAlertFiltraOra = named(new QLabel(QStringLiteral("ATTIVA"), filtro), "lbAlertFiltraOra");
    lbAlertFiltraOra->setStyleSheet(QStringLiteral("color: white; background: #C00000; font-weight: bold; padding: 1px 4px;"));
    // The reminder blinks through the program's one routine, in its own
    // room kept from the start.
    timerRefreshON_OFF(lbAlertFiltraOra, nullptr, false);
    imgRefreshOra = named(imageButton(filtro, QStringLiteral("Aggiorna"), QStringLiteral("REFRESH RIEPILOGO")), "imgRefreshOra");
    hoverPicture(imgRefreshOra, QStringLiteral("118_"));
    imgResetFiltroTerziORA =
        named(imageButton(filtro, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "imgResetFiltroTerziORA");
    hoverPicture(imgResetFiltroTerziORA, QStringLiteral("116_"));
    f->addWidget(caption(filtro, QStringLiteral("Da Data")), 0, 0);
    f->addWidget(dtpDaDataORA, 0, 1);
    f->addWidget(caption(filtro, QStringLiteral("a Data")), 0, 2);
    f->addWidget(dtpADataORA, 0, 3);
    f->addWidget(caption(filtro, QStringLiteral("Mese")), 0, 4);
    f->addWidget(cbMeseORA, 0, 5);
    f->addWidget(caption(filtro, QStringLiteral("Anno")), 0, 6);
    f->addWidget(cbAnnoORA, 0, 7);
    f->addWidget(lbMeseAnnoORA, 0, 8);
    f->addWidget(lbAlertFiltraOra, 0, 9);
    f->addWidget(imgRefreshOra, 0, 10);
    f->addWidget(imgResetFiltroTerziORA, 0, 11);
    f->addWidget(caption(filtro, QStringLiteral("Azienda Terzista o Squadra")), 1, 0, 1, 2);
    f->addWidget(cbAziendaCHEORA, 2, 0, 1, 2);
    f->addWidget(caption(filtro, QStringLiteral("Azienda DOVE hanno lavorato")), 1, 2, 1, 2);
    f->addWidget(cbAziendaDoveORA, 2, 2, 1, 2);
    f->addWidget(caption(filtro, QStringLiteral("Azienda Addebitata")), 1, 4, 1, 3);
    f->addWidget(cbAddebitareAORA, 2, 4, 1, 3);
    f->addWidget(caption(filtro, QStringLiteral("Luogo")), 1, 7, 1, 2);
    f->addWidget(cbLuogoORA, 2, 7, 1, 2);
    f->addWidget(caption(filtro, QStringLiteral("Lavoro svolto")), 1, 9, 1, 3);
    f->addWidget(cbTipoLavoORA, 2, 9, 1, 3);
    auto* note = caption(filtro, QStringLiteral("I Filtri qui sotto  non sono considerati per IMPORTA - ELIMINA"));
    // The warning's red, lighter on a dark style.
    note->setStyleSheet(QStringLiteral("color: %1;").arg(
        readableOn(QColor(0xA0, 0x00, 0x00), filtro->palette().color(filtro->backgroundRole())).name()));
    f->addWidget(note, 3, 0, 1, 8);
    lay->addWidget(filtro);

    auto* body = new QHBoxLayout;
    // The stretch of 1 gives the spare height to the list and its side column, while the filter
    // box keeps its own height.
    lay->addLayout(body, 1);
    dbg1 = readOnlyGrid(tab, "dbg1");
    // The model starts with no titles and no rows; filtraOre gives it both.
    m1 = new RowsModel({}, this);
    dbg1->setModel(m1);
    // Once a heading has been clicked, a row's place on the screen may differ from its index in
    // m_hourly. That is why sourceRow and rowOfSource stand wherever one is turned into the other.
    HeadingSort::install(dbg1);
    body->addWidget(dbg1, 3);

    auto* side = new QVBoxLayout;
    body->addLayout(side, 2);
    lbDettaglio = named(new QLabel(tab), "Panel5");
    lbDettaglio->setWordWrap(true);
    lbDettaglio->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbDettaglio->setFrameShape(QFrame::StyledPanel);
    lbDettaglio->setMinimumHeight(100);
    // The detail of the row and the totals' chart side by side: the chart
    // gets the height of the detail, tall enough for its bars, figures and
    // names, and the management group stays on the screen.
    auto* detailRow = new QHBoxLayout;
    detailRow->addWidget(lbDettaglio, 2);
    side->addLayout(detailRow, 1);
    auto* tot = new QHBoxLayout;
    eOreMeseORA = readOnly(tab, "eOreMeseORA");
    ePrezzoORATotMese = readOnly(tab, "ePrezzoORATotMese");
    tot->addWidget(caption(tab, QStringLiteral("Tot. Ore")));
    tot->addWidget(eOreMeseORA);
    tot->addWidget(caption(tab, QStringLiteral("Tot. €")));
    tot->addWidget(ePrezzoORATotMese);
    side->addLayout(tot);
    dbcTotali = chartView(tab, "dbcTotali");
    dbcTotali->setMinimumHeight(200);
    // Hidden until calcolaTotMese has read its figures for the first time, so no empty chart is
    // shown.
    dbcTotali->setVisible(false);
    detailRow->addWidget(dbcTotali, 3);

    auto* gest = named(new QGroupBox(QStringLiteral("GESTIONE"), tab), "GroupBox3");
    auto* gl = new QGridLayout(gest);
    seOreMin = named(new QSpinBox(gest), "seOreMin");
    // The limits are set before valueChanged is connected further down, so building the tab does
    // not call paintHourly.
    seOreMin->setRange(0, 3);
    seOreMin->setValue(1);
    seOreMax = named(new QSpinBox(gest), "seOreMax");
    seOreMax->setRange(2, 12);
    seOreMax->setValue(10);
    imgEvidenziaDate = named(imageButton(gest, QStringLiteral("Evidenzia Date"), QStringLiteral("EVIDENZIA DATE")),
                             "imgEvidenziaDate");
    hoverPicture(imgEvidenziaDate, QStringLiteral("119_"));
    dtpDataPagamentoORE = datePicker(gest, "dtpDataPagamentoORE");
    Image6 = namedButton(gest, "Image6", QStringLiteral("PAGATA"));
    Image4 = namedButton(gest, "Image4", QStringLiteral("NON PAGATA"));
    btInsOre = namedButton(gest, "btInsOre", QStringLiteral("GESTISCI ORE"));
    Button11 = namedButton(gest, "Button11", QStringLiteral("ELIMINA"));
    imgUtilityAPP = named(imageButton(gest, QStringLiteral("Utilità"), QStringLiteral("UTILITA'")), "imgUtilityAPP");
    hoverPicture(imgUtilityAPP, QStringLiteral("113_"));
    // setMenu does not take ownership of a menu, so the button is made its parent and deletes it.
    auto* pm = named(new QMenu(imgUtilityAPP), "pmUtilityInOut");
    QAction* head = pm->addAction(QStringLiteral("ELIMINA LE ORE COME DA FILTRO"));
    // A disabled entry works as the heading of the two choices below it.
    head->setEnabled(false);
    QAction* all = pm->addAction(QStringLiteral("- TUTTE le Ore"));
    all->setObjectName(QStringLiteral("miEliminaOre"));
    QAction* fromApp = pm->addAction(QStringLiteral("- SOLO le Ore Importate da APP"));
    fromApp->setObjectName(QStringLiteral("miEliminaOreAPP"));
    imgUtilityAPP->setMenu(pm);
    // With InstantPopup a click opens the menu straight away, so the work hangs on the two actions
    // and not on the button's own clicked signal.
    imgUtilityAPP->setPopupMode(QToolButton::InstantPopup);
    imgImportaOreAPP =
        named(imageButton(gest, QStringLiteral("Importa ore da APP"), QStringLiteral("IMPORTA ORE DA APP")), "imgImportaOreAPP");
    hoverPicture(imgImportaOreAPP, QStringLiteral("117_"));
    lbInfo = named(new StatusLine(gest), "lbInfo");
    gl->addWidget(caption(gest, QStringLiteral("Evidenzia in GIALLO le ORE")), 0, 0, 1, 2);
    gl->addWidget(caption(gest, QStringLiteral("Minori di")), 1, 0);
    gl->addWidget(seOreMin, 1, 1);
    gl->addWidget(caption(gest, QStringLiteral("Maggiori di")), 1, 2);
    gl->addWidget(seOreMax, 1, 3);
    gl->addWidget(imgEvidenziaDate, 1, 4);
    gl->addWidget(caption(gest, QStringLiteral("Data Pagamento")), 2, 0);
    gl->addWidget(dtpDataPagamentoORE, 2, 1);
    gl->addWidget(caption(gest, QStringLiteral("Registra Lavorazione come..")), 2, 2);
    gl->addWidget(Image6, 2, 3);
    gl->addWidget(Image4, 2, 4);
    gl->addWidget(btInsOre, 3, 0, 1, 2);
    gl->addWidget(Button11, 3, 2);
    gl->addWidget(imgUtilityAPP, 3, 3);
    gl->addWidget(imgImportaOreAPP, 3, 4);
    gl->addWidget(lbInfo, 4, 0, 1, 5);
    side->addWidget(gest);

    // activated comes only from a choice by the user, not from setCurrentIndex. Code that changes
    // these combos itself, such as the reset, must see to the reload on its own.
    for (QComboBox* cb : {cbAziendaCHEORA, cbAziendaDoveORA, cbAddebitareAORA, cbLuogoORA, cbTipoLavoORA})
        connect(cb, &QComboBox::activated, this, [this] { staleOn(); });
    for (QDateEdit* d : {dtpDaDataORA, dtpADataORA})
        connect(d, &QDateEdit::editingFinished, this, [this] { staleOn(); });
    // Month and year share one handler, because the period can be worked out only from the two
    // together.
    connect(cbMeseORA, &QComboBox::activated, this, [this] { cbAnnoORASelect(); });
    connect(cbAnnoORA, &QComboBox::activated, this, [this] { cbAnnoORASelect(); });
    // The lambda drops the flag that clicked carries and picks the overload without arguments,
    // which reads just the first screen.
    connect(imgRefreshOra, &QToolButton::clicked, this, [this] { filtraOre(); });
    // The first screen comes at once; the rest when the list is scrolled to its end.
    connect(dbg1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // The full read starts only when the last read had a limit, came back with at least that
        // many rows and the bar stands at its end. filtraOre(-1) stores -1 in m_limit before it
        // reads, so the scrolling caused by that reload cannot start another one.
        if (m_limit > 0 && m_hourly.size() >= m_limit && v == dbg1->verticalScrollBar()->maximum())
            filtraOre(-1);
    });
    connect(imgResetFiltroTerziORA, &QToolButton::clicked, this, [this] { imgResetFiltroTerziORAClick(); });
    // The limits change only colours, so the cells are drawn again without going back to the
    // database.
    connect(seOreMin, &QSpinBox::valueChanged, this, [this] { paintHourly(); });
    connect(seOreMax, &QSpinBox::valueChanged, this, [this] { paintHourly(); });
    connect(imgEvidenziaDate, &QToolButton::clicked, this, [this] { evidenziaDate(); });
    connect(Image6, &QPushButton::clicked, this, [this] { pagamento(true); });
    connect(Image4, &QPushButton::clicked, this, [this] { pagamento(false); });
    connect(btInsOre, &QPushButton::clicked, this, [this] { gestisciOre(); });
    connect(Button11, &QPushButton::clicked, this, [this] { eliminaRiga(); });
    // The word passed here is the mode eliminaOre works by: "TUTTE" for every hour of the filter,
    // "APP" for the imported ones.
    connect(all, &QAction::triggered, this, [this] { eliminaOre(QStringLiteral("TUTTE")); });
    connect(fromApp, &QAction::triggered, this, [this] { eliminaOre(QStringLiteral("APP")); });
    connect(imgImportaOreAPP, &QToolButton::clicked, this, [this] { importaOreApp(); });
    // setModel gives the view a new selection model, so this connection must come after it. If the
    // model is ever replaced, the connection has to be made again.
    connect(dbg1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        const int row = m1->sourceRow(i.row());
        // Covers the moments without a current row and a row number that m_hourly does not hold;
        // the detail is then emptied instead of keeping the previous row's text.
        if (row < 0 || row >= m_hourly.size()) {
            lbDettaglio->clear();
            return;
        }
        const QVariantMap& r = m_hourly[row];
        // The field name goes in twice: once to find the value and once so that cellText can
        // choose the format, such as dd/MM/yyyy for DATA_PAGAMENTO.
        auto v = [&](const char* c) { return cellText(r.value(QLatin1String(c)), QLatin1String(c)); };
        QString apz = v("NOME_APZ");
        // The plots come as one text parted by carriage returns: "A" and "B" on two lines become
        // "A, B" on one.
        apz.replace(QLatin1Char('\r'), QStringLiteral(", "));
        // All ten values go in with a single arg call, which replaces the markers in one pass.
        // With chained calls, a note containing "%1" would be taken for a marker itself.
        lbDettaglio->setText(QStringLiteral("APPEZZAMENTI: %1\nLavorazione: %2\nLuogo: %3\nPer l'Azienda: %4\n"
                                            "Terzista: %5\n€ Totali GG: %6   € Costo Ora: %7\n"
                                            "Addebitato all'Azienda: %8\nNOTE: %9\nData Pag.: %10")
                                 .arg(apz, v("NOME_LAVO"), v("NOME_LUOGHI"), v("NOME_AZ_DOVE"), v("NOME_AZ_CHE"),
                                      ftos(r.value(QStringLiteral("COSTO_TOTALE"))), ftos(r.value(QStringLiteral("COSTO"))),
                                      v("NOME_AZIENDA_DA_ADD"), v("NOTE"), v("DATA_PAGAMENTO")));
    });
    return tab;
}

HourlyFilter TfrmTerzisti::hourlyFilter() const {
    // The fields are read at the moment of the call and nothing is kept. The list, the totals and
    // the deletion by filter therefore work on what the fields hold now, even when the rows on the
    // screen were read with earlier values. An id is 0 when the chosen item carries none.
    HourlyFilter f;
    f.from = dtpDaDataORA->date();
    f.to = dtpADataORA->date();
    f.contractor = idOf(cbAziendaCHEORA);
    f.dove = idOf(cbAziendaDoveORA);
    f.addebitare = idOf(cbAddebitareAORA);
    f.luogo = idOf(cbLuogoORA);
    f.tipoLavo = idOf(cbTipoLavoORA);
    return f;
}

void TfrmTerzisti::staleOn() {
    // Only marks the list as out of date and starts the reminder; the database is read when the
    // user asks for it. filtraOre puts both back after a successful read.
    m_stale = true;
    timerRefreshON_OFF(lbAlertFiltraOra, nullptr, true);
}

void TfrmTerzisti::cbAnnoORASelect() {
    const int m = monthOf(cbMeseORA), y = yearOf(cbAnnoORA);
    // A combo without a number gives 0, and then the label and the two dates stay as they were.
    if (m <= 0 || y <= 0)
        return;
    lbMeseAnnoORA->setText(getMeseNome(m) + QStringLiteral("  ") + QString::number(y));
    const MonthPeriod p = monthPeriod(m, y);
    // setDate does not raise editingFinished, so the reminder has to be switched on by the
    // explicit call at the end.
    dtpDaDataORA->setDate(p.from);
    dtpADataORA->setDate(p.to);
    staleOn();
}

void TfrmTerzisti::imgResetFiltroTerziORAClick() {
    // Back to the first item of each list. Month and year are left alone: the next call takes the
    // dates back to the month they show.
    for (QComboBox* cb : {cbAziendaCHEORA, cbAziendaDoveORA, cbAddebitareAORA, cbLuogoORA, cbTipoLavoORA})
        cb->setCurrentIndex(0);
    // The dates must be set before the read, because filtraOre takes them from the fields. This
    // call also starts the reminder, and the read after it stops it again.
    cbAnnoORASelect();
    filtraOre();
}

void TfrmTerzisti::filtraOre() {
    filtraOre(workforce::kFirstScreenRows);
}

void TfrmTerzisti::filtraOre(int limit) {
    // Stored before the read because the scroll handler tests it to know whether more rows may be
    // waiting.
    m_limit = limit;
    // The current row's id has to be taken while the old rows are still there; it is used below to
    // find the same row among the new ones.
    const qint64 keep = currentHourlyId();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The cell function already in the model reads m_hourly by index. Nothing may let the grid
        // draw between this assignment and setRows, so no events should be processed in between.
        // If the read throws, the old rows stay in place.
        m_hourly = hourlyRows(hourlyFilter(), m_limit);
    } catch (const DbError& e) {
        // Every way out must take back the wait cursor, here before the message so that the user
        // gets a normal pointer. Returning early also leaves the reminder as it was, since the
        // list has not been renewed.
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    // One field for each column, in the same order as hourlyTitles(): a column added or moved
    // there must be added or moved here too. Being static, the list can be used in the cell
    // function without being captured.
    static const QStringList fields{QStringLiteral("NOME_AZ_CHE"),   QStringLiteral("FLAG_PAGATO"),
                                    QStringLiteral("DATA_LAVORAZIONE"), QStringLiteral("ORA_IN"),
                                    QStringLiteral("ORA_OUT"),       QStringLiteral("ORA_IN2"),
                                    QStringLiteral("ORA_OUT2"),      QStringLiteral("ORE_GIORNO_TOT"),
                                    QStringLiteral("OPERATORI"),     QStringLiteral("ORE_GIORNO_ALL_TOT_S"),
                                    QStringLiteral("ID_SQUADRA")};
    // -1 when there are no rows, otherwise the first row unless the kept id is found again. After
    // a deletion the id is gone, so the selection goes to the top.
    int select = m_hourly.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_hourly.size(); ++r)
        if (m_hourly[r].value(QStringLiteral("ID")).toLongLong() == keep)
            select = r;
    // After the first load the titles already agree and the headings are left as they are.
    if (m1->titles() != hourlyTitles())
        m1->setTitles(hourlyTitles());
    // The grid asks each cell when it draws it: one reset for any number of rows.
    m1->setRows(int(m_hourly.size()), [this](int row, int column, int role) -> QVariant {
        // row is an index in m_hourly, not the place on the screen. The function holds only this
        // and reads the members each time, so a later change of the limits or bands shows with a
        // simple repaint.
        const QVariantMap& r = m_hourly[row];
        if (role == Qt::DisplayRole) {
            const QString& f = fields[column];
            return cellText(r.value(f), f);
        }
        // The day shows without its year: a heading's click sorts by the day.
        if (role == RowsModel::kSortValueRole)
            return fields[column] == QLatin1String("DATA_LAVORAZIONE") ? r.value(fields[column]) : QVariant();
        // From here on only the two colours are answered; any other role gets an empty value.
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return {};
        // An empty result means that the cell has no colour of its own and takes the one of its
        // row.
        const std::optional<QColor> bg = hourlyCellColour(hourlyTitles()[column], r, m_hourlyLook);
        // Coloured cells get black text, and the darker row backgrounds below get white.
        if (role == Qt::ForegroundRole)
            return QBrush(bg ? QColor(Qt::black) : QColor(Qt::white));
        if (bg)
            return QBrush(*bg);
        // value() gives 0 past the end of the list, so a cell asked for before paintHourly has
        // sized the bands still gets a colour.
        const bool band = m_hourlyBands.value(row) != 0;
        return QBrush(m_dateBands ? (band ? QColor(0x35, 0x5e, 0x8c) : QColor(0x6b, 0x3e, 0x7a)) : QColor(0x3e, 0x5c, 0x2b));
    });
    // Must follow the change of rows: the bands are counted on the new m_hourly.
    paintHourly();
    dbg1->resizeColumnsToContents();
    // select is an index in m_hourly, so it is turned into the row on the screen. Making it
    // current also fills the detail through currentRowChanged.
    if (select >= 0)
        dbg1->setCurrentIndex(m1->index(m1->rowOfSource(select), 0));
    QApplication::restoreOverrideCursor();
    // Called after the cursor is restored, because it may show a message of its own. It handles
    // its database errors itself, so a failure of the totals does not keep the list marked as out
    // of date.
    calcolaTotMese();
    m_stale = false;
    timerRefreshON_OFF(lbAlertFiltraOra, nullptr, false);
}

void TfrmTerzisti::paintHourly() {
    if (!m1)
        return;
    // The colours the cells give from now on: the hours' limits and each
    // row's band (the band turns at every new day).
    m_hourlyLook = HourlyColours{seOreMin->value(), seOreMax->value()};
    // One band for each row, under the same index as m_hourly.
    m_hourlyBands.resize(m_hourly.size());
    QDate lastDay;
    bool band = false;
    for (int r = 0; r < m_hourly.size(); ++r) {
        const QDate d = m_hourly[r].value(QStringLiteral("DATA_LAVORAZIONE")).toDate();
        // The band turns when the day differs from the row before. Days 1, 1, 2, 3 give 1, 1, 0,
        // 1: lastDay begins as a null date, so the first real day already turns it. The order is
        // that of m_hourly, and a sort by heading does not change the bands.
        if (d != lastDay) {
            band = !band;
            lastDay = d;
        }
        m_hourlyBands[r] = band ? 1 : 0;
    }
    m1->repaint();
}

void TfrmTerzisti::evidenziaDate() {
    // The first two clicks colour the days in bands, the third puts them out.
    ++nClickEvidenziaDate;
    // The count is taken after the increment, and a remainder of 1 puts the bands out: 2 and 3
    // show them, 4 does not, 5 and 6 show them again.
    m_dateBands = nClickEvidenziaDate % 3 != 1;
    paintHourly();
}

void TfrmTerzisti::calcolaTotMese() {
    HourlyTotals t;
    QList<std::pair<QString, Decimal>> rows;
    try {
        // The namespace is needed because this method has the same name and would hide the free
        // function. Both reads come before any field is touched, so an error leaves the old
        // figures and chart together.
        t = contractors::calcolaTotMese(hourlyFilter());
        rows = chartRows();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    eOreMeseORA->setText(t.hoursText());
    ePrezzoORATotMese->setText(t.costText());
    QStringList labels;
    QList<double> values;
    for (const auto& [label, value] : rows) {
        labels << label;
        // The chart holds doubles, so the amount is turned into a text with two decimals and then
        // into a number. This is for drawing only; the totals shown as text come from t.
        values << value.toString(2).toDouble();
    }
    // Euros with their cents, the hours whole as the bar holds them.
    showChart(dbcTotali, labels, values, QStringLiteral("ORE ") + t.hoursText() + QStringLiteral("   € ") + t.costText(),
              true, [labels](int bar, double v) {
                  // labels is captured as a copy, because the chart may ask for a figure after
                  // this method has returned. value() gives an empty text for a bar outside the
                  // list, which is then written as money.
                  return labels.value(bar) == QLatin1String("ORE") ? ftosNdec(Decimal::fromDouble(v), 0)
                                                                   : ftos(Decimal::fromDouble(v));
              });
    dbcTotali->setVisible(true);
}

qint64 TfrmTerzisti::currentHourlyId() const {
    // The row on the screen is turned into its index in m_hourly, since the grid may be sorted. 0
    // means that no row is current, and pagamento and eliminaRiga hand that 0 on as it is.
    const int r = dbg1 ? m1->sourceRow(dbg1->currentIndex().row()) : -1;
    return r >= 0 && r < m_hourly.size() ? m_hourly[r].value(QStringLiteral("ID")).toLongLong() : 0;
}

void TfrmTerzisti::pagamento(bool paid) {
    try {
        // An empty date stands for not paid. The optional is written out because a plain QDate and
        // nullopt have no common type for the conditional. The list is read again only when the
        // call reports a change.
        if (modificaPagamento(currentHourlyId(), paid ? std::optional<QDate>(dtpDataPagamentoORE->date()) : std::nullopt))
            filtraOre();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmTerzisti::eliminaRiga() {
    try {
        // The list is read again only when the row was really deleted.
        if (deleteHourlyRow(currentHourlyId()))
            filtraOre();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmTerzisti::eliminaOre(const QString& mode) {
    try {
        // The filter is taken from the fields at this moment. The contractor's name is empty when
        // none is chosen, and today's date is passed in from Clock.
        const auto done = contractors::eliminaOre(mode, hourlyFilter(), textOf(cbAziendaCHEORA), Clock::today());
        // Without a result nothing is read again, and the list stays as it is.
        if (!done)
            return;
        filtraOre();
        // Deleting imported hours also reads the events again, as the import itself does; the
        // other mode touches only the hours.
        if (mode == QLatin1String("APP"))
            filtraEventi();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmTerzisti::gestisciOre() {
    // Opens the editor for a new entry: id 0 with Insert, and a fresh number under "raggruppa" for
    // each opening.
    OpenRequest r{this, 0, OpenMode::Insert,
                  {{QStringLiteral("fromFORM"), QStringLiteral("TERZISTI")},
                   {QStringLiteral("caption"), QStringLiteral("Inserimento Ore Terzisti da ANAGRAFICHE")},
                   {QStringLiteral("raggruppa"), QString::number(getUniqueID())}}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kOreOperatore), r);
    // The result of the editor is not asked for, so the list is read again as soon as open
    // returns.
    filtraOre();
}

void TfrmTerzisti::importaOreApp() {
    workforce::clock::ContractorImportRequest r;
    // Only the two dates and the contractor go into the request; place, work and the other
    // companies play no part in the import.
    r.from = dtpDaDataORA->date();
    r.to = dtpADataORA->date();
    r.contractor = idOf(cbAziendaCHEORA);
    r.contractorName = textOf(cbAziendaCHEORA);
    // The function runs during the import and writes the progress, for example "3 / 20".
    const auto out = workforce::clock::importContractorHours(r, [this](int done, int total) {
        lbInfo->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
        // Lets the label be drawn while the import holds the thread. User input is kept out, so no
        // click can start another action in the middle of it.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The progress text is removed whether or not the import started.
    lbInfo->clear();
    if (out.started) {
        filtraOre();
        filtraEventi();
    }
}

// Members are destroyed before the QObject base deletes the child widgets and models. Without
// this, the grids would outlive the rows that their cell functions read.
TfrmTerzisti::~TfrmTerzisti() {
    // The grids ask the rows of this window: they are emptied before the rows go.
    for (RowsModel* m : {mAziende, m1, mTerziAPP})
        if (m)
            m->clear();
    // The lists are moved, not copied, and must not be read after this point.
    releaseRows(std::move(m_hourly));
    releaseRows(std::move(m_events));
}

} // namespace orv::contractors
