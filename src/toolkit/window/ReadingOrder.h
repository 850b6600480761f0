#pragma once
// Tab and Enter go through a form's fields in the order it is read: row by
// row, left to right, whatever order the fields were made in.
class QGridLayout;

namespace orv {

// Chains the Tab order of the widgets a grid lays out (its nested layouts'
// widgets in their own order) by row, then by column, after the widget that
// comes before the grid's first one.
void tabInReadingOrder(QGridLayout* grid);

} // namespace orv
