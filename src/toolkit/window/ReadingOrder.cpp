/*
 * Sorts a grid's items by cell, flattens them to widgets and links those that take focus pairwise,
 * so it must run once the grid is filled.
 */
#include "toolkit/window/ReadingOrder.h"

#include <QGridLayout>
#include <QLayoutItem>
#include <QList>
#include <QWidget>
#include <algorithm>

namespace orv {

namespace {

// The widgets of a layout item in their own order.
void widgetsOf(QLayoutItem* item, QList<QWidget*>& out) {
    if (QWidget* w = item->widget()) {
        out << w;
        return;
    }
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i)
            widgetsOf(l->itemAt(i), out);
}

} // namespace

void tabInReadingOrder(QGridLayout* grid) {
    if (!grid)
        return;
    struct Placed {
        int row, column, index;
        QLayoutItem* item;
    };
    QList<Placed> placed;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        placed << Placed{row, column, i, grid->itemAt(i)};
    }
    // Cells (1,0), (0,1), (0,0) come out as (0,0), (0,1), (1,0); items starting in the same cell
    // keep their index order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    QList<QWidget*> widgets;
    for (const Placed& p : placed)
        widgetsOf(p.item, widgets);
    QWidget* before = nullptr;
    for (QWidget* w : widgets) {
        // A skipped label leaves before at the last field, so the chain closes over it.
        if (w->focusPolicy() == Qt::NoFocus && !w->focusProxy())
            continue;
        // setTabOrder moves its second widget to just after the first, so the pairs must be linked
        // front to back.
        if (before)
            QWidget::setTabOrder(before, w);
        before = w;
    }
}

} // namespace orv
