#pragma once
// The parts the product and fertiliser tabs share: the stock ledger grid
// beside the list, filled from the stock rule's rows, whose double click
// prints the row's document, and the company choice of the ledger; the
// list with its navigator, ledger controls and stock prints.
#include "products/stock/Stock.h"

#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace orv {
class NamedQuery;
}

namespace orv::products {

// The ledger grid (Data, Movimentazione, UM, Q.ta), read-only and hidden
// until the ledger is shown.
QTableWidget* makeLedgerGrid(QWidget* parent);
// Shows the ledger's rows with their colours; each cell keeps the row's
// internal document number.
void fillLedger(QTableWidget* grid, const QList<LedgerRow>& rows);
// Prints the document of the ledger row through the document print, or
// says that the row has none.
void printLedgerDocument(QWidget* owner, QTableWidget* grid, int row);
// The account's companies by short name, after an empty entry (id 0).
void fillLedgerCompanies(QComboBox* combo);

// What tells the product list from the fertiliser list.
struct StockListDef {
    StockKind kind = StockKind::Fito;
    QString gridName;    // the grid's name, whose colour rule paints it
    QString queryName;   // the list's named query, read for the account
    // The grid's columns in their Italian formats.
    QList<ListColumn> columns;
    // The fields of the current row shown above the list (caption, field,
    // format), read-only.
    QList<ListColumn> header;
    // ColorGrid's deadline field and mode and its table.
    QString deadlineField, deadlineMode, colorTable;
    // The captions over the print menu's two parts ("... SELEZIONATO",
    // "TUTTI I ...").
    QString printSelected, printAll;
    // Whether a row of the list passes the tab's filter.
    std::function<bool(const QVariantMap&)> accepts;
};

// The list of a stock tab under its filters: the navigator row (Nuovo,
// Modifica, Elimina; the ledger's year, company and date, its switch and the
// stock prints), the list sorted by a title click, and beside it the ledger
// of the selected row, shown when switched on and following the year,
// company and date. The tab adds its filters above and wires the navigator's
// buttons and the list's double click.
class StockListPanel : public QObject {
public:
    // Adds the navigator and the body to `main` of `owner`.
    StockListPanel(StockListDef def, QWidget* owner, QVBoxLayout* main);
    ~StockListPanel() override;

    QPushButton *btNuovo = nullptr, *btModifica = nullptr, *btElimina = nullptr;
    QSpinBox* seAnno = nullptr;
    QComboBox* cbAzienda = nullptr;
    QDateEdit* dtpFinoAData = nullptr;
    QCheckBox* tsVediMag = nullptr;
    QTableView* grid = nullptr;
    QLabel* lbAziMag = nullptr;
    QTableWidget* ledger = nullptr;
    // The header fields of the current row, in the order of the definition.
    QList<QLineEdit*> headerFields;

    DBGridModel& model() const { return *m_grid; }
    // The opening values (this year, today, the companies) and the list read.
    void open();
    // The list read again after an editor or a delete, under the filter.
    void reload();
    // The filter applied again to the rows read.
    void refilter();
    int rows() const;
    // The selected row's values (empty without one).
    QVariantMap currentRow() const;
    // The ledger of the selected row, when it is switched on.
    void showLedger();
    // The header fields from the current row (empty without one).
    void showHeader();

private:
    void addPrints(QWidget* owner, QToolButton* btStampa);
    class Filter;
    StockListDef m_def;
    std::unique_ptr<NamedQuery> m_query;
    Filter* m_filter = nullptr;
    DBGridModel* m_grid = nullptr;
    QHBoxLayout* m_body = nullptr;   // the list beside the ledger's side
    QVBoxLayout* m_side = nullptr;
};

} // namespace orv::products
