#pragma once
#include "toolkit/grids/GridRules.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QSet>
#include <QVector>
#include <functional>

class QLabel;
class QTableView;

// The grid model: the columns of a named query with titles, in the grid's
// order, sorted on the client; proportional widths and selected rows.
namespace orv {

class NamedQuery;

// ---- Grid model ------------------------------------------------------------------

// A grid column: the field it shows (empty for a column without a field, such
// as an icon column), its title and width.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    // A number in Italian form without trailing zeros, its thousands grouped
    // (a stored 2.0000 reads "2", 2.5 reads "2,5", 1234567.5 "1.234.567,5").
    bool number = false;
    // Money, or a measure or a percentage of two decimals, as every list
    // shows it: grouped, with two decimals ("1.234.567,89", "640,50").
    bool money = false;
    // A figure a list shows whole, rounded and grouped ("###,##0": 28000,4
    // reads "28.000") where its layout fixes that form.
    bool whole = false;
};

// The model a grid shows: the columns of a source model (normally a named
// query, whose header names its fields) with titles, in the grid's order,
// and sorted on the client by indexFieldNames ("FIELD" ascending,
// "FIELD:D" descending, empty: the source's order).
class DBGridModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit DBGridModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // No columns: every field of the source, titled with its name.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const;
    GridColumn column(int c) const;
    int columnOfTitle(const QString& title) const;
    bool hasTitle(const QString& title) const { return columnOfTitle(title) >= 0; }

    // Whether a land column (Luogo, Podere, Proprietario, Appezzamento) with
    // a field is shown: its colour is the row colour of the use code.
    bool hasLandColumn() const;

    QString indexFieldNames() const { return m_index; }
    void setIndexFieldNames(const QString& order);
    // Sorts by a column's field, as setIndexFieldNames does (a column
    // without a field leaves the order as it is).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The source row shown at a grid row, and back (-1 when none).
    int sourceRow(int row) const;
    int rowOfSource(int sourceRow) const;
    QVariant value(int row, const QString& field) const;
    RowValues rowValues(int row) const;
    // The named query behind the grid, when there is one.
    NamedQuery* query() const;
    // Makes the grid row the query's current record.
    void setCurrentRecord(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Typing in the cells (a grid the user edits in place). The fields named
    // become editable; what is typed, read by the reader (an invalid result
    // refuses it), goes into the query's pending row, which the grid shows
    // until it is posted or cancelled. One row at a time: while a row is
    // pending, the cells of the others refuse typing; so do the rows under a
    // client filter. A new row shows last.
    using CellReader = std::function<QVariant(const QString& field, const QVariant& typed)>;
    void setEditableFields(const QStringList& fields, CellReader reader = {});
    bool isEditable(const QString& field) const { return m_editable.contains(field.toUpper()); }
    // The characters an editable text field takes: what its column of the
    // query's posting table holds (0: no limit known). The cell editors take
    // it from the index (kTextLimitRole); a longer text reaching setData is
    // refused in Italian, naming the column's title and the limit.
    int textLimit(const QString& field) const;
    static constexpr int kTextLimitRole = Qt::UserRole + 71;
    // Editable text fields that keep quotes and angle brackets out (a name
    // the program writes into its files): the cell's editor refuses such a
    // character at once, however it comes, naming the column's title, and
    // so does setData (kNoMarkupRole tells the editor).
    void setMarkupFreeFields(const QStringList& fields);
    static constexpr int kNoMarkupRole = Qt::UserRole + 72;
    // The query's pending row shown on the grid (-1 none).
    int pendingRow() const;
    // Starts a new row at the foot of the grid.
    void appendPendingRow();
    // Drops what was typed: the rows show the stored values again.
    void cancelPending();
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void rebuild();
    int sourceColumn(const QString& field) const;
    QList<GridColumn> m_columns;
    bool m_allColumns = true;
    QString m_index;
    QVector<int> m_order;
    QVector<int> m_reverse;
    QHash<QString, int> m_fieldColumns;
    QList<QMetaObject::Connection> m_conns;
    QSet<QString> m_editable;
    QSet<QString> m_noMarkup;
    CellReader m_reader;
};


// ---- Order, widths, selection --------------------------------------------------------

// Sorts the grid by the clicked column (ascending, then descending on the
// next click of the same column) and goes to the first record; the view's
// heading shows the column and the way.
void OrderColumn(DBGridModel& SQLToOrder, int Column, QTableView* view = nullptr);

// New widths for a grid resized from oldSize to newSize: each width scaled by
// newSize / oldSize, rounded to the nearest (halves to even). Unchanged when
// the sizes differ by 5 or less, or oldSize is not positive.
QVector<int> scaledColumnWidths(const QVector<int>& widths, int oldSize, int newSize);
// A list with no row keeps its columns (none is scaled); a column wider
// than the grid comes back to its heading's width (and one that has never
// held a row fits its headings within the grid: giveRoomToCutTexts).
void FixDBGridColumnsWidth(QTableView* DBGrid, int oldSize, int newSize);
void fitEmptyColumnsToHeadings(QTableView* grid);

// The TIPO_LAVO values of the grid's selected rows, in selection order,
// joined by commas; the query is left on the last selected row.
QString getRowSelected(QTableView* Grid, QLabel* LB = nullptr);

} // namespace orv
