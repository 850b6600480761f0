// The editor contract on untouched records: every record of the demo estate
// that an editor opens, confirmed without touching anything, leaves every
// column of the database as it was; cancelled at once, it asks nothing.
#include "EditorUnchanged.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "toolkit/editors/FormOpen.h"

#include <QApplication>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace orv::test {

// Returns the count after the append, so the first case gives 1. Returning a value lets
// ORV_UNCHANGED_CASE call this from the initialiser of a static int, which registers the case
// before main runs.
int UnchangedCases::add(std::function<UnchangedCase()> make) {
    all() << std::move(make);
    return all().size();
}

QList<std::function<UnchangedCase()>>& UnchangedCases::all() {
    // A function-local static is built on first use, so cases registered by static initialisers in
    // other source files find a ready list whatever order those files are initialised in.
    static QList<std::function<UnchangedCase()>> cases;
    return cases;
}

QList<qint64> demoIds(const QString& table, const QString& extraCondition) {
    QList<qint64> out;
    // Both arguments become part of the SQL text, so they must be constants of the code. The extra
    // condition follows a complete WHERE clause and therefore has to start with its own AND.
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT ID FROM %1 WHERE ACCOUNT = 100 %2 ORDER BY ID")
                                                   .arg(table, extraCondition));
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

namespace {

// Every row of every table of the main database, as text, by table.
using Snapshot = QMap<QString, QStringList>;

QStringList rowsOf(const QString& table) {
    QStringList out;
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT * FROM ") + table);
    // The column names once: the driver's record() asks the database about
    // the numeric columns each time, which costs milliseconds a row.
    const QSqlRecord layout = q.record();
    QStringList names;
    for (int i = 0; i < layout.count(); ++i)
        names << layout.fieldName(i) + QLatin1Char('=');
    while (q.next()) {
        QString row;
        for (int i = 0; i < names.size(); ++i) {
            if (i)
                row += QLatin1Char('|');
            row += names.at(i);
            // NULL gets its own mark, so a column that goes from NULL to an empty string, or back,
            // counts as a change.
            row += q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString();
        }
        out << row;
    }
    // The SELECT names no order and the engine promises none; sorting makes two readings of the
    // same rows compare equal.
    out.sort();
    return out;
}

Snapshot snapshot() {
    Snapshot s;
    QStringList tables;
    // User tables only: system relations are flagged and views carry a VIEW_BLR. The engine pads
    // relation names with blanks, hence the TRIM.
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                              "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"));
    while (q.next())
        tables << q.value(0).toString();
    for (const QString& t : tables)
        s.insert(t, rowsOf(t));
    return s;
}

// The rows that differ, table by table, for the failure message.
std::string differences(const Snapshot& before, const Snapshot& after) {
    QString out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A table missing from the earlier snapshot gives an empty list here, so its rows are
        // listed as added. A row with one changed column appears twice, as "-" with the old values
        // and "+" with the new.
        const QStringList old = before.value(it.key());
        if (old == it.value())
            continue;
        out += it.key() + QStringLiteral(":\n");
        for (const QString& r : old)
            if (!it.value().contains(r))
                out += QStringLiteral("  - ") + r + QLatin1Char('\n');
        for (const QString& r : it.value())
            if (!old.contains(r))
                out += QStringLiteral("  + ") + r + QLatin1Char('\n');
    }
    return out.toStdString();
}

// The parameter is an index into UnchangedCases::all(), so each registered case runs through both
// tests with an installation of its own.
class EditorUnchangedTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        c = UnchangedCases::all().at(GetParam())();
        prompter = scriptedPrompter();
        // The clock is fixed before the installation is built, because the demo estate is dated
        // from Clock::today(): it is laid out around 16 June 2025 on any day the tests run.
        Clock::set(QDateTime(QDate(2025, 6, 16), QTime(10, 0)));
        inst = std::make_unique<TestInstallation>(
            TestInstallation::Options{.upgraded = true, .demoEstate = Clock::today()});
        inst->connectAccount();
    }
    void TearDown() override {
        // Drops the case's functions, and whatever they captured, before the database is shut
        // down.
        c = UnchangedCase{};
        Clock::reset();
        DBData::shutdown();
    }

    EditorForm* openShown(qint64 id) {
        EditorForm* e = c.openRecord(nullptr, id);
        // The tests ask the editor whether it is still visible after the click and then delete it
        // themselves; deletion on close would leave them a dangling pointer.
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        e->show();
        QCoreApplication::processEvents();
        return e;
    }
    static void click(EditorForm* e, const char* name) {
        auto* b = e->findChild<QPushButton*>(QString::fromLatin1(name));
        // ASSERT_NE needs a void function and leaves only this helper: the calling test goes on
        // after a missing button, with the failure recorded.
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }

    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
    UnchangedCase c;
};

} // namespace

TEST_P(EditorUnchangedTest, ConfirmingAnUntouchedRecordChangesNoColumn) {
    const QList<qint64> ids = c.demoRecords();
    ASSERT_FALSE(ids.isEmpty()) << "the demo estate has no record for this editor";
    const Snapshot before = snapshot();
    // Each record is compared with the database as the previous one left it.
    Snapshot one = before;
    for (qint64 id : ids) {
        SCOPED_TRACE(QStringLiteral("record %1").arg(id).toStdString());
        prompter->messages.clear();
        prompter->questions.clear();
        EditorForm* e = openShown(id);
        click(e, c.confirmButton);
        EXPECT_FALSE(e->isVisible()) << "the editor stays open: " << prompter->lastMessage().toStdString();
        // An editor that refused to close is dismissed here, so the loop can go on to the next
        // record after the failure is recorded.
        if (e->isVisible())
            e->reject();
        delete e;
        EXPECT_TRUE(prompter->questions.isEmpty()) << prompter->questions.join(QLatin1Char('\n')).toStdString();
        Snapshot after = snapshot();
        EXPECT_TRUE(after == one) << differences(one, after);
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
        // Moving the baseline forward reports a change once, under the record that caused it,
        // instead of again for every later one.
        one = std::move(after);
    }
    EXPECT_TRUE(one == before) << differences(before, one);
}

TEST_P(EditorUnchangedTest, CancellingAtOnceAsksNothing) {
    const QList<qint64> ids = c.demoRecords();
    ASSERT_FALSE(ids.isEmpty());
    for (qint64 id : ids) {
        SCOPED_TRACE(QStringLiteral("record %1").arg(id).toStdString());
        prompter->questions.clear();
        EditorForm* e = openShown(id);
        if (c.asksOnCancel)
            prompter->answers = {true};
        click(e, c.cancelButton);
        EXPECT_FALSE(e->isVisible());
        // With asksOnCancel exactly one question must appear; a second one fails the test just as
        // a missing one does.
        EXPECT_EQ(prompter->questions.size(), c.asksOnCancel ? 1 : 0)
            << prompter->questions.join(QLatin1Char('\n')).toStdString();
        delete e;
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    }
}

// A program that links the support library without declaring any case of
// this contract (the linker may still bring it in) runs none of it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EditorUnchangedTest);
// The range is evaluated when googletest registers the parameterized tests during its
// initialisation, after the static initialisers have added their cases. With no cases it is
// Range(0, 0), which yields no tests.
INSTANTIATE_TEST_SUITE_P(Editors, EditorUnchangedTest, ::testing::Range(0, int(UnchangedCases::all().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString n = UnchangedCases::all().at(info.param)().name;
                             // Test names may hold only letters, digits and underscores, so "Plot
                             // (2)" becomes "Plot__2_". Names must also stay distinct after this
                             // replacement, since googletest rejects duplicates.
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return n.toStdString();
                         });

} // namespace orv::test
