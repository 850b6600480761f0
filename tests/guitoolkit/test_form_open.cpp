// Opening forms and the caller/editor protocol: one unit of work per editor.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/LockedWrite.h"
#include "data/NamedQuery.h"
#include "data/RowConflict.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Drives modal editors with scripted answers and checks what each outcome leaves in the database,
// in the shared query and in the grid. The fixture's query q feeds the grid model and is also what
// the editor works on, so a test first puts q in insert or edit state, then queues an action for
// the modal loop, then calls the opener, which returns once the editor closes. Writes go mainly
// through DbRole::Main while results are read through DbRole::MainAux, so an uncommitted row stays
// out of the count. Later tests put bare UnitOfWork objects, row conflicts, the document dialog,
// errors thrown in timers and declared opening ways to similar checks.
const QString kQuery = QStringLiteral("SQLGtRighe");

// A small editor of GT_RIGHE: one bound edit, NOME required.
class RowEditor : public EditorForm {
public:
    // bindEdit ties the edit to the NOME column of q, so typed text reaches the query without any
    // copying here. The edit is a child of the form and is deleted with it.
    RowEditor(QWidget* owner, NamedQuery* q) : EditorForm(owner, q) {
        eNOME = new QLineEdit(this);
        eNOME->setObjectName(QStringLiteral("eNOME"));
        bindEdit(eNOME, QStringLiteral("NOME"));
    }
    QLineEdit* eNOME;
    // Raised by the fixture's editor() factory, not by the constructor, so a RowEditor built
    // directly in a test leaves it unchanged. SetUp puts it back to 0.
    static int created;

protected:
    // Gives the labels of required fields left empty. The entry "Nome" holds the confirmation back
    // and turns up as the line "- Nome" in the message checked by
    // MissingRequiredFieldsKeepTheEditorOpen; an empty list lets the confirmation go on.
    QStringList missingItems() const override {
        return eNOME->text().isEmpty() ? QStringList{QStringLiteral("Nome")} : QStringList{};
    }
};
int RowEditor::created = 0;

// Gives each test its own installation with one table, one sequence and one open query filtered on
// ACCOUNT 100. Rows written by direct SQL need that account to show in q and the grid, and they
// appear there after a reopen. committedRows() has no such filter and counts the whole table.
class FormOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
        DBData& d = MDBData();
        d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_RIGHE (ID INTEGER NOT NULL PRIMARY KEY, "
                                             "ACCOUNT INTEGER, NOME VARCHAR(40))"));
        d.write(DbRole::Main, QStringLiteral("CREATE SEQUENCE GEN_GT_RIGHE_ID"));
        d.hasQuery(kQuery);   // catalogues first, so that ours stays
        NamedQueryDef def;
        def.name = kQuery;
        def.sql = QStringLiteral("SELECT ID, ACCOUNT, NOME FROM GT_RIGHE WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
        def.table = QStringLiteral("GT_RIGHE");
        def.generator = QStringLiteral("GEN_GT_RIGHE_ID");
        d.registerQuery(def);
        q = &d.query(kQuery);
        // Bound before open because the SELECT filters on it. New rows depend on it as well:
        // ConfirmCommitsAndRefreshesTheGrid types just NOME and still expects ACCOUNT 100 in the
        // saved row.
        q->setParam(QStringLiteral("ACCOUNT"), 100);
        q->open();
        model.setSourceModel(q);
        view.setModel(&model);
        RowEditor::created = 0;
    }
    void TearDown() override {
        // Detached from the view down to the query before the shutdown: q points into DBData,
        // while view and model are fixture members that live on after this call and must not be
        // left referring to it.
        view.setModel(nullptr);
        model.setSourceModel(nullptr);
        DBData::shutdown();
    }
    // Rows as another connection sees them: only what was committed.
    int committedRows() {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM GT_RIGHE")).toInt();
    }
    // The lambda reads q when it is called, not when it is made. The counter rises at the moment
    // an opener asks for a form, which is how a test can prove that nothing was opened.
    FormFactory editor() {
        return [this](QWidget* owner) -> QDialog* {
            ++RowEditor::created;
            return new RowEditor(owner, q);
        };
    }
    // Runs fn on the modal editor once it shows.
    static void whenShown(std::function<void(RowEditor*)> fn) {
        // Queued before the opener is called, the zero timer fires inside the modal loop that the
        // opener runs. The callback must bring the editor to a close, or the opener does not
        // return. ASSERT_NE leaves just this lambda: with no RowEditor on top fn is skipped and
        // the test body carries on.
        QTimer::singleShot(0, [fn] {
            auto* e = dynamic_cast<RowEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(e, nullptr);
            fn(e);
        });
    }

    // Supplies the queued answers and records questions and messages, so no prompt waits for a
    // user.
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
    // Borrowed from DBData, not owned; it must not be used after TearDown has called shutdown.
    NamedQuery* q = nullptr;
    DBGridModel model;
    QTableView view;
};

} // namespace

// The whole confirm path: the new row is committed, the transaction is over, q is back to browsing
// and the grid shows the row without the test reopening anything.
TEST_F(FormOpenTest, ConfirmCommitsAndRefreshesTheGrid) {
    q->append();
    whenShown([](RowEditor* e) {
        QTest::keyClicks(e->eNOME, QStringLiteral("Vigna Alta"));
        e->accept();
    });
    OpenForm(editor(), &view, nullptr);
    EXPECT_EQ(committedRows(), 1);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    EXPECT_EQ(q->state(), NamedQuery::State::Browse);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("Vigna Alta"));
    EXPECT_EQ(model.value(0, QStringLiteral("ACCOUNT")).toInt(), 100);
}

// Takes three ways out of one editor and expects the same result from each. A round starts with
// append, so it also relies on the round before having left q in browse state. The answer and the
// recorded questions are set anew each time, because one round must ask exactly once.
TEST_F(FormOpenTest, CancelWindowCloseAndEscapeRollBack) {
    enum class Way { Button, CloseBox, Escape };
    for (Way way : {Way::Button, Way::CloseBox, Way::Escape}) {
        q->append();
        prompter->answers = {true};
        prompter->questions.clear();
        whenShown([way](RowEditor* e) {
            QTest::keyClicks(e->eNOME, QStringLiteral("Da buttare"));
            // The editor posts a row of its own before being abandoned.
            e->editedQuery()->post();
            // Editing again after the post leaves two things to undo: a row already written inside
            // the transaction and a change not yet posted. A cancel that dropped just the pending
            // edit would leave "Da buttare" behind.
            e->editedQuery()->edit();
            e->editedQuery()->setField(QStringLiteral("NOME"), QStringLiteral("Cambiato"));
            if (way == Way::Button)
                e->reject();
            else if (way == Way::CloseBox)
                e->close();
            else
                QTest::keyClick(e, Qt::Key_Escape);
        });
        OpenForm(editor(), &view, nullptr);
        // Compares the whole list, so a way out that asked twice, say once on closing and once
        // more on rejecting, fails here even though the data would be right.
        EXPECT_EQ(prompter->questions, QStringList{EditorForm::askCancelText()}) << int(way);
        EXPECT_EQ(committedRows(), 0) << int(way);
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
        EXPECT_EQ(q->state(), NamedQuery::State::Browse);
        EXPECT_EQ(model.rowCount(), 0) << "the grid must not show rolled-back rows";
    }
}

// Answering no makes reject() return with the editor visible and q still inserting, so the same
// callback can go on and confirm. That last accept() is also what ends the modal loop.
TEST_F(FormOpenTest, CancelAnsweredNoKeepsTheEditorOpen) {
    q->append();
    prompter->answers = {false};
    whenShown([this](RowEditor* e) {
        QTest::keyClicks(e->eNOME, QStringLiteral("Tengo"));
        e->reject();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(q->state(), NamedQuery::State::Insert);
        e->accept();
    });
    OpenForm(editor(), &view, nullptr);
    EXPECT_EQ(committedRows(), 1);
}

// The first accept() meets an empty edit and is held back with a message; the second, after
// typing, goes through. Both run in one callback, so the editor has to survive the refusal with
// its insert still pending for the row to be committed.
TEST_F(FormOpenTest, MissingRequiredFieldsKeepTheEditorOpen) {
    q->append();
    whenShown([this](RowEditor* e) {
        e->accept();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Nome\r\n"));
        QTest::keyClicks(e->eNOME, QStringLiteral("Ora presente"));
        e->accept();
    });
    OpenForm(editor(), &view, nullptr);
    EXPECT_EQ(committedRows(), 1);
}

TEST_F(FormOpenTest, EmptyGridOpensNothingButInsertOpens) {
    // No action is queued because q is browsing zero rows and the opener should return at once.
    // Should an editor open here, nothing would close it and the test would hang instead of
    // failing.
    OpenForm(editor(), &view, nullptr);
    EXPECT_EQ(RowEditor::created, 0);
    // Without a grid the form always opens; two openings, two forms.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    OpenForm(editor(), nullptr, nullptr);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    OpenForm(editor(), nullptr, nullptr);
    EXPECT_EQ(RowEditor::created, 2);
}

// The editor is never shown nor confirmed; leaving the block destroys it, and that alone must end
// its transaction. The post beforehand matters: it writes the row, so a count of 0 with no
// transaction open shows a rollback and not merely a row that was never sent.
TEST_F(FormOpenTest, DestroyedUnconfirmedEditorRollsBack) {
    {
        q->append();
        RowEditor e(nullptr, q);
        q->setField(QStringLiteral("NOME"), QStringLiteral("Orfana"));
        q->post();
    }
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    EXPECT_EQ(committedRows(), 0);
}

// An editor with a slot on its own field: once the editor is destroyed, the
// base class must not let that slot run any more.
struct EditorLife {
    // Kept outside the editor so that the test can still read it after the delete.
    bool gone = false;
    bool slotRanWhenGone = false;
};
class TidyingEditor : public RowEditor {
public:
    TidyingEditor(NamedQuery* q, EditorLife& life) : RowEditor(nullptr, q), m_life(life) {
        // Captures the EditorLife by reference and not the editor, so a call arriving while the
        // base classes are being destroyed still reads a live object and can record itself.
        connect(eNOME, &QLineEdit::editingFinished, this, [&life] {
            if (life.gone)
                life.slotRanWhenGone = true;
        });
    }
    // A derived destructor body runs before those of its bases, so gone is already true when
    // RowEditor and EditorForm are torn down. A slot that runs from then on is caught by
    // slotRanWhenGone.
    ~TidyingEditor() override { m_life.gone = true; }

private:
    EditorLife& m_life;
};

TEST_F(FormOpenTest, DestroyingAFocusedEditorRunsNoneOfItsSlots) {
    EditorLife life;
    q->append();
    auto* e = new TidyingEditor(q, life);
    e->setModal(false);
    e->show();
    QApplication::setActiveWindow(e);
    e->eNOME->setFocus();
    QApplication::processEvents();
    // A line edit emits editingFinished when it loses the focus. Without the focus the delete
    // would have nothing to trigger and the test would pass while proving nothing, so it stops
    // here.
    ASSERT_TRUE(e->eNOME->hasFocus());
    delete e;   // hiding on the way out takes the focus off the field
    EXPECT_TRUE(life.gone);
    EXPECT_FALSE(life.slotRanWhenGone);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    EXPECT_EQ(committedRows(), 0);
}

// The outer unit starts the transaction and owns it; inner ones join it. Row 1 belongs to the
// outer unit, row 2 is undone by its inner rollback without touching row 1, and row 3 is kept by
// its inner commit but stays invisible to the other connection until the outer commit. The final
// list is therefore "1,3".
TEST_F(FormOpenTest, NestedEditorWorksUnderASavepoint) {
    DBData& d = MDBData();
    UnitOfWork outer;
    EXPECT_TRUE(outer.ownsTransaction());
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES (1, 100, 'esterna')"));
    {
        UnitOfWork inner;
        EXPECT_FALSE(inner.ownsTransaction());
        d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES (2, 100, 'interna')"));
        inner.rollback();
    }
    {
        UnitOfWork inner;
        d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES (3, 100, 'confermata')"));
        inner.commit();
        EXPECT_TRUE(d.inTransaction(DbRole::Main)) << "an inner unit never commits the outer one";
        EXPECT_EQ(committedRows(), 0);
    }
    outer.commit();
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM GT_RIGHE ORDER BY ID)"))
                  .toString(),
              QStringLiteral("1,3"));
}

TEST_F(FormOpenTest, OpenFormInPositionPlacesAndRefreshesOnlyOnOk) {
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES (1, 100, 'Prima')"));
    // The row was inserted by direct SQL, which q knows nothing about; it has to be reopened
    // before edit() has a record to work on.
    q->reopen();
    q->edit();
    prompter->answers = {true};
    whenShown([](RowEditor* e) {
        EXPECT_EQ(e->pos(), QPoint(120, 80));
        QTest::keyClicks(e->eNOME, QStringLiteral("X"));
        e->reject();
    });
    // This opener takes the query itself in place of a grid. After the cancel, q must show "Prima"
    // again and not the text with the typed X.
    OpenFormInPOSITION(editor(), nullptr, 120, 80, *q);
    EXPECT_EQ(q->state(), NamedQuery::State::Browse);
    EXPECT_EQ(q->field(QStringLiteral("NOME")).toString(), QStringLiteral("Prima"));

    q->edit();
    whenShown([](RowEditor* e) {
        // The edit starts with the stored name, so without clearing it the typed text would be
        // added to "Prima".
        e->eNOME->clear();
        QTest::keyClicks(e->eNOME, QStringLiteral("Seconda"));
        e->accept();
    });
    OpenFormInPOSITION(editor(), nullptr, 0, 0, *q);
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM GT_RIGHE WHERE ID = 1")).toString(),
              QStringLiteral("Seconda"));

    // No record and no insert: nothing opens.
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM GT_RIGHE"));
    q->reopen();
    // The two openings above have already raised the counter, so the check compares with its
    // present value and not with 0.
    const int before = RowEditor::created;
    OpenFormInPOSITION(editor(), nullptr, 0, 0, *q);
    EXPECT_EQ(RowEditor::created, before);
}

namespace {
// A stand-in attachment dialog: an editor over SQLSelDoc with its label.
class DocStandIn : public EditorForm {
public:
    // Looks its query up on construction, so SQLSelDoc must be registered before an opener creates
    // the dialog.
    explicit DocStandIn(QWidget* owner) : EditorForm(owner, &MDBData().query(QStringLiteral("SQLSelDoc"))) {
        auto* lb = new QLabel(this);
        // The name is the contract: the opener writes the table name into the label called
        // lbTable, and the test reads it back with findChild.
        lb->setObjectName(QStringLiteral("lbTable"));
    }
};
} // namespace

TEST_F(FormOpenTest, DocumentDialogFillsANewRowOnly) {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_DOC (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "AZIENDA INTEGER, DESCRIZIONE VARCHAR(80), DATA_INSERIMENTO TIMESTAMP, "
                                         "FROM_TABLE VARCHAR(40), FROM_ID INTEGER, ANNO INTEGER)"));
    NamedQueryDef def;
    def.name = QStringLiteral("SQLSelDoc");
    def.sql = QStringLiteral("SELECT * FROM GT_DOC WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    def.table = QStringLiteral("GT_DOC");
    // The documents draw their IDs from the sequence made in SetUp. Sharing it does no harm, since
    // an ID has to be unique within its own table alone.
    def.generator = QStringLiteral("GEN_GT_RIGHE_ID");
    d.registerQuery(def);
    NamedQuery& doc = d.query(QStringLiteral("SQLSelDoc"));
    doc.setParam(QStringLiteral("ACCOUNT"), 100);
    doc.open();

    // Not available yet: told so, and the pending new row is dropped.
    AreaRegistry areas;
    doc.append();
    OpenDocumentiSel(nullptr, 10, 10, QStringLiteral("AZIENDA"), QStringLiteral("Rossi"), 5, 5);
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("non è ancora disponibile")));
    EXPECT_EQ(doc.state(), NamedQuery::State::Browse);

    areas.addForm(QString::fromLatin1(kAttachmentsForm), [](QWidget* o) -> QDialog* { return new DocStandIn(o); });
    doc.append();
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lbTable"))->text(), QStringLiteral("AZIENDA"));
        dlg->accept();
    });
    // Account id 5 and row id 7 differ so that the checks can tell them apart: AZIENDA must
    // receive 5 and FROM_ID 7. Nothing is typed in the dialog, so the other values come from the
    // arguments, the query parameter and the current date.
    OpenDocumentiSel(nullptr, 10, 10, QStringLiteral("AZIENDA"), QStringLiteral("Rossi"), 5, 7);
    QSqlQuery r = d.read(DbRole::MainAux, QStringLiteral("SELECT ACCOUNT, AZIENDA, DESCRIZIONE, FROM_TABLE, FROM_ID, ANNO, "
                                                         "DATA_INSERIMENTO FROM GT_DOC"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toInt(), 100);
    EXPECT_EQ(r.value(1).toInt(), 5);
    EXPECT_EQ(r.value(2).toString(), QStringLiteral("Rossi"));
    EXPECT_EQ(r.value(3).toString(), QStringLiteral("AZIENDA"));
    EXPECT_EQ(r.value(4).toInt(), 7);
    EXPECT_EQ(r.value(5).toInt(), QDate::currentDate().year());
    EXPECT_TRUE(r.value(6).toDateTime().isValid());

    // An edited row keeps its owner and dates.
    doc.reopen();
    doc.first();
    doc.edit();
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept(); });
    // The row is in edit state, so OPERATORI, Altro and 9 must all be ignored and the stored
    // "AZIENDA:7:Rossi" must survive the confirmation.
    OpenDocumentiSel(nullptr, 10, 10, QStringLiteral("OPERATORI"), QStringLiteral("Altro"), 9, 9);
    EXPECT_EQ(d.scalar(DbRole::MainAux, QStringLiteral("SELECT FROM_TABLE || ':' || FROM_ID || ':' || DESCRIZIONE FROM GT_DOC"))
                  .toString(),
              QStringLiteral("AZIENDA:7:Rossi"));
}

namespace {
// An editor whose own writes fail the first time: it writes a row of its
// own and then throws, as a check or a later statement would.
class FlakyEditor : public RowEditor {
public:
    using RowEditor::RowEditor;
    int attempts = 0;

protected:
    // Writes before it throws, so the failed first attempt leaves something to undo. The ID comes
    // from the generator, which gives the retry a new number. If the first write survived, "riga
    // propria" would appear twice in the final list.
    void saveChanges() override {
        MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES "
                                                     "(GEN_ID(GEN_GT_RIGHE_ID, 1), 100, 'riga propria')"));
        if (++attempts == 1)
            throw std::runtime_error("controllo fallito");
    }
};
} // namespace

TEST_F(FormOpenTest, AFailedConfirmLeavesTheEditorAsItWasAndTheRetryCommitsEachRowOnce) {
    q->append();
    whenShown([this](RowEditor* e) {
        QTest::keyClicks(e->eNOME, QStringLiteral("Vigna Alta"));
        e->accept();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Errore controllo fallito"));
        EXPECT_EQ(q->state(), NamedQuery::State::Insert);
        EXPECT_EQ(q->editValue(QStringLiteral("NOME")).toString(), QStringLiteral("Vigna Alta"));
        // The failed attempt must also leave the query's own row list as it was: the new row is
        // still being inserted and is not counted.
        EXPECT_EQ(q->count(), 0);
        e->accept();
    });
    OpenForm([this](QWidget* owner) -> QDialog* { return new FlakyEditor(owner, q); }, &view, nullptr);
    // Sorting puts the capital V before the small r, hence "Vigna Alta" first. Each name appearing
    // once shows that the retry repeated neither the editor's row nor the one from saveChanges.
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(NOME, '|') FROM "
                                                               "(SELECT NOME FROM GT_RIGHE ORDER BY NOME)"))
                  .toString(),
              QStringLiteral("Vigna Alta|riga propria"));
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

// While a unit is open the free commit and rollback functions throw and change nothing: row 1 is
// still pending and the transaction still open. The unit then rolls row 1 back, so the closing
// count is 1, for row 2 alone, and not 2.
TEST_F(FormOpenTest, OnlyTheUnitEndsItsTransaction) {
    DBData& d = MDBData();
    {
        UnitOfWork unit;
        d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES (1, 100, 'in sospeso')"));
        EXPECT_THROW(CustomCommitTransaction(), ProgrammingError);
        EXPECT_THROW(CustomRollBackTransaction(), ProgrammingError);
        EXPECT_THROW(CustomCommit(*q), ProgrammingError);
        EXPECT_EQ(committedRows(), 0);
        EXPECT_TRUE(d.inTransaction(DbRole::Main));
        unit.rollback();
    }
    // Outside a unit they keep their meaning.
    d.startTransaction();
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES (2, 100, 'confermata')"));
    CustomCommitTransaction();
    EXPECT_EQ(committedRows(), 1);
}

// Another program on the same installation: the data module's second link
// plays it. A row it holds, or changed since the editor opened, is told in
// Italian; the editor stays open with what was typed.
TEST_F(FormOpenTest, ARowAnotherProgramHoldsOrChangedIsToldAndTheEditorKeepsWhatWasTyped) {
    DBData& d = MDBData();
    d.write(DbRole::MainAux, QStringLiteral("INSERT INTO GT_RIGHE (ID, ACCOUNT, NOME) VALUES (1, 100, 'Vigna')"));
    q->reopen();
    ASSERT_TRUE(q->locate(QStringLiteral("ID"), 1));
    {
        SCOPED_TRACE("held by an open editor of the other program");
        // Holds the UPDATE uncommitted on the second link, so the row stays locked until
        // other.rollback() further down.
        LockedWrite other(d.mainAux());
        other.exec(QStringLiteral("UPDATE GT_RIGHE SET NOME = 'altrove' WHERE ID = 1"));
        q->edit();
        RowEditor e(nullptr, q);
        e.show();
        e.eNOME->clear();
        QTest::keyClicks(e.eNOME, QStringLiteral("Vigna Bassa"));
        QElapsedTimer t;
        t.start();
        e.accept();
        // A confirmation that waited for the lock would never return, as the lock is released
        // later on this same thread. The limit checks that it gives up in reasonable time.
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Record in uso da un'altra operazione: riprovare."));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.eNOME->text(), QStringLiteral("Vigna Bassa"));
        // Once the other program lets go, the same confirmation goes through.
        other.rollback();
        e.accept();
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(d.scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM GT_RIGHE WHERE ID = 1")).toString(),
                  QStringLiteral("Vigna Bassa"));
    }
    {
        SCOPED_TRACE("changed and confirmed by the other program since the editor opened");
        ASSERT_TRUE(q->locate(QStringLiteral("ID"), 1));
        q->edit();
        RowEditor e(nullptr, q);
        e.show();
        // Written after q->edit(), so what the editor started from is now out of date. The doubled
        // quote is SQL escaping; the stored text is dall'altro.
        d.write(DbRole::MainAux, QStringLiteral("UPDATE GT_RIGHE SET NOME = 'dall''altro' WHERE ID = 1"));
        e.eNOME->clear();
        QTest::keyClicks(e.eNOME, QStringLiteral("Vigna Nuova"));
        // Confirming twice checks that the refusal holds: the first conflict must not refresh the
        // editor's idea of the row in such a way that the second attempt overwrites the other
        // program's text.
        for (int attempt = 0; attempt < 2; ++attempt) {
            e.accept();
            EXPECT_EQ(prompter->lastMessage(), RowConflict::changedText());
            EXPECT_FALSE(prompter->lastMessage().contains(QStringLiteral("concurrent")));
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.eNOME->text(), QStringLiteral("Vigna Nuova"));
        }
        EXPECT_EQ(d.scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM GT_RIGHE WHERE ID = 1")).toString(),
                  QStringLiteral("dall'altro"));
    }
}

// Hooks add to ran as they run. That of the committed inner unit waits for the outer commit, that
// of the rolled-back unit is dropped, and the one registered through the static call joins the
// open outer unit. Registration order is kept, giving "confermata", "esterna". With no unit open,
// as in the last call, the hook runs at once.
TEST_F(FormOpenTest, HooksRunAfterTheOutermostCommitOnly) {
    QStringList ran;
    {
        UnitOfWork outer;
        {
            UnitOfWork inner;
            inner.afterCommit([&] { ran << QStringLiteral("confermata"); });
            inner.commit();
        }
        {
            UnitOfWork inner;
            inner.afterCommit([&] { ran << QStringLiteral("annullata"); });
            inner.rollback();
        }
        UnitOfWork::runAfterCommit(DbRole::Main, [&] { ran << QStringLiteral("esterna"); });
        EXPECT_TRUE(ran.isEmpty());
        outer.commit();
    }
    EXPECT_EQ(ran, (QStringList{QStringLiteral("confermata"), QStringLiteral("esterna")}));
    UnitOfWork::runAfterCommit(DbRole::Main, [&] { ran << QStringLiteral("subito"); });
    EXPECT_EQ(ran.last(), QStringLiteral("subito"));
}

// Two timers throw inside the running loop, one a DbError and one a standard exception, and both
// must become messages starting with "Errore". The third timer, 10 ms later, sets after and quits;
// it gets its turn only if the loop outlived both errors.
TEST(EventBoundary, AnErrorNoSlotCatchesIsShownAndTheLoopGoesOn) {
    auto prompter = test::scriptedPrompter();
    QEventLoop loop;
    bool after = false;
    QTimer::singleShot(0, [] { throw DbError(QStringLiteral("tabella sconosciuta")); });
    QTimer::singleShot(0, [] { throw std::runtime_error("indice fuori dai limiti"); });
    QTimer::singleShot(10, [&] {
        after = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(after);
    EXPECT_EQ(prompter->messages, (QStringList{QStringLiteral("Errore tabella sconosciuta"),
                                               QStringLiteral("Errore indice fuori dai limiti")}));
}

// An opener declares the ways its callers open it; an opening in another
// way still opens (the user gets the window) and is kept for the tests.
TEST(OpenWays, AnOpeningInAWayNotDeclaredIsKept) {
    AreaRegistry areas;
    int opened = 0;
    areas.addOpener(QStringLiteral("test.editor"), [&](const OpenRequest&) { return ++opened; });
    // Two modes times two values make the 4 ways counted at the end of the test.
    areas.declareWays(QStringLiteral("test.editor"), QStringLiteral("modalita"),
                      openWays({OpenMode::Insert, OpenMode::Edit}, {QStringLiteral("A"), QStringLiteral("B")}));
    // The list is reached through a static call and may hold openings from earlier tests in the
    // process, so it is emptied first.
    AreaRegistry::takeUndeclaredOpenings();
    areas.open(QStringLiteral("test.editor"), {nullptr, 7, OpenMode::Edit, {{QStringLiteral("modalita"), QStringLiteral("B")}}});
    EXPECT_TRUE(AreaRegistry::takeUndeclaredOpenings().isEmpty());
    // Browse is not a declared mode, and in the next call C is not a declared value. Either one
    // makes the pair undeclared, yet both calls reach the opener, so opened ends at 3.
    areas.open(QStringLiteral("test.editor"), {nullptr, 7, OpenMode::Browse, {{QStringLiteral("modalita"), QStringLiteral("B")}}});
    areas.open(QStringLiteral("test.editor"), {nullptr, 0, OpenMode::Insert, {{QStringLiteral("modalita"), QStringLiteral("C")}}});
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(AreaRegistry::takeUndeclaredOpenings(),
              QStringList({QStringLiteral("test.editor: CONSULTA B"), QStringLiteral("test.editor: INSERIMENTO C")}));
    EXPECT_EQ(areas.ways(QStringLiteral("test.editor")).size(), 4);
}

} } // namespace ORV_FILE_NS
