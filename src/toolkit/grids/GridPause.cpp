/*
 * Switches off updates on a grid's viewport and header viewports, remembering through guarded
 * pointers just those it switched off for resume() to turn on again.
 */
#include "toolkit/grids/GridPause.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace orv {

GridPause::GridPause(QAbstractItemView* grid) {
    if (!grid)
        return;
    QWidget* parts[3] = {grid->viewport(), nullptr, nullptr};
    if (auto* t = qobject_cast<QTableView*>(grid)) {
        parts[1] = t->horizontalHeader()->viewport();
        parts[2] = t->verticalHeader()->viewport();
    } else if (auto* t = qobject_cast<QTreeView*>(grid)) {
        parts[1] = t->header()->viewport();
    }
    for (QWidget* w : parts)
        if (w && w->updatesEnabled()) {
            w->setUpdatesEnabled(false);
            m_held.emplace_back(w);
        }
}

void GridPause::resume() {
    // A widget destroyed meanwhile reads as null; the emptied list makes the destructor's later
    // call harmless.
    for (const QPointer<QWidget>& w : m_held)
        if (w)
            w->setUpdatesEnabled(true);
    m_held.clear();
}

} // namespace orv
