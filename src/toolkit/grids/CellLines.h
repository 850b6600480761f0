#pragma once
// What a grid's texts need to show whole on one line, measured as the grid's
// own column sizing measures them, each text once.
#include <QStyleOptionViewItem>

#include <functional>

class QAbstractItemView;
class QModelIndex;

namespace orv {

// The options a grid's cell is measured with: the grid's own (as its column
// sizing takes them), without a rectangle of its own.
QStyleOptionViewItem cellMeasureOptions(const QAbstractItemView* view);

// What one cell needs to show its text on one line, as the grid's own column
// sizing measures it (its delegate's width with the grid's options, a widget
// set on the cell included), the grid line besides; the blanks that pad a
// value of a fixed-width column are not drawn and take no room. Each text is
// measured once: the grid keeps what a text needs by what its delegate draws
// it with (text, font, picture and check box: a styled delegate is measured
// by the options it fills), until its style or font changes.
int cellWidth(const QAbstractItemView* view, const QModelIndex& index);

// What a column's texts need, measured over the rows the grid measures its
// columns by (forMeasuredRows): as many rows whatever the grid holds.
int cellWidths(const QAbstractItemView* view, int column);

// Calls `each` with the logical rows the grid's widths are measured by: the
// rows in view (those that fill the grid's height when it is not shown yet)
// and at most kMeasuredAround rows around them, as the grid's own column
// sizing measures the rows around its view up to its precision.
constexpr int kMeasuredAround = 24;
void forMeasuredRows(const QAbstractItemView* view, const std::function<void(int)>& each);

} // namespace orv
