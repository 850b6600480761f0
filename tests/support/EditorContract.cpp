// The editor contract, run over the editors that the test program
// registered (this object is linked only into programs that register one).
#include "EditorContract.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "toolkit/editors/FormOpen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace orv::test {

// Holds three lists of case factories and runs a googletest suite over each: editors with a cancel
// and a confirm, windows that store per action, and windows that commit on closing. The
// registering macros fill the lists during static initialisation, and each suite then takes a list
// index as its parameter. A fixture builds its case by that index, connects a fresh test
// installation, runs the case's prepare and opens the window under test. The tests drive that
// window through the case's callbacks and compare committed counts, the other account's rows and
// the transaction state, making writes fail with a database trigger.
int EditorContracts::add(std::function<EditorCase()> make) {
    // Stores the factory, not a case, so nothing is built until a test asks for it. The size
    // returned (1 for the first one) gives the registering macro a value to initialise its static
    // int with, which is what makes the call run before main.
    all() << std::move(make);
    return all().size();
}

QList<std::function<EditorCase()>>& EditorContracts::all() {
    // A function-local static is built at first use, so a registration in another source file can
    // run before this file's own statics are initialised. As a global, the list could still be
    // unconstructed at that moment.
    static QList<std::function<EditorCase()>> cases;
    return cases;
}

int PerActionContracts::add(std::function<PerActionCase()> make) {
    all() << std::move(make);
    return all().size();
}

// Same first-use list as for the editors; the position of a factory in it is the test parameter.
QList<std::function<PerActionCase()>>& PerActionContracts::all() {
    static QList<std::function<PerActionCase()>> cases;
    return cases;
}

int ClosingConfirmsContracts::add(std::function<ClosingConfirmsCase()> make) {
    all() << std::move(make);
    return all().size();
}

QList<std::function<ClosingConfirmsCase()>>& ClosingConfirmsContracts::all() {
    static QList<std::function<ClosingConfirmsCase()>> cases;
    return cases;
}

// Walks all descendants of w, not w itself, and does not ask whether they are visible, so text in
// a hidden page or label is returned too. Texts may come twice, as the line edit inside an
// editable combo is also a child; the callers search for a mark, so repeats do no harm.
QStringList visibleTexts(QWidget* w) {
    QStringList out;
    const auto widgets = w->findChildren<QWidget*>();
    for (QWidget* c : widgets) {
        // The placeholder is read with the text, so a hint built from a stored row is looked at as
        // well.
        if (auto* e = qobject_cast<QLineEdit*>(c))
            out << e->text() << e->placeholderText();
        else if (auto* l = qobject_cast<QLabel*>(c))
            out << l->text();
        else if (auto* cb = qobject_cast<QComboBox*>(c))
            for (int i = 0; i < cb->count(); ++i)
                out << cb->itemText(i);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
            out << p->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(c))
            out << t->toPlainText();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            out << b->text();
        if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            // Reads the display text of top-level rows only, at most the first 2000: a model of
            // 5000 rows gives rows 0 to 1999. Child rows of a tree are not visited, so a case that
            // marks a row should have it near the top.
            for (int r = 0; r < std::min(m->rowCount(), 2000); ++r)
                for (int k = 0; k < m->columnCount(); ++k)
                    out << m->data(m->index(r, k)).toString();
        }
    }
    return out;
}

namespace {

// How a window is ended. Destroy means deleting it without closing it first. The suite for windows
// that commit on closing uses the last three and leaves out Button.
enum class Route { Button, CloseBox, Escape, Destroy };

const char* routeName(Route r) {
    switch (r) {
    case Route::Button: return "cancel button";
    case Route::CloseBox: return "close box";
    case Route::Escape: return "Escape";
    case Route::Destroy: return "destroyed";
    }
    return "";
}

// Fixture of the cancel-and-confirm contract. Each test gets its own installation, so what one
// test commits does not shift the counts of another.
class EditorContractTest : public ::testing::TestWithParam<int> {
protected:
    // The order matters: the factory runs before there is a database, because the installation
    // needs the case's upgraded flag, and prepare comes last because it writes rows through the
    // connected account. A factory must therefore leave database work to its callbacks.
    void SetUp() override {
        prompter = scriptedPrompter();
        c = EditorContracts::all().at(GetParam())();
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = c.upgraded});
        inst->connectAccount();
        if (c.prepare)
            c.prepare();
    }
    // The installation is a member and goes with the fixture, after this, so the data module is
    // shut down while its installation still exists.
    void TearDown() override {
        c = EditorCase{};   // registers and queries of the case go before the data module
        DBData::shutdown();
    }

    // Replaces the answers left over with 20 yeses, so each pass of a loop starts alike however
    // many questions the pass before used up.
    void yesToEverything() {
        prompter->answers.clear();
        for (int i = 0; i < 20; ++i)
            prompter->answers << true;
    }
    EditorForm* openShown() {
        EditorForm* e = c.open(nullptr);
        // Without this a closed editor would delete itself, and the later isVisible(), result()
        // and delete of the tests would act on a dead object. The caller owns the window, which
        // has no parent, and must delete it.
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        e->show();
        QCoreApplication::processEvents();
        return e;
    }
    static QPushButton* button(EditorForm* e, const char* name) {
        // Looks the button up by object name and gives null when there is none.
        return e->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // A write to the confirmed table fails until disarmed.
    void armFailure() {
        DBData& d = MDBData();
        d.write(c.failRole, QStringLiteral("CREATE TABLE GT_FAIL_ONCE (N INTEGER)"));
        // The trigger divides by zero while GT_FAIL_ONCE holds a row, which makes the write that
        // fired it fail. It sits in the failRole database because it reads that table there. With
        // failWrites "UPDATE" it reads BEFORE UPDATE, and inserts made while the window is filled
        // still pass. CREATE TABLE has no existence check, so this can run once per installation.
        d.write(c.failRole, QStringLiteral("CREATE TRIGGER GT_FAIL_ONCE_TRG FOR %1 ACTIVE BEFORE %2 "
                                           "POSITION 0 AS DECLARE X INTEGER; BEGIN IF (EXISTS(SELECT 1 FROM "
                                           "GT_FAIL_ONCE)) THEN X = 1 / 0; END")
                                .arg(c.failTable, c.failWrites));
        d.write(c.failRole, QStringLiteral("INSERT INTO GT_FAIL_ONCE VALUES (1)"));
    }
    // Empties the table and leaves the trigger, which then finds no row and lets writes through.
    // The open editor needs no reopening for its retry.
    void disarmFailure() { MDBData().write(c.failRole, QStringLiteral("DELETE FROM GT_FAIL_ONCE")); }

    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
    EditorCase c;
};

} // namespace

TEST_P(EditorContractTest, CancelByEveryRouteLeavesNothing) {
    // One baseline serves all four routes, so a row left by an earlier route also shows in the
    // later ones.
    const int before = c.committed();
    const QStringList listedBefore = c.listed ? c.listed() : QStringList();
    for (Route route : {Route::Button, Route::CloseBox, Route::Escape, Route::Destroy}) {
        SCOPED_TRACE(routeName(route));
        yesToEverything();
        EditorForm* e = openShown();
        c.fill(e);
        switch (route) {
        case Route::Button:
            ASSERT_NE(button(e, "btAnnulla"), nullptr);
            button(e, "btAnnulla")->click();
            break;
        case Route::CloseBox:
            e->close();
            break;
        case Route::Escape:
            // The key goes to the dialog itself; QDialog answers Escape with reject(), while
            // close() arrives through the close event. An editor can handle one and miss the
            // other, so both are tried.
            QTest::keyClick(e, Qt::Key_Escape);
            break;
        case Route::Destroy:
            // Nothing to do here: the delete below, on a window still open and filled, is this
            // route.
            break;
        }
        if (route != Route::Destroy) {
            EXPECT_FALSE(e->isVisible()) << "the editor stays open";
        }
        // Deleted before counting, so that whatever the destructor does is part of what is
        // checked.
        delete e;
        EXPECT_EQ(c.committed(), before);
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main)) << "a transaction was left open";
        if (c.listed) {
            EXPECT_EQ(c.listed(), listedBefore);
        }
    }
}

// Confirms the same filled window twice, first with the trigger armed and then without, and does
// not fill it again: the input has to survive the failure. With 3 committed at the start, the
// count must be 3 after the first click and 4 after the second.
TEST_P(EditorContractTest, ConfirmCommitsOnceAlsoAfterAFailedConfirm) {
    if (!c.confirms)
        GTEST_SKIP() << "the editor does not confirm yet";
    const int before = c.committed();
    const QStringList listedBefore = c.listed ? c.listed() : QStringList();
    armFailure();
    EditorForm* e = openShown();
    c.fill(e);
    ASSERT_NE(button(e, "btConferma"), nullptr);
    // click() runs the connected slots before it returns, so the error message and the window's
    // state can be checked right away.
    button(e, "btConferma")->click();
    EXPECT_TRUE(e->isVisible()) << "a failed confirmation closes the editor";
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore "))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(c.committed(), before);
    disarmFailure();
    button(e, "btConferma")->click();
    EXPECT_FALSE(e->isVisible());
    // Read before the delete, and distinguishes a confirmed editor from one that merely closed.
    EXPECT_EQ(e->result(), QDialog::Accepted);
    delete e;
    EXPECT_EQ(c.committed(), before + 1);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    if (c.listed) {
        EXPECT_EQ(c.listed().size(), listedBefore.size() + 1);
    }
}

TEST_P(EditorContractTest, AnotherAccountsRowsAreNeverShownOrTouched) {
    const QString otherBefore = c.otherRows();
    // With no such row, the comparison at the end would match empty text with empty text and prove
    // nothing.
    ASSERT_FALSE(otherBefore.isEmpty()) << "the case prepares no row of the other account";
    EditorForm* e = openShown();
    for (const QString& t : visibleTexts(e)) {
        EXPECT_FALSE(t.contains(kOtherAccountMark)) << t.toStdString();
    }
    c.fill(e);
    // An editor that cannot confirm yet is left by reject() instead, so its handling of the other
    // account is still checked.
    if (c.confirms)
        button(e, "btConferma")->click();
    else
        e->reject();
    EXPECT_FALSE(e->isVisible());
    delete e;
    EXPECT_EQ(c.otherRows(), otherBefore);
    if (c.listed) {
        for (const QString& t : c.listed()) {
            EXPECT_FALSE(t.contains(kOtherAccountMark)) << t.toStdString();
        }
    }
}

namespace {

// Every write to table fails while GT_FAIL_SIDE has a row; each table gets
// its trigger once.
void armSideFailure(const QString& table) {
    // Called once per side table within one installation, so unlike armFailure it must find out
    // what an earlier pass already created.
    DBData& d = MDBData();
    if (!db::tableExists(d.main(), QStringLiteral("GT_FAIL_SIDE")))
        d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_FAIL_SIDE (N INTEGER)"));
    // Firebird stores unquoted names in upper case, and the lookup below compares with this text.
    // A side table given in lower case would not be found on a second call, and CREATE TRIGGER
    // would then fail on the existing name.
    const QString trigger = QStringLiteral("GT_FAIL_SIDE_") + table;
    if (!d.scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :T"),
                  {{QStringLiteral("T"), trigger}})
             .toInt())
        d.write(DbRole::Main, QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT OR UPDATE OR DELETE "
                                             "POSITION 0 AS DECLARE X INTEGER; BEGIN IF (EXISTS(SELECT 1 FROM "
                                             "GT_FAIL_SIDE)) THEN X = 1 / 0; END")
                                  .arg(trigger, table));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_FAIL_SIDE VALUES (1)"));
}

void disarmSideFailure() { MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM GT_FAIL_SIDE")); }

// Rows of each table as another connection sees them.
QMap<QString, int> rowCounts(const QStringList& tables) {
    // Counting over MainAux leaves out rows that the Main connection has written but not
    // committed. The map can be compared whole, so one stray row in one table is enough to fail a
    // test.
    QMap<QString, int> out;
    for (const QString& t : tables)
        out[t] = MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt();
    return out;
}

} // namespace

TEST_P(EditorContractTest, AFailedWriteToAnyTableTheConfirmationWritesFailsItWhole) {
    if (!c.confirms || c.sideTables.isEmpty())
        GTEST_SKIP() << "the confirmation writes no other table";
    // The record's own table is counted along with the side tables, through MainAux whatever
    // failRole says, so the case's failTable has to be reachable there.
    const QStringList tables = QStringList{c.failTable} + c.sideTables;
    for (const QString& side : c.sideTables) {
        SCOPED_TRACE(side.toStdString());
        yesToEverything();
        // Taken anew in each pass, because each pass ends with a successful confirmation: with two
        // side tables and 3 records at first, the passes start from 3 and 4 and end at 5. The
        // case's fill must therefore work more than once on the same data.
        const int before = c.committed();
        const QMap<QString, int> rowsBefore = rowCounts(tables);
        armSideFailure(side);
        EditorForm* e = openShown();
        c.fill(e);
        button(e, "btConferma")->click();
        EXPECT_TRUE(e->isVisible()) << "a failed side write closes the editor";
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore "))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(c.committed(), before) << "the record was committed without its " << side.toStdString();
        EXPECT_EQ(rowCounts(tables), rowsBefore);
        disarmSideFailure();
        button(e, "btConferma")->click();
        EXPECT_FALSE(e->isVisible());
        delete e;
        EXPECT_EQ(c.committed(), before + 1);
        // Greater, not plus one, since a confirmation may write several rows to a side table. It
        // also catches a listed table that the filled change does not write.
        EXPECT_GT(rowCounts({side}).value(side), rowsBefore.value(side)) << "the confirmation wrote no row there";
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    }
}

// A program that links the support library without declaring any case of
// this contract (the linker may still bring it in) runs none of it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EditorContractTest);
// Googletest evaluates the range when it is initialised in main, after the static registrations,
// so the size is complete. With three editors the parameters are 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Editors, EditorContractTest, ::testing::Range(0, int(EditorContracts::all().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Builds a whole case just for its name, before any SetUp has run:
                             // another reason why a factory must not touch the database.
                             QString n = EditorContracts::all().at(info.param)().name;
                             // Googletest accepts only letters, digits and underscores in these
                             // names, so "Form A-1" becomes "Form_A_1". Names must stay different
                             // after the replacement; "A-1" and "A 1" would collide.
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return n.toStdString();
                         });

// ---- Editors that store per action ---------------------------------------------------------

namespace {

// Fixture for windows that store per action. It works on a plain QDialog, because the case's store
// callback, not a named button, triggers the write.
class PerActionContractTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        c = PerActionContracts::all().at(GetParam())();
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = c.upgraded});
        inst->connectAccount();
        if (c.prepare)
            c.prepare();
    }
    void TearDown() override {
        // Releases the callbacks, and what they captured, while the data module still exists.
        c = PerActionCase{};
        DBData::shutdown();
    }
    QDialog* openShown() {
        QDialog* d = c.open(nullptr);
        // Keeps the object alive after close(), for the visibility check and the test's own
        // delete.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
    PerActionCase c;
};

} // namespace

// Stores twice from one window filled once: the first attempt hits the trigger, the second must
// add exactly one. The count is read while the window is still open, which proves that the action
// commits by itself and does not wait for closing.
TEST_P(PerActionContractTest, AFailedActionLeavesNothingARetryWritesOnceAndClosingKeepsIt) {
    const int before = c.committed();
    DBData& d = MDBData();
    d.write(c.failRole, QStringLiteral("CREATE TABLE GT_FAIL_ONCE (N INTEGER)"));
    // The writes that fail are fixed to inserts and updates here, as this kind of case has no
    // failWrites.
    d.write(c.failRole, QStringLiteral("CREATE TRIGGER GT_FAIL_ONCE_TRG FOR %1 ACTIVE BEFORE INSERT OR UPDATE "
                                       "POSITION 0 AS DECLARE X INTEGER; BEGIN IF (EXISTS(SELECT 1 FROM "
                                       "GT_FAIL_ONCE)) THEN X = 1 / 0; END")
                            .arg(c.failTable));
    d.write(c.failRole, QStringLiteral("INSERT INTO GT_FAIL_ONCE VALUES (1)"));
    QDialog* w = openShown();
    c.fill(w);
    c.store(w);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(c.committed(), before);
    EXPECT_FALSE(d.inTransaction(DbRole::Main)) << "a failed action left a transaction open";
    d.write(c.failRole, QStringLiteral("DELETE FROM GT_FAIL_ONCE"));
    // Drops the error of the first attempt, so that the next check needs a message from the retry.
    // That check alone would accept another error; the count after it tells the two apart.
    prompter->messages.clear();
    c.store(w);
    EXPECT_FALSE(prompter->messages.isEmpty()) << "a stored action tells nothing";
    EXPECT_EQ(c.committed(), before + 1) << "the action is not stored at once";
    EXPECT_FALSE(d.inTransaction(DbRole::Main));
    // Closing, whatever the answer to the window's own question, keeps it.
    prompter->answers = {false, false, false};
    w->close();
    EXPECT_FALSE(w->isVisible());
    delete w;
    EXPECT_EQ(c.committed(), before + 1);
    EXPECT_FALSE(d.inTransaction(DbRole::Main));
}

TEST_P(PerActionContractTest, AnotherAccountsRowsAreNeverShownOrTouched) {
    const QString otherBefore = c.otherRows();
    ASSERT_FALSE(otherBefore.isEmpty()) << "the case prepares no row of the other account";
    QDialog* w = openShown();
    for (const QString& t : visibleTexts(w)) {
        EXPECT_FALSE(t.contains(kOtherAccountMark)) << t.toStdString();
    }
    c.fill(w);
    c.store(w);
    // Yes to up to three questions at closing, the opposite of the test above, so that whatever
    // closing offers to do is done before the other account's rows are compared.
    prompter->answers = {true, true, true};
    w->close();
    delete w;
    EXPECT_EQ(c.otherRows(), otherBefore);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PerActionContractTest);
INSTANTIATE_TEST_SUITE_P(PerAction, PerActionContractTest, ::testing::Range(0, int(PerActionContracts::all().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString n = PerActionContracts::all().at(info.param)().name;
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return n.toStdString();
                         });

// ---- Editors whose closing confirms -------------------------------------------------------

namespace {

// Fixture for windows whose closing is the confirmation; the tests go through closeBy rather than
// a button.
class ClosingConfirmsContractTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        c = ClosingConfirmsContracts::all().at(GetParam())();
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = c.upgraded});
        inst->connectAccount();
        if (c.prepare)
            c.prepare();
    }
    void TearDown() override {
        c = ClosingConfirmsCase{};
        DBData::shutdown();
    }
    void yesToEverything() {
        prompter->answers.clear();
        for (int i = 0; i < 20; ++i)
            prompter->answers << true;
    }
    QDialog* openShown() {
        QDialog* d = c.open(nullptr);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    // For Destroy this only runs pending events and leaves the window open; the caller's delete is
    // the route. For the others, events posted by the closing are handled before the caller looks
    // at the window.
    static void closeBy(QDialog* d, Route route) {
        if (route == Route::CloseBox) {
            d->close();
        } else if (route == Route::Escape) {
            QTest::keyClick(d, Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
    ClosingConfirmsCase c;
};

} // namespace

// Closing commits a window with a change once and writes nothing for one
// without; a window destroyed unclosed leaves nothing. No route leaves a
// transaction or part of a change behind.
TEST_P(ClosingConfirmsContractTest, EveryClosingRouteCommitsAWholeChangeOnceOrNothing) {
    // A running total, since commits of earlier passes stay in the database. Starting from 0 with
    // perChange 1, the close box gives 0 empty and 1 filled, Escape 1 and 2, and Destroy 2 and 2.
    int expected = c.committed();
    for (Route route : {Route::CloseBox, Route::Escape, Route::Destroy}) {
        // The empty pass goes first, so a window that commits without a change shows up before a
        // real change raises the total.
        for (bool filled : {false, true}) {
            SCOPED_TRACE(std::string(routeName(route)) + (filled ? ", with a change" : ", empty"));
            yesToEverything();
            QDialog* w = openShown();
            if (filled)
                c.fill(w);
            closeBy(w, route);
            if (route != Route::Destroy) {
                EXPECT_FALSE(w->isVisible());
            }
            delete w;
            if (filled && route != Route::Destroy)
                expected += c.perChange;
            EXPECT_EQ(c.committed(), expected);
            EXPECT_FALSE(MDBData().inTransaction(DbRole::Main)) << "closing left a transaction open";
        }
    }
}

// A commit at closing that fails writes nothing and keeps the window open
// with its change; closing again commits it once.
TEST_P(ClosingConfirmsContractTest, AFailedCommitAtClosingKeepsTheWindowAndWritesNothing) {
    const int before = c.committed();
    DBData& d = MDBData();
    d.write(c.failRole, QStringLiteral("CREATE TABLE GT_FAIL_ONCE (N INTEGER)"));
    d.write(c.failRole, QStringLiteral("CREATE TRIGGER GT_FAIL_ONCE_TRG FOR %1 ACTIVE BEFORE %2 "
                                       "POSITION 0 AS DECLARE X INTEGER; BEGIN IF (EXISTS(SELECT 1 FROM "
                                       "GT_FAIL_ONCE)) THEN X = 1 / 0; END")
                            .arg(c.failTable, c.failWrites));
    d.write(c.failRole, QStringLiteral("INSERT INTO GT_FAIL_ONCE VALUES (1)"));
    yesToEverything();
    QDialog* w = openShown();
    c.fill(w);
    // Cleared after filling, so the message checked below comes from the closing and not from
    // something said while the change was entered.
    prompter->messages.clear();
    closeBy(w, Route::CloseBox);
    EXPECT_TRUE(w->isVisible()) << "the window closed on a failed commit";
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore"))) << prompter->lastMessage().toStdString();
    EXPECT_EQ(c.committed(), before);
    d.write(c.failRole, QStringLiteral("DELETE FROM GT_FAIL_ONCE"));
    // The failed closing may have used some answers, so the second one gets a full set again.
    yesToEverything();
    closeBy(w, Route::CloseBox);
    EXPECT_FALSE(w->isVisible());
    delete w;
    // Counts perChange once for two closings: neither the failed attempt nor the retry may add
    // rows of its own.
    EXPECT_EQ(c.committed(), before + c.perChange);
    EXPECT_FALSE(d.inTransaction(DbRole::Main));
}

TEST_P(ClosingConfirmsContractTest, AnotherAccountsRowsAreNeverShownOrTouched) {
    const QString otherBefore = c.otherRows();
    ASSERT_FALSE(otherBefore.isEmpty()) << "the case prepares no row of the other account";
    // The yeses let the closing go through with its commit, the moment when a write could reach
    // the other account.
    yesToEverything();
    QDialog* w = openShown();
    for (const QString& t : visibleTexts(w))
        EXPECT_FALSE(t.contains(kOtherAccountMark)) << t.toStdString();
    c.fill(w);
    closeBy(w, Route::CloseBox);
    delete w;
    EXPECT_EQ(c.otherRows(), otherBefore);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ClosingConfirmsContractTest);
INSTANTIATE_TEST_SUITE_P(ClosingConfirms, ClosingConfirmsContractTest,
                         ::testing::Range(0, int(ClosingConfirmsContracts::all().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString n = ClosingConfirmsContracts::all().at(info.param)().name;
                             // Same rule as for the other suites: names reduced to letters, digits
                             // and underscores, and still unique within this list.
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return n.toStdString();
                         });

} // namespace orv::test
