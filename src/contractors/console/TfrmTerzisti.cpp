#include "TfrmTerzisti.h"

#include "contractors/ConsoleControls.h"
#include "AppEvents.h"
#include "ContractorCompanies.h"
#include "CostChart.h"
#include "ContractorPrints.h"
#include "contractors/perunit/OtherWorksTab.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/Db.h"
#include "data/Session.h"
#include "land/editors/AziendaEditor.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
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

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace orv::contractors {

namespace {

void monthsTwoDigits(QComboBox* cb) {
    for (int m = 1; m <= 12; ++m)
        cb->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
}
void monthsWithName(QComboBox* cb) {
    for (int m = 1; m <= 12; ++m)
        cb->addItem(QStringLiteral("%1- ").arg(m, 2, 10, QLatin1Char('0')) + getMeseNome(m).toUpper());
}
void years(QComboBox* cb, int from, int to) {
    for (int y = from; y >= to; --y)
        cb->addItem(QString::number(y));
}
// Selects the item of the text; none when missing.
void selectText(QComboBox* cb, const QString& text) { cb->setCurrentIndex(cb->findText(text)); }
int monthOf(const QComboBox* cb) { return cb->currentText().left(2).toInt(); }
int yearOf(const QComboBox* cb) { return cb->currentText().toInt(); }
qint64 idOf(const QComboBox* cb) { return cb->currentData().toLongLong(); }
QString textOf(const QComboBox* cb) { return idOf(cb) > 0 ? cb->currentText() : QString(); }

QLabel* caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setFrame(false);
    return e;
}

QString cellText(const QVariant& v, const QString& field) {
    if (v.isNull() || !v.isValid())
        return {};
    if (field == QLatin1String("DATA_LAVORAZIONE"))
        return v.toDate().toString(QStringLiteral(" dd.MM ddd"));
    if (field.startsWith(QLatin1String("DATA")))
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (field.startsWith(QLatin1String("ORA")) || field == QLatin1String("ORE_GIORNO_TOT"))
        return v.toTime().toString(QStringLiteral("hh:mm"));
    return v.toString();
}

void showChart(QChartView* view, const QStringList& labels, const QList<double>& values, const QString& title,
               bool valuesShown = true) {
    QChart* c = view->chart();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a);
    c->setTitle(title);
    auto* set = new QBarSet(QString());
    double top = 1;
    for (double v : values) {
        *set << v;
        top = std::max(top, v);
    }
    set->setColor(QColor(0x3e, 0x5c, 0x2b));
    set->setLabelColor(Qt::black);
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(valuesShown);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    c->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0, top * 1.15);
    y->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

QScrollArea* scrolled(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

QChartView* chartView(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* v = named(new QChartView(chart, parent), name);
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

} // namespace

TfrmTerzisti::TfrmTerzisti(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmTerzisti"));
    setWindowTitle(QStringLiteral("Terzisti - Squadre di Lavoro"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    Panel1 = named(consoleTitle(this, QStringLiteral("TERZISTI - SQUADRE DI LAVORO")), "Panel1");
    lay->addWidget(Panel1);
    tsTerzisstiHA = named(new QTabWidget(this), "tsTerzisstiHA");
    // Each tab scrolls when the screen is smaller than its content.
    TabSheet1 = scrolled(buildCompaniesTab());
    tsTerzisstiHA->addTab(TabSheet1, QStringLiteral("Aziende - Squadre di lavoro"));
    tsEntrateUscite = scrolled(buildHourlyTab());
    tsTerzisstiHA->addTab(tsEntrateUscite, QStringLiteral("Lavorazioni  a ORA"));
    tsTerzistiHA = scrolled(buildOtherWorksTab());
    tsTerzisstiHA->addTab(tsTerzistiHA, QStringLiteral("ALTRE Lavorazioni"));
    TabSheet2 = scrolled(buildEventsTab());
    tsTerzisstiHA->addTab(TabSheet2, QStringLiteral("Lavorazioni Parti Terze - Squadre  da APP"));
    tsLocalizza = scrolled(buildLocalizzaTab());
    tsTerzisstiHA->addTab(tsLocalizza, QStringLiteral("Localizza"));
    tsStatistiche = scrolled(buildStatsTab());
    tsTerzisstiHA->addTab(tsStatistiche, QStringLiteral("Statistiche"));
    lay->addWidget(tsTerzisstiHA, 1);
    setupPrintMenus();
    // The columns of the three lists follow their width.
    for (QTableView* grid : {DBGAziende, dbg1, dbgTerziAPP}) {
        m_gridWidths.insert(grid, 0);
        grid->installEventFilter(this);
    }

    // Never larger than the screen; the window state the consoles share.
    const QRect avail = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                      : QRect(0, 0, 1366, 728);
    resize(std::min(1340, avail.width() - 20), std::min(700, avail.height() - 40));
    setWindowState(formSize());
}

// ---- Companies -------------------------------------------------------------------

QWidget* TfrmTerzisti::buildCompaniesTab() {
    auto* tab = new QWidget(this);
    auto* lay = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    lay->addLayout(left, 3);
    DBGAziende = readOnlyGrid(tab, "DBGAziende");
    mAziende = new QStandardItemModel(this);
    DBGAziende->setModel(mAziende);
    left->addWidget(DBGAziende, 1);
    auto* nav = new QHBoxLayout;
    btNuovaAz = namedButton(tab, "btNuovaAz", QStringLiteral("Nuova"));
    btModificaAz = namedButton(tab, "btModificaAz", QStringLiteral("Modifica"));
    btEliminaAz = namedButton(tab, "btEliminaAz", QStringLiteral("Elimina"));
    nav->addWidget(btNuovaAz);
    nav->addWidget(btModificaAz);
    nav->addWidget(btEliminaAz);
    nav->addStretch();
    left->addLayout(nav);

    auto* right = new QVBoxLayout;
    lay->addLayout(right, 2);
    imgAzienda = named(new QLabel(tab), "imgAzienda");
    imgAzienda->setFixedSize(240, 150);
    imgAzienda->setScaledContents(true);
    imgAzienda->setFrameShape(QFrame::StyledPanel);
    right->addWidget(imgAzienda, 0, Qt::AlignHCenter);
    auto* app = named(new QGroupBox(QStringLiteral("UTENTE APP"), tab), "GroupBox2");
    auto* form = new QGridLayout(app);
    eNomeBreveApp = readOnly(app, "eNomeBreveApp");
    eScadenzaApp = readOnly(app, "eScadenzaApp");
    eUsernameApp = readOnly(app, "eUsernameApp");
    ePasswordApp = readOnly(app, "ePasswordApp");
    ePasswordApp->setEchoMode(QLineEdit::Password);   // never shown in the clear
    eDelegaTimbro = readOnly(app, "eDelegaTimbro");
    const QList<std::pair<QString, QLineEdit*>> appRows{{QStringLiteral("NOME BREVE APP"), eNomeBreveApp},
                                                        {QStringLiteral("SCADENZA"), eScadenzaApp},
                                                        {QStringLiteral("USERNAME APP"), eUsernameApp},
                                                        {QStringLiteral("PASSWORD APP"), ePasswordApp},
                                                        {QStringLiteral("DELEGA TIMBRO"), eDelegaTimbro}};
    for (int i = 0; i < appRows.size(); ++i) {
        form->addWidget(caption(app, appRows[i].first), i, 0);
        form->addWidget(appRows[i].second, i, 1);
    }
    right->addWidget(app);

    auto* gb = named(new QGroupBox(QStringLiteral("STAMPE"), tab), "gbStampe");
    auto* g = new QGridLayout(gb);
    dtpDaDataTOT = datePicker(gb, "dtpDaDataTOT");
    dtpADataTOT = datePicker(gb, "dtpADataTOT");
    cbMeseTOT = combo(gb, "cbMeseTOT", 50);
    monthsTwoDigits(cbMeseTOT);
    cbAnnoTOT = combo(gb, "cbAnnoTOT", 70);
    years(cbAnnoTOT, 2025, 2020);
    cbAziendaDoveTOT = combo(gb, "cbAziendaDoveTOT");
    cbLuogoTOT = combo(gb, "cbLuogoTOT");
    cbAziendaTerziTOT = combo(gb, "cbAziendaTerziTOT");
    cbTipoLavoTOT = combo(gb, "cbTipoLavoTOT");
    g->addWidget(caption(gb, QStringLiteral("Da Data")), 0, 0);
    g->addWidget(dtpDaDataTOT, 0, 1);
    g->addWidget(caption(gb, QStringLiteral("a Data")), 0, 2);
    g->addWidget(dtpADataTOT, 0, 3);
    g->addWidget(caption(gb, QStringLiteral("Mese")), 1, 0);
    g->addWidget(cbMeseTOT, 1, 1);
    g->addWidget(caption(gb, QStringLiteral("Anno")), 1, 2);
    g->addWidget(cbAnnoTOT, 1, 3);
    g->addWidget(caption(gb, QStringLiteral("Azienda Dove hanno lavorato")), 2, 0, 1, 2);
    g->addWidget(cbAziendaDoveTOT, 2, 2, 1, 2);
    g->addWidget(caption(gb, QStringLiteral("Luogo")), 3, 0, 1, 2);
    g->addWidget(cbLuogoTOT, 3, 2, 1, 2);
    g->addWidget(caption(gb, QStringLiteral("Azienda Terzista - Squadra")), 4, 0, 1, 2);
    g->addWidget(cbAziendaTerziTOT, 4, 2, 1, 2);
    g->addWidget(caption(gb, QStringLiteral("Lavoro svolto")), 5, 0, 1, 2);
    g->addWidget(cbTipoLavoTOT, 5, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    imgResetTOT = named(imageButton(gb, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "imgResetTOT");
    imgStampaTOT = named(imageButton(gb, QStringLiteral("Stampa"), QStringLiteral("STAMPE")), "imgStampaTOT");
    auto* pm = named(new QMenu(imgStampaTOT), "pmStampaTotale");
    QAction* cred = pm->addAction(QStringLiteral("- Credenziali Utente APP"));
    cred->setObjectName(QStringLiteral("CredenzialiUtenteAPP1"));
    imgStampaTOT->setMenu(pm);
    imgStampaTOT->setPopupMode(QToolButton::InstantPopup);
    Image5 = named(imageButton(gb, QStringLiteral("Crea Fornitore"), QStringLiteral("CREA FORNITORE DA AZIENDA TERZISTA")),
                   "Image5");
    buttons->addWidget(imgResetTOT);
    buttons->addWidget(imgStampaTOT);
    buttons->addWidget(Image5);
    buttons->addStretch();
    g->addLayout(buttons, 6, 0, 1, 4);
    right->addWidget(gb);
    right->addStretch();

    connect(DBGAziende->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateImgAzienda(); });
    connect(DBGAziende, &QTableView::doubleClicked, this, [this] { openAzienda(false); });
    connect(btNuovaAz, &QPushButton::clicked, this, [this] { openAzienda(true); });
    connect(btModificaAz, &QPushButton::clicked, this, [this] { openAzienda(false); });
    connect(btEliminaAz, &QPushButton::clicked, this, [this] { deleteCurrentCompany(); });
    connect(cbMeseTOT, &QComboBox::activated, this, [this] { cbMeseTOTSelect(); });
    connect(cbAnnoTOT, &QComboBox::activated, this, [this] { cbMeseTOTSelect(); });
    connect(imgResetTOT, &QToolButton::clicked, this, [this] { imgResetTOTClick(); });
    connect(cred, &QAction::triggered, this, [this] { printCompanyCredentials(currentCompany(), this); });
    connect(Image5, &QToolButton::clicked, this, [this] {
        const qint64 id = currentCompany();
        if (id <= 0) {
            showMessage(noRowText());
            return;
        }
        OpenRequest r{this, id, OpenMode::Browse, {}};
        AreaRegistry::current().open(QString::fromLatin1(openers::kCreateCustomerFromCompany), r);
    });
    return tab;
}

void TfrmTerzisti::refreshCompanies() {
    const qint64 keep = currentCompany();
    try {
        m_companies = companiesRows();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    mAziende->clear();
    QStringList titles;
    for (const auto& c : companiesColumns())
        titles << c.second;
    mAziende->setHorizontalHeaderLabels(titles);
    int select = m_companies.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_companies.size(); ++r) {
        const QVariantMap& row = m_companies[r];
        QList<QStandardItem*> items;
        const QString attiva = row.value(QStringLiteral("ATTIVA")).toString();
        for (const auto& c : companiesColumns()) {
            auto* it = new QStandardItem(row.value(c.first).toString());
            if (attiva == QLatin1String("FALSE"))
                it->setForeground(QColor(0x90, 0x90, 0x90));
            items << it;
        }
        mAziende->appendRow(items);
        if (row.value(QStringLiteral("ID")).toLongLong() == keep)
            select = r;
    }
    DBGAziende->resizeColumnsToContents();
    if (select >= 0)
        DBGAziende->setCurrentIndex(mAziende->index(select, 0));
    UpdateImgAzienda();
}

QVariantMap TfrmTerzisti::currentCompanyRow() const {
    const int r = DBGAziende ? DBGAziende->currentIndex().row() : -1;
    return r >= 0 && r < m_companies.size() ? m_companies[r] : QVariantMap();
}

qint64 TfrmTerzisti::currentCompany() const { return currentCompanyRow().value(QStringLiteral("ID")).toLongLong(); }

void TfrmTerzisti::UpdateImgAzienda() {
    const QVariantMap row = currentCompanyRow();
    auto date = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); };
    eNomeBreveApp->setText(row.value(QStringLiteral("NOME_BREVE_APP")).toString());
    eScadenzaApp->setText(date(row.value(QStringLiteral("DATA_SOSPENSIONE_APP"))));
    eUsernameApp->setText(row.value(QStringLiteral("USERNAME")).toString());
    ePasswordApp->setText(row.value(QStringLiteral("PASSWD")).toString());
    eDelegaTimbro->setText(row.value(QStringLiteral("DELEGA_TIMBRO")).toString());
    imgAzienda->clear();
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    if (id > 0)
        loadImgDB(imgAzienda, accountUtente(), QStringLiteral("AZIENDA"), id, id, row.value(QStringLiteral("FORMATO_FILE")),
                  QStringLiteral("IMG1"));
}

void TfrmTerzisti::openAzienda(bool insert) {
    const qint64 id = insert ? 0 : currentCompany();
    if (!insert && id <= 0)
        return;
    OpenRequest r{this, id, insert ? OpenMode::Insert : OpenMode::Edit, {}};
    AreaRegistry::current().open(QString::fromLatin1(land::kOpenContractorCompany), r);
    refreshCompanies();
}

bool TfrmTerzisti::deleteCurrentCompany() {
    const QVariantMap row = currentCompanyRow();
    if (row.isEmpty()) {
        showMessage(noRowText());
        return false;
    }
    if (!deleteContractorCompany(row))
        return false;
    imgAzienda->clear();
    refreshCompanies();
    return true;
}

void TfrmTerzisti::cbMeseTOTSelect() {
    if (yearOf(cbAnnoTOT) <= 0 || monthOf(cbMeseTOT) <= 0)
        return;
    const MonthPeriod p = monthPeriod(monthOf(cbMeseTOT), yearOf(cbAnnoTOT));
    dtpDaDataTOT->setDate(p.from);
    dtpADataTOT->setDate(p.to);
}

void TfrmTerzisti::imgResetTOTClick() {
    for (QComboBox* cb : {cbAziendaTerziTOT, cbAziendaDoveTOT, cbLuogoTOT, cbTipoLavoTOT})
        cb->setCurrentIndex(0);
    const QDate today = Clock::today();
    const MonthPeriod p = monthPeriod(today.month(), today.year());
    dtpDaDataTOT->setDate(p.from);
    dtpADataTOT->setDate(p.to);
    selectText(cbMeseTOT, QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    selectText(cbAnnoTOT, QString::number(today.year()));
}

// ---- Hourly works ----------------------------------------------------------------

QWidget* TfrmTerzisti::buildHourlyTab() {
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* filtro = named(new QGroupBox(QStringLiteral("FILTRO"), tab), "GroupBox1");
    auto* f = new QGridLayout(filtro);
    dtpDaDataORA = datePicker(filtro, "dtpDaDataORA");
    dtpADataORA = datePicker(filtro, "dtpADataORA");
    cbMeseORA = combo(filtro, "cbMeseORA", 50);
    monthsTwoDigits(cbMeseORA);
    cbAnnoORA = combo(filtro, "cbAnnoORA", 70);
    years(cbAnnoORA, 2028, 2020);
    lbMeseAnnoORA = named(new QLabel(filtro), "lbMeseAnnoORA");
    QFont bold = lbMeseAnnoORA->font();
    bold.setBold(true);
    lbMeseAnnoORA->setFont(bold);
    cbAziendaCHEORA = combo(filtro, "cbAziendaCHEORA");
    cbAziendaDoveORA = combo(filtro, "cbAziendaDoveORA");
    cbAddebitareAORA = combo(filtro, "cbAddebitareAORA");
    cbLuogoORA = combo(filtro, "cbLuogoORA");
    cbTipoLavoORA = combo(filtro, "cbTipoLavoORA");
    lbAlertFiltraOra = named(new QLabel(QStringLiteral("ATTIVA"), filtro), "lbAlertFiltraOra");
    lbAlertFiltraOra->setStyleSheet(QStringLiteral("color: white; background: red; font-weight: bold; padding: 1px 4px;"));
    lbAlertFiltraOra->setVisible(false);
    imgRefreshOra = named(imageButton(filtro, QStringLiteral("Refresh"), QStringLiteral("REFRESH RIEPILOGO")), "imgRefreshOra");
    imgResetFiltroTerziORA =
        named(imageButton(filtro, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "imgResetFiltroTerziORA");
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
    note->setStyleSheet(QStringLiteral("color: #a00000;"));
    f->addWidget(note, 3, 0, 1, 8);
    lay->addWidget(filtro);

    auto* body = new QHBoxLayout;
    lay->addLayout(body, 1);
    dbg1 = readOnlyGrid(tab, "dbg1");
    m1 = new QStandardItemModel(this);
    dbg1->setModel(m1);
    body->addWidget(dbg1, 3);

    auto* side = new QVBoxLayout;
    body->addLayout(side, 2);
    lbDettaglio = named(new QLabel(tab), "Panel5");
    lbDettaglio->setWordWrap(true);
    lbDettaglio->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbDettaglio->setFrameShape(QFrame::StyledPanel);
    lbDettaglio->setMinimumHeight(100);
    side->addWidget(lbDettaglio);
    auto* tot = new QHBoxLayout;
    eOreMeseORA = readOnly(tab, "eOreMeseORA");
    ePrezzoORATotMese = readOnly(tab, "ePrezzoORATotMese");
    tot->addWidget(caption(tab, QStringLiteral("Tot. Ore")));
    tot->addWidget(eOreMeseORA);
    tot->addWidget(caption(tab, QStringLiteral("Tot. €")));
    tot->addWidget(ePrezzoORATotMese);
    side->addLayout(tot);
    dbcTotali = chartView(tab, "dbcTotali");
    dbcTotali->setMinimumHeight(120);
    dbcTotali->setVisible(false);
    side->addWidget(dbcTotali, 1);

    auto* gest = named(new QGroupBox(QStringLiteral("GESTIONE"), tab), "GroupBox3");
    auto* gl = new QGridLayout(gest);
    seOreMin = named(new QSpinBox(gest), "seOreMin");
    seOreMin->setRange(0, 3);
    seOreMin->setValue(1);
    seOreMax = named(new QSpinBox(gest), "seOreMax");
    seOreMax->setRange(2, 12);
    seOreMax->setValue(10);
    imgEvidenziaDate = named(imageButton(gest, QStringLiteral("Evidenzia Date"), QStringLiteral("EVIDENZIA DATE")),
                             "imgEvidenziaDate");
    dtpDataPagamentoORE = datePicker(gest, "dtpDataPagamentoORE");
    Image6 = namedButton(gest, "Image6", QStringLiteral("PAGATA"));
    Image4 = namedButton(gest, "Image4", QStringLiteral("NON PAGATA"));
    btInsOre = namedButton(gest, "btInsOre", QStringLiteral("GESTISCI ORE"));
    Button11 = namedButton(gest, "Button11", QStringLiteral("ELIMINA"));
    imgUtilityAPP = named(imageButton(gest, QStringLiteral("Utilità"), QStringLiteral("UTILITA'")), "imgUtilityAPP");
    auto* pm = named(new QMenu(imgUtilityAPP), "pmUtilityInOut");
    QAction* head = pm->addAction(QStringLiteral("ELIMINA LE ORE COME DA FILTRO"));
    head->setEnabled(false);
    QAction* all = pm->addAction(QStringLiteral("- TUTTE le Ore"));
    all->setObjectName(QStringLiteral("miEliminaOre"));
    QAction* fromApp = pm->addAction(QStringLiteral("- SOLO le Ore Importate da APP"));
    fromApp->setObjectName(QStringLiteral("miEliminaOreAPP"));
    imgUtilityAPP->setMenu(pm);
    imgUtilityAPP->setPopupMode(QToolButton::InstantPopup);
    imgImportaOreAPP =
        named(imageButton(gest, QStringLiteral("Importa ore da APP"), QStringLiteral("IMPORTA ORE DA APP")), "imgImportaOreAPP");
    lbInfo = named(new QLabel(gest), "lbInfo");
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

    for (QComboBox* cb : {cbAziendaCHEORA, cbAziendaDoveORA, cbAddebitareAORA, cbLuogoORA, cbTipoLavoORA})
        connect(cb, &QComboBox::activated, this, [this] { staleOn(); });
    for (QDateEdit* d : {dtpDaDataORA, dtpADataORA})
        connect(d, &QDateEdit::editingFinished, this, [this] { staleOn(); });
    connect(cbMeseORA, &QComboBox::activated, this, [this] { cbAnnoORASelect(); });
    connect(cbAnnoORA, &QComboBox::activated, this, [this] { cbAnnoORASelect(); });
    connect(imgRefreshOra, &QToolButton::clicked, this, [this] { filtraOre(); });
    // The first screen comes at once; the rest when the list is scrolled to its end.
    connect(dbg1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (m_limit > 0 && m_hourly.size() >= m_limit && v == dbg1->verticalScrollBar()->maximum())
            filtraOre(-1);
    });
    connect(imgResetFiltroTerziORA, &QToolButton::clicked, this, [this] { imgResetFiltroTerziORAClick(); });
    connect(seOreMin, &QSpinBox::valueChanged, this, [this] { paintHourly(); });
    connect(seOreMax, &QSpinBox::valueChanged, this, [this] { paintHourly(); });
    connect(imgEvidenziaDate, &QToolButton::clicked, this, [this] { evidenziaDate(); });
    connect(Image6, &QPushButton::clicked, this, [this] { pagamento(true); });
    connect(Image4, &QPushButton::clicked, this, [this] { pagamento(false); });
    connect(btInsOre, &QPushButton::clicked, this, [this] { gestisciOre(); });
    connect(Button11, &QPushButton::clicked, this, [this] { eliminaRiga(); });
    connect(all, &QAction::triggered, this, [this] { eliminaOre(QStringLiteral("TUTTE")); });
    connect(fromApp, &QAction::triggered, this, [this] { eliminaOre(QStringLiteral("APP")); });
    connect(imgImportaOreAPP, &QToolButton::clicked, this, [this] { importaOreApp(); });
    connect(dbg1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.row() < 0 || i.row() >= m_hourly.size()) {
            lbDettaglio->clear();
            return;
        }
        const QVariantMap& r = m_hourly[i.row()];
        auto v = [&](const char* c) { return cellText(r.value(QLatin1String(c)), QLatin1String(c)); };
        QString apz = v("NOME_APZ");
        apz.replace(QLatin1Char('\r'), QStringLiteral(", "));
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
    m_stale = true;
    lbAlertFiltraOra->setVisible(true);
}

void TfrmTerzisti::cbAnnoORASelect() {
    const int m = monthOf(cbMeseORA), y = yearOf(cbAnnoORA);
    if (m <= 0 || y <= 0)
        return;
    lbMeseAnnoORA->setText(getMeseNome(m) + QStringLiteral("  ") + QString::number(y));
    const MonthPeriod p = monthPeriod(m, y);
    dtpDaDataORA->setDate(p.from);
    dtpADataORA->setDate(p.to);
    staleOn();
}

void TfrmTerzisti::imgResetFiltroTerziORAClick() {
    for (QComboBox* cb : {cbAziendaCHEORA, cbAziendaDoveORA, cbAddebitareAORA, cbLuogoORA, cbTipoLavoORA})
        cb->setCurrentIndex(0);
    cbAnnoORASelect();
    filtraOre();
}

void TfrmTerzisti::filtraOre() {
    filtraOre(workforce::kFirstScreenRows);
}

void TfrmTerzisti::filtraOre(int limit) {
    m_limit = limit;
    const qint64 keep = currentHourlyId();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_hourly = hourlyRows(hourlyFilter(), m_limit);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    static const QStringList fields{QStringLiteral("NOME_AZ_CHE"),   QStringLiteral("FLAG_PAGATO"),
                                    QStringLiteral("DATA_LAVORAZIONE"), QStringLiteral("ORA_IN"),
                                    QStringLiteral("ORA_OUT"),       QStringLiteral("ORA_IN2"),
                                    QStringLiteral("ORA_OUT2"),      QStringLiteral("ORE_GIORNO_TOT"),
                                    QStringLiteral("OPERATORI"),     QStringLiteral("ORE_GIORNO_ALL_TOT_S"),
                                    QStringLiteral("ID_SQUADRA")};
    m1->clear();
    m1->setHorizontalHeaderLabels(hourlyTitles());
    int select = m_hourly.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_hourly.size(); ++r) {
        QList<QStandardItem*> items;
        for (const QString& f : fields)
            items << new QStandardItem(cellText(m_hourly[r].value(f), f));
        m1->appendRow(items);
        if (m_hourly[r].value(QStringLiteral("ID")).toLongLong() == keep)
            select = r;
    }
    paintHourly();
    dbg1->resizeColumnsToContents();
    if (select >= 0)
        dbg1->setCurrentIndex(m1->index(select, 0));
    QApplication::restoreOverrideCursor();
    calcolaTotMese();
    m_stale = false;
    lbAlertFiltraOra->setVisible(false);
}

void TfrmTerzisti::paintHourly() {
    if (!m1)
        return;
    const HourlyColours c{seOreMin->value(), seOreMax->value()};
    const QStringList& titles = hourlyTitles();
    QDate lastDay;
    bool band = false;
    for (int r = 0; r < m1->rowCount() && r < m_hourly.size(); ++r) {
        const QDate d = m_hourly[r].value(QStringLiteral("DATA_LAVORAZIONE")).toDate();
        if (d != lastDay) {
            band = !band;
            lastDay = d;
        }
        const QColor base = m_dateBands ? (band ? QColor(0x35, 0x5e, 0x8c) : QColor(0x6b, 0x3e, 0x7a)) : QColor(0x3e, 0x5c, 0x2b);
        for (int col = 0; col < titles.size(); ++col) {
            QStandardItem* it = m1->item(r, col);
            const std::optional<QColor> bg = hourlyCellColour(titles[col], m_hourly[r], c);
            it->setBackground(bg ? *bg : base);
            it->setForeground(bg ? QColor(Qt::black) : QColor(Qt::white));
        }
    }
}

void TfrmTerzisti::evidenziaDate() {
    // The first two clicks colour the days in bands, the third puts them out.
    ++nClickEvidenziaDate;
    m_dateBands = nClickEvidenziaDate % 3 != 1;
    paintHourly();
}

void TfrmTerzisti::calcolaTotMese() {
    HourlyTotals t;
    QList<std::pair<QString, Decimal>> rows;
    try {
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
        values << value.toString(2).toDouble();
    }
    showChart(dbcTotali, labels, values, QStringLiteral("ORE ") + t.hoursText() + QStringLiteral("   € ") + t.costText());
    dbcTotali->setVisible(true);
}

qint64 TfrmTerzisti::currentHourlyId() const {
    const int r = dbg1 ? dbg1->currentIndex().row() : -1;
    return r >= 0 && r < m_hourly.size() ? m_hourly[r].value(QStringLiteral("ID")).toLongLong() : 0;
}

void TfrmTerzisti::pagamento(bool paid) {
    try {
        if (modificaPagamento(currentHourlyId(), paid ? std::optional<QDate>(dtpDataPagamentoORE->date()) : std::nullopt))
            filtraOre();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmTerzisti::eliminaRiga() {
    try {
        if (deleteHourlyRow(currentHourlyId()))
            filtraOre();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmTerzisti::eliminaOre(const QString& mode) {
    try {
        const auto done = contractors::eliminaOre(mode, hourlyFilter(), textOf(cbAziendaCHEORA), Clock::today());
        if (!done)
            return;
        filtraOre();
        if (mode == QLatin1String("APP"))
            filtraEventi();
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

void TfrmTerzisti::gestisciOre() {
    OpenRequest r{this, 0, OpenMode::Insert,
                  {{QStringLiteral("fromFORM"), QStringLiteral("TERZISTI")},
                   {QStringLiteral("caption"), QStringLiteral("Inserimento Ore Terzisti da ANAGRAFICHE")},
                   {QStringLiteral("raggruppa"), QString::number(getUniqueID())}}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kOreOperatore), r);
    filtraOre();
}

void TfrmTerzisti::importaOreApp() {
    workforce::clock::ContractorImportRequest r;
    r.from = dtpDaDataORA->date();
    r.to = dtpADataORA->date();
    r.contractor = idOf(cbAziendaCHEORA);
    r.contractorName = textOf(cbAziendaCHEORA);
    const auto out = workforce::clock::importContractorHours(r, [this](int done, int total) {
        lbInfo->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    lbInfo->clear();
    if (out.started) {
        filtraOre();
        filtraEventi();
    }
}

// ---- Per-unit works ---------------------------------------------------------------

QWidget* TfrmTerzisti::buildOtherWorksTab() {
    otherWorks = named(new OtherWorksTab(this), "tsTerzistiHAContent");
    OtherWorksTab* t = otherWorks;
    t->imfStampaHA->setMenu(perUnitPrintMenu(
        t->imfStampaHA,
        [t] { return filterOf(t->cbAziendaDoveHAF, t->cbAziendaTerziHAF, t->cbTipoLavoHAF, t->dtpDaDataHAF, t->dtpADataHAF); },
        t->lbInfoTER));
    return otherWorks;
}

// ---- App events ------------------------------------------------------------------

QWidget* TfrmTerzisti::buildEventsTab() {
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* f = new QHBoxLayout;
    cbAziendaDET = combo(tab, "cbAziendaDET");
    cbMeseDET = combo(tab, "cbMeseDET", 110);
    monthsWithName(cbMeseDET);
    cbAnnoDET = combo(tab, "cbAnnoDET", 70);
    years(cbAnnoDET, 2028, 2020);
    dtpDaDataDET = datePicker(tab, "dtpDaDataDET");
    dtpADataDET = datePicker(tab, "dtpADataDET");
    cbLuogoDET = combo(tab, "cbLuogoDET");
    rbSoloValidiT = named(new QRadioButton(QStringLiteral("Solo Validi"), tab), "rbSoloValidiT");
    rbSoloAnnT = named(new QRadioButton(QStringLiteral("Solo Annullati"), tab), "rbSoloAnnT");
    rbTuttiT = named(new QRadioButton(QStringLiteral("Tutti"), tab), "rbTuttiT");
    auto* g = new QButtonGroup(tab);
    for (QRadioButton* rb : {rbSoloValidiT, rbSoloAnnT, rbTuttiT})
        g->addButton(rb);
    rbSoloValidiT->setChecked(true);
    imgRefreshTRAPP = named(imageButton(tab, QStringLiteral("Refresh"), QStringLiteral("REFRESH TRATTAMENTI DA APP")),
                            "imgRefreshTRAPP");
    imgResetTA = named(imageButton(tab, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "imgResetTA");
    Image1 = named(imageButton(tab, QStringLiteral("Stampa"), QStringLiteral("STAMPA")), "Image1");
    f->addWidget(caption(tab, QStringLiteral("Azienda Che")));
    f->addWidget(cbAziendaDET);
    f->addWidget(caption(tab, QStringLiteral("Mese")));
    f->addWidget(cbMeseDET);
    f->addWidget(cbAnnoDET);
    f->addWidget(dtpDaDataDET);
    f->addWidget(dtpADataDET);
    f->addWidget(caption(tab, QStringLiteral("Luogo")));
    f->addWidget(cbLuogoDET);
    f->addStretch();
    lay->addLayout(f);
    // The second row keeps the filters inside a 1366 pixel screen.
    auto* f2 = new QHBoxLayout;
    f2->addWidget(rbSoloValidiT);
    f2->addWidget(rbSoloAnnT);
    f2->addWidget(rbTuttiT);
    f2->addWidget(imgRefreshTRAPP);
    f2->addWidget(imgResetTA);
    f2->addWidget(Image1);
    f2->addStretch();
    lay->addLayout(f2);
    dbgTerziAPP = readOnlyGrid(tab, "dbgTerziAPP");
    mTerziAPP = new QStandardItemModel(this);
    dbgTerziAPP->setModel(mTerziAPP);
    lay->addWidget(dbgTerziAPP, 3);

    auto* pr = new QHBoxLayout;
    dtpDaDataPR = datePicker(tab, "dtpDaDataPR");
    dtpADataPR = datePicker(tab, "dtpADataPR");
    pr->addWidget(caption(tab, QStringLiteral("Presenze da")));
    pr->addWidget(dtpDaDataPR);
    pr->addWidget(caption(tab, QStringLiteral("a")));
    pr->addWidget(dtpADataPR);
    pr->addStretch();
    lay->addLayout(pr);
    presenze = new workforce::PresenceChart(
        tab, dtpDaDataPR, dtpADataPR, [this] { filtraEventi(); },
        [this] {
            const QDate today = Clock::today();
            for (QDateEdit* d : {dtpDaDataDET, dtpADataDET, dtpDaDataPR, dtpADataPR})
                d->setDate(today);
            filtraEventi();
        });
    presenze->setBarSource(&contractorPresenceBars);
    lay->addWidget(presenze, 2);

    connect(cbAziendaDET, &QComboBox::activated, this, [this] { filtraEventi(); });
    connect(cbLuogoDET, &QComboBox::activated, this, [this] { filtraEventi(); });
    for (QRadioButton* rb : {rbSoloValidiT, rbSoloAnnT, rbTuttiT})
        connect(rb, &QRadioButton::clicked, this, [this] { filtraEventi(); });
    connect(cbMeseDET, &QComboBox::activated, this, [this] { cbAnnoDETSelect(); });
    connect(cbAnnoDET, &QComboBox::activated, this, [this] { cbAnnoDETSelect(); });
    connect(dtpDaDataDET, &QDateEdit::editingFinished, this, [this] {
        dtpDaDataPR->setDate(dtpDaDataDET->date());
        filtraEventi();
    });
    connect(dtpADataDET, &QDateEdit::editingFinished, this, [this] {
        dtpADataPR->setDate(dtpADataDET->date());
        filtraEventi();
    });
    connect(dtpDaDataPR, &QDateEdit::editingFinished, this, [this] {
        dtpDaDataDET->setDate(dtpDaDataPR->date());
        filtraEventi();
    });
    connect(dtpADataPR, &QDateEdit::editingFinished, this, [this] {
        dtpADataDET->setDate(dtpADataPR->date());
        filtraEventi();
    });
    connect(imgRefreshTRAPP, &QToolButton::clicked, this, [this] { filtraEventi(); });
    connect(imgResetTA, &QToolButton::clicked, this, [this] { imgResetTAClick(); });
    connect(Image1, &QToolButton::clicked, this, [this] { stampaEventi(); });
    return tab;
}

void TfrmTerzisti::filtraEventi() {
    EventsFilter f;
    f.from = dtpDaDataDET->date();
    f.to = dtpADataDET->date();
    f.company = idOf(cbAziendaDET);
    f.luogo = idOf(cbLuogoDET);
    f.validity = rbSoloAnnT->isChecked() ? EventValidity::Cancelled
                 : rbTuttiT->isChecked() ? EventValidity::All
                                         : EventValidity::Valid;
    try {
        m_events = eventsRows(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    static const QStringList fields{QString(),                    QStringLiteral("NOME_AZ_CHE"),
                                    QStringLiteral("NOME_AZ_DOVE"), QStringLiteral("NOME_LUOGO"),
                                    QStringLiteral("NOME_LAVORO"),  QStringLiteral("DATA_EVENTO"),
                                    QStringLiteral("ORA_EVENTO"),   QStringLiteral("ENTRATA_USCITA"),
                                    QStringLiteral("FONTE"),        QStringLiteral("MOLTIPLICATORE"),
                                    QStringLiteral("NOTE")};
    const QIcon imported = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon notImported = style()->standardIcon(QStyle::SP_DialogNoButton);
    mTerziAPP->clear();
    mTerziAPP->setHorizontalHeaderLabels(eventsTitles());
    for (const QVariantMap& r : m_events) {
        QList<QStandardItem*> items;
        for (int c = 0; c < fields.size(); ++c) {
            auto* it = new QStandardItem(fields[c].isEmpty() ? QString() : cellText(r.value(fields[c]), fields[c]));
            if (c == 0)
                it->setIcon(eventImported(r) ? imported : notImported);
            if (const auto colour = eventCellColour(eventsTitles()[c], r)) {
                it->setBackground(QColor(0x30, 0x30, 0x30));
                it->setForeground(*colour);
            }
            items << it;
        }
        mTerziAPP->appendRow(items);
    }
    dbgTerziAPP->resizeColumnsToContents();
}

void TfrmTerzisti::cbAnnoDETSelect() {
    const int m = monthOf(cbMeseDET), y = yearOf(cbAnnoDET);
    if (m <= 0 || y <= 0)
        return;
    const MonthPeriod p = monthPeriod(m, y);
    dtpDaDataDET->setDate(p.from);
    dtpADataDET->setDate(p.to);
    filtraEventi();
}

void TfrmTerzisti::imgResetTAClick() {
    const QDate today = Clock::today();
    const MonthPeriod p = monthPeriod(today.month(), today.year());
    for (QDateEdit* d : {dtpDaDataDET, dtpDaDataPR})
        d->setDate(p.from);
    for (QDateEdit* d : {dtpADataDET, dtpADataPR})
        d->setDate(p.to);
    cbMeseDET->setCurrentIndex(today.month() - 1);
    selectText(cbAnnoDET, QString::number(today.year()));
    cbAziendaDET->setCurrentIndex(0);
    cbLuogoDET->setCurrentIndex(0);
    filtraEventi();
}

void TfrmTerzisti::stampaEventi() {
    filtraEventi();
    if (m_events.isEmpty()) {
        showMessage(QStringLiteral("Nessun record Rilevato"));
        lbStatus->setText(QStringLiteral("Nessun record Trovato."));
        return;
    }
    lbStatus->setText(QStringLiteral("..."));
    try {
        auto mem = std::make_shared<reports::MemoryRows>();
        for (const QVariantMap& r : m_events) {
            QVariantMap p = r;
            p.insert(QStringLiteral("DATA"), r.value(QStringLiteral("DATA_EVENTO")));
            p.insert(QStringLiteral("ORA"), r.value(QStringLiteral("ORA_EVENTO")).toTime().toString(QStringLiteral("hh:mm")));
            p.insert(QStringLiteral("IN_OUT"), r.value(QStringLiteral("ENTRATA_USCITA")));
            p.insert(QStringLiteral("NOME_AZ"), r.value(QStringLiteral("NOME_AZ_CHE")));
            p.insert(QStringLiteral("COGNOME"), r.value(QStringLiteral("NOME_AZ_CHE")));
            p.insert(QStringLiteral("NOME"), QString());
            p.insert(QStringLiteral("NOME_UTENTE"), r.value(QStringLiteral("UTENTE_NOME")));
            mem->addRow(p);
        }
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLEventi")).setRows(mem);
        reports::Report& rep = m.report(QStringLiteral("ppStampaEventi"));
        rep.parameters = reports::letterhead();
        rep.parameters.insert(QStringLiteral("PERIODO"),
                              QStringLiteral("Dal ") + dtpDaDataDET->date().toString(QStringLiteral("dd/MM/yyyy")) +
                                  QStringLiteral(" al ") + dtpADataDET->date().toString(QStringLiteral("dd/MM/yyyy")));
        rep.loadFromFile(QStringLiteral("EventiIN_OUT_Terzi.rtm"));
        rep.print(this);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
}

// ---- Localizza -------------------------------------------------------------------

QWidget* TfrmTerzisti::buildLocalizzaTab() {
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    dtpDataLOC = datePicker(tab, "dtpDataLOC");
    rbPresenzeLOC = named(new QRadioButton(QStringLiteral("PRESENZE"), tab), "rbPresenzeLOC");
    rbPassaggiLOC = named(new QRadioButton(QStringLiteral("PASSAGGI"), tab), "rbPassaggiLOC");
    auto* g = new QButtonGroup(tab);
    g->addButton(rbPresenzeLOC);
    g->addButton(rbPassaggiLOC);
    rbPresenzeLOC->setChecked(true);
    Button10 = namedButton(tab, "Button10", QStringLiteral("ESEGUI"));
    auto* entrate = new QLabel(QStringLiteral("ENTRATE"), tab);
    entrate->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));
    auto* uscite = new QLabel(QStringLiteral("USCITE"), tab);
    uscite->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold;"));
    top->addWidget(caption(tab, QStringLiteral("Giorno")));
    top->addWidget(dtpDataLOC);
    top->addWidget(rbPresenzeLOC);
    top->addWidget(rbPassaggiLOC);
    top->addWidget(Button10);
    top->addSpacing(20);
    top->addWidget(entrate);
    top->addWidget(uscite);
    top->addStretch();
    lay->addLayout(top);
    board = new workforce::BoardView(tab, contractorBoardGeometry());
    lay->addWidget(board, 1);
    connect(Button10, &QPushButton::clicked, this, [this] { eseguiLocalizza(); });
    connect(dtpDataLOC, &QDateEdit::editingFinished, this, [this] { eseguiLocalizza(); });
    connect(rbPresenzeLOC, &QRadioButton::clicked, this, [this] { eseguiLocalizza(); });
    connect(rbPassaggiLOC, &QRadioButton::clicked, this, [this] { eseguiLocalizza(); });
    return tab;
}

void TfrmTerzisti::eseguiLocalizza() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool presences = rbPresenzeLOC->isChecked();
    QList<workforce::BoardBox> boxes;
    try {
        boxes = contractorBoard(presences ? workforce::BoardKind::Presences : workforce::BoardKind::Passages,
                                dtpDataLOC->date());
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    board->setBoxes(boxes, presences ? QStringLiteral("PRESENZE") : QStringLiteral("PASSAGGI"));
    QApplication::restoreOverrideCursor();
    if (boxes.isEmpty())
        showMessage(noTeamText());
}

// ---- Cost chart ------------------------------------------------------------------

QWidget* TfrmTerzisti::buildStatsTab() {
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    dbcOreLavo = chartView(tab, "dbcOreLavo");
    lay->addWidget(dbcOreLavo, 1);
    lbStatus = named(new QLabel(tab), "lbStatus");
    lay->addWidget(lbStatus);
    auto* gb = new QGroupBox(tab);
    auto* g = new QGridLayout(gb);
    dtpDaDataChart = datePicker(gb, "dtpDaDataChart");
    dtpADataChart = datePicker(gb, "dtpADataChart");
    cbAziendaCHEChart = combo(gb, "cbAziendaCHEChart");
    cbAziendaDoveChart = combo(gb, "cbAziendaDoveChart");
    cbLuogoChart = combo(gb, "cbLuogoChart");
    lbLuogo = named(new QLabel(QStringLiteral("Località"), gb), "lbLuogo");
    cbLuogoChart->setVisible(false);
    lbLuogo->setVisible(false);
    auto* util = new QGroupBox(QStringLiteral("Utilità per selezionare la Data"), gb);
    auto* ul = new QHBoxLayout(util);
    cbAnnoChart = combo(util, "cbAnnoChart", 70);
    years(cbAnnoChart, 2028, 2020);
    cbMeseChart = combo(util, "cbMeseChart", 110);
    monthsWithName(cbMeseChart);
    ul->addWidget(caption(util, QStringLiteral("Anno")));
    ul->addWidget(cbAnnoChart);
    ul->addWidget(caption(util, QStringLiteral("Mese")));
    ul->addWidget(cbMeseChart);
    rbAziendaTerzi = named(new QRadioButton(QStringLiteral("Azienda Terzista"), gb), "rbAziendaTerzi");
    rbMese = named(new QRadioButton(QStringLiteral("Mese"), gb), "rbMese");
    rbTipoLavoro = named(new QRadioButton(QStringLiteral("Tipo Lavoro"), gb), "rbTipoLavoro");
    auto* rg = new QButtonGroup(gb);
    for (QRadioButton* rb : {rbAziendaTerzi, rbMese, rbTipoLavoro})
        rg->addButton(rb);
    rbAziendaTerzi->setChecked(true);
    Image3 = named(imageButton(gb, QStringLiteral("Reset"), QStringLiteral("RESET FILTRO")), "Image3");
    imgRefreshChart = named(imageButton(gb, QStringLiteral("Refresh"), QStringLiteral("REFRESH ")), "imgRefreshChart");
    g->addWidget(caption(gb, QStringLiteral("Da Data")), 0, 0);
    g->addWidget(dtpDaDataChart, 0, 1);
    g->addWidget(caption(gb, QStringLiteral("a Data")), 0, 2);
    g->addWidget(dtpADataChart, 0, 3);
    g->addWidget(util, 0, 4, 2, 1);
    g->addWidget(rbAziendaTerzi, 0, 5);
    g->addWidget(rbMese, 0, 6);
    g->addWidget(rbTipoLavoro, 0, 7);
    g->addWidget(Image3, 0, 8);
    g->addWidget(imgRefreshChart, 0, 9);
    g->addWidget(caption(gb, QStringLiteral("Azienda Terzista Squadra")), 1, 0);
    g->addWidget(cbAziendaCHEChart, 1, 1);
    g->addWidget(caption(gb, QStringLiteral("Azienda Dove")), 1, 2);
    g->addWidget(cbAziendaDoveChart, 1, 3);
    g->addWidget(lbLuogo, 1, 5);
    g->addWidget(cbLuogoChart, 1, 6, 1, 2);
    lay->addWidget(gb);

    connect(cbAziendaCHEChart, &QComboBox::activated, this, [this] { updateChart(); });
    for (QRadioButton* rb : {rbAziendaTerzi, rbMese, rbTipoLavoro})
        connect(rb, &QRadioButton::clicked, this, [this] { updateChart(); });
    connect(cbAziendaDoveChart, &QComboBox::activated, this, [this] { cbAziendaDoveChartClick(); });
    connect(cbLuogoChart, &QComboBox::activated, this, [this] { updateChart(); });
    connect(cbAnnoChart, &QComboBox::activated, this, [this] { cbAnnoChartSelect(); });
    connect(cbMeseChart, &QComboBox::activated, this, [this] { cbAnnoChartSelect(); });
    connect(dtpDaDataChart, &QDateEdit::editingFinished, this, [this] { updateChart(); });
    connect(dtpADataChart, &QDateEdit::editingFinished, this, [this] { updateChart(); });
    connect(imgRefreshChart, &QToolButton::clicked, this, [this] { updateChart(); });
    connect(Image3, &QToolButton::clicked, this, [this] { Image3Click(); });
    return tab;
}

void TfrmTerzisti::updateChart() {
    if (!fgFiltraChart) {
        dbcOreLavo->setVisible(false);
        return;
    }
    ++chartRefreshes;
    CostChartFilter f;
    f.from = dtpDaDataChart->date();
    f.to = dtpADataChart->date();
    f.group = rbTipoLavoro->isChecked() ? CostGroup::WorkTypes : rbMese->isChecked() ? CostGroup::Months : CostGroup::Contractors;
    f.contractor = idOf(cbAziendaCHEChart);
    f.contractorName = textOf(cbAziendaCHEChart);
    f.dove = idOf(cbAziendaDoveChart);
    f.doveName = textOf(cbAziendaDoveChart);
    const QString place = cbLuogoChart->currentText();
    if (f.dove > 0 && !place.isEmpty()) {
        f.luogo = place.section(QLatin1Char('-'), 0, 0).toLongLong();
        f.luogoName = place.section(QLatin1Char('-'), 1);
    }
    CostChart c;
    try {
        c = buildCostChart(f);
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    QStringList labels;
    QList<double> values;
    for (const CostBar& b : c.bars) {
        labels << b.label;
        values << b.value.toString(2).toDouble();
    }
    showChart(dbcOreLavo, labels, values, c.title);
    dbcOreLavo->setVisible(!c.bars.isEmpty());
    lbStatus->setText(c.bars.isEmpty() ? QStringLiteral("Nessun record Trovato.") : QStringLiteral("..."));
}

void TfrmTerzisti::cbAziendaDoveChartClick() {
    cbLuogoChart->clear();
    const qint64 dove = idOf(cbAziendaDoveChart);
    if (dove > 0) {
        try {
            cbLuogoChart->addItem(QString());
            cbLuogoChart->addItems(costChartPlaces(dove));
            if (cbLuogoChart->count() == 2)
                cbLuogoChart->setCurrentIndex(1);
        } catch (const DbError& e) {
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        }
    }
    cbLuogoChart->setVisible(dove > 0);
    lbLuogo->setVisible(dove > 0);
    updateChart();
}

void TfrmTerzisti::cbAnnoChartSelect() {
    const int m = monthOf(cbMeseChart), y = yearOf(cbAnnoChart);
    if (m > 0 && y > 0) {
        const MonthPeriod p = monthPeriod(m, y);
        dtpDaDataChart->setDate(p.from);
        dtpADataChart->setDate(p.to);
    }
    updateChart();
}

void TfrmTerzisti::Image3Click() {
    fgFiltraChart = false;
    dtpDaDataChart->setDate(dtpDaDataTOT->date());
    dtpADataChart->setDate(dtpADataTOT->date());
    const QDate today = Clock::today();
    cbMeseChart->setCurrentIndex(today.month() - 1);
    selectText(cbAnnoChart, QString::number(today.year()));
    cbAziendaCHEChart->setCurrentIndex(0);
    cbAziendaDoveChart->setCurrentIndex(0);
    cbAziendaDoveChartClick();
    fgFiltraChart = true;
    updateChart();
}

// ---- Showing ---------------------------------------------------------------------

void TfrmTerzisti::fillSelectors() {
    const ListSource contractors = ListSource(QStringLiteral("AZIENDA"))
                                       .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                       .where(Where().in(QStringLiteral("TIPO_AZIENDA"),
                                                         {QStringLiteral("TERZISTA"), QStringLiteral("SQUADRA")}))
                                       .orderBy(QStringLiteral("NOME_BREVE"));
    const ListSource companies =
        ListSource(QStringLiteral("AZIENDA")).columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE")).orderBy(QStringLiteral("NOME_BREVE"));
    const ListSource own = ListSource(QStringLiteral("AZIENDA"))
                               .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                               .where(Where().eq(QStringLiteral("TIPO_AZIENDA"), QStringLiteral("PROPRIA")))
                               .orderBy(QStringLiteral("NOME_BREVE"));
    const ListSource places =
        ListSource(QStringLiteral("LUOGO")).columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
    const ListSource works =
        ListSource(QStringLiteral("TIPOLAVO")).columns(QStringLiteral("ID"), QStringLiteral("NOME")).orderBy(QStringLiteral("NOME"));
    for (QComboBox* cb : {cbAziendaTerziTOT, cbAziendaCHEORA, cbAziendaDET, cbAziendaCHEChart})
        fillIdCombo(cb, contractors);
    for (QComboBox* cb : {cbAziendaDoveTOT, cbAziendaDoveORA, cbAziendaDoveChart})
        fillIdCombo(cb, companies);
    fillIdCombo(cbAddebitareAORA, own);
    for (QComboBox* cb : {cbLuogoTOT, cbLuogoORA, cbLuogoDET})
        fillIdCombo(cb, places);
    for (QComboBox* cb : {cbTipoLavoTOT, cbTipoLavoORA})
        fillIdCombo(cb, works);
}

void TfrmTerzisti::FormShow() {
    fgFiltraChart = true;
    const QDate today = Clock::today();
    const MonthPeriod month = monthPeriod(today.month(), today.year());
    const QString mm = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString yyyy = QString::number(today.year());
    fillSelectors();
    refreshCompanies();
    // Companies tab's print filters.
    dtpDaDataTOT->setDate(month.from);
    dtpADataTOT->setDate(month.to);
    selectText(cbMeseTOT, mm);
    selectText(cbAnnoTOT, yyyy);
    // Hourly works.
    selectText(cbMeseORA, mm);
    selectText(cbAnnoORA, yyyy);
    lbMeseAnnoORA->setText(getMeseNome(today.month()) + QStringLiteral("  ") + yyyy);
    dtpDaDataORA->setDate(month.from);
    dtpADataORA->setDate(month.to);
    filtraOre();
    dtpDataPagamentoORE->setDate(today);
    // Per-unit works.
    otherWorks->FormShow();
    // App events and presence.
    for (QDateEdit* d : {dtpDaDataDET, dtpDaDataPR})
        d->setDate(month.from);
    for (QDateEdit* d : {dtpADataDET, dtpADataPR})
        d->setDate(month.to);
    cbMeseDET->setCurrentIndex(today.month() - 1);
    selectText(cbAnnoDET, yyyy);
    filtraEventi();
    dtpDataLOC->setDate(today);
    // Statistics.
    dtpDaDataChart->setDate(month.from);
    dtpADataChart->setDate(month.to);
    cbMeseChart->setCurrentIndex(cbMeseORA->currentIndex());
    selectText(cbAnnoChart, yyyy);
    updateChart();
}

void TfrmTerzisti::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        FormShow();
    } catch (const DbError& err) {
        Prompter::instance().message(QStringLiteral("Errore ") + err.text(), Prompter::Kind::Error);
    }
    QApplication::restoreOverrideCursor();
}

void TfrmTerzisti::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    setFormSize(windowState());
}

bool TfrmTerzisti::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize) {
        const auto it = m_gridWidths.find(o);
        if (it != m_gridWidths.end()) {
            // A list seen for the first time takes its width as it is.
            const int w = static_cast<QResizeEvent*>(e)->size().width();
            if (*it > 0 && w > 0)
                FixDBGridColumnsWidth(static_cast<QTableView*>(o), *it, w);
            if (w > 0)
                *it = w;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace orv::contractors
