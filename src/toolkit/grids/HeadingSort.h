#pragma once
// A click on a list's heading sorts its rows by that column's values (as
// ValueOrder compares them), a second click on the same heading the other
// way; the rows stay whole. The heading's arrow shows the order the rows
// have: none while the list shows the order it was read in, the column and
// its way once a heading was clicked. The order chosen holds when the list
// is read again.
//
// One way for every list: over the model of rows a window keeps (RowsModel),
// a grid of a named query (DBGridModel) and a table filled by hand
// (QTableWidget, whose items move with their rows). A cell that shows less
// than its value (a day without its year) gives the value under
// RowsModel::kSortValueRole, in a RowsModel's cells and on a table's items.
#include "toolkit/grids/ColumnSort.h"

#include <QObject>
#include <QSortFilterProxyModel>
#include <functional>

class QTableView;

namespace orv {

class HeadingSort : public QObject {
    Q_OBJECT
public:
    // Makes the grid's headings sort it on a click. `before` is asked first
    // (a row typed and not yet stored, the whole list to read): false leaves
    // the list as it is. The grid opens without an arrow.
    static HeadingSort* install(QTableView* view, std::function<bool()> before = {});
    // A list whose window keeps its rows in the order they are shown (its
    // logic reads the current row by its place): the click's order is
    // handed to sortRows, which sorts the rows by it (ColumnSort::apply,
    // over each row's value of the column) and shows them again.
    using RowsSorter = std::function<void(const ColumnSort&)>;
    // `sortable` (when given) tells the columns whose heading sorts.
    static HeadingSort* installOnRows(QTableView* view, RowsSorter sortRows,
                                      std::function<bool(int column)> sortable = {});
    // The sort of a grid, when it has one.
    static HeadingSort* of(const QTableView* view);

    // What a click on the heading of column c does.
    void click(int column);
    // Sorts the rows shown again in the order chosen (a table filled by hand
    // calls it once it is filled again); nothing while none was chosen.
    void apply();
    // The list shows the order it was read in again: no arrow, and the next
    // click sorts ascending.
    void forget();
    const ColumnSort& state() const { return m_sort; }
    // Called after each sort made by a click.
    std::function<void()> sorted;

    // The row of the list as the window filled it (its source row) that a
    // grid row shows, whatever the order; -1 when none.
    static int filledRow(const QTableView* view, int gridRow);
    // The grid row that shows a row as the window filled it; -1 when none.
    static int gridRow(const QTableView* view, int filledRow);

private:
    explicit HeadingSort(QTableView* view);
    void sortTable();
    void showArrow();
    QTableView* m_view;
    ColumnSort m_sort;
    std::function<bool()> m_before;
    RowsSorter m_sortRows;
    std::function<bool(int)> m_sortable;
    bool m_sorting = false;
};

// The rows of a model none of the above sorted by their values (ValueOrder
// over each cell's value under the sort role, Qt::EditRole unless set): a
// grid over such a model shows it through this one and installs HeadingSort.
class ValueSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ValueSortModel(QObject* parent = nullptr);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    // During a sort each row's key is made once, not at every comparison.
    const ListValue& keyOf(const QModelIndex& i) const;
    mutable QVector<ListValue> m_keys;
    mutable QVector<bool> m_made;
    bool m_sorting = false;
};

} // namespace orv
