/*
 * Shows the fertilisers in a filtered, sortable grid, with the stock movements of the selected one
 * beside it, and starts their editing, deletion and printing. Rows go from the query through the
 * filter and the grid model to the view, and an action on the selected row maps back along the
 * same chain. The search criteria live in logic, which the filter consults for each row, so
 * whoever changes them must call refilter afterwards. onShow has to run first, since it gives the
 * query its account and opens it.
 */
#include "FertiTab.h"

#include "Fertilizzanti.h"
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
#include "toolkit/SqlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSqlRecord>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::products {

// Passes each row of the query to logic.accepts and shows those it accepts. The logic is held by
// reference, so a refilter sees the criteria of that moment, and it must live as long as the
// filter is in use.
class FertiTab::Filter : public QSortFilterProxyModel {
public:
    Filter(const FertiTabLogic& logic, QObject* parent) : QSortFilterProxyModel(parent), m_logic(logic) {}
    // invalidateFilter is protected in Qt; this opens it to the tab, because the proxy cannot
    // notice by itself that the criteria changed.
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        // The cast is unchecked: the source model must be a NamedQuery, as the constructor sets
        // it.
        const QSqlRecord r = static_cast<const NamedQuery*>(sourceModel())->record(row);
        QVariantMap m;
        // The row is handed over by field name, so the criteria can use fields that the grid does
        // not show.
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        return m_logic.accepts(m);
    }

private:
    const FertiTabLogic& m_logic;
};

// Builds the controls, the chain of models and the connections. The query is only created here; it
// is opened in onShow, once the account is known.
FertiTab::FertiTab(QWidget* parent) : QWidget(parent) {
    auto* main = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    eDescFerti = new QLineEdit(this);
    eDescFerti->setPlaceholderText(QStringLiteral("Cerca per Descrizione"));
    rbBioFerti = new QRadioButton(QStringLiteral("BIO"), this);
    rbConvFerti = new QRadioButton(QStringLiteral("CONVENZIONALI"), this);
    rbTuttiFerti = new QRadioButton(QStringLiteral("Tutti"), this);
    rbTuttiFerti->setChecked(true);
    auto* reset = new QPushButton(QStringLiteral("Reset filtro"), this);
    filters->addWidget(eDescFerti, 1);
    filters->addWidget(rbBioFerti);
    filters->addWidget(rbConvFerti);
    filters->addWidget(rbTuttiFerti);
    filters->addWidget(reset);
    main->addLayout(filters);

    auto* nav = new QHBoxLayout;
    auto* btNuovo = new QPushButton(QStringLiteral("Nuovo"), this);
    auto* btModifica = new QPushButton(QStringLiteral("Modifica"), this);
    auto* btElimina = new QPushButton(QStringLiteral("Elimina"), this);
    auto* btStampa = new QToolButton(this);
    btStampa->setText(QStringLiteral("Stampe"));
    btStampa->setToolTip(QStringLiteral("STAMPE"));
    // A click on the button opens the menu directly, as the button has no action of its own.
    btStampa->setPopupMode(QToolButton::InstantPopup);
    seAnnoFerti = new QSpinBox(this);
    // The spin box holds any year set from code within these limits too, including the one onShow
    // gives it.
    seAnnoFerti->setRange(2020, 2100);
    cbAziendaMagFerti = new QComboBox(this);
    dtpFinoADataFerti = new QDateEdit(this);
    dtpFinoADataFerti->setCalendarPopup(true);
    dtpFinoADataFerti->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    tsVediMagFerti = new QCheckBox(QStringLiteral("Vedi Mag."), this);
    for (QWidget* w : {static_cast<QWidget*>(btNuovo), static_cast<QWidget*>(btModifica), static_cast<QWidget*>(btElimina)})
        nav->addWidget(w);
    nav->addStretch();
    nav->addWidget(new QLabel(QStringLiteral("Dal 01 Gen. Anno.."), this));
    nav->addWidget(seAnnoFerti);
    nav->addWidget(new QLabel(QStringLiteral("Azienda"), this));
    nav->addWidget(cbAziendaMagFerti);
    nav->addWidget(new QLabel(QStringLiteral("Fino A Data"), this));
    nav->addWidget(dtpFinoADataFerti);
    nav->addWidget(tsVediMagFerti);
    nav->addWidget(btStampa);
    main->addLayout(nav);

    auto* body = new QHBoxLayout;
    dbgFerti = new QTableView(this);
    dbgFerti->setObjectName(QStringLiteral("dbgFerti"));
    dbgFerti->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgFerti->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFerti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(dbgFerti, 3);
    auto* side = new QVBoxLayout;
    lbAziMagFerti = new QLabel(QStringLiteral("..."), this);
    dbgMoviMagFerti = makeLedgerGrid(this);
    lbAziMagFerti->setVisible(false);
    side->addWidget(lbAziMagFerti);
    side->addWidget(dbgMoviMagFerti, 1);
    body->addLayout(side, 2);
    main->addLayout(body, 1);

    m_query = MDBData().create(QStringLiteral("SQLFertilizzanti"));
    // The order of the chain matters to currentRow, which undoes it step by step: view row, filter
    // row, query row.
    m_filter = new Filter(logic, this);
    m_filter->setSourceModel(m_query.get());
    m_grid = new DBGridModel(this);
    m_grid->setSourceModel(m_filter);
    m_grid->setColumns({{QStringLiteral("BIO_CONSENTITO"), QStringLiteral("Bio"), 30},
                        {QStringLiteral("DESCRIZIONE"), QStringLiteral("Nome Commerciale"), 180},
                        {QStringLiteral("COMPOSIZIONE_NPK"), QStringLiteral("NPK"), 90},
                        {QStringLiteral("AZOTO_PERC"), QStringLiteral("N %"), 50},
                        {QStringLiteral("FOSFORO_PERC"), QStringLiteral("P %"), 50},
                        {QStringLiteral("POTASSIO_PERC"), QStringLiteral("K %"), 50},
                        {QStringLiteral("UM"), QStringLiteral("UM"), 40},
                        {QStringLiteral("DOSE_HA_MIN"), QStringLiteral("Min Ha"), 60},
                        {QStringLiteral("DOSE_HA_MAX"), QStringLiteral("Max Ha"), 60},
                        {QStringLiteral("COSTO"), QStringLiteral("€ UM"), 60},
                        {QStringLiteral("GIACENZA"), QStringLiteral("Giacenza"), 70}});
    dbgFerti->setModel(m_grid);
    // Stock green or red and the Bio icon; a title click sorts, a second one
    // descending.
    ColorGrid(dbgFerti, QString(), QString(), QStringLiteral("FERTILIZZANTI"));
    dbgFerti->horizontalHeader()->setSectionsClickable(true);
    // Sorting is applied to m_grid, above the filter. After it a view row no longer equals the
    // filter row of the same number, which is why currentRow asks sourceRow.
    connect(dbgFerti->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { OrderColumn(*m_grid, c, dbgFerti); });

    auto* menu = new QMenu(btStampa);
    // Read when a menu entry is chosen, not when the menu is built, so the prints use the company
    // selected at that moment.
    auto company = [this] { return cbAziendaMagFerti->currentData().toLongLong(); };
    // The disabled entries only serve as headings and spacing between the groups of prints.
    menu->addAction(QStringLiteral("FERTILIZZANTE SELEZIONATO"))->setEnabled(false);
    connect(menu->addAction(QStringLiteral("- Dettaglio Movimenti")), &QAction::triggered, this, [this, company] {
        const QVariantMap r = currentRow();
        if (!r.isEmpty())
            stampaMag(StockKind::Ferti, r.value(QStringLiteral("ID")).toLongLong(), company(), seAnnoFerti->value(),
                      dtpFinoADataFerti->date(), this);
    });
    menu->addAction(QStringLiteral(".."))->setEnabled(false);
    menu->addAction(QStringLiteral("TUTTI I FERTILIZZANTI"))->setEnabled(false);
    for (auto [caption, mode] : {std::pair<const char*, const char*>{"- Giacenze di Magazzino", "NO SPECIFICHE PRODOTTO"},
                                 {"- Giacenze di Magazzino con Qta > 0.5", "NO SPECIFICHE PRODOTTO SOGLIA"},
                                 {"- Giacenze Magazzino con SPECIFICHE PRODOTTO", "CON SPECIFICHE PRODOTTO"}}) {
        // Each action keeps its own copy of the mode text, which tells stampaMagazzino which
        // listing to make.
        const QString m = QString::fromLatin1(mode);
        connect(menu->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, m, company] { stampaMagazzino(StockKind::Ferti, m, company(), dtpFinoADataFerti->date(), this); });
    }
    connect(menu->addAction(QStringLiteral("- Verifica Carichi Fito - Ferti")), &QAction::triggered, this, [this, company] {
        // This check takes -1 where no company is chosen: company 7 goes on as 7, the id 0 becomes
        // -1. The other prints receive the 0 as it is.
        VerificaCarichiFitoFerti(company() > 0 ? company() : -1, seAnnoFerti->value(), dtpFinoADataFerti->date(), this);
    });
    btStampa->setMenu(menu);

    // clicked comes only from the user and once per choice. toggled would come twice, from the
    // button going off and the one going on, and also when the reset sets the button from code.
    for (QRadioButton* rb : {rbBioFerti, rbConvFerti, rbTuttiFerti})
        connect(rb, &QRadioButton::clicked, this, &FertiTab::radioClicked);
    connect(reset, &QPushButton::clicked, this, &FertiTab::imgResetFertiClick);
    connect(eDescFerti, &QLineEdit::returnPressed, this, &FertiTab::FiltraFerti);
    // Enter raises this signal as well, after returnPressed, so the filter runs twice with the
    // same result. An emptied field does a full reset, which also puts the radio choice back to
    // "Tutti".
    connect(eDescFerti, &QLineEdit::editingFinished, this, [this] {
        if (eDescFerti->text().trimmed().isEmpty())
            imgResetFertiClick();
        else
            FiltraFerti();
    });
    // Opens the editor and then reads the list again, whatever was done in it. Editing needs a
    // selected row; inserting does not, and without one the record id is 0.
    auto edit = [this](OpenMode mode) {
        const QVariantMap r = currentRow();
        if (mode == OpenMode::Edit && r.isEmpty())
            return;
        OpenRequest req;
        req.owner = this;
        req.mode = mode;
        req.record = r.value(QStringLiteral("ID")).toLongLong();
        openFertilizzante(req);
        m_query->open();
        m_filter->refilter();
    };
    connect(btNuovo, &QPushButton::clicked, this, [edit] { edit(OpenMode::Insert); });
    connect(btModifica, &QPushButton::clicked, this, [edit] { edit(OpenMode::Edit); });
    connect(dbgFerti, &QTableView::doubleClicked, this, [edit] { edit(OpenMode::Edit); });
    connect(btElimina, &QPushButton::clicked, this, &FertiTab::deleteFertiliser);
    // A ledger row's document is printed; rows without one say so.
    connect(dbgMoviMagFerti, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { printLedgerDocument(this, dbgMoviMagFerti, row); });
    connect(dbgFerti, &QTableView::clicked, this, &FertiTab::VisualizzaMovMagFerti);
    // The label and the ledger grid appear and go together. The closing call fills the ledger when
    // the box goes on and only resets the label's text when it goes off.
    connect(tsVediMagFerti, &QCheckBox::toggled, this, [this](bool on) {
        tsVediMagFerti->setText(on ? QStringLiteral("Nascondi Mag") : QStringLiteral("Vedi Mag."));
        dbgMoviMagFerti->setVisible(on);
        lbAziMagFerti->setVisible(on);
        VisualizzaMovMagFerti();
    });
    connect(seAnnoFerti, &QSpinBox::valueChanged, this, &FertiTab::VisualizzaMovMagFerti);
    // activated answers only to the user, so filling the company list from code does not reload
    // the ledger through it.
    connect(cbAziendaMagFerti, &QComboBox::activated, this, &FertiTab::VisualizzaMovMagFerti);
    connect(dtpFinoADataFerti, &QDateEdit::dateChanged, this, &FertiTab::VisualizzaMovMagFerti);
}

FertiTab::~FertiTab() = default;

// Sets the ledger's period to this year and today, then reads the fertilisers of the current
// account. The parameter has to be set before the query is opened. The search text and the radio
// choice stay as they were.
void FertiTab::onShow() {
    seAnnoFerti->setValue(Clock::today().year());
    dtpFinoADataFerti->setDate(Clock::today());
    fillLedgerCompanies(cbAziendaMagFerti);
    m_query->setParam(QStringLiteral("ACCOUNT"), accountUtente());
    m_query->open();
    m_filter->refilter();
}

// Counts the rows that pass the filter, not all those the query read.
int FertiTab::rows() const { return m_grid->rowCount(); }

// The text field is taken over too, so words typed but not yet confirmed count together with the
// new choice.
void FertiTab::radioClicked() {
    logic.descrizione = eDescFerti->text();
    logic.setRadio(rbBioFerti->isChecked() ? BioRadio::Bio : rbConvFerti->isChecked() ? BioRadio::Conv : BioRadio::Tutti);
    m_filter->refilter();
}

// The criteria must be in logic before refilter, which evaluates the rows against them. The list
// then goes back to its top, as the old scroll position means nothing in the new result.
void FertiTab::FiltraFerti() {
    logic.descrizione = eDescFerti->text();
    logic.apply();
    m_filter->refilter();
    dbgFerti->scrollToTop();
}

// Clearing the field and checking the button from code raise neither editingFinished nor clicked,
// so this does not call itself again and has to reset logic and refilter on its own.
void FertiTab::imgResetFertiClick() {
    eDescFerti->clear();
    rbTuttiFerti->setChecked(true);
    logic.reset();
    m_filter->refilter();
}

// Gives the selected record with all its fields, or an empty map when nothing is selected; callers
// test for that before using the ID.
QVariantMap FertiTab::currentRow() const {
    const QModelIndex i = dbgFerti->currentIndex();
    if (!i.isValid())
        return {};
    // Two steps back: the grid undoes the sorting, the filter its gaps. If the filter lets through
    // query rows 1, 3 and 4 and the grid is unsorted, view row 1 is filter row 1 and so query row
    // 3.
    const int src = m_filter->mapToSource(m_filter->index(m_grid->sourceRow(i.row()), 0)).row();
    const QSqlRecord r = m_query->record(src);
    QVariantMap m;
    for (int c = 0; c < r.count(); ++c)
        m.insert(r.fieldName(c), r.value(c));
    return m;
}

// Reloads the ledger of the selected fertiliser for the chosen company, year and last day. With
// the box off it reads nothing, so clicking through the list costs no query.
void FertiTab::VisualizzaMovMagFerti() {
    if (!tsVediMagFerti->isChecked()) {
        lbAziMagFerti->setText(QStringLiteral("..."));
        return;
    }
    lbAziMagFerti->setText(cbAziendaMagFerti->currentText().toUpper());
    const QVariantMap r = currentRow();
    // Emptied before the selection is tested, so that the movements of an earlier fertiliser do
    // not stay when no row is selected.
    dbgMoviMagFerti->setRowCount(0);
    if (r.isEmpty())
        return;
    const qint64 az = cbAziendaMagFerti->currentData().toLongLong();
    // No chosen company, id 0, is passed as an empty text. The end is 23:59:59 of the chosen day,
    // so movements with a time on that day are included.
    const QList<LedgerRow> ledger =
        movimentiMagFERTI(r.value(QStringLiteral("ID")).toString(), az > 0 ? QString::number(az) : QString(),
                          seAnnoFerti->value(), QDateTime(dtpFinoADataFerti->date(), QTime(23, 59, 59)), {});
    fillLedger(dbgMoviMagFerti, ledger);
}

// A fertiliser reported as in use is refused before the question is put. The delete runs in its
// own unit of work, and the list is read again only after it.
void FertiTab::deleteFertiliser() {
    const QVariantMap r = currentRow();
    if (r.isEmpty())
        return;
    const QString id = r.value(QStringLiteral("ID")).toString();
    if (idBusyFitoFertiArt(id, QStringLiteral("FERTILIZZANTE"), true))
        return;
    if (!askYesNo(deleteFertiQuestion()))
        return;
    runInUnit([&] { deleteKeyed(QStringLiteral("FERTILIZZANTI"), id.toLongLong()); });
    m_query->open();
    m_filter->refilter();
}

// Hands out the tab as a plain QWidget, empty until its onShow is called.
QWidget* makeFertiTab(QWidget* parent) { return new FertiTab(parent); }

} // namespace orv::products
