#pragma once
// A grid heading of several words may break onto two lines, so that a column
// holding short values need not stay as wide as its heading on one line; the
// header is then two lines high and every heading still shows whole. A
// heading of one word stays on one line; words joined by a dot
// ("Scad.Contratto") are words too, the dot kept at the end of the first line.
#include <QString>

class QFontMetrics;
class QHeaderView;
class QPaintEvent;

namespace orv {

// The heading on two lines ("1° Avviso\nGG", "Scad.\nContratto"), broken
// between words where its longer line is shortest; the text as it is when it
// has one word only or lines of its own.
QString headingOnTwoLines(const QString& text, const QFontMetrics& fm);

// Whether the header may show its headings on two lines: horizontal, and
// not held by its window to a height below two lines.
bool headerTakesTwoLines(const QHeaderView* header);

// The least width of a column for its heading to show whole: on two lines
// where the heading has several words and the header takes two lines, else
// on one (headingWidth). 0 for a hidden column.
int headingLeastWidth(const QHeaderView* header, int logicalIndex);

// Whether the column shows its heading on two lines: narrower than its
// heading on one line, a heading of several words, a header that takes them.
bool headingOnTwoLinesShown(const QHeaderView* header, int logicalIndex);

// The height the header needs for its headings: one line more than its own
// when a column shows its heading on two lines.
int headerHeightNeeded(const QHeaderView* header);

// Draws again, over what the header painted, the sections whose heading
// shows on two lines. Called by the heading guard within the header's paint.
void paintTwoLineHeadings(QHeaderView* header, const QPaintEvent* event);

} // namespace orv
