#pragma once
// The sort of a list kept in memory by the column whose title was clicked:
// a click sorts ascending, a second click on the same column descending;
// rows with equal keys keep their order. The keys are compared by what
// they are, as every list compares them (ValueOrder).
#include "toolkit/grids/ValueOrder.h"

#include <QList>
#include <QVariant>
#include <QVector>

namespace orv {

struct ColumnSort {
    int column = -1;
    bool descending = false;

    // Takes a click on the title of column c.
    void click(int c) {
        descending = c == column && !descending;
        column = c;
    }
    // Sorts the rows by key(row), a QVariant of the sorted column.
    template <class Row, class Key>
    void apply(QList<Row>& rows, Key key) const {
        const qsizetype n = rows.size();
        QVector<ListValue> keys(n);
        for (qsizetype i = 0; i < n; ++i)
            keys[i] = ListValue::of(key(rows[i]));
        QList<Row> out;
        out.reserve(n);
        for (int i : orderOfKeys(keys, descending))
            out.append(std::move(rows[i]));
        rows = std::move(out);
    }
};

} // namespace orv
