/*
 * Orders a view's rows by the values of the clicked column and maps rows as shown to rows as
 * filled. A click passes its guards, changes the ColumnSort and calls apply(), which sends the
 * order to the window's sorter, to sortTable() for a QTableWidget or to the model's sort(), and
 * then sets the arrow. sortTable() tags the items with the row they were filled in, and
 * filledRow() and gridRow() read those tags back. ValueSortModel is the proxy for other models,
 * and keeps its keys only while a sort runs.
 */
#include "toolkit/grids/HeadingSort.h"

#include "data/NamedQuery.h"

#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/grids/ValueOrder.h"

#include "data/StoredFigure.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

namespace orv {

namespace {

// The row a hand-filled table's item was filled in, kept on the item the
// first time its table is sorted.
constexpr int kFilledRowRole = Qt::UserRole + 174;

// The value a hand-filled table's cell is sorted by: the figure a quantity
// cell keeps, else what it shows.
QVariant itemValue(const QTableWidgetItem* item) {
    if (!item)
        return {};
    // The order of these lookups matters: the kept figure comes before the sort value, and the
    // text shown is the last resort, so a cell that shows a shortened value still sorts by the
    // whole one.
    if (const QVariant f = item->data(QuantityItem::kFigureRole); f.isValid()) {
        // A figure past what the program computes with sorts by what it keeps.
        const db::StoredFigure figure = db::figure(f);
        return figure.isRead() ? QVariant::fromValue(figure.value()) : f;
    }
    if (const QVariant v = item->data(RowsModel::kSortValueRole); v.isValid())
        return v;
    return item->data(Qt::DisplayRole);
}

// Reads the tag from the first item present in the row. Until a sort has tagged the items no row
// has moved, so the row's own place is the answer.
int taggedRow(const QTableWidget* t, int row) {
    for (int c = 0; c < t->columnCount(); ++c)
        if (const QTableWidgetItem* it = t->item(row, c)) {
            const QVariant v = it->data(kFilledRowRole);
            return v.isValid() ? v.toInt() : row;
        }
    return row;
}

} // namespace

HeadingSort::HeadingSort(QTableView* view) : QObject(view), m_view(view) {
    // of() finds the sort by this name among the view's direct children, so the name must stay the
    // same in both places.
    setObjectName(QStringLiteral("headingSort"));
}

HeadingSort* HeadingSort::install(QTableView* view, std::function<bool()> before) {
    // A second install on the same view only replaces the guard: the order chosen stays, and the
    // click is not connected twice.
    if (HeadingSort* had = of(view)) {
        had->m_before = std::move(before);
        return had;
    }
    auto* s = new HeadingSort(view);
    s->m_before = std::move(before);
    // Qt's own sorting must be off, or it would sort on the same click and would move a table's
    // rows while setItem() puts them back.
    view->setSortingEnabled(false);
    QHeaderView* h = view->horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    connect(h, &QHeaderView::sectionClicked, s, &HeadingSort::click);
    // Only the model the view has at this moment is watched, so the view needs its model before
    // the install. A QTableWidget calls apply() itself after it is filled.
    if (QAbstractItemModel* m = view->model(); m && !qobject_cast<QTableWidget*>(view) && !qobject_cast<DBGridModel*>(m))
        // The rows read again come in the order they were read: the order
        // chosen is made again.
        connect(m, &QAbstractItemModel::modelReset, s, [s] {
            // A sort that resets the model must not start another sort from inside itself.
            if (!s->m_sorting)
                s->apply();
        });
    return s;
}

HeadingSort* HeadingSort::installOnRows(QTableView* view, RowsSorter sortRows, std::function<bool(int)> sortable) {
    HeadingSort* s = install(view);
    s->m_sortRows = std::move(sortRows);
    s->m_sortable = std::move(sortable);
    // The window sorts the rows it reads again itself.
    if (QAbstractItemModel* m = view->model())
        disconnect(m, &QAbstractItemModel::modelReset, s, nullptr);
    return s;
}

HeadingSort* HeadingSort::of(const QTableView* view) {
    return view ? view->findChild<HeadingSort*>(QStringLiteral("headingSort"), Qt::FindDirectChildrenOnly) : nullptr;
}

void HeadingSort::click(int column) {
    // The column is checked before `before` is called, so a heading refused by m_sortable does not
    // trigger the guard's questions or reading.
    if (column < 0 || (m_sortable && !m_sortable(column)) || (m_before && !m_before()))
        return;
    auto* grid = qobject_cast<DBGridModel*>(m_view->model());
    if (grid) {
        // A column without a field has no values to sort by; the whole list
        // is sorted, not the first batch read.
        if (grid->column(column).field.isEmpty())
            return;
        if (NamedQuery* q = grid->query())
            q->fetchAll();
    }
    m_sort.click(column);
    apply();
    if (grid && grid->rowCount() > 0) {
        // The query's record follows the first row.
        grid->setCurrentRecord(0);
        m_view->setCurrentIndex(grid->index(0, column));
    }
    if (sorted)
        sorted();
}

void HeadingSort::apply() {
    QAbstractItemModel* m = m_view->model();
    // A column chosen earlier may lie past the end of a model that now has fewer columns. The rows
    // then stay as they are.
    if (m_sort.column >= 0 && m && m_sort.column < m->columnCount()) {
        m_sorting = true;
        // The window's own sorter comes first, whatever the kind of view or model.
        if (m_sortRows)
            m_sortRows(m_sort);
        else if (qobject_cast<QTableWidget*>(m_view))
            sortTable();
        else
            m->sort(m_sort.column, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_sorting = false;
    }
    showArrow();
}

void HeadingSort::forget() {
    // Only the choice and the arrow are cleared. No row moves here, so the caller puts the rows
    // back in the order they were read.
    m_sort = ColumnSort{};
    showArrow();
}

void HeadingSort::showArrow() {
    QHeaderView* h = m_view->horizontalHeader();
    // Setting the indicator emits sortIndicatorChanged, which a listener could take for a request
    // to sort.
    const QSignalBlocker quiet(h);
    h->setSortIndicatorShown(m_sort.column >= 0);
    h->setSortIndicator(m_sort.column, m_sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Works in three steps: reads the keys, takes every item out, and sets them back in the new order.
// The cast holds because apply() has checked the view's type.
void HeadingSort::sortTable() {
    auto* t = static_cast<QTableWidget*>(m_view);
    const int n = t->rowCount(), cols = t->columnCount();
    if (n < 2)
        return;
    QVector<ListValue> keys(n);
    for (int r = 0; r < n; ++r)
        keys[r] = ListValue::shown(itemValue(t->item(r, m_sort.column)));
    // order[r] is the old row that goes to place r. Keys 30, 10, 20 sorted ascending give 1, 2, 0.
    const QVector<int> order = orderOfKeys(keys, m_sort.descending);
    const int current = t->currentRow(), currentColumn = std::max(0, t->currentColumn());
    {
        // The items move with their rows, each keeping the row it was filled
        // in; the grid is told once.
        const QSignalBlocker quiet(t->model());
        QVector<QVector<QTableWidgetItem*>> taken(n, QVector<QTableWidgetItem*>(cols, nullptr));
        for (int r = 0; r < n; ++r) {
            // Read before the inner loop, since takeItem() empties the row that the tag is read
            // from.
            const int filled = taggedRow(t, r);
            for (int c = 0; c < cols; ++c)
                if (QTableWidgetItem* it = t->takeItem(r, c)) {
                    // A tag already there is kept: at a second sort the item's present row is no
                    // longer the one it was filled in.
                    if (!it->data(kFilledRowRole).isValid())
                        it->setData(kFilledRowRole, filled);
                    taken[r][c] = it;
                }
        }
        // takeItem() gave up the table's ownership and setItem() hands it back, so order must name
        // each old row exactly once or items would be lost.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < cols; ++c)
                if (QTableWidgetItem* it = taken[order[r]][c])
                    t->setItem(r, c, it);
    }
    emit t->model()->dataChanged(t->model()->index(0, 0), t->model()->index(n - 1, cols - 1));
    if (current >= 0) {
        // The current row follows its data: in the example above, old row 0 stands at place 2 of
        // order, so row 2 becomes current.
        const int at = int(std::find(order.cbegin(), order.cend(), current) - order.cbegin());
        t->setCurrentCell(at, currentColumn, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    t->viewport()->update();
}

ValueSortModel::ValueSortModel(QObject* parent) : QSortFilterProxyModel(parent) { setSortRole(Qt::EditRole); }

// Makes one empty key slot for each source row, since lessThan() receives source indexes. The
// slots are dropped after the sort because later edits would leave them out of date.
void ValueSortModel::sort(int column, Qt::SortOrder order) {
    const int n = sourceModel() ? sourceModel()->rowCount() : 0;
    m_keys = QVector<ListValue>(n);
    m_made = QVector<bool>(n, false);
    m_sorting = true;
    QSortFilterProxyModel::sort(column, order);
    m_sorting = false;
    m_keys.clear();
    m_made.clear();
}

// Keys are stored by row alone, which is enough because one sort compares a single column. The
// vectors keep their size during the sort, so two returned references can be used together.
const ListValue& ValueSortModel::keyOf(const QModelIndex& i) const {
    const int r = i.row();
    if (!m_made[r]) {
        m_keys[r] = ListValue::of(i.data(sortRole()));
        m_made[r] = true;
    }
    return m_keys[r];
}

bool ValueSortModel::lessThan(const QModelIndex& a, const QModelIndex& b) const {
    // A sort of the whole list takes each key once; a row changed later is
    // placed comparing its values afresh.
    if (m_sorting && a.row() < m_keys.size() && b.row() < m_keys.size() && a.column() == b.column())
        return compareListValues(keyOf(a), keyOf(b)) < 0;
    return compareListValues(ListValue::of(a.data(sortRole())), ListValue::of(b.data(sortRole()))) < 0;
}

// The table is tested first because its order lives in the item tags, not in its model. For a
// proxy the answer is the row of its direct source; any other model is taken as shown in the order
// it was filled.
int HeadingSort::filledRow(const QTableView* view, int row) {
    const QAbstractItemModel* m = view ? view->model() : nullptr;
    if (!m || row < 0 || row >= m->rowCount())
        return -1;
    if (auto* t = qobject_cast<const QTableWidget*>(view))
        return taggedRow(t, row);
    if (auto* rows = qobject_cast<const RowsModel*>(m))
        return rows->sourceRow(row);
    if (auto* grid = qobject_cast<const DBGridModel*>(m))
        return grid->sourceRow(row);
    if (auto* sorted = qobject_cast<const QSortFilterProxyModel*>(m))
        return sorted->mapToSource(sorted->index(row, 0)).row();
    return row;
}

// The inverse of filledRow(), testing the same kinds in the same order. A table is searched row by
// row for the tag.
int HeadingSort::gridRow(const QTableView* view, int filled) {
    const QAbstractItemModel* m = view ? view->model() : nullptr;
    if (!m || filled < 0)
        return -1;
    if (auto* t = qobject_cast<const QTableWidget*>(view)) {
        for (int r = 0; r < t->rowCount(); ++r)
            if (taggedRow(t, r) == filled)
                return r;
        return -1;
    }
    if (auto* rows = qobject_cast<const RowsModel*>(m))
        return rows->rowOfSource(filled);
    if (auto* grid = qobject_cast<const DBGridModel*>(m))
        return grid->rowOfSource(filled);
    if (auto* sorted = qobject_cast<const QSortFilterProxyModel*>(m)) {
        const QAbstractItemModel* source = sorted->sourceModel();
        // A source row that the proxy filters out maps to an invalid index, whose row is -1 as
        // well.
        return source && filled < source->rowCount() ? sorted->mapFromSource(source->index(filled, 0)).row() : -1;
    }
    return filled < m->rowCount() ? filled : -1;
}

} // namespace orv
