// The contract of the editors that store per action, run over the editors
// that the test program registered (this object is linked only into
// programs that register one).
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "TestInstallation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "data/DBData.h"

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {

// Returns the new count so that the registration macro has a value to initialise a static constant
// with. Cases are therefore added during static initialisation, before main runs, and the factory
// is only stored here, not called.
int ActionEditorContracts::add(std::function<ActionEditorCase()> make) {
    all() << std::move(make);
    return all().size();
}

// The list is a local static, built at the first call, so registrations in other source files can
// run in any order without meeting an unconstructed list.
QList<std::function<ActionEditorCase()>>& ActionEditorContracts::all() {
    static QList<std::function<ActionEditorCase()>> cases;
    return cases;
}

namespace {

// Every text the editor shows (edits, labels, combo items, lists, buttons);
// kept apart from the other contract's so that linking this one does not
// bring that one's tests.
QStringList actionEditorTexts(QWidget* w) {
    // findChildren descends the whole tree and visibility is not consulted, so text on hidden
    // pages and in unselected combo items counts as well. The root widget's own title is not
    // collected.
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<QLineEdit*>(c))
            out << e->text();
        else if (auto* l = qobject_cast<QLabel*>(c))
            out << l->text();
        else if (auto* cb = qobject_cast<QComboBox*>(c))
            for (int i = 0; i < cb->count(); ++i)
                out << cb->itemText(i);
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            out << b->text();
        if (auto* v = qobject_cast<QAbstractItemView*>(c); v && v->model())
            for (int r = 0; r < v->model()->rowCount(); ++r)
                for (int k = 0; k < v->model()->columnCount(); ++k)
                    out << v->model()->data(v->model()->index(r, k)).toString();
    }
    return out;
}

enum class CloseRoute { CloseBox, Escape, Destroy };

class ActionEditorContractTest : public ::testing::TestWithParam<int> {
protected:
    // The case is made first because it supplies the upgraded option of the installation. Its
    // prepare step comes last because it writes rows and needs the connected account. The factory
    // runs afresh for each test, so no case state is carried over.
    void SetUp() override {
        prompter = scriptedPrompter();
        c = ActionEditorContracts::all().at(GetParam())();
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = c.upgraded});
        inst->connectAccount();
        if (c.prepare)
            c.prepare();
    }
    void TearDown() override {
        // Replacing the case drops its callbacks and whatever they captured while the database
        // layer is still up. The installation itself goes later, with the fixture's members.
        c = ActionEditorCase{};
        DBData::shutdown();
    }
    void yesToEverything() {
        prompter->answers.clear();
        for (int i = 0; i < 20; ++i)
            prompter->answers << true;
    }
    QDialog* openShown() {
        QDialog* e = c.open(nullptr);
        // close() below still reads the dialog after closing it and then deletes it, so the dialog
        // must not delete itself.
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        e->show();
        QCoreApplication::processEvents();
        return e;
    }
    void close(QDialog* e, CloseRoute route) {
        switch (route) {
        case CloseRoute::CloseBox: e->close(); break;
        case CloseRoute::Escape: QTest::keyClick(e, Qt::Key_Escape); break;
        case CloseRoute::Destroy: break;
        }
        // On the Destroy route nothing has closed the dialog yet; the delete below is the whole
        // route, so visibility is not checked.
        if (route != CloseRoute::Destroy) {
            EXPECT_FALSE(e->isVisible()) << "the editor stays open";
        }
        delete e;
    }
    // While GT_ACT_FAIL_ONCE holds a row, the trigger divides by zero and any row written to
    // failTable raises an error. This lasts until disarmFailure(), not for one write only. The
    // table must exist before the trigger that names it, and the row goes in last.
    void armFailure() {
        DBData& d = MDBData();
        d.write(c.failRole, QStringLiteral("CREATE TABLE GT_ACT_FAIL_ONCE (N INTEGER)"));
        d.write(c.failRole, QStringLiteral("CREATE TRIGGER GT_ACT_FAIL_ONCE_TRG FOR %1 ACTIVE BEFORE INSERT OR UPDATE "
                                           "OR DELETE POSITION 0 AS DECLARE X INTEGER; BEGIN IF (EXISTS(SELECT 1 FROM "
                                           "GT_ACT_FAIL_ONCE)) THEN X = 1 / 0; END")
                                .arg(c.failTable));
        d.write(c.failRole, QStringLiteral("INSERT INTO GT_ACT_FAIL_ONCE VALUES (1)"));
    }
    // The trigger stays in place; with the table empty its EXISTS test is false and writes pass
    // again.
    void disarmFailure() { MDBData().write(c.failRole, QStringLiteral("DELETE FROM GT_ACT_FAIL_ONCE")); }

    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<TestInstallation> inst;
    ActionEditorCase c;
};

} // namespace

TEST_P(ActionEditorContractTest, ClosingWithoutAnActionLeavesNothing) {
    const int before = c.committed();
    for (CloseRoute route : {CloseRoute::CloseBox, CloseRoute::Escape, CloseRoute::Destroy}) {
        SCOPED_TRACE(int(route));
        yesToEverything();
        QDialog* e = openShown();
        c.fill(e);
        close(e, route);
        EXPECT_EQ(c.committed(), before);
        // The count comes from another connection, which would not see uncommitted rows, so an
        // open transaction has to be checked separately.
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main)) << "a transaction was left open";
    }
}

TEST_P(ActionEditorContractTest, AFailedActionLeavesNothingTheRetryWritesOnceAndClosingKeepsIt) {
    const int before = c.committed();
    armFailure();
    QDialog* e = openShown();
    // The form is filled once only: the retry depends on the editor keeping what was typed after
    // the failure. From a count of 0, the expected course is 0 after the failure, 1 after the
    // retry and still 1 after closing.
    c.fill(e);
    EXPECT_FALSE(c.act(e));
    EXPECT_TRUE(prompter->lastMessage().startsWith(c.failMessage)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(c.committed(), before);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    disarmFailure();
    EXPECT_TRUE(c.act(e)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(c.committed(), before + 1) << "stored before the editor closes";
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    yesToEverything();
    close(e, CloseRoute::Escape);
    EXPECT_EQ(c.committed(), before + 1) << "closing undid a stored action";
}

TEST_P(ActionEditorContractTest, AnotherAccountsRowsAreNeverShownOrTouched) {
    const QString otherBefore = c.otherRows();
    ASSERT_FALSE(otherBefore.isEmpty()) << "the case prepares no row of the other account";
    QDialog* e = openShown();
    // The texts are read before fill(), so they are what the editor loaded by itself.
    for (const QString& t : actionEditorTexts(e)) {
        EXPECT_FALSE(t.contains(kOtherAccountMark)) << t.toStdString();
    }
    c.fill(e);
    EXPECT_TRUE(c.act(e)) << prompter->lastMessage().toStdString();
    yesToEverything();
    close(e, CloseRoute::CloseBox);
    EXPECT_EQ(c.otherRows(), otherBefore);
}

// A program that links the support library without declaring any case of
// this contract (the linker may still bring it in) runs none of it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ActionEditorContractTest);
// The range is evaluated when GoogleTest registers the tests, after static initialisation, so it
// sees every registered case. The name function also calls the factories at that point, before any
// SetUp, so making a case must not need a database.
INSTANTIATE_TEST_SUITE_P(ActionEditors, ActionEditorContractTest,
                         ::testing::Range(0, int(ActionEditorContracts::all().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString n = ActionEditorContracts::all().at(info.param)().name;
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants unique names: "A-B" and "A.B" would both become "A_B" and
                             // clash.
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return n.toStdString();
                         });

} // namespace orv::test
