#pragma once
// Post and cancel of a grid typed into in its cells (the fields that
// DBGridModel::setEditableFields names). Post stores the pending row in one
// unit of work, only while the row still holds the values the grid shows as
// read: a row another program changed meanwhile is refused with the
// changed-row message. On any error the message is shown and the row stays
// pending as typed. Cancel drops what was typed. Moving to another row posts
// the pending one first, as a data grid does; reading the list again or
// closing asks first (settle).
#include <QObject>
#include <QVariant>
#include <functional>

class QTableView;

namespace orv {

class DBGridModel;
class RegisterView;

class GridCellEdits : public QObject {
    Q_OBJECT
public:
    GridCellEdits(QTableView* view, DBGridModel* model, QObject* parent = nullptr);
    // The grid of a register, whose re-reading, sorting and delete settle
    // the pending row first.
    explicit GridCellEdits(RegisterView* list, QObject* parent = nullptr);

    // A check of the pending row before it is stored: false keeps it
    // pending (the check tells the user why).
    std::function<bool()> check;

    bool pending() const;
    // Starts a new row at the foot of the grid and puts the cursor in its
    // first editable cell.
    void appendRow();
    bool post();
    void cancel();
    // Before something drops the pending row (the list read again, the
    // window closed): asks whether to store it; Yes posts it, No drops it.
    // True when no row is pending any more (false: the post failed and the
    // row stays as typed).
    bool settle();
    static QString settleQuestion() {
        return QStringLiteral("Nella griglia c'è una riga digitata e non ancora registrata.\r\n\r\n"
                              "Registrarla? (No: quanto digitato viene scartato)");
    }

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
