/*
 * Builds the alerts window: a tab with the filtered alert list, its detail box and two charts, a
 * tab that edits the alert types, and the sensor tab. The filter lives in the widgets;
 * FiltraAlert() turns them into an AlertFilter, from which come both the statement the engine runs
 * and the row test set on the query. Switching an alert and editing one take the id of the list's
 * current row, work on it, then filter again and look for the same id. The types tab moves data
 * both ways between its fields and the current record of one query, through AlertTypesEditor and a
 * RowPanel. Both tabs share m_loading, which silences handlers while code fills the widgets.
 */
#include "monitoring/alerts/MainAlert.h"

#include "monitoring/alerts/AlertEditor.h"
#include "monitoring/alerts/SensorsTab.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "monitoring/ListGrid.h"

#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/window/OpeningField.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/RowPanel.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/pictures/HoverPicture.h"
#include "toolkit/charts/ChartValues.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv::monitoring {

namespace {

const char* const kAlertGrid = "DBGAlert";
const char* const kTypesGridMainAlert = "dbgTipoAlert";
const char* const kSensorsGrid = "dbgSensori";

QColor namedMainAlert(const char* n) { return QColor(QLatin1String(n)); }

// The look goes by column title, so a title changed in buildAlertTab() loses its colour unless it
// is changed here too. The Delta text is tested in order and the first match wins; a text with
// none of the three markers is green. Empty Delta, Mail and Msg cells keep the grid's own look,
// while an empty Attivo counts as active and is green, because only a text with "FALSE" turns red.
GridRule alertListRule() {
    GridRule r;
    r.cell = [](const GridCell& c, CellLook& look) {
        const QString t = c.row(c.field).toString();
        if (c.title == QLatin1String("Delta") && !t.isEmpty())
            look.font = t.contains(QLatin1String("Scaduto"))      ? namedMainAlert("red")
                        : t.contains(QLatin1String("Scade Oggi")) ? namedMainAlert("aqua")
                        : t.contains(QLatin1String("In Scad."))   ? namedMainAlert("yellow")
                                                                  : namedMainAlert("green");
        else if ((c.title == QLatin1String("Mail") || c.title == QLatin1String("Msg")) && !t.isEmpty())
            look.font = t.toInt() == 1 ? namedMainAlert("lime") : namedMainAlert("red");
        else if (c.title == QLatin1String("Attivo"))
            look.font = t.contains(QLatin1String("FALSE")) ? namedMainAlert("red") : namedMainAlert("green");
        else if (c.title == QLatin1String("Azienda")) {
            // COLORE is a field of the row and not a column of the list. When its text gives no
            // colour, ok stays false and the company keeps the normal font.
            bool ok = false;
            const QColor col = colorFromName(c.row(QStringLiteral("COLORE")).toString(), &ok);
            if (ok)
                look.font = col;
        }
    };
    return r;
}

// Colours the two days columns whatever their value. The titles compared here must stay equal,
// degree sign included, to those buildTypesTab() gives the grid.
GridRule typesRule() {
    GridRule r;
    r.cell = [](const GridCell& c, CellLook& look) {
        if (c.title == QStringLiteral("1° Avviso GG"))
            look.font = namedMainAlert("lime");
        else if (c.title == QStringLiteral("2° Avviso GG"))
            look.font = namedMainAlert("red");
    };
    return r;
}

// Here only the exact text "TRUE" is lime, so a null or empty Attivo is red, the opposite of
// alertListRule(), where an empty one is green. For the reference value, whatever is not
// "CORRENTE" is aqua, empty included.
GridRule sensorsRule() {
    GridRule r;
    r.cell = [](const GridCell& c, CellLook& look) {
        const QString t = c.row(c.field).toString();
        if (c.title == QLatin1String("Valore di Rif."))
            look.font = t == QLatin1String("CORRENTE") ? namedMainAlert("lime") : namedMainAlert("aqua");
        else if (c.title == QLatin1String("Chiamata Tel.") || c.title == QLatin1String("Attivo"))
            look.font = t == QLatin1String("TRUE") ? namedMainAlert("lime") : namedMainAlert("red");
    };
    return r;
}

// A list whose selected row is its query's current one.
QTableView* makeGridMainAlert(QWidget* parent, const char* name, const QString& table, NamedQuery& q,
                     const QList<GridColumn>& columns) {
    QTableView* view = makeListGrid(parent, name, table, q, columns);
    DBGridModel* model = gridModel(view);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [model](const QModelIndex& cur) {
                         // An invalid index has row -1, which names no record: the query then
                         // stays on the one it had.
                         if (cur.isValid())
                             model->setCurrentRecord(cur.row());
                     });
    return view;
}

// The query's row number and the grid's can differ, so the model translates one into the other. A
// negative answer means that the grid has no such row, and the selection stays where it is.
// Selecting a row also runs the currentRowChanged handlers.
void selectSourceRow(QTableView* v, int sourceRow) {
    const int row = gridModel(v)->rowOfSource(sourceRow);
    if (row >= 0)
        v->selectRow(row);
}

// For captions with characters outside ASCII. Read as Latin-1, the two UTF-8 bytes of the degree
// sign would become two characters, and typesRule() would no longer recognise the title.
QString SMainAlert(const char* s) { return QString::fromUtf8(s); }

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The current row's value, pending changes included.
QVariant cur(const NamedQuery& q, const QString& field) {
    return q.state() == NamedQuery::State::Browse ? q.field(field) : q.editValue(field);
}

} // namespace

TfrmMainAlert::TfrmMainAlert(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMainAlert"));
    setWindowTitle(QStringLiteral("Alert"));
    resize(1200, 760);
    // Both queries are made before the tabs, because building the grids takes them by reference.
    m_alert = MDBData().create(QStringLiteral("SQLAlert"));
    // The statement as defined is kept aside because FiltraAlert() replaces the query's own one.
    // Each filter starts again from this text, so conditions of earlier filters do not pile up.
    m_alertSql = m_alert->def().sql;
    m_tipi = MDBData().create(QStringLiteral("SQLTipoAlert"));
    // The editor holds a reference to this query, so the query must live as long as the editor
    // does.
    m_typesEditor = std::make_unique<AlertTypesEditor>(*m_tipi);
    m_tipi->open();
    m_tipi->fetchAll();

    auto* lay = new QVBoxLayout(this);
    auto* head = new QLabel(QStringLiteral("ALERT"), this);
    head->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    lay->addWidget(head);
    tabs = new QTabWidget(this);
    tabs->addTab(buildAlertTab(), QStringLiteral("Alert"));
    tabs->addTab(buildTypesTab(), QStringLiteral("Tipo Alert - Tipo Documenti"));
    sensorsTab = new SensorsTab(tabs);
    tabs->addTab(sensorsTab, QStringLiteral("Configura Alert Sensori"));
    lay->addWidget(tabs);
    // Index 1 is the types tab. The widget given to setOpeningField() below has to be on this same
    // page.
    tabs->setCurrentIndex(1);

    const QDate today = Clock::today();
    // Setting a date by code emits dateChanged too, and would read the list with only half of the
    // range set. With the flag on, the list is read once, by the FiltraAlert() below. The range is
    // the whole current year: on 10 March 2025 it runs from 01/01/2025 to 31/12/2025.
    m_loading = true;
    dtpDaData->setDate(QDate(today.year(), 1, 1));
    dtpAData->setDate(QDate(today.year(), 12, 31));
    m_loading = false;
    fillFilterCombos();
    FiltraAlert();
    setModificabileTA();
    sensorsTab->fillSensoriAssociati();
    sensorsTab->loadImgSensori();
    followFormSize(this);
    showCurrentAlert();
    // The user begins on the list of the page it opens on, never in the
    // stored type's fields beside it.
    setOpeningField(this, dbgTipoAlert);
}

TfrmMainAlert::~TfrmMainAlert() = default;

// The widgets get their first values before the signals are connected at the end, so building the
// tab starts no filter. The caller runs the first one when the other tabs exist too.
QWidget* TfrmMainAlert::buildAlertTab() {
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    // Filters.
    auto* filters = new QHBoxLayout;
    auto* f1 = new QFormLayout;
    cbFilterByAziendaAlert = new QComboBox(w);
    cbFilterByAziendaAlert->setObjectName(QStringLiteral("cbFilterByAziendaAlert"));
    cbTipoAlert = new QComboBox(w);
    cbTipoAlert->setObjectName(QStringLiteral("cbTipoAlert"));
    cbDescrizione = new QComboBox(w);
    cbDescrizione->setObjectName(QStringLiteral("cbDescrizione"));
    f1->addRow(QStringLiteral("Azienda"), cbFilterByAziendaAlert);
    f1->addRow(QStringLiteral("Tipo ALERT"), cbTipoAlert);
    f1->addRow(QStringLiteral("Descrizione"), cbDescrizione);
    filters->addLayout(f1);
    auto* f2 = new QFormLayout;
    dtpDaData = new QDateEdit(w);
    dtpAData = new QDateEdit(w);
    for (QDateEdit* d : {dtpDaData, dtpAData}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    f2->addRow(QStringLiteral("Da Data"), dtpDaData);
    f2->addRow(QStringLiteral("a Data"), dtpAData);
    filters->addLayout(f2);
    // Radio buttons exclude each other among those with the same parent. Each group therefore
    // needs its own box as parent; with a common one, choosing a status would clear the deadline
    // choice.
    auto* gScad = new QGroupBox(QStringLiteral("FILTRA SCADENZE (Da Data  a Data Selezionate)"), w);
    auto* gs = new QHBoxLayout(gScad);
    rbTuttiAlert = new QRadioButton(QStringLiteral("Tutti"), gScad);
    rbScaduti = new QRadioButton(QStringLiteral("Scaduti"), gScad);
    rbNonScaduti = new QRadioButton(QStringLiteral("NON Scaduti"), gScad);
    rbScadTRA = new QRadioButton(QStringLiteral("In Scad. tra gg"), gScad);
    seGG = new QSpinBox(gScad);
    // The spin counts only for "In Scad. tra gg": FiltraAlert() enables it while that button is
    // checked and disables it otherwise. Its first value, 15, is also the default of
    // AlertFilter::gg.
    seGG->setRange(1, 100);
    seGG->setValue(15);
    for (QWidget* x : std::initializer_list<QWidget*>{rbTuttiAlert, rbScaduti, rbNonScaduti, rbScadTRA, seGG})
        gs->addWidget(x);
    rbTuttiAlert->setChecked(true);
    filters->addWidget(gScad);
    auto* gStato = new QGroupBox(QStringLiteral("STATO"), w);
    auto* gt = new QHBoxLayout(gStato);
    rbTuttiSTATO = new QRadioButton(QStringLiteral("Tutti"), gStato);
    rbAttivi = new QRadioButton(QStringLiteral("Attivi"), gStato);
    rbNONAttivi = new QRadioButton(QStringLiteral("NON Attivi"), gStato);
    for (QWidget* x : std::initializer_list<QWidget*>{rbTuttiSTATO, rbAttivi, rbNONAttivi})
        gt->addWidget(x);
    // The window starts on the active alerts, whereas resetFiltro() goes to "Tutti": after a reset
    // the list can be longer than it was at the start.
    rbAttivi->setChecked(true);
    filters->addWidget(gStato);
    auto* reset = button(w, "imgResetTR", QStringLiteral("Reset"));
    reset->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(reset, QStringLiteral("116_"));
    filters->addWidget(reset);
    v->addLayout(filters);

    // Actions.
    auto* actions = new QHBoxLayout;
    auto* btSospendi = button(w, "btSospendiAlert", QStringLiteral("Disattiva Alert"));
    auto* btRiattiva = button(w, "btRiattivaAlert", QStringLiteral("Riattiva Alert"));
    auto* btNuovo = button(w, "btNuovoAlert", QStringLiteral("Nuovo"));
    auto* btModifica = button(w, "btModificaAlert", QStringLiteral("Modifica"));
    auto* btElimina = button(w, "btEliminaAlert", QStringLiteral("Elimina"));
    auto* btStampa = button(w, "imgStampa", QStringLiteral("Stampa"));
    hoverPicture(btStampa, QStringLiteral("Stampa_"));
    // setMenu() does not take ownership of the menu, so the button is also made its parent and
    // deletes it.
    auto* pmStampa = new QMenu(btStampa);
    // filter() is called when the item is chosen, not when the menu is built, so the print follows
    // what the widgets show at that moment.
    pmStampa->addAction(QStringLiteral("- Per Data SCADENZA"), this, [this] {
        stampaAlert(filter(), AlertPrint::PerScadenza, Clock::today(), this);
    });
    pmStampa->addAction(QStringLiteral("- Per Data ALERT"), this, [this] {
        stampaAlert(filter(), AlertPrint::PerAlert, Clock::today(), this);
    });
    btStampa->setMenu(pmStampa);
    for (QWidget* x : std::initializer_list<QWidget*>{btSospendi, btRiattiva, btNuovo, btModifica, btElimina, btStampa})
        actions->addWidget(x);
    actions->addStretch();
    v->addLayout(actions);

    // List and charts.
    auto* body = new QHBoxLayout;
    DBGAlert = makeGridMainAlert(w, kAlertGrid, QStringLiteral("ALERT"), *m_alert,
                        {{QStringLiteral("NOME_ALERT"), QStringLiteral("Tipo Alert"), 170},
                         {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 200},
                         {QStringLiteral("NOME_AZ"), QStringLiteral("Azienda"), 80},
                         {QStringLiteral("DATA_SCADENZA"), QStringLiteral("Data Scad."), 80},
                         {QStringLiteral("DESC_DELTA_SCADENZA2"), QStringLiteral("Delta"), 120},
                         {QStringLiteral("NOTE"), QStringLiteral("Note"), 150},
                         {QStringLiteral("ATTIVO"), QStringLiteral("Attivo"), 50},
                         {QStringLiteral("IMPORTO"), QStringLiteral("Importo"), 70, false, true},
                         {QStringLiteral("INVIATO_MAIL"), QStringLiteral("Mail"), 40},
                         {QStringLiteral("INVIATO_MSG"), QStringLiteral("Msg"), 40}});
    auto* listAndDetail = new QVBoxLayout;
    listAndDetail->addWidget(DBGAlert, 1);
    gbDettaglio = new QGroupBox(w);
    gbDettaglio->setObjectName(QStringLiteral("gbDettaglioAlert"));
    auto* dg = new QGridLayout(gbDettaglio);
    dg->setContentsMargins(4, 4, 4, 4);
    dg->setVerticalSpacing(2);
    // Caption and field name. The field name is the key showCurrentAlert() reads from the row, as
    // well as the end of the widget's object name. TIPO_ALERT, NOME_FORNITORE and TIPO_SCADENZA
    // are not columns of the list, so the query has to return them for this box alone.
    const QList<QPair<QString, QString>> detailFields{
        {QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE")},
        {QStringLiteral("TIPO ALERT"), QStringLiteral("TIPO_ALERT")},
        {QStringLiteral("FORNITORE"), QStringLiteral("NOME_FORNITORE")},
        {QStringLiteral("DELTA"), QStringLiteral("DESC_DELTA_SCADENZA2")},
        {QStringLiteral("SCADENZA"), QStringLiteral("DATA_SCADENZA")},
        {QStringLiteral("IMPORTO"), QStringLiteral("IMPORTO")},
        {QStringLiteral("ATTIVO"), QStringLiteral("ATTIVO")},
        {QStringLiteral("AZIENDA"), QStringLiteral("NOME_AZ")},
        {QStringLiteral("TIPO"), QStringLiteral("TIPO_SCADENZA")}};
    for (int i = 0; i < detailFields.size(); ++i) {
        auto* e = new QLineEdit(gbDettaglio);
        e->setObjectName(QStringLiteral("eDett_") + detailFields[i].second);
        e->setReadOnly(true);
        dettaglio.insert(detailFields[i].second, e);
        // Three fields to a row, each taking two grid columns, label and text. Field 4 goes to row
        // 4 / 3 = 1, with its label in column (4 % 3) * 2 = 2 and its text in column 3.
        const int row = i / 3, col = (i % 3) * 2;
        dg->addWidget(new QLabel(detailFields[i].first, gbDettaglio), row, col);
        dg->addWidget(e, row, col + 1);
    }
    listAndDetail->addWidget(gbDettaglio);
    body->addLayout(listAndDetail, 3);
    auto* charts = new QVBoxLayout;
    // The view and the label are passed as references to the members, which this fills in. The
    // view takes ownership of the chart, and the label is a child of the view, lying over the
    // chart's top left corner.
    auto chartBox = [&](QChartView*& view, QLabel*& img, const QString& title) {
        auto* chart = new QChart;
        chart->setLocalizeNumbers(true);   // 200,0 as Italians write it
        chart->setTitle(title);
        chart->legend()->hide();
        view = new QChartView(chart, w);
        view->setMinimumSize(300, 220);
        img = new QLabel(view);
        img->setGeometry(6, 6, 32, 32);
        img->setScaledContents(true);
        charts->addWidget(view);
    };
    chartBox(dbcAlert, imgAlertMain, QStringLiteral("ALERT scaduti"));
    dbcAlert->setObjectName(QStringLiteral("dbcAlert"));
    chartBox(dbcAlert15, img15, QStringLiteral("ALERT Scadenza a 15 gg"));
    dbcAlert15->setObjectName(QStringLiteral("dbcAlert15"));
    body->addLayout(charts, 1);
    v->addLayout(body);

    // The flag is tested when the signal arrives, so code that changes several widgets sets it
    // first, then calls FiltraAlert() once itself.
    auto refilter = [this] {
        if (!m_loading)
            FiltraAlert();
    };
    // activated, like clicked on the radio buttons below, comes from the user's choice and not
    // from changes made by code. Refilling the combos or checking a button by code therefore does
    // not filter.
    for (QComboBox* cb : {cbFilterByAziendaAlert, cbTipoAlert, cbDescrizione})
        connect(cb, &QComboBox::activated, this, refilter);
    for (QRadioButton* rb : {rbTuttiAlert, rbScaduti, rbNonScaduti, rbScadTRA, rbTuttiSTATO, rbAttivi, rbNONAttivi})
        connect(rb, &QRadioButton::clicked, this, refilter);
    // valueChanged and dateChanged are emitted for changes by code as well, which is why code that
    // sets the dates needs m_loading.
    connect(seGG, &QSpinBox::valueChanged, this, refilter);
    connect(dtpDaData, &QDateEdit::dateChanged, this, refilter);
    connect(dtpAData, &QDateEdit::dateChanged, this, refilter);
    connect(reset, &QPushButton::clicked, this, [this] { resetFiltro(); });
    connect(btSospendi, &QPushButton::clicked, this, [this] { sospendi(true); });
    connect(btRiattiva, &QPushButton::clicked, this, [this] { sospendi(false); });
    connect(btNuovo, &QPushButton::clicked, this, [this] { nuovo(); });
    connect(btModifica, &QPushButton::clicked, this, [this] {
        DBGAlertDblClick();
        refreshChart();
    });
    connect(btElimina, &QPushButton::clicked, this, [this] { elimina(); });
    connect(DBGAlert, &QTableView::doubleClicked, this, [this] { DBGAlertDblClick(); });
    connect(DBGAlert->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrentAlert(); });
    // A model reset clears the selection without emitting currentRowChanged. Without this second
    // connection the detail box would go on showing an alert that is no longer current.
    connect(DBGAlert->model(), &QAbstractItemModel::modelReset, this, [this] { showCurrentAlert(); });
    return w;
}

// Refills the three combos from the rows of the user's account. Each one falls back to its blank
// first item, so what was chosen is lost and the caller has to filter again for the list to agree.
// m_loading is a plain flag and not a count: called inside another loading section, this would end
// that section early.
void TfrmMainAlert::fillFilterCombos() {
    m_loading = true;
    const QVariantMap acc{{QStringLiteral("ACCOUNT"), accountUtente()}};
    cbFilterByAziendaAlert->clear();
    // The blank item carries 0, the value AlertFilter has in azienda when no company is chosen;
    // the type combo does the same for tipo.
    cbFilterByAziendaAlert->addItem(QString(), 0);
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"),
                                 acc);
    while (q.next())
        cbFilterByAziendaAlert->addItem(q.value(1).toString(), q.value(0));
    // The types that have alerts.
    cbTipoAlert->clear();
    cbTipoAlert->addItem(QString(), 0);
    // DISTINCT is needed because the join gives a type once for each of its alerts. The label adds
    // the first four letters of the table, so that types with the same name can be told apart:
    // "REVISIONE" on "AUTOMEZZI" gives "REVISIONE (AUTO)". COALESCE turns a null table into "()";
    // without it the null would make the whole label null.
    QSqlQuery t = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT DISTINCT TA.ID, TA.NOME || ' (' || COALESCE(SUBSTRING(TA.TABELLA FROM 1 FOR 4), '') || ')' "
                       "FROM TIPO_ALERT TA JOIN ALERT A ON A.ID_TIPO_ALERT = TA.ID AND A.ACCOUNT = :ACCOUNT "
                       "WHERE TA.ACCOUNT = :ACCOUNT ORDER BY 2"),
        acc);
    while (t.next())
        cbTipoAlert->addItem(t.value(1).toString(), t.value(0));
    cbDescrizione->clear();
    cbDescrizione->addItem(QString());
    // Null descriptions are left out, since the blank item is already there and stands for no
    // filter.
    QSqlQuery d = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT DISTINCT DESCRIZIONE FROM ALERT WHERE ACCOUNT = :ACCOUNT "
                                                "AND DESCRIZIONE IS NOT NULL ORDER BY 1"),
                                 acc);
    while (d.next())
        cbDescrizione->addItem(d.value(0).toString());
    m_loading = false;
}

// Takes a copy of the widgets as they are now, shared by the list and the two prints.
AlertFilter TfrmMainAlert::filter() const {
    AlertFilter f;
    f.azienda = cbFilterByAziendaAlert->currentData().toLongLong();
    f.nomeAzienda = cbFilterByAziendaAlert->currentText();
    // "Tutti" is the fallback and its button is not read, so a group with nothing checked means no
    // restriction. The deadline group below works the same way.
    f.stato = rbAttivi->isChecked()      ? AlertFilter::Stato::Attivi
              : rbNONAttivi->isChecked() ? AlertFilter::Stato::NonAttivi
                                         : AlertFilter::Stato::Tutti;
    f.scadenza = rbScaduti->isChecked()      ? AlertFilter::Scadenza::Scaduti
                 : rbNonScaduti->isChecked() ? AlertFilter::Scadenza::NonScaduti
                 : rbScadTRA->isChecked()    ? AlertFilter::Scadenza::InScadTra
                                             : AlertFilter::Scadenza::Tutte;
    f.gg = seGG->value();
    f.da = dtpDaData->date();
    f.a = dtpAData->date();
    f.tipo = cbTipoAlert->currentData().toLongLong();
    f.nomeTipo = cbTipoAlert->currentText();
    // A description has no id: its text is itself the value to filter by, and the blank item gives
    // an empty one.
    f.descrizione = cbDescrizione->currentText();
    return f;
}

// Reads the list again under the current filter. The handlers of this tab that change an alert or
// the filter end up here, so list and charts are brought up to date together.
void TfrmMainAlert::FiltraAlert() {
    seGG->setEnabled(rbScadTRA->isChecked());
    const AlertFilter f = filter();
    const QDate today = Clock::today();
    // The engine gives the rows that pass and the list reads its first
    // screen of them, once; the filter stays on for the rows it reads.
    const AlertListStatement st = alertListStatement(m_alertSql, f, today);
    // The alert's id is noted before close(), after which the query has no current row to read it
    // from. With the query still closed, or without a current row, key stays invalid and nothing
    // is looked for afterwards.
    QVariant key;
    if (m_alert->isOpen() && m_alert->currentRow() >= 0)
        key = m_alert->field(QStringLiteral("ID"));
    // The query is closed while its row test and its statement are replaced, and opened last, so
    // no rows are read with one of them new and the other old.
    m_alert->close();
    m_alert->setFiltered(false);
    // The filter and the day are captured by value because the test outlives this call: it runs
    // again whenever the list reads more rows. Past midnight it still uses the day on which the
    // filter was applied, the same one the statement was built with.
    m_alert->setFilter([f, today](const QSqlRecord& r) { return f.matches(r, today); });
    m_alert->setFiltered(true);
    m_alert->setStatement(st.sql, st.binds);
    m_alert->open();
    // This places the query on the alert. A caller that also wants the grid's row selected calls
    // selectAlert() afterwards.
    if (key.isValid() && !key.isNull())
        m_alert->locate(QStringLiteral("ID"), key);
    // The charts do not depend on the filter. They are counted here because this method also runs
    // after an alert has been changed, added or deleted.
    refreshChart();
}

// Fills the detail box from the grid's current row. Without a current row each field is emptied,
// so nothing stays of an alert that has left the list.
void TfrmMainAlert::showCurrentAlert() {
    const QModelIndex cur = DBGAlert->currentIndex();
    const auto* model = qobject_cast<const DBGridModel*>(DBGAlert->model());
    const int row = cur.isValid() && model ? cur.row() : -1;
    for (auto it = dettaglio.begin(); it != dettaglio.end(); ++it) {
        const QVariant v = row >= 0 ? model->value(row, it.key()) : QVariant();
        QString text;
        if (v.isNull() || !v.isValid())
            text.clear();
        else if (it.key() == QLatin1String("DATA_SCADENZA"))
            text = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (it.key() == QLatin1String("IMPORTO"))
            text = db::figure(v).shown(2);
        else
            text = v.toString().trimmed();
        it.value()->setText(text);
        // setText() leaves the cursor at the end, and a text longer than the field would show its
        // tail. Going back to position 0 shows its beginning.
        it.value()->setCursorPosition(0);
    }
}

// Blanks the combos and sets both groups to "Tutti", so alerts switched off are listed too. The
// two dates and the days spin are left alone: an alert due outside the range can still be missing
// after a reset.
void TfrmMainAlert::resetFiltro() {
    m_loading = true;
    cbFilterByAziendaAlert->setCurrentIndex(0);
    cbTipoAlert->setCurrentIndex(0);
    cbDescrizione->setCurrentIndex(0);
    rbTuttiAlert->setChecked(true);
    rbTuttiSTATO->setChecked(true);
    m_loading = false;
    FiltraAlert();
}

// Each bar is a bar set of its own, so the number of sets in the series is the number of bars. The
// cast relies on fillChart() adding only a QBarSeries. Without a series there are no bars, and the
// result is 0.
int TfrmMainAlert::chartBars(bool expired) const {
    auto* chart = (expired ? dbcAlert : dbcAlert15)->chart();
    if (chart->series().isEmpty())
        return 0;
    return static_cast<QBarSeries*>(chart->series().first())->count();
}

// Rebuilds one chart from its counts. The chart is cleared first, as the series and axes added
// below would otherwise pile up at each refresh. With no bars the view is hidden and the method
// returns before adding a series, which is the case chartBars() answers with 0.
void TfrmMainAlert::fillChart(QChartView* view, QLabel* img, const QVector<AlertBar>& bars) {
    QChart* chart = view->chart();
    clearChart(chart);
    img->setPixmap(QPixmap(programImageFile(QStringLiteral("IconeProgramma/") +
                                            (bars.isEmpty() ? QStringLiteral("Ok.png") : QStringLiteral("Ko.png")))));
    img->setVisible(true);
    view->setVisible(!bars.isEmpty());
    if (bars.isEmpty())
        return;
    // Each type becomes a bar set with one value, all under a single category. That is what gives
    // each bar its own colour and its own legend entry; one set with several values would have one
    // colour and one name.
    auto* series = new QBarSeries;
    int top = 0;
    static const char* const colours[] = {"#E5534B", "#F0A030", "#3E8EDE", "#52A552", "#9B59B6", "#16A085", "#D35400"};
    for (int i = 0; i < bars.size(); ++i) {
        auto* set = new QBarSet(bars[i].label);
        *set << bars[i].count;
        // The colours repeat from the eighth bar on: i = 7 gives 7 % 7 = 0, the first one. The
        // divisor has to stay equal to the length of the list above.
        set->setColor(QColor(QLatin1String(colours[i % 7])));
        series->append(set);
        // Keeps the tallest bar for the scale of the axis: counts of 5, 12 and 3 give 12.
        top = std::max(top, bars[i].count);
    }
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);
    // One category, since each set holds one value. Its label is a space because the types are
    // named in the legend.
    auto* x = new QBarCategoryAxis;
    x->append(QStringLiteral(" "));
    auto* y = new QValueAxis;
    countAxis(y, top);
    // The order matters: the series and the axes must already belong to the chart before
    // attachAxis() can join them. The chart also takes ownership of them.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // buildAlertTab() hides the legend; it appears with the first bars, as the only place where
    // the types are named.
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

// The counts depend on the day alone, so the charts stay the same whichever company, type or dates
// the list is filtered by. For the same reason the second chart keeps to 15 days whatever the spin
// says.
void TfrmMainAlert::refreshChart() {
    const AlertCharts bars = alertChartCounts(Clock::today());
    fillChart(dbcAlert, imgAlertMain, bars.expired);
    fillChart(dbcAlert15, img15, bars.soon);
}

// Gives 0 when the grid has no current row, and callers go on only with an id above 0. The id
// comes from the grid's row, so an action falls on the alert the user sees selected.
qint64 TfrmMainAlert::currentAlertId() const {
    const QModelIndex cur = DBGAlert->currentIndex();
    if (!cur.isValid())
        return 0;
    return gridModel(DBGAlert)->value(cur.row(), QStringLiteral("ID")).toLongLong();
}

// Does nothing when the alert is no longer in the list. With the filter on "Attivi", an alert just
// switched off does not pass any more: locate() fails and this selects no row.
void TfrmMainAlert::selectAlert(qint64 id) {
    if (m_alert->locate(QStringLiteral("ID"), id))
        selectSourceRow(DBGAlert, m_alert->currentRow());
}

// The id is taken before the list is read again, because the current row can change then. A
// database error is told but does not stop the method: the list is read again in either case and
// shows what is really stored.
void TfrmMainAlert::sospendi(bool disattiva) {
    const qint64 id = currentAlertId();
    if (id <= 0)
        return;
    try {
        // The parameter is the opposite of the one passed on: "Disattiva Alert" calls this with
        // true, and setAlertActive() receives false.
        setAlertActive(id, !disattiva, Clock::today());
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
    }
    FiltraAlert();
    selectAlert(id);
}

void TfrmMainAlert::elimina() {
    const qint64 id = currentAlertId();
    if (id <= 0)
        return;
    // Noted before the deletion, since the list is rebuilt and its current row lost.
    const int row = DBGAlert->currentIndex().row();
    // A false result means that nothing changed and the user already knows why, so the list and
    // the filter stay as they are. A DbError has not been told yet and is shown here.
    try {
        if (!deleteAlert(id))
            return;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return;
    }
    // The deleted alert may have been the last one with its type or description, so the combos are
    // refilled before resetFiltro() reads the list again.
    fillFilterCombos();
    resetFiltro();
    const int rows = DBGAlert->model()->rowCount();
    // Selects the row above the deleted one, kept within the list. Row 5 gives 4, row 0 gives
    // max(-1, 0) = 0, and row 10 with 3 rows left gives 2. The test for rows is needed because
    // clamp() requires a lower bound not above the upper one, and an empty list would give 0 and
    // -1.
    if (rows > 0)
        DBGAlert->selectRow(std::clamp(row - 1, 0, rows - 1));
}

// Id 0 stands for an alert that does not exist yet. A new alert can bring a type or a description
// the combos lack, so they are refilled, which also blanks the choices made in them; the radio
// buttons and the dates keep theirs.
void TfrmMainAlert::nuovo() {
    openManualAlert(this, 0);
    fillFilterCombos();
    FiltraAlert();
}

// Opens the editor that suits the alert's owner. Two different ids are in play: the manual editor
// gets the id of the alert, while an owner's window gets FROM_ID, the id of the owner's own
// record. The alert's id is kept for finding its row again after the list has been read anew.
void TfrmMainAlert::DBGAlertDblClick() {
    const qint64 id = currentAlertId();
    if (id <= 0)
        return;
    const QModelIndex cur = DBGAlert->currentIndex();
    const QString fromTable = gridModel(DBGAlert)->value(cur.row(), QStringLiteral("FROM_TABLE")).toString();
    const qint64 fromId = gridModel(DBGAlert)->value(cur.row(), QStringLiteral("FROM_ID")).toLongLong();
    const QString opener = ownerOpener(fromTable);
    if (opener.isEmpty())
        openManualAlert(this, id);
    else
        AreaRegistry::current().open(opener, OpenRequest{this, fromId, OpenMode::Browse, {}});
    FiltraAlert();
    selectAlert(id);
}

// --- types tab ---------------------------------------------------------------------

QWidget* TfrmMainAlert::buildTypesTab() {
    // Data goes two ways on this tab. The handlers connected below pass each change on to the
    // pending record of m_tipi, and setModificabileTA() copies the record back into the fields
    // whenever the current type or its state changes.
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    auto* left = new QVBoxLayout;
    auto* fl = new QHBoxLayout;
    fl->addWidget(new QLabel(QStringLiteral("Riferimento"), w));
    cbTabellaFiltro = new QComboBox(w);
    cbTabellaFiltro->addItems(alertTypeFilterTables());
    fl->addWidget(cbTabellaFiltro);
    auto* btIns = button(w, "btInsTipoAlert", QStringLiteral("Nuovo"));
    auto* btMod = button(w, "btModTipoAlert", QStringLiteral("Modifica"));
    auto* btDel = button(w, "btDelTipoAlert", QStringLiteral("Elimina"));
    fl->addWidget(btIns);
    fl->addWidget(btMod);
    fl->addWidget(btDel);
    fl->addStretch();
    left->addLayout(fl);
    dbgTipoAlert = makeGridMainAlert(w, kTypesGridMainAlert, QStringLiteral("TIPO_ALERT"), *m_tipi,
                            {{QStringLiteral("NOME"), QStringLiteral("Descrizione"), 220},
                             {QStringLiteral("GG_PRIMA"), SMainAlert("1° Avviso GG"), 80},
                             {QStringLiteral("SEND_MAIL1"), SMainAlert("1° Mail"), 55},
                             {QStringLiteral("SEND_MSG1"), SMainAlert("1° Msg"), 55},
                             {QStringLiteral("GG_ULTIMO_ALERT"), SMainAlert("2° Avviso GG"), 80},
                             {QStringLiteral("SEND_MAIL2"), SMainAlert("2° Mail"), 55},
                             {QStringLiteral("SEND_MSG2"), SMainAlert("2° Msg"), 55},
                             {QStringLiteral("SEND_CALL"), QStringLiteral("Chiamata"), 60},
                             {QStringLiteral("TABELLA"), QStringLiteral("Tabella di Riferimento"), 130}});
    left->addWidget(dbgTipoAlert);
    h->addLayout(left, 2);

    auto* box = new QGroupBox(QStringLiteral("INSERISCI - MODIFICA"), w);
    box->setObjectName(QStringLiteral("gbInsModTA"));
    auto* bv = new QVBoxLayout(box);
    auto* form = new QFormLayout;
    cbTabella = new QComboBox(box);
    cbTabella->addItems(alertTypeTables());
    eDescrizioneTA = new QLineEdit(box);
    eDescrizioneTA->setObjectName(QStringLiteral("eDescrizioneTA"));
    bindTextToColumn(eDescrizioneTA, QStringLiteral("TIPO_ALERT"), QStringLiteral("NOME"), QStringLiteral("Descrizione"));
    form->addRow(QStringLiteral("Tabella di Riferimento"), cbTabella);
    form->addRow(QStringLiteral("Descrizione"), eDescrizioneTA);
    bv->addLayout(form);
    lbNote = new QLabel(QStringLiteral("Per questo Alert puoi  modificare solo i  GG"), box);
    bv->addWidget(lbNote);
    gbMailMsg = new QWidget(box);
    auto* g = new QFormLayout(gbMailMsg);
    // Makes one days field with its two buttons and returns the row for the form. The field is
    // handed back through the reference to the member, and the column name ties it to GG_PRIMA or
    // GG_ULTIMO_ALERT.
    auto spinRow = [&](QLineEdit*& e, int step, const char* field, const char* name) {
        auto* row = new QHBoxLayout;
        e = new QLineEdit(gbMailMsg);
        e->setObjectName(QLatin1String(name));
        bindFigureToColumn(e, ColumnRef{DbRole::Main, QStringLiteral("TIPO_ALERT"), QLatin1String(field)},
                           AlertTypesEditor::daysCaption(QLatin1String(field)));
        auto* up = new QPushButton(QStringLiteral("+"), gbMailMsg);
        auto* down = new QPushButton(QStringLiteral("-"), gbMailMsg);
        row->addWidget(e);
        row->addWidget(up);
        row->addWidget(down);
        // The handlers run long after this call has ended, so they take their own copies of the
        // pointer, the step and the column name.
        QLineEdit* edit = e;
        const QString f = QLatin1String(field);
        // setText() does not emit textEdited, so the new text has to be passed to setDays() here,
        // or the button would change the screen and not the record. The first notice moves by 10
        // and the last by 1: "30" becomes "40" with one press of "+" on the first, "31" on the
        // second.
        connect(up, &QPushButton::clicked, this, [this, edit, step, f] {
            edit->setText(spinUp(figureFieldText(edit), step));
            m_typesEditor->setDays(f, figureFieldText(edit));
        });
        // Near zero the step matters: "5" lowered by 10 would fall below 0 and becomes empty, and
        // the next press turns the empty field into "0".
        connect(down, &QPushButton::clicked, this, [this, edit, step, f] {
            edit->setText(spinDown(figureFieldText(edit), step));
            m_typesEditor->setDays(f, figureFieldText(edit));
        });
        connect(edit, &QLineEdit::textEdited, this, [this, edit, f] { m_typesEditor->setDays(f, figureFieldText(edit)); });
        // Left, the field shows the whole number its column keeps, the one stored.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, f] {
            // isModified() is true only after typing by the user, and setText() clears it. Passing
            // through a field without typing therefore leaves the record alone, and a value set by
            // the buttons is not handed over twice.
            if (m_loading || !edit->isModified())
                return;
            leaveFigure(edit);
            m_typesEditor->setDays(f, figureFieldText(edit));
        });
        return row;
    };
    g->addRow(QStringLiteral("Primo Avviso quanti gg Prima ?"), spinRow(eGGTA, 10, "GG_PRIMA", "eGGTA"));
    cbSendMail1 = new QCheckBox(QStringLiteral("Mail"), gbMailMsg);
    cbSendMsg1 = new QCheckBox(QStringLiteral("Messaggio APP"), gbMailMsg);
    g->addRow(cbSendMail1, cbSendMsg1);
    g->addRow(QStringLiteral("Ultimo Avviso quanti gg Prima ?"), spinRow(eGGUltimo, 1, "GG_ULTIMO_ALERT", "eGGUltimo"));
    cbSendMailUltimo = new QCheckBox(QStringLiteral("Mail"), gbMailMsg);
    cbSendMsgUltimo = new QCheckBox(QStringLiteral("Messaggio APP"), gbMailMsg);
    g->addRow(cbSendMailUltimo, cbSendMsgUltimo);
    bv->addWidget(gbMailMsg);
    // These three serve the sensor type, whose form has no days. They stand outside gbMailMsg
    // because that whole box is hidden when they show.
    cbSendCall = new QCheckBox(QStringLiteral("Chiamata"), box);
    cbSendMailSens = new QCheckBox(QStringLiteral("Mail"), box);
    cbSendMsgSens = new QCheckBox(QStringLiteral("Messaggio APP"), box);
    bv->addWidget(cbSendCall);
    bv->addWidget(cbSendMailSens);
    bv->addWidget(cbSendMsgSens);
    QPushButton *annulla = nullptr, *conferma = nullptr;
    bv->addLayout(confirmButtons(box, annulla, conferma));
    bv->addStretch();
    // The list of types takes two thirds of the row, so that its names and
    // references show whole beside the editor, which keeps room beyond its
    // least (its buttons stay put whatever its labels show).
    h->addWidget(box, 1);

    // SEND_MAIL2 and SEND_MSG2 each have two boxes, one in gbMailMsg and one for the sensor type.
    // Only one of the two can be clicked at a time, as setModificabileTA() shows one group and
    // hides the other, and it sets both boxes from the same column.
    const std::pair<QCheckBox*, const char*> channels[] = {
        {cbSendMail1, "SEND_MAIL1"},      {cbSendMsg1, "SEND_MSG1"},     {cbSendMailUltimo, "SEND_MAIL2"},
        {cbSendMsgUltimo, "SEND_MSG2"},   {cbSendCall, "SEND_CALL"},     {cbSendMailSens, "SEND_MAIL2"},
        {cbSendMsgSens, "SEND_MSG2"}};
    for (const auto& [cb, field] : channels) {
        const QString f = QLatin1String(field);
        QCheckBox* box2 = cb;
        connect(cb, &QCheckBox::clicked, this, [this, box2, f] {
            if (!m_loading)
                m_typesEditor->setChannel(f, box2->isChecked());
        });
    }
    connect(cbTabella, &QComboBox::activated, this, [this] { m_typesEditor->setTable(cbTabella->currentText()); });
    connect(eDescrizioneTA, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The record must be in edit before a field is set; a type being inserted is already past
        // Browse and is not put in edit again. The name is stored in capitals while the field
        // keeps what was typed: "revisione" is stored as "REVISIONE" and shows so when the fields
        // are next filled.
        if (m_tipi->state() == NamedQuery::State::Browse)
            m_tipi->edit();
        m_tipi->setField(QStringLiteral("NOME"), t.toUpper());
    });
    // The filter can leave another type current, or none, so the fields are filled again.
    connect(cbTabellaFiltro, &QComboBox::activated, this, [this] {
        m_typesEditor->filterByTable(cbTabellaFiltro->currentText());
        setModificabileTA();
    });
    // The pointer is tested because this is connected before m_typesRows is created. Only an edit
    // with nothing typed is dropped here; one with typing is left to the guard on the rows set up
    // at the end of this method.
    connect(dbgTipoAlert->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // A new type left with nothing typed goes.
        if (m_typesRows && m_tipi->state() != NamedQuery::State::Browse && !m_typesRows->typed())
            m_typesEditor->cancel();
        setModificabileTA();
    });
    // The order counts: the type current before may be a fixed one, with the name field disabled,
    // and a disabled widget does not take the focus. setModificabileTA() enables the field for the
    // new type before the focus goes there.
    connect(btIns, &QPushButton::clicked, this, [this] {
        m_typesEditor->insertNew();
        cbTabella->setCurrentIndex(-1);
        setModificabileTA();
        eDescrizioneTA->setFocus();
    });
    connect(btMod, &QPushButton::clicked, this, [this] {
        // At eof there is no type to put in edit, as when the table filter finds none.
        if (!m_tipi->eof())
            m_tipi->edit();
        setModificabileTA();
    });
    connect(btDel, &QPushButton::clicked, this, [this] {
        m_typesEditor->remove();
        setModificabileTA();
    });
    // post() comes first and writes what was typed; confirm() then finds nothing pending and
    // answers true. After "Modifica" with nothing typed, it is confirm() that writes the record.
    // If either answers false the fields are not filled again, so the typing stays for the user to
    // correct.
    connect(conferma, &QPushButton::clicked, this, [this] {
        // What is typed, through the box's one path; a type put in edit
        // with nothing typed is written as it is.
        if (m_typesRows->post() && m_typesEditor->confirm())
            setModificabileTA();
        dbgTipoAlert->viewport()->update();
    });
    connect(annulla, &QPushButton::clicked, this, [this] {
        m_typesEditor->cancel();
        setModificabileTA();
    });
    // Another type chosen, the filter, a new one, a delete, another tab or
    // the window's close first write what is typed for this one, or keep
    // it and the typing when it is refused; "Annulla" drops it.
    m_typesRows = new RowPanel(w,
                               {cbTabella, eDescrizioneTA, eGGTA, eGGUltimo, cbSendMail1, cbSendMsg1, cbSendMailUltimo,
                                cbSendMsgUltimo, cbSendCall, cbSendMailSens, cbSendMsgSens},
                               [this] {
                                   // When this is false, confirm() has already told the user what
                                   // is wrong.
                                   if (!m_typesEditor->confirm())
                                       return false;
                                   dbgTipoAlert->viewport()->update();
                                   setModificabileTA();
                                   return true;
                               });
    m_typesRows->guardRows(dbgTipoAlert);
    m_typesRows->guardActions({cbTabellaFiltro, btIns, btMod, btDel});
    // "Conferma" calls post() in its own handler, so it is declared apart from the guarded
    // actions. "Annulla" is the one button here that leaves the typing unwritten.
    m_typesRows->postsItself({conferma});
    m_typesRows->discards({annulla});
    return w;
}

// Copies the current type into the fields and decides which of them can be used. It is to be
// called after each change of the current record or of its state. m_loading is on meanwhile, so
// that filling the fields is not taken for an edit.
void TfrmMainAlert::setModificabileTA() {
    m_loading = true;
    const bool locked = m_typesEditor->nameAndTableLocked();
    lbNote->setVisible(locked);
    cbTabella->setEnabled(!locked);
    eDescrizioneTA->setEnabled(!locked);
    auto val = [this](const char* f) {
        // At eof in Browse there is no record, and the fields are blanked. The state is tested too
        // because a type being inserted into an empty list has pending values to show.
        return m_tipi->eof() && m_tipi->state() == NamedQuery::State::Browse ? QVariant()
                                                                              : cur(*m_tipi, QLatin1String(f));
    };
    // Only the exact text "TRUE" ticks a box. Null, which is what an unticked channel stores,
    // leaves it empty.
    auto on = [&](const char* f) { return val(f).toString() == QLatin1String("TRUE"); };
    cbTabella->setCurrentIndex(cbTabella->findText(val("TABELLA").toString(), Qt::MatchContains));
    // An empty text is contained in any other, so for a type without a table the search above
    // would find the first item. This sets the combo back to no choice.
    if (val("TABELLA").toString().isEmpty())
        cbTabella->setCurrentIndex(-1);
    // setText() does not emit textEdited and clears the modified mark, so these lines neither put
    // the record in edit nor make the days fields look typed in.
    eDescrizioneTA->setText(val("NOME").toString());
    eGGTA->setText(val("GG_PRIMA").toString());
    eGGUltimo->setText(val("GG_ULTIMO_ALERT").toString());
    cbSendMail1->setChecked(on("SEND_MAIL1"));
    cbSendMsg1->setChecked(on("SEND_MSG1"));
    cbSendMailUltimo->setChecked(on("SEND_MAIL2"));
    cbSendMailSens->setChecked(on("SEND_MAIL2"));
    cbSendMsgUltimo->setChecked(on("SEND_MSG2"));
    cbSendMsgSens->setChecked(on("SEND_MSG2"));
    cbSendCall->setChecked(on("SEND_CALL"));
    // Hiding gbMailMsg takes away the days fields together with the mail and message boxes,
    // because it holds them all.
    const bool sensors = m_typesEditor->sensorChannels();
    gbMailMsg->setVisible(!sensors);
    cbSendCall->setVisible(sensors);
    cbSendMailSens->setVisible(sensors);
    cbSendMsgSens->setVisible(sensors);
    m_loading = false;
    // What the box shows now is the row as stored, or a new one as made.
    if (m_typesRows)
        m_typesRows->loaded();
}

// A rule is registered under a grid's name. The first two names are the same constants the grids
// of this window are created with, so a grid renamed apart from its rule would lose its colours.
void registerAlertsWindow(AreaRegistry& areas) {
    areas.addTile(kAlertsTile, formClass<TfrmMainAlert>());
    areas.addGridRule(QString::fromLatin1(kAlertGrid), alertListRule());
    areas.addGridRule(QString::fromLatin1(kTypesGridMainAlert), typesRule());
    areas.addGridRule(QString::fromLatin1(kSensorsGrid), sensorsRule());
}

} // namespace orv::monitoring
