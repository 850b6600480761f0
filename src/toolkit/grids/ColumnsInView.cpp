#include "ColumnsInView.h"
#include "CellLines.h"
#include "WholeHeadings.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace orv {

namespace {

constexpr const char* kWatched = "orvColumnsInView";

// Each shown column at what the rows the grid measures need (those in view
// and a few around them, each text measured once), its heading whole;
// `widenOnly` narrows none, so nothing moves under the user while scrolling,
// and leaves the columns the user sized as the user left them.
void fitToMeasuredRows(QTableView* grid, bool widenOnly) {
    QHeaderView* h = grid->horizontalHeader();
    for (int c = 0; c < h->count(); ++c) {
        if (grid->isColumnHidden(c) || (widenOnly && !mayWidenColumn(h, c)))
            continue;
        const int need = std::max(cellWidths(grid, c), h->isHidden() ? 0 : h->sectionSizeHint(c));
        if (!widenOnly || need > h->sectionSize(c))
            h->resizeSection(c, need);
    }
}

} // namespace

void fitColumnsToRowsInView(QTableView* grid) {
    fitToMeasuredRows(grid, false);
    if (grid->property(kWatched).toBool())
        return;
    grid->setProperty(kWatched, true);
    QScrollBar* bar = grid->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, grid, [grid] { fitToMeasuredRows(grid, true); });
    QObject::connect(bar, &QScrollBar::rangeChanged, grid, [grid] { fitToMeasuredRows(grid, true); });
}

} // namespace orv
