/*
 * Takes the row typed into a grid to the database, or drops it. Model changes and the outcomes of
 * post and cancel are reported through pendingChanged, while a move to another row, appendRow and
 * settle all end in post when a row is waiting. post runs the caller's check, stores the row
 * through the model's query, reads it back and only then announces the key.
 */
#include "toolkit/grids/CellEdits.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "data/RowConflict.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace orv {

GridCellEdits::GridCellEdits(QTableView* view, DBGridModel* model, QObject* parent)
    : QObject(parent), m_view(view), m_model(model) {
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // m_posting keeps a row change that arrives while the store is running from
                // starting a second post.
                const int row = m_model->pendingRow();
                if (row >= 0 && now.isValid() && now.row() != row && !m_posting)
                    post();
            });
    // The state is read anew at each model change, so listeners can get the same value several
    // times running.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { emit pendingChanged(pending()); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { emit pendingChanged(pending()); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { emit pendingChanged(pending()); });
}

GridCellEdits::GridCellEdits(RegisterView* list, QObject* parent)
    : GridCellEdits(list->dbg, &list->model(), parent) {
    list->settlePending = [this] { return settle(); };
}

bool GridCellEdits::pending() const { return m_model->pendingRow() >= 0; }

void GridCellEdits::appendRow() {
    // A pending row that can't be stored stops the append, so what was typed in it is kept.
    if (pending() && !post())
        return;
    m_model->appendPendingRow();
    const int row = m_model->pendingRow();
    if (row < 0)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->isEditable(m_model->column(c).field)) {
            const QModelIndex i = m_model->index(row, c);
            m_view->setCurrentIndex(i);
            if (m_view->isVisible())
                m_view->edit(i);
            break;
        }
}

bool GridCellEdits::post() {
    NamedQuery* q = m_model->query();
    if (!q || !pending())
        return false;
    if (check && !check())
        return false;
    m_posting = true;
    // The fields the grid shows: the row is stored only while they still
    // hold what was read.
    QStringList shown;
    for (const GridColumn& c : m_model->columns())
        if (!c.field.isEmpty())
            shown << c.field;
    QVariant key;
    try {
        // The key is filled inside the unit but emitted only after it has ended without an error.
        runInUnit([&] { key = q->post(shown); });
    } catch (const RowConflict& e) {
        m_posting = false;
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    } catch (const DbError& e) {
        m_posting = false;
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    m_posting = false;
    // The row as stored (the database's rounding, a trigger's values), which
    // the next post compares with.
    try {
        q->refreshCurrent();
    } catch (const DbError&) {
        // Stored all the same: the row keeps what was typed.
    }
    const int row = m_model->rowOfSource(q->currentRow());
    // The stored row may sit at another place in the view than in the query, hence the mapping.
    // With no current cell the column is -1, and qMax turns it into 0.
    if (row >= 0)
        m_view->setCurrentIndex(m_model->index(row, qMax(0, m_view->currentIndex().column())));
    emit posted(key);
    emit pendingChanged(false);
    return true;
}

bool GridCellEdits::settle() {
    if (!pending())
        return true;
    if (Prompter::instance().question(settleQuestion()))
        return post();
    cancel();
    return true;
}

void GridCellEdits::cancel() {
    m_model->cancelPending();
    emit pendingChanged(false);
}

} // namespace orv
