/*
 * Gives a query grid the declared formats: display text and figure alignment are decided here, and
 * the other roles go to DBGridModel.
 */
#include "toolkit/grids/ListModel.h"
#include "toolkit/grids/GridValues.h"

namespace orv {

ListColumnsModel::ListColumnsModel(QList<ListColumn> columns, QObject* parent)
    : DBGridModel(parent), m_columns(std::move(columns)) {
    QList<GridColumn> cols;
    // The order is kept, so one column index serves both m_columns and the base model's columns.
    for (const ListColumn& c : m_columns)
        cols << GridColumn{c.field, c.title, c.width};
    setColumns(cols);
}

QVariant ListColumnsModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || idx.column() >= m_columns.size())
        return DBGridModel::data(idx, role);
    const ListColumn& c = m_columns[idx.column()];
    // Only the text shown is formatted; other roles still get the base model's answer.
    if (role == Qt::DisplayRole)
        return c.field.isEmpty() ? QVariant()
                                 : gridvalues::yesNoShown(formatListValue(value(idx.row(), c.field), c.format, c.decimals),
                                                          c.field);
    if (role == Qt::TextAlignmentRole && isFigureFormat(c.format))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return DBGridModel::data(idx, role);
}

} // namespace orv
