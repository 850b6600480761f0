#pragma once
// A grid short of room may show its names on two lines: a text of several
// words breaks between words, the rows holding such a name grow to two lines,
// and the grid shows whole where it would have scrolled sideways. Figures,
// dates and single words never break.
#include <QStyleOptionViewItem>

class QAbstractItemView;
class QFont;
class QFontMetrics;
class QString;

namespace orv {

// The text broken between words where its longer line is shortest; the text
// as it is when it has one word, lines of its own or no letter.
QString textOnTwoLines(const QString& text, const QFontMetrics& fm);

// The options a grid's cell is measured with, on one line and without a
// rectangle of its own.
QStyleOptionViewItem cellMeasureOptions(const QAbstractItemView* view);

// The width a cell needing `oneLine` pixels for its text on one line needs
// with that text on two: its margins stay, its text takes its longer line's
// width (to the next pixel, with one of air); `oneLine` where it does not
// break.
int widthOnTwoLines(int oneLine, const QString& text, const QFont& font);

// What a column's texts need, measured over the rows the grid measures its
// columns by: on one line, and with each text on two lines where it breaks
// (measured only when asked for: else as on one line).
struct CellWidths {
    int oneLine = 0;
    int twoLines = 0;
};
CellWidths cellWidths(const QAbstractItemView* view, int column, bool twoLines = true);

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
