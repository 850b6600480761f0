#pragma once
// The contract of the editors that store per action (each action one unit
// of work, committed before its message; closing only closes), run over
// every such editor a test program registers:
//   - closing by every route (close box, Escape, destroying the window)
//     without an action leaves nothing committed and no transaction;
//   - a failed action leaves nothing, and the retried action writes once;
//   - closing after a stored action never undoes it;
//   - another account's rows are never shown and never touched.
//
//   ORV_ACTION_EDITOR_CONTRACT(regulationGroup) {
//       orv::test::ActionEditorCase c;
//       c.name = "TfrmDisciplinare"; c.open = ...; c.act = ...; ...
//       return c;
//   }
#include "data/DBData.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace orv::test {

struct ActionEditorCase {
    QString name;
    // Database rows the editor needs, and rows of kOtherAccount marked with
    // kOtherAccountMark (EditorContract.h); runs once the installation is
    // connected.
    std::function<void()> prepare;
    // The editor as its caller makes it, not yet shown.
    std::function<QDialog*(QWidget* owner)> open;
    // Types a complete, valid change into the shown editor.
    std::function<void(QDialog*)> fill;
    // Runs the storing action; true when it reports success.
    std::function<bool(QDialog*)> act;
    // How many stored actions another connection sees.
    std::function<int()> committed;
    // The other account's rows as another connection sees them.
    std::function<QString()> otherRows;
    // The table the action writes: a write to it is made to fail once.
    QString failTable;
    DbRole failRole = DbRole::Main;
    // How the message of a failed action begins.
    QString failMessage = QStringLiteral("Errore ");
    bool upgraded = false;
};

class ActionEditorContracts {
public:
    static int add(std::function<ActionEditorCase()> make);
    static QList<std::function<ActionEditorCase()>>& all();
};

} // namespace orv::test

#define ORV_ACTION_EDITOR_CONTRACT(id)                                                       \
    static orv::test::ActionEditorCase orvActionEditorCase_##id();                          \
    [[maybe_unused]] static const int orvActionEditorCaseAdded_##id =                       \
        orv::test::ActionEditorContracts::add(&orvActionEditorCase_##id);                   \
    static orv::test::ActionEditorCase orvActionEditorCase_##id()
