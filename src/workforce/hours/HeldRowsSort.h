#pragma once
// The rows a list holds sorted by a column's value: each row's key is made
// once, not at every comparison, and rows of equal keys keep their order.
#include "toolkit/grids/ColumnSort.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <numeric>
#include <vector>

namespace orv::workforce {

template <class Key>
void sortByKeys(QList<QVariantMap>& rows, const ColumnSort& sort, Key key) {
    if (sort.column < 0 || rows.size() < 2)
        return;
    std::vector<QVariant> keys;
    keys.reserve(size_t(rows.size()));
    for (const QVariantMap& r : rows)
        keys.push_back(key(r));
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const auto c = QVariant::compare(keys[size_t(a)], keys[size_t(b)]);
        return sort.descending ? c == QPartialOrdering::Greater : c == QPartialOrdering::Less;
    });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace orv::workforce
