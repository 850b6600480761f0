#pragma once
// A stored figure that a list, a panel or a print only shows: whole in
// Italian form, also past what the program computes with, an empty one as 0
// (the "0,00" a money column shows for a row with none).
#include "data/StoredFigure.h"

namespace orv::db {

inline QString shownOrZero(const QVariant& stored, int decimals = 2) {
    const StoredFigure f(stored);
    return f.isNull() ? StoredFigure(QVariant(0)).shown(decimals) : f.shown(decimals);
}

} // namespace orv::db
