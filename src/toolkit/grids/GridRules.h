#pragma once
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

// The colour and icon rules of grid cells. The generic rules follow the
// column titles every grid shares (company, land, stock, icon columns ...);
// a grid of an area may add its own rule, registered by its area under the
// grid's name. Rules are pure functions of the row: they never read files or
// the database (what they need comes as a column of the row).
namespace orv {

// The values of one row, by field name (null when the row has no such field).
using RowValues = std::function<QVariant(const QString& field)>;

struct CellLook {
    QColor font;                      // invalid: the grid's own colour
    int icon = -1;                    // image of the shared image list, -1 none
    bool iconOnly = false;            // icon column: no text
};

// How the grid's marked field colours its row.
enum class MarkMode {
    None,
    Null,        // red when the field has a value
    NotNull,     // green when the field has a value
    Deadline,    // red when the date has passed
    Boolean,     // red when false
};
// "NULL", "NOT NULL", "DEADLINE", "BOOLEAN"; anything else: None.
MarkMode markModeOf(const QString& name);

// A grid's settings, decided once when its look is installed.
struct GridLookParams {
    QString gridName{};               // the grid's object name
    QString table{};                  // the table shown
    QString markedField{};            // a field name or empty
    MarkMode mark = MarkMode::None;
};

// One cell as a rule sees it.
struct GridCell {
    const GridLookParams& grid;
    const QString& title;
    const QString& field;
    const RowValues& row;
    const QDate& today;
    // The colour of the marked field's generic rule for this cell (invalid:
    // none); a grid rule's marked() may keep, change or drop it.
    QColor genericMark;
};

// A grid's own rule. Every part is optional.
struct GridRule {
    // The colour of every cell of a row, laid under the column rules.
    std::function<QColor(const RowValues& row, const QDate& today, const GridLookParams& grid)> rowColor;
    // The marked field's colour for this grid, in place of the generic one.
    std::function<QColor(const GridCell& cell)> marked;
    // The icon of the grid's "Doc" column (-1 none); default: icon 4.
    std::function<int(const RowValues& row)> docIcon;
    // The last word on one cell (its colour, its icon), after every other
    // rule: for grids whose columns follow rules of their own.
    std::function<void(const GridCell& cell, CellLook& look)> cell;
};

// A grid whose cells take their text colour from their field and row
// (an invalid colour leaves a cell as the other rules made it).
GridRule fontColourRule(std::function<QColor(const QString& field, const RowValues& row)> colourOf);

} // namespace orv
