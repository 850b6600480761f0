#pragma once
// Post and cancel of a grid typed into in its cells (the fields that
// DBGridModel::setEditableFields names). Post stores the pending row in one
// unit of work; on an error it shows "Errore " and the message and the row
// stays pending as typed. Cancel drops what was typed. Moving to another row
// posts the pending one first, as a data grid does.
#include <QObject>
#include <QVariant>
#include <functional>

class QTableView;

namespace orv {

class DBGridModel;

class GridCellEdits : public QObject {
    Q_OBJECT
public:
    GridCellEdits(QTableView* view, DBGridModel* model, QObject* parent = nullptr);

    // A check of the pending row before it is stored: false keeps it
    // pending (the check tells the user why).
    std::function<bool()> check;

    bool pending() const;
    // Starts a new row at the foot of the grid and puts the cursor in its
    // first editable cell.
    void appendRow();
    bool post();
    void cancel();

signals:
    // After a row was stored, with its key.
    void posted(const QVariant& key);
    void pendingChanged(bool pending);

private:
    QTableView* m_view;
    DBGridModel* m_model;
    bool m_posting = false;
};

} // namespace orv
