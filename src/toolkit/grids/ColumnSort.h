#pragma once
// The sort of a list kept in memory by the column whose title was clicked:
// a click sorts ascending, a second click on the same column descending;
// rows with equal keys keep their order.
#include <QList>
#include <QVariant>
#include <algorithm>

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
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            const auto c = QVariant::compare(key(a), key(b));
            return descending ? c == QPartialOrdering::Greater : c == QPartialOrdering::Less;
        });
    }
};

} // namespace orv
