#pragma once
// The register tab's maintenance menu (pmUtilityTR).
#include <QPoint>

class QMenu;

namespace orv::notebook {

class RegisterTab;

// The menu's items, titles included, wired to the tab's current row.
QMenu* makeRegisterUtilityMenu(RegisterTab& tab);
// Shows it at the point.
void showRegisterUtilityMenu(RegisterTab& tab, const QPoint& global);

} // namespace orv::notebook
