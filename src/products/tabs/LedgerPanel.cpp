/*
 * Holds what the fertiliser and plant protection tabs share: the navigation row, the header
 * fields, the filtered list, the print menu and the stock ledger. Data runs from a named query
 * through Filter, which asks the tab's accepts callback, and through ListColumnsModel to the grid.
 * The current grid row then drives the header and, while the check box is on, the ledger, whose
 * rows are fetched by StockKind. The constructor builds and connects all this; open sets the
 * period, companies and account, and then loads the list.
 */
#include "products/tabs/LedgerPanel.h"

#include "products/tabs/ProductTabsLogic.h"
#include "products/stock/StockPrints.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/grids/ListModel.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/pictures/HoverPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv::products {

// The grid starts hidden, matching the unchecked box in StockListPanel. Its four columns are the
// ones fillLedger writes by index.
QTableWidget* makeLedgerGrid(QWidget* parent) {
    auto* grid = new QTableWidget(0, 4, parent);
    grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Movimentazione"), QStringLiteral("UM"),
                                     QStringLiteral("Q.ta")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVisible(false);
    return grid;
}

// Appends to whatever the grid holds, so a caller who wants only the new rows must empty it first,
// as showLedger does.
void fillLedger(QTableWidget* grid, const QList<LedgerRow>& rows) {
    for (const LedgerRow& l : rows) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        const QStringList cells{l.date.toString(QStringLiteral("dd/MM/yyyy")), l.azione, l.um};
        for (int c = 0; c < 4; ++c) {
            // Columns 0 to 2 take the prepared texts; column 3 is built from the quantity itself,
            // so cells has only three entries and must not be read at index 3.
            QTableWidgetItem* it = c < 3 ? new QTableWidgetItem(cells[c]) : new QuantityItem(l.qta.machine());
            // The document number is stored in the cells and not shown; printLedgerDocument reads
            // it back from column 0.
            it->setData(Qt::UserRole, l.numeroDocInterno);
            // The colour depends on the movement, on whether this is the movement column and on
            // the quantity's sign, not on its size. An invalid colour leaves the cell in the
            // grid's normal one.
            const QColor col = ledgerColor(l.azione, c == 1, Decimal(l.qta.sign()));
            if (col.isValid())
                it->setForeground(col);
            grid->setItem(row, c, it);
        }
    }
}

// The row must exist and have an item in column 0, as rows made by fillLedger do; neither is
// tested here. An empty document number ends in a message, a missing opener in a silent return.
void printLedgerDocument(QWidget* owner, QTableWidget* grid, int row) {
    const QString doc = grid->item(row, 0)->data(Qt::UserRole).toString().trimmed();
    if (doc.isEmpty()) {
        showMessage(noDocumentText());
        return;
    }
    if (!AreaRegistry::current().hasOpener(QString::fromLatin1(openers::kPrintDocGest)))
        return;
    OpenRequest req;
    req.owner = owner;
    req.args = {{QStringLiteral("nDocInterno"), doc}, {QStringLiteral("anteprima"), false},
                {QStringLiteral("verifica"), true}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kPrintDocGest), req);
}

// The blank first entry carries 0, which the ledger later turns into an empty company. Refilling
// the box does not start showLedger, as that hangs on activated, a signal Qt sends only for the
// user's own choice.
void fillLedgerCompanies(QComboBox* combo) {
    combo->clear();
    combo->addItem(QString(), 0);
    for (const QVariantList& r : ListSource(QStringLiteral("AZIENDA"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                     .orderBy(QStringLiteral("NOME_BREVE"))
                                     .rows())
        combo->addItem(r.value(1).toString(), r.value(0));
}

namespace {

// The ledger's year spin: ten years back, on to 2100 from 2026.
constexpr int kLedgerYearsBack = 10;
constexpr int kLedgerYearsAhead = 74;

// Keys are the field names, so if a query returns two fields of the same name the later value
// replaces the earlier. A record without fields gives an empty map, which callers treat as no row.
QVariantMap recordMap(const QSqlRecord& r) {
    QVariantMap m;
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), r.value(i));
    return m;
}

} // namespace

// Passes on only the rows the tab's callback accepts. The callback sees the whole record, so it
// can test fields that are not shown as columns.
class StockListPanel::Filter : public QSortFilterProxyModel {
public:
    Filter(const StockListDef& def, QObject* parent) : QSortFilterProxyModel(parent), m_def(def) {}
    // Makes the protected invalidateFilter callable from the panel, which must trigger it because
    // the proxy cannot notice a change in the tab's logic.
    void refilter() { invalidateFilter(); }

protected:
    // The cast is unchecked: the source model must be a NamedQuery, as the constructor below sets
    // it. A map of the full record is built for each row tested.
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        return m_def.accepts(recordMap(static_cast<const NamedQuery*>(sourceModel())->record(row)));
    }

private:
    // A reference, not a copy, so it must be bound to the panel's own m_def, which outlasts the
    // filtering.
    const StockListDef& m_def;
};

// The def parameter is moved into m_def and is empty of use afterwards, so the body reads m_def
// throughout. The widgets belong to owner, while the panel itself owns the models and connections.
StockListPanel::StockListPanel(StockListDef def, QWidget* owner, QVBoxLayout* main)
    : QObject(owner), m_def(std::move(def)) {
    auto* nav = new QHBoxLayout;
    btNuovo = new QPushButton(QStringLiteral("Nuovo"), owner);
    btModifica = new QPushButton(QStringLiteral("Modifica"), owner);
    btElimina = new QPushButton(QStringLiteral("Elimina"), owner);
    auto* btStampa = new QToolButton(owner);
    btStampa->setText(QStringLiteral("Stampe"));
    btStampa->setToolTip(QStringLiteral("STAMPE"));
    hoverPicture(btStampa, QStringLiteral("Stampa_"));
    btStampa->setPopupMode(QToolButton::InstantPopup);
    seAnno = new QSpinBox(owner);
    seAnno->setObjectName(m_def.kind == StockKind::Ferti ? QStringLiteral("seAnnoFerti") : QStringLiteral("seAnnoFito"));
    setYearRange(seAnno, Clock::today(), kLedgerYearsBack, kLedgerYearsAhead);
    cbAzienda = new QComboBox(owner);
    dtpFinoAData = new QDateEdit(owner);
    dtpFinoAData->setCalendarPopup(true);
    dtpFinoAData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    tsVediMag = new QCheckBox(QStringLiteral("Vedi Mag."), owner);
    nav->addWidget(btNuovo);
    nav->addWidget(btModifica);
    nav->addWidget(btElimina);
    nav->addStretch();
    nav->addWidget(new QLabel(QStringLiteral("Dal 01 Gen. Anno.."), owner));
    nav->addWidget(seAnno);
    nav->addWidget(new QLabel(QStringLiteral("Azienda"), owner));
    nav->addWidget(cbAzienda);
    nav->addWidget(new QLabel(QStringLiteral("Fino A Data"), owner));
    nav->addWidget(dtpFinoAData);
    nav->addWidget(tsVediMag);
    nav->addWidget(btStampa);
    main->addLayout(nav);

    // The current row's header fields, captions over their values.
    if (!m_def.header.isEmpty()) {
        auto* head = new QGridLayout;
        int c = 0;
        for (const ListColumn& h : m_def.header) {
            auto* e = new QLineEdit(owner);
            e->setObjectName(QStringLiteral("eHdr_") + h.field);
            e->setReadOnly(true);
            e->setMinimumWidth(h.width);
            head->addWidget(new QLabel(h.title, owner), 0, c);
            head->addWidget(e, 1, c);
            // The width serves as both minimum and stretch factor, so spare room is shared in
            // proportion: fields of 220 and 80 next to each other get it at 220 to 80.
            head->setColumnStretch(c, h.width);
            // Kept in the order of m_def.header, because showHeader pairs fields and columns by
            // index.
            headerFields << e;
            ++c;
        }
        main->addLayout(head);
    }

    auto* body = new QHBoxLayout;
    m_body = body;
    grid = new QTableView(owner);
    grid->setObjectName(m_def.gridName);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(grid, 3);
    auto* side = new QVBoxLayout;
    m_side = side;
    lbAziMag = new QLabel(QStringLiteral("..."), owner);
    ledger = makeLedgerGrid(owner);
    lbAziMag->setVisible(false);
    side->addWidget(lbAziMag);
    side->addWidget(ledger, 1);
    // The ledger's side takes room only while it is shown: hidden, the list
    // has the tab's whole width.
    body->addLayout(side, 0);
    main->addLayout(body, 1);

    // The chain is built from the data upwards: query, filter, columns, grid. currentRow has to
    // walk the same steps back.
    m_query = MDBData().create(m_def.queryName);
    m_filter = new Filter(m_def, this);
    m_filter->setSourceModel(m_query.get());
    m_grid = new ListColumnsModel(m_def.columns, this);
    m_grid->setSourceModel(m_filter);
    // Setting the model gives the view a new selection model, so the currentRowChanged connection
    // below can only be made after this.
    grid->setModel(m_grid);
    for (int c = 0; c < m_def.columns.size(); ++c)
        grid->setColumnWidth(c, m_def.columns[c].width);
    // The grid's colour rule; a title click sorts, a second one descending.
    ColorGrid(grid, m_def.deadlineField, m_def.deadlineMode, m_def.colorTable);
    HeadingSort::install(grid);
    addPrints(owner, btStampa);

    // A ledger row's document is printed; rows without one say so.
    connect(ledger, &QTableWidget::cellDoubleClicked, this,
            [this, owner](int row) { printLedgerDocument(owner, ledger, row); });
    // The header and the ledger follow the current row, by mouse or keys.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        showHeader();
        showLedger();
    });
    connect(tsVediMag, &QCheckBox::toggled, this, [this](bool on) {
        tsVediMag->setText(on ? QStringLiteral("Nascondi Mag") : QStringLiteral("Vedi Mag."));
        ledger->setVisible(on);
        lbAziMag->setVisible(on);
        // Against the list's factor of 3, a factor of 2 gives the ledger about two fifths of the
        // width.
        m_body->setStretchFactor(m_side, on ? 2 : 0);
        showLedger();
    });
    // Unlike activated on the company box, valueChanged and dateChanged also fire when code
    // changes the value, so open can reach showLedger through them.
    connect(seAnno, &QSpinBox::valueChanged, this, &StockListPanel::showLedger);
    connect(cbAzienda, &QComboBox::activated, this, &StockListPanel::showLedger);
    connect(dtpFinoAData, &QDateEdit::dateChanged, this, &StockListPanel::showLedger);
}

StockListPanel::~StockListPanel() = default;

// The disabled actions act as captions between the entries. Company, year and date are read when
// an entry is chosen, not when the menu is built.
void StockListPanel::addPrints(QWidget* owner, QToolButton* btStampa) {
    auto* menu = new QMenu(btStampa);
    const StockKind kind = m_def.kind;
    auto company = [this] { return cbAzienda->currentData().toLongLong(); };
    menu->addAction(m_def.printSelected)->setEnabled(false);
    connect(menu->addAction(QStringLiteral("- Dettaglio Movimenti")), &QAction::triggered, this,
            [this, owner, kind, company] {
                const QVariantMap r = currentRow();
                if (!r.isEmpty())
                    stampaMag(kind, r.value(QStringLiteral("ID")).toLongLong(), company(), seAnno->value(),
                              dtpFinoAData->date(), owner);
            });
    menu->addAction(QStringLiteral(".."))->setEnabled(false);
    menu->addAction(m_def.printAll)->setEnabled(false);
    for (auto [caption, mode] : {std::pair<const char*, const char*>{"- Giacenze di Magazzino", "NO SPECIFICHE PRODOTTO"},
                                 {"- Giacenze di Magazzino con Qta > 0.5", "NO SPECIFICHE PRODOTTO SOGLIA"},
                                 {"- Giacenze Magazzino con SPECIFICHE PRODOTTO", "CON SPECIFICHE PRODOTTO"}}) {
        // Each action captures its own copy of the mode text, so the three entries do not share
        // the loop's last value.
        const QString m = QString::fromLatin1(mode);
        connect(menu->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, owner, kind, m, company] { stampaMagazzino(kind, m, company(), dtpFinoAData->date(), owner); });
    }
    connect(menu->addAction(QStringLiteral("- Verifica Carichi Fito - Ferti")), &QAction::triggered, this,
            [this, owner, company] {
                // The blank company's 0 goes out as -1 here, while the other prints receive the 0
                // as it is.
                VerificaCarichiFitoFerti(company() > 0 ? company() : -1, seAnno->value(), dtpFinoAData->date(), owner);
            });
    btStampa->setMenu(menu);
}

// The account must be set before reload, since the query runs with that parameter.
void StockListPanel::open() {
    setYearRange(seAnno, Clock::today(), kLedgerYearsBack, kLedgerYearsAhead);
    dtpFinoAData->setDate(Clock::today());
    fillLedgerCompanies(cbAzienda);
    m_query->setParam(QStringLiteral("ACCOUNT"), accountUtente());
    reload();
}

void StockListPanel::reload() {
    m_query->reopen();   // the rows as they are stored now, the current one kept
    refilter();
}

// The header is refreshed explicitly: after a reload the current row may stay the same while its
// values differ, and then no currentRowChanged arrives.
void StockListPanel::refilter() {
    m_filter->refilter();
    showHeader();
}

// Counts the rows the filter has let through, not those of the query.
int StockListPanel::rows() const { return m_grid->rowCount(); }

// Maps the grid's row back to the query's in two steps, through sourceRow for the order shown and
// mapToSource for the filter. If the filter drops only query row 0 and grid row 0 shows filter row
// 2, the record read is query row 3. Without a current index the map is empty.
QVariantMap StockListPanel::currentRow() const {
    const QModelIndex i = grid->currentIndex();
    if (!i.isValid())
        return {};
    const int src = m_filter->mapToSource(m_filter->index(m_grid->sourceRow(i.row()), 0)).row();
    return recordMap(m_query->record(src));
}

// Without a current row the fields are blanked, so they do not keep the values of the row before.
void StockListPanel::showHeader() {
    const QVariantMap r = currentRow();
    for (int i = 0; i < m_def.header.size() && i < headerFields.size(); ++i) {
        const ListColumn& h = m_def.header[i];
        headerFields[i]->setText(r.isEmpty() ? QString() : formatListValue(r.value(h.field), h.format, h.decimals));
        // Puts the cursor at the start so that a long text shows its beginning, not its end.
        headerFields[i]->setCursorPosition(0);
    }
}

// While the box is unchecked no movements are fetched, which keeps moving through the list cheap;
// checking it calls this again and fills the grid.
void StockListPanel::showLedger() {
    if (!tsVediMag->isChecked()) {
        lbAziMag->setText(QStringLiteral("..."));
        return;
    }
    lbAziMag->setText(cbAzienda->currentText().toUpper());
    const QVariantMap r = currentRow();
    // Emptied before the test for a row, so that losing the current row also clears the former
    // product's movements.
    ledger->setRowCount(0);
    if (r.isEmpty())
        return;
    const qint64 az = cbAzienda->currentData().toLongLong();
    const QString id = r.value(QStringLiteral("ID")).toString();
    // Company 7 is passed as "7", the blank entry's 0 as an empty text.
    const QString company = az > 0 ? QString::number(az) : QString();
    // The limit is the last second of the chosen day, so a movement stamped 15:30 on that day
    // still lies within it; midnight would cut it off.
    const QDateTime upTo(dtpFinoAData->date(), QTime(23, 59, 59));
    fillLedger(ledger, m_def.kind == StockKind::Ferti ? movimentiMagFERTI(id, company, seAnno->value(), upTo, {})
                                                      : movimentiMagFITO(id, company, seAnno->value(), upTo, {}));
}

} // namespace orv::products
