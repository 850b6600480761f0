#pragma once
#include "toolkit/grids/ListDef.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;
class QHBoxLayout;
class QModelIndex;

// The generic register: a grid over the register's own named query (made
// from its ListDef), columns in Italian formats, the owning area's colour
// rule found by grid name, a filter edit that matches its text literally in
// the filter fields, sorting by a click on a column title, a navigator
// (first, previous, next, last, new, edit, delete, refresh) whose delete
// asks the guard first, CSV export and print.
//
// A register that needs more (further filters, totals, buttons) derives from
// it: toolbar() takes further controls, and refresh(), rowMatches() and
// printJob() are virtual.
namespace orv {

class ColorGridDelegate;
class DBGridModel;
class NamedQuery;

class RegisterView : public QWidget {
    Q_OBJECT
public:
    explicit RegisterView(ListDef def, QWidget* parent = nullptr);
    ~RegisterView() override;

    const ListDef& def() const { return m_def; }
    NamedQuery& query() { return *m_query; }
    DBGridModel& model() { return *m_model; }

    QTableView* dbg = nullptr;
    QLineEdit* eFiltro = nullptr;
    QPushButton* btPrimo = nullptr;
    QPushButton* btPrecedente = nullptr;
    QPushButton* btSuccessivo = nullptr;
    QPushButton* btUltimo = nullptr;
    QPushButton* btNuovo = nullptr;
    QPushButton* btModifica = nullptr;
    QPushButton* btElimina = nullptr;
    QPushButton* btAggiorna = nullptr;
    QPushButton* btEsporta = nullptr;
    QPushButton* btStampa = nullptr;

    // Opens (or re-reads) the list, keeping the current record.
    virtual void refresh();
    // Asked before the list is read again, sorted or its current row
    // deleted, for a row typed into its cells and not yet stored (see
    // GridCellEdits::settle): false leaves the list as it is.
    std::function<bool()> settlePending;
    // The filter's text: rows whose filter fields show it, as typed.
    void setFilterText(const QString& text);
    // The texts of a grid row, as shown.
    QStringList rowTexts(int row) const;
    int rowCount() const;
    // The record's id at a grid row.
    QVariant idAt(int row) const;
    // The grid row that is current (-1 none); select one.
    int currentRow() const;
    void selectRow(int row);
    // The ids of the rows shown; after a new record was stored, the row of
    // an id that was not among `before` becomes current (false: none shows).
    QStringList shownIds() const;
    bool selectNewRow(const QStringList& before);

    // The navigator's actions.
    void openEditor(bool insert);
    // What a double click on a row does, in place of opening the editor: a
    // register whose double click prints, copies or opens something else
    // sets it here, so that one double click does one thing once.
    void setDoubleClickAction(std::function<void(const QModelIndex&)> action);
    // Asks the guard, then "Confermi l'eliminazione del record selezionato?";
    // deletes in a unit of work. True when the row was deleted.
    bool deleteCurrent();
    // Tmp/<name>.csv of the rows shown; false when nothing was written.
    bool exportCsv();
    bool print();
    virtual ListPrintJob printJob() const;

    static QString askDeleteText() { return QStringLiteral("Confermi l'eliminazione del record selezionato?"); }

protected:
    QHBoxLayout* toolbar() { return m_toolbar; }
    // Whether a row passes the filter text (upper-cased).
    virtual bool rowMatches(const QSqlRecord& row, const QString& needle) const;

private:
    ListDef m_def;
    std::unique_ptr<NamedQuery> m_query;
    DBGridModel* m_model = nullptr;
    ColorGridDelegate* m_look = nullptr;
    QHBoxLayout* m_toolbar = nullptr;
    QString m_filter;
    std::function<void(const QModelIndex&)> m_doubleClick;
};

} // namespace orv
