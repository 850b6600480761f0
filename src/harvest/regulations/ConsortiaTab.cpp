/*
 * Shows the consortia in an editable grid and stores or drops what is typed through two buttons
 * below it. The constructor gives the grid view callbacks for opening a cell, deleting a row and
 * converting typed text, while a GridCellEdits object keeps track of the row being changed. Its
 * pendingChanged signal switches the buttons, and registra() and annulla() pass straight on to it.
 * Deleting takes its own path: count the uses, ask, then delete in a unit of work, where a foreign
 * key error ends in the same message as a counted use.
 */
#include "harvest/regulations/ConsortiaTab.h"

#include "harvest/regulations/RegulationQueries.h"

#include "base/Prompter.h"
#include "data/NamedQuery.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/CellEdits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/grids/RegisterView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orv::harvest {


QString ConsortiaTab::usedText(const QString& name) {
    return QStringLiteral("Il Consorzio ") + name +
           QStringLiteral(" è indicato in uno o più Disciplinari.\r\n\r\nEliminazione Impossibile.");
}

QString ConsortiaTab::askDeleteText(const QString& name) {
    return QStringLiteral("Sei SICURO di voler cancellare il Consorzio ") + name + QStringLiteral(" ?");
}

// An empty note becomes a null string, while an empty description stays an empty text that the
// check set in the constructor turns down. A note of two spaces therefore gives null, and " Abc "
// gives "Abc" in either field.
QVariant ConsortiaTab::typedValue(const QString& field, const QVariant& typed) {
    const QString t = typed.toString().trimmed();
    if (t.isEmpty() && field.compare(QLatin1String("NOTE"), Qt::CaseInsensitive) == 0)
        return QVariant(QMetaType::fromType<QString>());
    return t;
}

ConsortiaTab::ConsortiaTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsConsorzi"));
    auto* lay = new QVBoxLayout(this);
    ListDef d;
    d.queryName = QStringLiteral("SQLConsorzi");
    d.columns = {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 320},
                 {QStringLiteral("NOTE"), QStringLiteral("Note"), 420}};
    d.gridName = QStringLiteral("dbgConsorzi");
    d.table = QStringLiteral("CONSORZIO");
    d.title = QStringLiteral("CONSORZI");
    // The navigator re-reads the list after its editor: the cell opens after that.
    d.editor = [this](const OpenRequest& r) {
        const bool insert = r.mode == OpenMode::Insert;
        // The zero timer waits until control is back in the event loop. Passing this as context
        // cancels the call if the tab is destroyed first, and insert is copied because the request
        // is just a reference that may be gone by then.
        QTimer::singleShot(0, this, [this, insert] { startEditing(insert); });
        return int(QDialog::Accepted);
    };
    d.deleteAction = [this](const QSqlRecord& r) { return elimina(r); };
    list = new RegisterView(d, this);
    list->setObjectName(QStringLiteral("lvConsorzi"));
    list->eFiltro->setVisible(false);
    list->dbg->verticalHeader()->setVisible(false);
    list->btEsporta->setVisible(false);
    list->btStampa->setVisible(false);
    list->model().setEditableFields({QStringLiteral("DESCRIZIONE"), QStringLiteral("NOTE")}, &ConsortiaTab::typedValue);
    list->model().setMarkupFreeFields({QStringLiteral("DESCRIZIONE"), QStringLiteral("NOTE")});
    list->dbg->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // The edit triggers above leave out the double click, so this action is what opens the cell
    // for it.
    list->setDoubleClickAction([this](const QModelIndex& i) { list->dbg->edit(i); });
    cells = new GridCellEdits(list, this);
    // Reads the description from the row's edit value and trims it, so a row holding just spaces
    // there is refused with a message. The note may stay empty.
    cells->check = [this] {
        if (!list->model().query()->editValue(QStringLiteral("DESCRIZIONE")).toString().trimmed().isEmpty())
            return true;
        Prompter::instance().message(QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n"),
                                     Prompter::Kind::Error);
        return false;
    };
    lay->addWidget(list, 1);

    auto* edit = new QHBoxLayout;
    btRegistraCons = namedButton(this, "btRegistraCons", QStringLiteral("Registra"));
    btAnnullaCons = namedButton(this, "btAnnullaCons", QStringLiteral("Annulla"));
    edit->addStretch();
    edit->addWidget(btRegistraCons);
    edit->addWidget(btAnnullaCons);
    lay->addLayout(edit);
    connect(btRegistraCons, &QPushButton::clicked, this, [this] { registra(); });
    connect(btAnnullaCons, &QPushButton::clicked, this, &ConsortiaTab::annulla);
    connect(cells, &GridCellEdits::pendingChanged, this, &ConsortiaTab::showButtons);
    // No pendingChanged signal has come yet, so this call gives the buttons their first state.
    showButtons();
}

void ConsortiaTab::refresh() { list->refresh(); }

void ConsortiaTab::showButtons() {
    btRegistraCons->setEnabled(cells->pending());
    btAnnullaCons->setEnabled(cells->pending());
}

void ConsortiaTab::startEditing(bool insert) {
    if (insert) {
        cells->appendRow();
        return;
    }
    if (list->currentRow() < 0)
        return;
    list->dbg->edit(list->model().index(list->currentRow(), 0));
}

bool ConsortiaTab::registra() {
    list->dbg->setFocus();   // what the open cell holds belongs to the row
    return cells->post();
}

void ConsortiaTab::annulla() { cells->cancel(); }

bool ConsortiaTab::elimina(const QSqlRecord& row) {
    const qint64 id = row.value(QStringLiteral("ID")).toLongLong();
    const QString name = row.value(QStringLiteral("DESCRIZIONE")).toString().trimmed();
    // A null ID converts to 0, so a row without a stored key is left alone and reported as not
    // deleted.
    if (id <= 0)
        return false;
    try {
        // Counting comes before the question, so the user is not asked to confirm a delete that
        // would then be turned down.
        if (consortiumUses(id) > 0) {
            Prompter::instance().message(usedText(name), Prompter::Kind::Warning);
            return false;
        }
        if (!askYesNo(askDeleteText(name)))
            return false;
        runInUnit([&] { deleteConsortium(id); });
    } catch (const DbError& e) {
        // Regulations of other accounts may still name it: the database
        // keeps it then.
        if (e.engineText().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
            Prompter::instance().message(usedText(name), Prompter::Kind::Warning);
        else
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    return true;
}

} // namespace orv::harvest
