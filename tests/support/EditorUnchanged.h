#pragma once
// The editor contract on untouched records, run over the editors that a test
// program registers:
//   - every record of the demo estate that the editor opens, confirmed
//     without touching anything, leaves every column of the database as it
//     was and asks nothing;
//   - cancelled right after opening, it asks nothing.
//
//   ORV_UNCHANGED_CASE(plot) {
//       orv::test::UnchangedCase c;
//       c.name = "TfrmAppezzamento"; c.demoRecords = ...; c.openRecord = ...;
//       return c;
//   }
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace orv {
class EditorForm;
}

namespace orv::test {

struct UnchangedCase {
    QString name;
    // The records of the demo estate that the editor opens.
    std::function<QList<qint64>()> demoRecords;
    // The editor on one of them, as its register opens it, not yet shown.
    std::function<EditorForm*(QWidget* owner, qint64 id)> openRecord;
    // The buttons that confirm and cancel, by object name.
    const char* confirmButton = "btConferma";
    const char* cancelButton = "btAnnulla";
    // The editor asks before dropping any record opened for editing, changed
    // or not (its window's own rule): cancelling answers Yes once.
    bool asksOnCancel = false;
};

class UnchangedCases {
public:
    static int add(std::function<UnchangedCase()> make);
    static QList<std::function<UnchangedCase()>>& all();
};

// The ids of the account's rows of a table of the main database (a code
// constant), in id order.
QList<qint64> demoIds(const QString& table, const QString& extraCondition = {});

} // namespace orv::test

#define ORV_UNCHANGED_CASE(id)                                                               \
    static orv::test::UnchangedCase orvUnchangedCase_##id();                                \
    [[maybe_unused]] static const int orvUnchangedCaseAdded_##id =                          \
        orv::test::UnchangedCases::add(&orvUnchangedCase_##id);                             \
    static orv::test::UnchangedCase orvUnchangedCase_##id()
