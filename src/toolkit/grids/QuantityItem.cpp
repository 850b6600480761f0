#include "toolkit/grids/QuantityItem.h"

#include "base/Decimal.h"
#include "data/StoredFigure.h"
#include "toolkit/grids/ListDef.h"


namespace orv {

namespace {
// The figure a cell keeps, in machine form (one past what the program
// computes with whole); invalid for no figure.
QVariant figureOf(const QVariant& figure) {
    const db::StoredFigure f = db::figure(figure);
    if (f.isNull() || !f.isFigure())
        return {};
    return f.isRead() ? QVariant(f.value().toString(Decimal::kScale)) : QVariant(f.machine());
}
} // namespace

QVariant quantityFigure(const QVariant& figure) { return figureOf(figure); }

QuantityItem::QuantityItem(const QVariant& figure) : QTableWidgetItem(quantityShown(figure)) {
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (const QVariant f = figureOf(figure); f.isValid())
        setData(kFigureRole, f);
}

bool QuantityItem::operator<(const QTableWidgetItem& other) const {
    const QVariant a = data(kFigureRole), b = other.data(kFigureRole);
    if (!a.isValid() || !b.isValid())
        return QTableWidgetItem::operator<(other);
    return db::compareFigures(db::figure(a), db::figure(b)) < 0;
}

} // namespace orv
