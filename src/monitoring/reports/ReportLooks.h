#pragma once
// The colours of the field-report browser's grids: the report list (rows
// that led to a work green, the type's marker colour, "Mda" and "TAG") and
// every grid that shows report types.
#include "toolkit/grids/GridRules.h"

#include <QColor>
#include <QString>
#include <optional>

namespace orv::monitoring {

// A marker colour name as a colour: "brown" and "orange" have their own
// shades, any other name is a standard colour ("red" is the standard red).
std::optional<QColor> markerColor(const QString& name);

// The font colour of a cell of the report grids by column title.
std::optional<QColor> reportCellColor(const QString& title, const RowValues& row);
// Every cell of a report that led to a work record.
QColor reportRowColor(const RowValues& row);

GridRule reportListRule();     // dbgSegnala
GridRule reportTypesRule();    // the other grids that show report types

} // namespace orv::monitoring
