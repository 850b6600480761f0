#pragma once
#include "toolkit/grids/GridRules.h"

#include <QColor>
#include <QDate>
#include <QString>

// The colours and icons of the land browser's grids: the companies follow
// the shared rules of their columns, the places, farms and plots have rules
// of their own, registered under the grids' names.
namespace orv {
class AreaRegistry;
}

namespace orv::land {

// Grid names of the four registers.
inline constexpr const char* kGridCompanies = "DBGAziende";
inline constexpr const char* kGridPlaces = "DBGLuogo";
inline constexpr const char* kGridFarms = "DBGPodere";
inline constexpr const char* kGridPlots = "DBGAppezza";

// Icons of the plot state column "Att" (shared 20-pixel image list).
inline constexpr int kIconPlotActive = 1;
inline constexpr int kIconPlotEnded = 10;
inline constexpr int kIconPlotNotYet = 11;
inline constexpr int kIconPlotUnassigned = 12;

// The plot's state at the reference date d: red when sold before d, yellow
// when activated after d (and not sold before d), white otherwise.
QColor plotStateColor(const QDate& dataVendita, const QDate& dataAttivazione, const QDate& d);
// The icon of the state; company 999 (not yet assigned) has its own.
int plotStateIcon(const QDate& dataVendita, const QDate& dataAttivazione, const QDate& d, qint64 company);

// The look of one cell of a land grid, as the grid paints it: the column's
// title and field (empty for a column without one), the row's values (the
// plot rows carry their reference date as DATA_RIF).
CellLook landCellLook(const QString& gridName, const QString& title, const QString& field, const RowValues& row);

// The rules of the places, farms and plots grids, into the registry.
void registerLandGridRules(AreaRegistry& areas);

} // namespace orv::land
