#pragma once
// The register tab's maintenance menu (pmUtilityTR).
#include <QPoint>

class QLabel;
class QMenu;

namespace orv::notebook {

class RegisterTab;

// The menu's items, titles included, wired to the tab's current row.
QMenu* makeRegisterUtilityMenu(RegisterTab& tab);
// Shows it at the point.
void showRegisterUtilityMenu(RegisterTab& tab, const QPoint& global);
// The places (or operators) chart of the selected treatment; "NO TRATTA
// SEL" into label when there is none.
void showRegisterChart(RegisterTab& tab, bool operators, QLabel* label);

} // namespace orv::notebook
