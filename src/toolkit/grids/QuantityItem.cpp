#include "toolkit/grids/QuantityItem.h"

#include "base/Decimal.h"
#include "toolkit/grids/ListDef.h"


namespace orv {

namespace {
// The figure a cell keeps, in machine form; invalid for no figure.
QVariant figureOf(const QVariant& figure) {
    bool ok = false;
    const Decimal d = Decimal::fromVariant(figure, &ok);
    return figure.isValid() && !figure.isNull() && ok ? QVariant(d.toString(Decimal::kScale)) : QVariant();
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
    return Decimal::fromVariant(a) < Decimal::fromVariant(b);
}

} // namespace orv
