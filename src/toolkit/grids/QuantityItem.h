#pragma once
// The cell of a table filled by hand (QTableWidget) that shows a quantity or
// a dose: the order lines, the stock ledgers, the stock movements and every
// other such list use it for their quantity columns.
#include <QTableWidgetItem>
#include <QVariant>

namespace orv {

// Shows the figure as every list shows a quantity (quantityShown: "4",
// "2,50", "0,125", never "4,00"), right-aligned, keeps the figure under
// kFigureRole and sorts by it, not by its text.
class QuantityItem : public QTableWidgetItem {
public:
    explicit QuantityItem(const QVariant& figure);
    bool operator<(const QTableWidgetItem& other) const override;

    // The figure a cell shows (a Decimal's text in machine form).
    static constexpr int kFigureRole = Qt::UserRole + 173;
};

// The figure such a cell keeps under kFigureRole (a Decimal's text in
// machine form; invalid for no figure).
QVariant quantityFigure(const QVariant& figure);

} // namespace orv
