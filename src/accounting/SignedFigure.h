#pragma once
// A stored figure with the opposite sign, read or not: a debit taken from a
// total, a payment from a document's total, whole also past what the
// program computes with (db::FigureTotal adds it exactly).
#include "data/StoredFigure.h"

namespace orv::accounting {

inline db::StoredFigure negatedFigure(const db::StoredFigure& f) {
    if (f.isRead())
        return db::figure((-f.value()).toVariant());
    const QString m = f.machine();
    return db::figure(m.startsWith(QLatin1Char('-')) ? m.mid(1) : QLatin1Char('-') + m);
}

} // namespace orv::accounting
