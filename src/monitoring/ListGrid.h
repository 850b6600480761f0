#pragma once
// The read-only lists of the monitoring windows (alerts, field reports,
// traps): one grid set up alike over a named query.
#include "toolkit/grids/GridModel.h"

#include <QList>
#include <QString>
#include <functional>

class QObject;
class QTableView;
class QWidget;

namespace orv {
class ColorGridDelegate;
class NamedQuery;
struct GridLookParams;
}

namespace orv::monitoring {

// Makes the painter of a list from its look parameters (parented to the grid).
using ListLookMaker = std::function<ColorGridDelegate*(const GridLookParams&, QObject*)>;

// A grid named `name` over q with the columns' titles and widths: whole rows
// selected one at a time, rows 20 high without numbers, a title click sorts
// (a second one descending), painted by the colour rule of the grid's name
// and `table` (`look` makes another painter with those parameters).
QTableView* makeListGrid(QWidget* parent, const char* name, const QString& table, NamedQuery& q,
                         const QList<GridColumn>& columns, const ListLookMaker& look = {});

// The grid model behind a list made above.
DBGridModel* gridModel(QTableView* v);

} // namespace orv::monitoring
