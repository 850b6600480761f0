/*
 * Builds single-selection, read-only table views that show a NamedQuery through a DBGridModel. The
 * view owns that model, and gridModel() hands it back to callers.
 */
#include "ListGrid.h"

#include "data/NamedQuery.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/HeadingSort.h"

#include <QHeaderView>
#include <QTableView>

namespace orv::monitoring {

QTableView* makeListGrid(QWidget* parent, const char* name, const QString& table, NamedQuery& q,
                         const QList<GridColumn>& columns, const ListLookMaker& look) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    auto* model = new DBGridModel(view);
    model->setSourceModel(&q);
    model->setColumns(columns);
    view->setModel(model);
    const GridLookParams params{QString::fromLatin1(name), table};
    // An empty look falls back on the plain ColorGridDelegate.
    view->setItemDelegate(look ? look(params, view) : new ColorGridDelegate(params, view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->verticalHeader()->hide();
    // Widths come after setModel(), since the header has no sections before.
    for (int c = 0; c < columns.size(); ++c)
        view->setColumnWidth(c, columns[c].width);
    HeadingSort::install(view);
    return view;
}

// The cast is unchecked: pass only views whose model is a DBGridModel, as makeListGrid() sets it.
DBGridModel* gridModel(QTableView* v) { return static_cast<DBGridModel*>(v->model()); }

} // namespace orv::monitoring
