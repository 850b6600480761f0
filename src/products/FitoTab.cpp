/*
 * Shows the crop authorisations of plant-protection products as a filtered, sortable list, with
 * commands to add, change, delete and print, and a ledger of stock movements beside it. Rows pass
 * from the named query through a filter proxy into the grid model that the view shows. The filter
 * controls are copied into the logic object, which decides row by row once the proxy is told to
 * look again. The constructor only wires this up; onShow fills the lists and opens the query.
 * Commands find their record by mapping the selected row back through the models, and the editing
 * commands reopen the query afterwards.
 */
#include "FitoTab.h"

#include "FitoColtura.h"
#include "FitoColturaLogic.h"
#include "Etichette.h"
#include "LedgerPanel.h"
#include "Stock.h"
#include "StockPrints.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/GridLook.h"
#include "toolkit/GridModel.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/ListHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::products {

// Leaves the decision on a row to the tab's logic object, held by reference. The proxy cannot
// notice when that object changes, so whoever changes the filter has to call refilter.
class FitoTab::Filter : public QSortFilterProxyModel {
public:
    Filter(const FitoTabLogic& logic, QObject* parent) : QSortFilterProxyModel(parent), m_logic(logic) {}
    // invalidateFilter is protected in the Qt class; this opens it to the tab.
    void refilter() { invalidateFilter(); }

protected:
    // Hands logic the complete record as a map keyed by field name, so it can test fields the grid
    // does not show. The cast relies on the source model being a NamedQuery, as set in the
    // constructor. This runs for each source row on every refilter, so it should stay cheap.
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        const auto* q = static_cast<const NamedQuery*>(sourceModel());
        const QSqlRecord r = q->record(row);
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        return m_logic.accepts(m);
    }

private:
    const FitoTabLogic& m_logic;
};

namespace {

// Returns the first column of the query behind one empty entry, which stands for "no choice" in a
// filter list. The SQL must contain the :ACCOUNT placeholder, as it is bound here.
QStringList distinctValues(const QString& sql) {
    QStringList out{QString()};
    QSqlQuery q = MDBData().read(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Creates widgets, models and connections but does not open the query. The list has no data until
// onShow runs.
FitoTab::FitoTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsFitoPage"));
    auto* main = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    cbColturaFito = new QComboBox(this);
    cbPrincipioA = new QComboBox(this);
    cbAvversita = new QComboBox(this);
    cbAvversitaColl = new QComboBox(this);
    eDesc = new QLineEdit(this);
    eDesc->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    // The four radio buttons share one parent, so Qt keeps them mutually exclusive without a
    // button group.
    rbBio = new QRadioButton(QStringLiteral("BIO"), this);
    rbNONBio = new QRadioButton(QStringLiteral("CONVENZIONALI"), this);
    rbSQNPI = new QRadioButton(QStringLiteral("SQNPI"), this);
    rbTuttiFito = new QRadioButton(QStringLiteral("Tutti"), this);
    rbTuttiFito->setChecked(true);
    auto* apply = new QPushButton(QStringLiteral("Applica filtro"), this);
    auto* reset = new QPushButton(QStringLiteral("Reset filtro"), this);
    reset->setToolTip(QStringLiteral("RESET FILTRO"));
    // Column counter for both rows of the filter grid. The four lists take columns 0 to 3 with
    // captions above; the description follows in 4, the radio buttons in 5 to 8 and the two
    // buttons in 9 and 10.
    int c = 0;
    for (auto [cap, w] : {std::pair<const char*, QWidget*>{"Coltura", cbColturaFito}, {"Principio Attivo", cbPrincipioA},
                          {"Avversità", cbAvversita}, {"Avversità Collaterali", cbAvversitaColl}}) {
        filters->addWidget(new QLabel(QString::fromUtf8(cap), this), 0, c);
        filters->addWidget(w, 1, c++);
    }
    filters->addWidget(eDesc, 1, c++);
    for (QWidget* w : {static_cast<QWidget*>(rbBio), static_cast<QWidget*>(rbNONBio), static_cast<QWidget*>(rbSQNPI),
                       static_cast<QWidget*>(rbTuttiFito), static_cast<QWidget*>(apply), static_cast<QWidget*>(reset)})
        filters->addWidget(w, 1, c++);
    main->addLayout(filters);

    auto* nav = new QHBoxLayout;
    auto* btNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    auto* btModifica = new QPushButton(QStringLiteral("Modifica"), this);
    auto* btElimina = new QPushButton(QStringLiteral("Elimina"), this);
    auto* btStampa = new QToolButton(this);
    btStampa->setText(QStringLiteral("Stampe"));
    btStampa->setToolTip(QStringLiteral("STAMPE"));
    btStampa->setPopupMode(QToolButton::InstantPopup);
    nav->addWidget(btNuovo);
    nav->addWidget(btModifica);
    nav->addWidget(btElimina);
    nav->addStretch();
    seAnnoFito = new QSpinBox(this);
    // A year outside these limits is brought back to the nearest one, also when onShow sets the
    // current year.
    seAnnoFito->setRange(2020, 2100);
    cbAziendaMagFito = new QComboBox(this);
    dtpFinoADataFito = new QDateEdit(this);
    dtpFinoADataFito->setCalendarPopup(true);
    dtpFinoADataFito->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    tsVediMagFito = new QCheckBox(QStringLiteral("Vedi Mag."), this);
    nav->addWidget(new QLabel(QStringLiteral("Dal 01 Gen. Anno.."), this));
    nav->addWidget(seAnnoFito);
    nav->addWidget(new QLabel(QStringLiteral("Azienda"), this));
    nav->addWidget(cbAziendaMagFito);
    nav->addWidget(new QLabel(QStringLiteral("Fino A Data"), this));
    nav->addWidget(dtpFinoADataFito);
    nav->addWidget(tsVediMagFito);
    nav->addWidget(btStampa);
    main->addLayout(nav);

    auto* body = new QHBoxLayout;
    DBGFito = new QTableView(this);
    DBGFito->setObjectName(QStringLiteral("DBGFito"));
    DBGFito->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGFito->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGFito->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(DBGFito, 3);
    auto* side = new QVBoxLayout;
    lbAziMagFito = new QLabel(QStringLiteral("..."), this);
    dbgMoviMagFito = makeLedgerGrid(this);
    lbAziMagFito->setVisible(false);
    side->addWidget(lbAziMagFito);
    side->addWidget(dbgMoviMagFito, 1);
    body->addLayout(side, 2);
    main->addLayout(body, 1);

    m_query = MDBData().create(QStringLiteral("SQLFitoCON_TC"));
    // The models are chained as query, filter, grid. Row numbers differ between these stages, so a
    // row of the view must go through currentRow before it is used on the query.
    m_filter = new Filter(logic, this);
    m_filter->setSourceModel(m_query.get());
    m_grid = new DBGridModel(this);
    m_grid->setSourceModel(m_filter);
    // Field name, heading and width of the visible columns. The heading "Doc" is more than a
    // caption: the double-click handler compares it to decide whether to open the label.
    m_grid->setColumns({{QStringLiteral("BIO_CONSENTITO"), QStringLiteral("Bio"), 30},
                        {QStringLiteral("SQNPI_CONSENTITO"), QStringLiteral("SQNPI"), 40},
                        {QStringLiteral("ETICHETTA"), QStringLiteral("Doc"), 40},
                        {QStringLiteral("NOME_COLTURA"), QStringLiteral("Coltura"), 90},
                        {QStringLiteral("DESCRIZIONE"), QStringLiteral("Nome Commerciale"), 180},
                        {QStringLiteral("AVVERSITA"), QStringLiteral("Avversita"), 110},
                        {QStringLiteral("UM_FITO"), QStringLiteral("UM"), 40},
                        {QStringLiteral("DOSE_HA_MIN"), QStringLiteral("Min Ha"), 60},
                        {QStringLiteral("DOSE_HA_MAX"), QStringLiteral("Max Ha"), 60},
                        {QStringLiteral("COSTO"), QStringLiteral("€ UM"), 60},
                        {QStringLiteral("SCADENZA_AUTORIZZAZIONE"), QStringLiteral("Scad.Aut."), 80},
                        {QStringLiteral("GIACENZA"), QStringLiteral("Giacenza"), 70}});
    DBGFito->setModel(m_grid);
    // Stock green or red, the Bio, SQNPI and label icons, revoked or expired
    // products red; a title click sorts, a second one descending.
    ColorGrid(DBGFito, QStringLiteral("SCADENZA_AUTORIZZAZIONE"), QStringLiteral("DEADLINE"), QStringLiteral("FITOFARMACI"));
    DBGFito->horizontalHeader()->setSectionsClickable(true);
    // Sorting takes place in the grid model, on top of the filter, and is one reason why the
    // view's row number cannot be used on the query.
    connect(DBGFito->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { OrderColumn(*m_grid, c, DBGFito); });

    auto* menu = new QMenu(btStampa);
    // Disabled entries act as headings within the menu.
    menu->addAction(QStringLiteral("FITOFARMACO SELEZIONATO"))->setEnabled(false);
    // Reads the company when a print is chosen and not when the menu is built. The actions copy
    // this small function, so it outlives the constructor. Without a company the value is 0 or
    // less.
    auto company = [this] { return cbAziendaMagFito->currentData().toLongLong(); };
    connect(menu->addAction(QStringLiteral("- Dettaglio Movimenti")), &QAction::triggered, this, [this, company] {
        const QVariantMap r = currentRow();
        if (!r.isEmpty())
            stampaMag(StockKind::Fito, r.value(QStringLiteral("ID")).toLongLong(), company(), seAnnoFito->value(),
                      dtpFinoADataFito->date(), this);
    });
    menu->addAction(QStringLiteral(".."))->setEnabled(false);
    menu->addAction(QStringLiteral("TUTTI I FITOFARMACI"))->setEnabled(false);
    // The first text of each pair is the caption, the second goes to stampaMagazzino as its mode.
    // The mode is copied into a string that the action keeps after the loop has ended.
    for (auto [caption, mode] : {std::pair<const char*, const char*>{"- Giacenze di Magazzino", "NO SPECIFICHE PRODOTTO"},
                                 {"- Giacenze di Magazzino con Qta > 0.5", "NO SPECIFICHE PRODOTTO SOGLIA"},
                                 {"- Giacenze Magazzino con SPECIFICHE PRODOTTO", "CON SPECIFICHE PRODOTTO"}}) {
        const QString m = QString::fromLatin1(mode);
        connect(menu->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, m, company] { stampaMagazzino(StockKind::Fito, m, company(), dtpFinoADataFito->date(), this); });
    }
    connect(menu->addAction(QStringLiteral("- Verifica Carichi Fito - Ferti")), &QAction::triggered, this, [this, company] {
        // This check gets -1 when no company is chosen, whereas the other prints receive the
        // list's value as it is.
        VerificaCarichiFitoFerti(company() > 0 ? company() : -1, seAnnoFito->value(), dtpFinoADataFito->date(), this);
    });
    btStampa->setMenu(menu);

    connect(apply, &QPushButton::clicked, this, &FitoTab::filtraFito);
    connect(reset, &QPushButton::clicked, this, &FitoTab::imgResetFitoClick);
    connect(eDesc, &QLineEdit::returnPressed, this, &FitoTab::filtraFito);
    // Runs on Enter and when the field loses focus. The controls are read first because logic
    // works on them. What follows depends on the crop: with none chosen (-1) the whole filter is
    // reset, description included; with one chosen the rows are just tested again. Clearing the
    // field in the reset does not send this signal, so there is no loop.
    connect(eDesc, &QLineEdit::editingFinished, this, [this] {
        readControls();
        logic.descriptionLeft();
        if (logic.controls.crop < 0)
            imgResetFitoClick();
        else
            m_filter->refilter();
    });
    connect(btNuovo, &QPushButton::clicked, this, &FitoTab::insertProduct);
    connect(btModifica, &QPushButton::clicked, this, &FitoTab::editProduct);
    connect(btElimina, &QPushButton::clicked, this, &FitoTab::deleteProduct);
    // On the "Doc" column the official label opens; elsewhere the editor.
    connect(DBGFito, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (m_grid->column(i.column()).title == QLatin1String("Doc")) {
            const QVariantMap r = currentRow();
            const QVariant v = r.value(QStringLiteral("ETICHETTA"));
            // A label counts as present when its number is above zero. A null, 0 or a text that is
            // not a number gives an empty label and the message; 1234 opens the document.
            const QString label = v.isNull() || v.toLongLong() <= 0 ? QString() : v.toString().trimmed();
            if (label.isEmpty())
                showMessage(noLabelText());
            else
                openEtichettaMinisteriale(label, r.value(QStringLiteral("NUMERO_REGISTRAZIONE")).toString());
            return;
        }
        editProduct();
    });
    // A ledger row's document is printed; rows without one say so.
    connect(dbgMoviMagFito, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { printLedgerDocument(this, dbgMoviMagFito, row); });
    connect(DBGFito, &QTableView::clicked, this, &FitoTab::VisualizzaMovMagFito);
    // The check box already has its new state when this signal arrives, so VisualizzaMovMagFito
    // either loads the ledger or resets the heading as needed.
    connect(tsVediMagFito, &QCheckBox::toggled, this, [this](bool on) {
        tsVediMagFito->setText(on ? QStringLiteral("Nascondi Mag") : QStringLiteral("Vedi Mag."));
        dbgMoviMagFito->setVisible(on);
        lbAziMagFito->setVisible(on);
        VisualizzaMovMagFito();
    });
    // Year, company and date limit the ledger, so changing one reloads it. onShow sets year and
    // date as well and can trigger this before a row is selected, which the called method copes
    // with.
    connect(seAnnoFito, &QSpinBox::valueChanged, this, &FitoTab::VisualizzaMovMagFito);
    connect(cbAziendaMagFito, &QComboBox::activated, this, &FitoTab::VisualizzaMovMagFito);
    connect(dtpFinoADataFito, &QDateEdit::dateChanged, this, &FitoTab::VisualizzaMovMagFito);
}

FitoTab::~FitoTab() = default;

// Prepares the tab for use: current year and date, fresh filter lists, then the query. The lists
// are cleared before filling, so repeated calls do not double their entries.
void FitoTab::onShow() {
    seAnnoFito->setValue(Clock::today().year());
    dtpFinoADataFito->setDate(Clock::today());
    cbColturaFito->clear();
    // The blank crop carries -1, the value readControls also uses for "no crop".
    cbColturaFito->addItem(QString(), -1);
    for (const QVariantList& r : ListSource(QStringLiteral("TIPO_COLTURA"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                     .orderBy(QStringLiteral("NOME"))
                                     .rows())
        cbColturaFito->addItem(r.value(1).toString(), r.value(0));
    fillLedgerCompanies(cbAziendaMagFito);
    cbPrincipioA->clear();
    cbPrincipioA->addItems(distinctValues(QStringLiteral(
        "SELECT DISTINCT PRINCIPIO_ATTIVO FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND PRINCIPIO_ATTIVO IS NOT NULL ORDER BY 1")));
    cbAvversita->clear();
    cbAvversita->addItems(distinctValues(QStringLiteral(
        "SELECT DISTINCT AVVERSITA FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND AVVERSITA IS NOT NULL ORDER BY 1")));
    cbAvversitaColl->clear();
    cbAvversitaColl->addItems(distinctValues(QStringLiteral(
        "SELECT DISTINCT AVVERSITA_COLLATERALI FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT "
        "AND AVVERSITA_COLLATERALI IS NOT NULL ORDER BY 1")));
    // The account is bound here and not in the constructor, and has to be in place before the
    // query opens.
    m_query->setParam(QStringLiteral("ACCOUNT"), accountUtente());
    m_query->open();
    m_filter->refilter();
}

// Counts the rows that passed the filter, not those the query returned.
int FitoTab::rows() const { return m_grid->rowCount(); }

// Copies the state of the controls into logic without filtering anything. A crop list that is
// still empty has no valid data and gives -1. If none of the three specific radio buttons is
// checked, the result is Tutti.
void FitoTab::readControls() {
    FitoFilter& f = logic.controls;
    f.crop = cbColturaFito->currentData().isValid() ? cbColturaFito->currentData().toLongLong() : -1;
    f.principio = cbPrincipioA->currentText();
    f.avversita = cbAvversita->currentText();
    f.avversitaColl = cbAvversitaColl->currentText();
    f.descrizione = eDesc->text();
    f.radio = rbBio->isChecked() ? BioRadio::Bio : rbNONBio->isChecked() ? BioRadio::Conv
              : rbSQNPI->isChecked()                                   ? BioRadio::Sqnpi
                                                                       : BioRadio::Tutti;
}

// The order is needed: logic applies what readControls has just copied, and the proxy asks logic
// again only after that. Scrolling up shows the start of the new result, which may be shorter than
// the old position.
void FitoTab::filtraFito() {
    readControls();
    logic.apply();
    m_filter->refilter();
    DBGFito->scrollToTop();
}

// Index 0 is the blank entry that onShow puts first in the lists, so the controls end up showing
// no filter. Logic is reset separately, and the proxy must then test the rows again.
void FitoTab::imgResetFitoClick() {
    cbColturaFito->setCurrentIndex(0);
    cbPrincipioA->setCurrentIndex(0);
    cbAvversita->setCurrentIndex(0);
    cbAvversitaColl->setCurrentIndex(0);
    eDesc->clear();
    rbTuttiFito->setChecked(true);
    logic.reset();
    m_filter->refilter();
}

// Returns the selected record with the query's fields, including those without a column, such as
// the ID and the crop keys the commands need. No selection gives an empty map, which callers test
// for.
QVariantMap FitoTab::currentRow() const {
    const QModelIndex i = DBGFito->currentIndex();
    if (!i.isValid())
        return {};
    const RowValues v = m_grid->rowValues(i.row());
    QVariantMap m;
    // Goes back through both models. If the view's row 2 is row 0 of the filter after sorting, and
    // that one is row 5 of the query, record 5 is read.
    const int src = m_filter->mapToSource(m_filter->index(m_grid->sourceRow(i.row()), 0)).row();
    const QSqlRecord r = m_query->record(src);
    for (int c = 0; c < r.count(); ++c)
        m.insert(r.fieldName(c), r.value(c));
    return m;
}

// Loads the ledger of the selected product, provided the check box is on; otherwise it just puts
// the heading back to dots and saves the query.
void FitoTab::VisualizzaMovMagFito() {
    if (!tsVediMagFito->isChecked()) {
        lbAziMagFito->setText(QStringLiteral("..."));
        return;
    }
    lbAziMagFito->setText(cbAziendaMagFito->currentText().toUpper());
    const QVariantMap r = currentRow();
    // Emptied before the selection is tested, so the movements of a previous product do not stay
    // on screen when no row is selected.
    dbgMoviMagFito->setRowCount(0);
    if (r.isEmpty())
        return;
    const qint64 az = cbAziendaMagFito->currentData().toLongLong();
    // A company ID above zero is passed as text, for instance "12"; without one the text is empty.
    // The end is set to the last second of the chosen day, so movements with a time on that day
    // still count.
    const QList<LedgerRow> ledger =
        movimentiMagFITO(r.value(QStringLiteral("ID")).toString(), az > 0 ? QString::number(az) : QString(),
                         seAnnoFito->value(), QDateTime(dtpFinoADataFito->date(), QTime(23, 59, 59)), {});
    fillLedger(dbgMoviMagFito, ledger);
}

// Opens the editor without keys, since there is no record yet. The dialog's result is not looked
// at, so the list is reloaded after a cancelled insertion too.
void FitoTab::insertProduct() {
    OpenRequest req;
    req.owner = this;
    req.mode = OpenMode::Insert;
    openFitoColtura(req);
    m_query->open();
    m_filter->refilter();
}

// Opens the editor on the selected row, or does nothing without one. Registration number and
// common crop ID let the editor find the record, while TIPO_COLTURA picks the entry in its crop
// list. The argument names must match those openFitoColtura reads.
void FitoTab::editProduct() {
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return;
    OpenRequest req;
    req.owner = this;
    req.mode = OpenMode::Edit;
    req.args = {{QStringLiteral("FitoNReg"), r.value(QStringLiteral("FITO_NREG")).toString()},
                {QStringLiteral("ColturaComuneID"), r.value(QStringLiteral("TIPO_COLTURA_ID_COMUNE")).toString()},
                {QStringLiteral("colturaID"), r.value(QStringLiteral("TIPO_COLTURA")).toString()}};
    openFitoColtura(req);
    m_query->open();
    m_filter->refilter();
}

// Deletes after a question naming product and crop. Yes and YesToAll both go ahead and differ in
// the last argument passed to deleteFito; any other answer, such as Abort, leaves the data
// untouched.
void FitoTab::deleteProduct() {
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Conferma"),
                    deleteFitoQuestion(r.value(QStringLiteral("DESCRIZIONE")).toString(),
                                       r.value(QStringLiteral("NOME_COLTURA")).toString()),
                    QMessageBox::Yes | QMessageBox::Abort | QMessageBox::YesToAll, this);
    const int answer = box.exec();
    if (answer != QMessageBox::Yes && answer != QMessageBox::YesToAll)
        return;
    deleteFito(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("TIPO_COLTURA")).toLongLong(),
               answer == QMessageBox::YesToAll);
    // The query has to be read again before the deleted record disappears from the list.
    m_query->open();
    m_filter->refilter();
}

// Lets other code create the tab as a plain widget, without knowing its class. A parent, if given,
// takes ownership.
QWidget* makeFitoTab(QWidget* parent) { return new FitoTab(parent); }

} // namespace orv::products
