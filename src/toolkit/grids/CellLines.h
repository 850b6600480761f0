#pragma once
// A grid short of room may show its names on two lines: a text of several
// words breaks between words, the rows holding such a name grow to two lines,
// and the grid shows whole where it would have scrolled sideways. Figures,
// dates and single words never break.
#include <QStyleOptionViewItem>

#include <functional>

class QAbstractItemView;
class QFont;
class QFontMetrics;
class QModelIndex;
class QString;

namespace orv {

// The text broken between words where its longer line is shortest; the text
// as it is when it has one word, lines of its own or no letter.
QString textOnTwoLines(const QString& text, const QFontMetrics& fm);

// The options a grid's cell is measured with: the grid's own (as its column
// sizing takes them), without a rectangle of its own.
QStyleOptionViewItem cellMeasureOptions(const QAbstractItemView* view);

// The width a cell needing `oneLine` pixels for its text on one line needs
// with that text on two: its margins stay, its text takes its longer line's
// width (to the next pixel, with one of air); `oneLine` where it does not
// break.
int widthOnTwoLines(int oneLine, const QString& text, const QFont& font);

// What a cell's text, or a column's texts, need: on one line, and with each
// text on two lines where it breaks (measured only when asked for: else as on
// one line).
struct CellWidths {
    int oneLine = 0;
    int twoLines = 0;
};

// What one cell needs, as the grid's own column sizing measures it (its
// delegate's width with the grid's options, a widget set on the cell
// included), the grid line besides; the blanks that pad a value of a
// fixed-width column are not drawn and take no room. Each text is measured
// once: the grid keeps what a text needs by what its delegate draws it with
// (text, font, picture and check box: a styled delegate is measured by the
// options it fills), until its style or font changes.
CellWidths cellWidth(const QAbstractItemView* view, const QModelIndex& index, bool twoLines = true);

// What a column's texts need, measured over the rows the grid measures its
// columns by (forMeasuredRows): as many rows whatever the grid holds.
CellWidths cellWidths(const QAbstractItemView* view, int column, bool twoLines = true);

// Calls `each` with the logical rows the grid's widths are measured by: the
// rows in view (those that fill the grid's height when it is not shown yet)
// and at most kMeasuredAround rows around them, as the grid's own column
// sizing measures the rows around its view up to its precision.
constexpr int kMeasuredAround = 24;
void forMeasuredRows(const QAbstractItemView* view, const std::function<void(int)>& each);

// Whether the grid may show rows on two lines: a table that wraps its words,
// whose rows its window leaves at their common height.
bool mayShowTwoLineRows(const QAbstractItemView* view);

// Whether the grid now shows names on two lines.
bool showsTwoLineRows(const QAbstractItemView* view);

// Raises to two lines the rows holding a name wider than its column (the
// others at the height they had), or puts every row back at that height;
// nothing for a grid that may not show two-line rows.
void setTwoLineRows(QAbstractItemView* view, bool twoLines);

} // namespace orv
