#pragma once
// The model of a list whose rows the window keeps itself (the registers of
// hours, works and clock events, the lists of the dialogs): the grid asks
// each cell of the window's row when it draws it, so that a list of any size
// is filled, emptied and filled again in one reset, never an item per cell.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>

namespace orv {

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A cell's value for a role (Qt::DisplayRole, Qt::ForegroundRole, ...)
    // from the window's row `row` (the row as the window keeps them, whatever
    // the grid's order); an invalid value for a role the cell has not.
    using Cell = std::function<QVariant(int row, int column, int role)>;

    explicit RowsModel(const QStringList& titles = {}, QObject* parent = nullptr);

    void setTitles(const QStringList& titles);
    QStringList titles() const { return m_titles; }

    // The grid shows the window's rows 0 to count - 1 in that order, their
    // cells from cell: one reset, whatever the grid held.
    void setRows(int count, Cell cell);
    // The same rows, their cells made again by cell (a new colour switch):
    // one reset.
    void setCell(Cell cell);
    void clear() { setRows(0, m_cell); }
    // The cells' looks changed (what cell reads changed): the grid draws
    // them again, rows, selection and current row kept.
    void repaint();

    // The window's row shown at a grid row, and back (-1 when none): the
    // two differ once the grid was sorted by a clicked column.
    int sourceRow(int row) const;
    int rowOfSource(int sourceRow) const;

    // The role a sort compares (Qt::DisplayRole unless set). Sorting by what
    // is shown, a cell that shows less than its value (a day without its
    // year) gives the value under kSortValueRole.
    void setSortRole(int role) { m_sortRole = role; }
    static constexpr int kSortValueRole = Qt::UserRole + 175;
    // Sorts the rows shown by what the sort role's values are (figures by
    // number, days by day, times by time, texts as texts: ValueOrder),
    // ascending or descending, rows of equal values keeping the order they
    // had; the selection and the current row follow their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The flags of every cell (enabled and selectable unless set).
    void setCellFlags(Qt::ItemFlags flags) { m_flags = flags; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Qt::EditRole falls back on the shown text, as an item's does.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // A column's title (horizontal, display or edit role).
    bool setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_titles;
    int m_count = 0;
    Cell m_cell;
    QVector<int> m_order;   // empty: the window's order
    int m_sortRole = Qt::DisplayRole;
    Qt::ItemFlags m_flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
};

// The rows a closing window held (a year of a large estate: millions of
// values) are freed on a worker thread, so that the window closes at once;
// a few hundred rows are freed at once.
void releaseOnWorker(std::function<void()> release);
template <class Row>
void releaseRows(QList<Row>&& rows) {
    constexpr qsizetype kAtOnce = 1000;
    if (rows.size() <= kAtOnce) {
        rows.clear();
        return;
    }
    auto held = std::make_shared<QList<Row>>(std::move(rows));
    rows.clear();
    releaseOnWorker([held] { held->clear(); });
}

} // namespace orv
