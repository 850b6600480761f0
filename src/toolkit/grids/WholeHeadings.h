#pragma once
// Every grid of the program shows its column headings whole and every list
// its names whole or in a hint: installed once on the application, so each
// window's grids and check lists follow it without code of their own.
#include <QString>

#include <algorithm>
#include <vector>

class QAbstractItemView;
class QHeaderView;
class QModelIndex;

namespace orv {

// The width a column needs to show its heading whole (with the header's
// margins and sort mark); 0 for a hidden column.
int headingWidth(const QHeaderView* header, int logicalIndex);

// Keeps each column of the header at least as wide as its heading: widths a
// window sets, or the default, are raised to it; a width the user drags
// stays as the user left it; the grid's spare room goes to cut texts
// (giveRoomToCutTexts). Calling it again does nothing.
void keepHeadingsWhole(QHeaderView* header);

// Gives the room a grid has beside its columns, and then what its columns
// wider than their heading and texts have to spare, to the columns whose
// texts are cut (the least cut first), never more than a text needs and never
// past the grid's width. Room kept by a heading of several words on one line
// is given last: that heading then shows on two lines (HeadingLines.h). A
// text always shows on one line: where the texts cannot all fit the grid so,
// its columns give what they have to spare, each cut column takes what its
// texts need (up to the grid's width) and the grid scrolls sideways for the
// rest. Room left over puts two-line headings back on one line. Columns the
// user sized and stretched columns keep theirs; a column the header
// stretches whose texts are cut takes what the others can spare (the header
// giving it what they give). An empty grid, one that never held a row or one
// a filter emptied, is fitted so to its headings: its columns give what they
// hold beyond them until it shows whole. Done by the guard of
// keepHeadingsWhole whenever the grid's rows or width change, or the window
// sets its columns' widths itself.
void giveRoomToCutTexts(QHeaderView* header);

// Whether the program may widen a column of the header by itself: not one the
// user sized by dragging, a hidden or stretched one.
bool mayWidenColumn(const QHeaderView* header, int logicalIndex);

// What a shown column of a grid takes and needs: its width, its heading's
// width on one line and what its shown texts need on one line, the least it
// may have (its heading whole, on two lines where it may break), and the
// width it counts for in the grid's room (a stretched last column only what
// it needs).
struct ColumnRoom {
    int logical = -1;
    int size = 0;
    int heading = 0;
    int cells = 0;
    int least = 0;
    int taken = 0;
    bool stretched = false;
    // What it could give to a cut column and still show its heading and texts
    // whole, with a little air beside its texts.
    int surplus() const { return stretched ? 0 : std::max(0, size - std::max(least, cells + 4)); }
    // The part of it that keeps the heading on one line.
    int surplusOnOneLine() const {
        return stretched ? 0 : std::max(0, size - std::max({least, heading, cells + 4}));
    }
};
std::vector<ColumnRoom> columnRooms(const QHeaderView* header);

// The text a list cell shows as its hint: its own hint when it has one, else
// its whole text when the cell is too narrow to show it (empty when it shows
// whole).
QString cellHint(const QAbstractItemView* view, const QModelIndex& index);

// Installs on the application the filter that applies keepHeadingsWhole to
// every grid header as it is first shown and gives every list cell its
// cellHint; later calls do nothing.
void installWholeHeadings();

} // namespace orv
