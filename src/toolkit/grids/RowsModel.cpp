/*
 * Serves a grid from rows the window keeps, asking the cell function for each value as it is
 * needed. Sorting leaves the window's rows alone and changes only m_order, which maps a grid row
 * to the window's row; data() goes through it before calling the function. New rows drop that
 * order, while a new cell function keeps it.
 */
#include "toolkit/grids/RowsModel.h"
#include "toolkit/grids/ValueOrder.h"

#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace orv {

RowsModel::RowsModel(const QStringList& titles, QObject* parent) : QAbstractTableModel(parent), m_titles(titles) {}

void RowsModel::setTitles(const QStringList& titles) {
    beginResetModel();
    m_titles = titles;
    endResetModel();
}

void RowsModel::setRows(int count, Cell cell) {
    beginResetModel();
    m_count = std::max(0, count);
    m_cell = std::move(cell);
    m_order.clear();
    endResetModel();
}

// The order stays, so the new function must serve the same number of rows.
void RowsModel::setCell(Cell cell) {
    beginResetModel();
    m_cell = std::move(cell);
    endResetModel();
}

void RowsModel::repaint() {
    if (m_count > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, columnCount() - 1));
}

int RowsModel::sourceRow(int row) const {
    if (row < 0 || row >= m_count)
        return -1;
    return m_order.isEmpty() ? row : m_order[row];
}

int RowsModel::rowOfSource(int s) const {
    if (s < 0 || s >= m_count)
        return -1;
    if (m_order.isEmpty())
        return s;
    // A linear search: cheap for one row, slow if called for every row of a long list.
    const auto it = std::find(m_order.cbegin(), m_order.cend(), s);
    return it == m_order.cend() ? -1 : int(it - m_order.cbegin());
}

// The function runs on a pool thread, so it must not touch widgets.
void releaseOnWorker(std::function<void()> release) { QThreadPool::globalInstance()->start(std::move(release)); }


void RowsModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount() || m_count == 0 || !m_cell)
        return;
    // Views save their persistent indexes on this signal, so it has to come before any change of
    // order.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> shown(m_count);
    for (int i = 0; i < m_count; ++i)
        shown[i] = sourceRow(i);
    // Each key once: the window's row gives it.
    QVector<ListValue> keys(m_count);
    for (int s = 0; s < m_count; ++s) {
        if (m_sortRole != Qt::DisplayRole) {
            keys[s] = ListValue::of(m_cell(s, column, m_sortRole));
            continue;
        }
        // The value behind the text is preferred; the shown text is the key only when the cell
        // gives none.
        const QVariant value = m_cell(s, column, kSortValueRole);
        keys[s] = value.isValid() ? ListValue::of(value) : ListValue::shown(m_cell(s, column, Qt::DisplayRole));
    }
    // Ties keep the order the rows are shown in.
    QVector<ListValue> shownKeys(m_count);
    for (int i = 0; i < m_count; ++i)
        shownKeys[i] = keys[shown[i]];
    // The result holds positions in the shown order, turned back into window rows below. With rows
    // 2, 0, 1 shown and keys 4, 5, 3, ascending gives positions 2, 0, 1, hence window rows 1, 2,
    // 0.
    QVector<int> sorted = orderOfKeys(shownKeys, order == Qt::DescendingOrder);
    for (int& i : sorted)
        i = shown[i];
    QVector<int> newRowOfSource(m_count);
    for (int i = 0; i < m_count; ++i)
        newRowOfSource[sorted[i]] = i;
    // Selection and current row live in these indexes. In that example the one on grid row 0,
    // window row 2, moves to grid row 1.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(newRowOfSource[shown[i.row()]], i.column());
    m_order = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int RowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_titles.size()); }

QVariant RowsModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || !m_cell || idx.row() >= m_count || idx.column() >= columnCount())
        return {};
    const int s = sourceRow(idx.row());
    const QVariant v = m_cell(s, idx.column(), role);
    if (role == Qt::EditRole && !v.isValid())
        return m_cell(s, idx.column(), Qt::DisplayRole);
    return v;
}

QVariant RowsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < m_titles.size() ? QVariant(m_titles[section]) : QVariant();
    // Numbers the grid's rows from 1, so they stay in sequence after a sort.
    return section + 1;
}

bool RowsModel::setHeaderData(int section, Qt::Orientation o, const QVariant& value, int role) {
    if (o != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= m_titles.size())
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(o, section, section);
    return true;
}

Qt::ItemFlags RowsModel::flags(const QModelIndex& idx) const { return idx.isValid() ? m_flags : Qt::NoItemFlags; }

} // namespace orv
