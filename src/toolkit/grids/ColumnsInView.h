#pragma once
// A long list's columns sized to the rows in view. Sizing a column to every
// row of a screen of several hundred lays each of their texts out, which
// costs more than reading them; the columns are fitted to the rows the grid
// measures (those in view and a few around them, CellLines.h) and widen when
// rows that need more come into view (a scroll, the window made taller), so
// every value shown is whole.
class QTableView;

namespace orv {

// Fits the grid's columns (and their headings) to the rows in view and keeps
// them wide enough for the rows that come into view later; call it after
// each fill.
void fitColumnsToRowsInView(QTableView* grid);

} // namespace orv
