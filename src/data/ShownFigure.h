#pragma once
// A stored figure that a list, a panel or a print only shows: whole in
// Italian form, also past what the program computes with, an empty one as 0
// (the "0,00" a money column shows for a row with none).
#include "data/StoredFigure.h"
#include "base/LineMoney.h"

namespace orv::db {

inline QString shownOrZero(const QVariant& stored, int decimals = 2) {
    const StoredFigure f(stored);
    return f.isNull() ? StoredFigure(QVariant(0)).shown(decimals) : f.shown(decimals);
}

// A stored quantity as a document line shows it (quantityText: "4", "2,50"),
// whole; an empty one as nothing.
inline QString quantityShown(const QVariant& stored) {
    const StoredFigure f(stored);
    return f.isNull() ? QString() : quantityText(f.machine()).value_or(f.shown(-1));
}

} // namespace orv::db
