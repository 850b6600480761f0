#pragma once
// The contract every editor keeps, run over every editor a test program
// registers:
//   - cancelling by every route (the cancel button, the close box, Escape,
//     destroying the window) leaves nothing committed and no transaction;
//   - confirming commits once, also after a confirmation that failed;
//   - a failed write to any table the confirmation writes (the record's,
//     its alerts', its documents') fails the whole confirmation;
//   - another account's rows are never shown and never touched.
//
// An area registers its editors once in its own test program:
//
//   ORV_EDITOR_CONTRACT(attachments) {
//       orv::test::EditorCase c;
//       c.name = "TfrmDocumentiSel"; c.prepare = ...; c.open = ...; ...
//       return c;
//   }
//
// and the contract's tests (EditorContract.cpp) run in that program.
#include "data/DBData.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class QDialog;

namespace orv {
class EditorForm;
}

namespace orv::test {

// Text that every row of the other account carries, so that the contract
// can look for it in the editor's controls.
inline const QString kOtherAccountMark = QStringLiteral("ALTRO ACCOUNT");
constexpr int kOtherAccount = 200;

struct EditorCase {
    QString name;
    // Database rows the editor needs, and rows of kOtherAccount marked with
    // kOtherAccountMark; runs once the installation is connected.
    std::function<void()> prepare;
    // The editor as its caller makes it (frmSTATO, ids, the shared query put
    // into insert state), not yet shown.
    std::function<EditorForm*(QWidget* owner)> open;
    // Types a complete, valid change into the shown editor.
    std::function<void(EditorForm*)> fill;
    // How many of the editor's changes are committed, as another connection
    // sees them: each confirmation adds one.
    std::function<int()> committed;
    // The other account's rows as another connection sees them.
    std::function<QString()> otherRows;
    // Optional: the rows a register of these records shows, refreshed;
    // cancelled work never shows there and confirmed work shows once.
    std::function<QStringList()> listed;
    // The table (and its database) that the confirmation writes: a write to
    // it is made to fail once.
    QString failTable;
    DbRole failRole = DbRole::Main;
    // The writes of failTable that fail: an editor whose window writes rows
    // while it is filled and whose confirmation updates them fails on
    // "UPDATE" only.
    QString failWrites = QStringLiteral("INSERT OR UPDATE");
    // The other tables of the main database that the confirmation of fill
    // writes (its alerts, documents ...): each is made to fail in turn, and
    // the whole confirmation must fail with it.
    QStringList sideTables;
    // The installation's main database at the last schema version.
    bool upgraded = false;
    // False for an editor whose confirmation is not built yet: the contract
    // checks its cancel routes and the other account, not its confirmation.
    bool confirms = true;
};

// The editors of the test program.
class EditorContracts {
public:
    static int add(std::function<EditorCase()> make);
    static QList<std::function<EditorCase()>>& all();
};

// An editor that stores per action: no overall cancel, each action (its
// "SALVA") one unit of work committed before its message, and closing never
// undoes a stored action. The contract checks that a failed action leaves
// nothing, a retried action writes once, closing keeps what was stored, and
// another account's rows never show.
struct PerActionCase {
    QString name;
    std::function<void()> prepare;
    // The window as its caller makes it, not yet shown.
    std::function<QDialog*(QWidget* owner)> open;
    // Types a complete, valid change into the shown window.
    std::function<void(QDialog*)> fill;
    // Runs the action that stores (a click on its button).
    std::function<void(QDialog*)> store;
    // How many of the window's changes are stored, as another connection
    // sees them: a stored action adds one, a repeated one none.
    std::function<int()> committed;
    std::function<QString()> otherRows;
    // The table that the action writes: a write to it is made to fail once.
    QString failTable;
    DbRole failRole = DbRole::Main;
    bool upgraded = false;
};

class PerActionContracts {
public:
    static int add(std::function<PerActionCase()> make);
    static QList<std::function<PerActionCase()>>& all();
};

// An editor whose closing confirms: no overall cancel, the work of the
// window is one unit of work that closing commits when it holds something
// (the filled change) and drops when it holds nothing. The contract checks
// every closing route (the close box, Escape) with and without the change,
// a window destroyed unclosed, a commit at closing that fails (nothing
// written, the window stays open, closing again commits once), and another
// account's rows.
struct ClosingConfirmsCase {
    QString name;
    std::function<void()> prepare;
    // The window as its caller makes it, not yet shown.
    std::function<QDialog*(QWidget* owner)> open;
    // Enters a complete change into the shown window, not yet committed.
    std::function<void(QDialog*)> fill;
    // How many rows of the window's changes are committed, as another
    // connection sees them.
    std::function<int()> committed;
    // What one filled change adds to committed().
    int perChange = 1;
    std::function<QString()> otherRows;
    // The table that the commit at closing writes, and which of its writes
    // fail once (a window that writes rows while it is filled and updates
    // them at closing fails on "UPDATE" only).
    QString failTable;
    QString failWrites = QStringLiteral("INSERT OR UPDATE");
    DbRole failRole = DbRole::Main;
    bool upgraded = false;
};

class ClosingConfirmsContracts {
public:
    static int add(std::function<ClosingConfirmsCase()> make);
    static QList<std::function<ClosingConfirmsCase()>>& all();
};

// Every text a window shows: edits, labels, combo items, lists, grids.
QStringList visibleTexts(QWidget* w);

} // namespace orv::test

#define ORV_EDITOR_CONTRACT(id)                                                              \
    static orv::test::EditorCase orvEditorCase_##id();                                      \
    [[maybe_unused]] static const int orvEditorCaseAdded_##id =                             \
        orv::test::EditorContracts::add(&orvEditorCase_##id);                               \
    static orv::test::EditorCase orvEditorCase_##id()

#define ORV_PER_ACTION_CONTRACT(id)                                                          \
    static orv::test::PerActionCase orvPerActionCase_##id();                                \
    [[maybe_unused]] static const int orvPerActionCaseAdded_##id =                          \
        orv::test::PerActionContracts::add(&orvPerActionCase_##id);                         \
    static orv::test::PerActionCase orvPerActionCase_##id()

#define ORV_CLOSING_CONFIRMS_CONTRACT(id)                                                    \
    static orv::test::ClosingConfirmsCase orvClosingCase_##id();                            \
    [[maybe_unused]] static const int orvClosingCaseAdded_##id =                            \
        orv::test::ClosingConfirmsContracts::add(&orvClosingCase_##id);                     \
    static orv::test::ClosingConfirmsCase orvClosingCase_##id()
