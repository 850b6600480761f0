/*
 * Describes the grid of reasons and shows it in a tab. causaliList() ties the query and column to
 * openCausale and to the delete guard.
 */
#include "CausaliTab.h"

#include "CausaliEditor.h"
#include "Reasons.h"

#include "data/Db.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/grids/RegisterView.h"

#include <QSqlRecord>
#include <QVBoxLayout>

namespace orv::accounting {

ListDef causaliList() {
    ListDef d;
    d.queryName = QStringLiteral("SQLCausali");
    d.columns = {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 360}};
    d.gridName = QStringLiteral("dbgCausali");
    d.table = QStringLiteral("CAUSALI");
    d.title = QStringLiteral("ELENCO CAUSALI");
    d.csvName = QStringLiteral("Causali");
    d.editor = &openCausale;
    // A failed lookup comes back as non-empty text, the same form as a refusal, so a DbError does
    // not leave the guard.
    d.deleteGuard = [](const QSqlRecord& r) {
        try {
            return reasonDeleteRefusal(r.value(QStringLiteral("ID")).toLongLong());
        } catch (const DbError& e) {
            return QStringLiteral("Errore ") + e.text();
        }
    };
    return d;
}

CausaliTab::CausaliTab(QWidget* parent, AccountingWindowState* state) : QWidget(parent) {
    setObjectName(QStringLiteral("tsCausali"));
    auto* lay = new QVBoxLayout(this);
    list = new RegisterView(causaliList(), this);
    lay->addWidget(list);
    // Without a state nothing here fills the list, and the caller has to run prepare() itself.
    if (state)
        state->prepareTab(this, [this] { prepare(); });
}

void CausaliTab::prepare() { list->refresh(); }

} // namespace orv::accounting
