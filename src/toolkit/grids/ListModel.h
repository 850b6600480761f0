#pragma once
// The grid model of a list declared by its columns: each column's text in
// its Italian format, numbers right-aligned. The registers and the product
// tabs' stock lists show their rows through it.
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"

namespace orv {

class ListColumnsModel : public DBGridModel {
public:
    explicit ListColumnsModel(QList<ListColumn> columns, QObject* parent = nullptr);
    const QList<ListColumn>& listColumns() const { return m_columns; }
    QVariant data(const QModelIndex& idx, int role) const override;

private:
    QList<ListColumn> m_columns;
};

} // namespace orv
