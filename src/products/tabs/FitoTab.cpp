/*
 * Builds the tab of plant protection products, where a list row pairs a product with a crop. Four
 * combo boxes, a description field and four radio buttons make up the filter; readControls copies
 * them into logic.controls, and the StockListPanel's filter consults logic through the accepts
 * callback. The combo boxes are filled in onShow, which must run before they offer choices, and it
 * ends by opening the list. Insert, edit and delete leave the tab for an opener or a delete
 * routine and then reload the list.
 */
#include "products/tabs/FitoTab.h"

#include "products/editors/FitoColtura.h"
#include "products/editors/FitoColturaLogic.h"
#include "products/registry/Etichette.h"
#include "products/tabs/LedgerPanel.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orv::products {

namespace {

// Runs a one-column query for the current account; the SQL must contain the :ACCOUNT parameter
// bound here. The result starts with an empty string, so entry 0 of the combo box means no choice,
// which imgResetFitoClick relies on when it selects index 0.
QStringList distinctValues(const QString& sql) {
    QStringList out{QString()};
    QSqlQuery q = MDBData().read(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

FitoTab::FitoTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsFitoPage"));
    auto* main = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    cbColturaFito = new QComboBox(this);
    cbPrincipioA = new QComboBox(this);
    cbAvversita = new QComboBox(this);
    cbAvversitaColl = new QComboBox(this);
    eDesc = new QLineEdit(this);
    eDesc->setObjectName(QStringLiteral("eDesc"));
    eDesc->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    rbBio = new QRadioButton(QStringLiteral("BIO"), this);
    rbNONBio = new QRadioButton(QStringLiteral("CONVENZIONALI"), this);
    rbSQNPI = new QRadioButton(QStringLiteral("SQNPI"), this);
    rbTuttiFito = new QRadioButton(QStringLiteral("Tutti"), this);
    rbTuttiFito->setChecked(true);
    auto* apply = new QPushButton(QStringLiteral("Applica filtro"), this);
    auto* reset = new QPushButton(QStringLiteral("Reset filtro"), this);
    reset->setToolTip(QStringLiteral("RESET FILTRO"));
    hoverPicture(reset, QStringLiteral("116_"));
    // One counter places the whole filter row: the captioned combo boxes take columns 0 to 3, the
    // description 4, the radio buttons 5 to 8 and the two push buttons 9 and 10. Captions stand in
    // row 0, controls in row 1.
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

    StockListDef def;
    def.kind = StockKind::Fito;
    def.gridName = QStringLiteral("DBGFito");
    def.queryName = QStringLiteral("SQLFitoCON_TC");
    using F = ColumnFormat;
    // The closing 2 is the number of decimals, handed to formatListValue when the header fields
    // are shown.
    auto col = [](const char* field, const char* title, int width, F format = F::Text) {
        return ListColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, format, 2};
    };
    def.columns = {col("BIO_CONSENTITO", "Bio", 30, F::Icon),
                   col("SQNPI_CONSENTITO", "SQNPI", 40, F::Icon),
                   col("ETICHETTA", "Doc", 40, F::Icon),
                   col("NOME_COLTURA", "Coltura", 90),
                   col("DESCRIZIONE", "Nome Commerciale", 180),
                   col("AVVERSITA", "Avversita", 110),
                   col("UM_FITO", "UM", 40),
                   col("DOSE_HA_MIN", "Min Ha", 60, F::Quantity),
                   col("DOSE_HA_MAX", "Max Ha", 60, F::Quantity),
                   col("COSTO", "€ UM", 60, F::Decimal),
                   col("SCADENZA_AUTORIZZAZIONE", "Scad.Aut.", 80, F::Date),
                   col("GIACENZA", "Giacenza", 70, F::Quantity)};
    def.header = {col("DESCRIZIONE", "FITOFARMACO", 220),
                  col("SCADENZA_AUTORIZZAZIONE", "SCAD. AUT.", 80, F::Date),
                  col("DATA_REVOCA", "REVO. AUT.", 80, F::Date),
                  col("DATA_SMALTIMENTO_SCORTE", "SMALTIMENTO.", 80, F::Date),
                  col("PRINCIPIO_ATTIVO", "PRINCIPIO ATTIVO", 220)};
    // Stock green or red, the Bio, SQNPI and label icons, revoked or expired
    // products red.
    def.deadlineField = QStringLiteral("SCADENZA_AUTORIZZAZIONE");
    def.deadlineMode = QStringLiteral("DEADLINE");
    def.colorTable = QStringLiteral("FITOFARMACI");
    def.printSelected = QStringLiteral("FITOFARMACO SELEZIONATO");
    def.printAll = QStringLiteral("TUTTI I FITOFARMACI");
    // The panel keeps this callback for as long as it lives, and the callback reaches into logic,
    // which belongs to the tab.
    def.accepts = [this](const QVariantMap& row) { return logic.accepts(row); };
    m_list = new StockListPanel(std::move(def), this, main);
    // These point at widgets the panel made as children of this tab, so Qt's parent ownership
    // frees them. They are valid only from here on, after the panel has been built.
    DBGFito = m_list->grid;
    seAnnoFito = m_list->seAnno;
    cbAziendaMagFito = m_list->cbAzienda;
    dtpFinoADataFito = m_list->dtpFinoAData;
    tsVediMagFito = m_list->tsVediMag;
    dbgMoviMagFito = m_list->ledger;
    lbAziMagFito = m_list->lbAziMag;

    // The combo boxes and radio buttons have no connections of their own: choosing in them changes
    // nothing in the list until the filter is applied or the description field is left.
    connect(apply, &QPushButton::clicked, this, &FitoTab::filtraFito);
    connect(reset, &QPushButton::clicked, this, &FitoTab::imgResetFitoClick);
    connect(eDesc, &QLineEdit::returnPressed, this, &FitoTab::filtraFito);
    connect(eDesc, &QLineEdit::editingFinished, this, [this] {
        // The controls must be copied first, because the test below reads the crop from
        // logic.controls and not from the combo box.
        readControls();
        logic.descriptionLeft();
        if (logic.controls.crop < 0)
            imgResetFitoClick();
        else
            m_list->refilter();
    });
    connect(m_list->btNuovo, &QPushButton::clicked, this, &FitoTab::insertProduct);
    connect(m_list->btModifica, &QPushButton::clicked, this, &FitoTab::editProduct);
    connect(m_list->btElimina, &QPushButton::clicked, this, &FitoTab::deleteProduct);
    // On the "Doc" column the official label opens; elsewhere the editor.
    connect(DBGFito, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The column is recognised by its title, so columns can be moved freely in def.columns,
        // but renaming "Doc" there means changing it here too.
        if (m_list->model().column(i.column()).title == QLatin1String("Doc")) {
            const QVariantMap r = currentRow();
            const QVariant v = r.value(QStringLiteral("ETICHETTA"));
            // Only a positive number counts as a label. A null, "0" or a text such as "abc", which
            // converts to 0, ends up empty and brings the message; "1234" is passed on as text.
            const QString label = v.isNull() || v.toLongLong() <= 0 ? QString() : v.toString().trimmed();
            if (label.isEmpty())
                showMessage(noLabelText());
            else
                openEtichettaMinisteriale(label, r.value(QStringLiteral("NUMERO_REGISTRAZIONE")).toString());
            return;
        }
        editProduct();
    });
}

// The list goes first: its filter reads the logic.
FitoTab::~FitoTab() { delete m_list; }

// Each combo box is cleared before it is filled, so that showing the tab again does not double the
// entries. The first item added to an empty box becomes current, which leaves all four on their
// blank entry.
void FitoTab::onShow() {
    cbColturaFito->clear();
    // The blank crop carries -1, the same value readControls falls back on when the box has no
    // current data.
    cbColturaFito->addItem(QString(), -1);
    for (const QVariantList& r : ListSource(QStringLiteral("TIPO_COLTURA"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("NOME"))
                                     .orderBy(QStringLiteral("NOME"))
                                     .rows())
        cbColturaFito->addItem(r.value(1).toString(), r.value(0));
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
    m_list->open();
}

void FitoTab::reload() { m_list->reload(); }

int FitoTab::rows() const { return m_list->rows(); }

// Copies the controls into logic.controls and does no filtering itself; its callers go on to tell
// logic and the panel.
void FitoTab::readControls() {
    FitoFilter& f = logic.controls;
    // Before onShow has filled the box there is no current item and currentData is invalid, hence
    // the fallback to -1.
    f.crop = cbColturaFito->currentData().isValid() ? cbColturaFito->currentData().toLongLong() : -1;
    f.principio = cbPrincipioA->currentText();
    f.avversita = cbAvversita->currentText();
    f.avversitaColl = cbAvversitaColl->currentText();
    f.descrizione = eDesc->text();
    // The radio buttons share a parent, so Qt keeps them mutually exclusive and the order of the
    // tests does not matter. If none of the first three is checked, the result is Tutti.
    f.radio = rbBio->isChecked() ? BioRadio::Bio : rbNONBio->isChecked() ? BioRadio::Conv
              : rbSQNPI->isChecked()                                   ? BioRadio::Sqnpi
                                                                       : BioRadio::Tutti;
}

// The order counts: logic.apply works after the controls have been read, and the refilter comes
// last because it asks logic about the rows.
void FitoTab::filtraFito() {
    readControls();
    logic.apply();
    m_list->refilter();
    DBGFito->scrollToTop();
}

// Index 0 is the blank entry that onShow puts first in each combo box. Logic is reset before the
// refilter, which would otherwise test the rows against the former filter.
void FitoTab::imgResetFitoClick() {
    cbColturaFito->setCurrentIndex(0);
    cbPrincipioA->setCurrentIndex(0);
    cbAvversita->setCurrentIndex(0);
    cbAvversitaColl->setCurrentIndex(0);
    eDesc->clear();
    rbTuttiFito->setChecked(true);
    logic.reset();
    m_list->refilter();
}

QVariantMap FitoTab::currentRow() const { return m_list->currentRow(); }

void FitoTab::VisualizzaMovMagFito() { m_list->showLedger(); }

// Needs no current row and passes no arguments. The list is read again once open returns, whether
// or not a product was added.
void FitoTab::insertProduct() {
    OpenRequest req;
    req.owner = this;
    req.mode = OpenMode::Insert;
    AreaRegistry::current().open(QString::fromLatin1(kFitoOpener), req);
    m_list->reload();
}

// Does nothing without a current row. Unlike the fertiliser tab, it leaves req.record alone and
// identifies the product by three text arguments: its registration field and two crop fields.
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
    AreaRegistry::current().open(QString::fromLatin1(kFitoOpener), req);
    m_list->reload();
}

// Asks with three answers, where Yes and All both delete and differ only in the last argument of
// deleteFito.
void FitoTab::deleteProduct() {
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Conferma"),
                    deleteFitoQuestion(r.value(QStringLiteral("DESCRIZIONE")).toString(),
                                       r.value(QStringLiteral("NOME_COLTURA")).toString()),
                    QMessageBox::Yes | QMessageBox::Abort | QMessageBox::YesToAll, this);
    // Setting the captions by hand keeps them the same whatever language Qt's own button texts are
    // in. The pointers are not null, since the constructor above added these three buttons.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Yes"));
    box.button(QMessageBox::Abort)->setText(QStringLiteral("Abort"));
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("All"));
    const int answer = box.exec();
    // Abort is the box's only button with the reject role, so Escape or closing the box returns it
    // and nothing is deleted.
    if (answer != QMessageBox::Yes && answer != QMessageBox::YesToAll)
        return;
    // The row is known by both the product's ID and its crop, so both are passed; the flag is true
    // only after All.
    deleteFito(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("TIPO_COLTURA")).toLongLong(),
               answer == QMessageBox::YesToAll);
    m_list->reload();
}

QWidget* makeFitoTab(QWidget* parent) { return new FitoTab(parent); }

} // namespace orv::products
