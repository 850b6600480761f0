// The phenological phases of a crop type: the end-date rules, "Elimina" and
// the save that replaces the stored phases as one unit and stores at once,
// and the phases form under the contract of editors that store per action.
#include "EditorContract.h"
#include "LandFixture.h"

#include "land/crops/FasiFenologiche.h"
#include "toolkit/editors/FormOpen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using land::FasiFenologicheLogic;

namespace {

// The arguments run day first, like the stored "DD/MM" texts, and the year is the logic's own, so
// these dates compare equal to the ones it loads. That year has to be a leap year, or dm(29, 2)
// would be an invalid QDate.
QDate dm(int day, int month) { return QDate(FasiFenologicheLogic::kPhaseYear, month, day); }

// Writes the row directly, past the logic and its rules, so a test decides order, name and period
// itself. Days are "DD/MM" texts without a year.
void storePhase(qint64 id, int account, int crop, int order, const QString& nome, const QString& da,
                const QString& a) {
    insertLandRow("FASI_FENOLOGICHE", {{"ID", id}, {"ACCOUNT", account}, {"TIPO_COLTURA", crop},
                                       {"ORDINAMENTO", order}, {"NOME", nome}, {"DA_GG_MESE", da},
                                       {"A_GG_MESE", a}});
}

// Four phases of the vine, stored out of order.
void storeVinePhases() {
    // A load that followed insertion order would put INVAIATURA in row 1. The periods join without
    // gaps, each start being the day after the previous end, and together they fill the year from
    // 01/01 to 31/12; the end-date cases count on that.
    storePhase(5003, 100, LandEstate::kVite, 3, "INVAIATURA", "01/07", "30/09");
    storePhase(5001, 100, LandEstate::kVite, 1, "RIPOSO", "01/01", "31/03");
    storePhase(5004, 100, LandEstate::kVite, 4, "VENDEMMIA", "01/10", "31/12");
    storePhase(5002, 100, LandEstate::kVite, 2, "FIORITURA", "01/04", "30/06");
}

// The stored phases of a crop type as another connection sees them.
QStringList storedPhases(int crop, int account = 100) {
    QStringList out;
    // Rows not yet committed on Main do not show through this role, so a match here proves the
    // commit as well as the values.
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT ORDINAMENTO, NOME, DA_GG_MESE, A_GG_MESE FROM FASI_FENOLOGICHE "
                                                "WHERE ACCOUNT = :A AND TIPO_COLTURA = :C ORDER BY ORDINAMENTO"),
                                 {{QStringLiteral("A"), account}, {QStringLiteral("C"), crop}});
    // One row becomes a text like "2 FIORITURA 01/04-30/06". The three strings go in with a single
    // arg() call, so a percent marker inside a name would not be replaced again.
    while (q.next())
        out << QStringLiteral("%1 %2 %3-%4")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    return out;
}

class PhasesTest : public LandTest {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        LandTest::SetUp();
        storeVinePhases();
    }
    // Collects the messages and questions raised by the code under test and gives the answers a
    // test has queued. Messages pile up, so a test clears them before it relies on lastMessage().
    std::shared_ptr<ScriptedPrompter> prompter;
};

TEST_F(PhasesTest, PhasesAreReadInTheOrderOfTheirFirstDay) {
    FasiFenologicheLogic l;
    l.load(LandEstate::kVite);
    ASSERT_EQ(l.visibleCount(), 4);
    // Rows are numbered from 1, not from 0.
    EXPECT_EQ(l.row(1).nome, "RIPOSO");
    EXPECT_EQ(l.row(2).nome, "FIORITURA");
    EXPECT_EQ(l.row(3).da, dm(1, 7));
    EXPECT_EQ(l.row(4).a, dm(31, 12));
    // Filling the rows from the database must not count as an edit.
    EXPECT_FALSE(l.isModified());
}

TEST_F(PhasesTest, EndDateRules) {
    const QString before = FasiFenologicheLogic::beforeStartText();
    const QString after = FasiFenologicheLogic::afterNextText();
    const QString noName = FasiFenologicheLogic::noNameText();
    struct Case {
        const char* name;
        // The row is 1-based, and the loop also looks at the one after it.
        int crop, row;
        QDate picked;
        bool accepted;
        // Empty for an accepted end, which must raise no message.
        QString message;
        QDate endAfter;        // the row's end afterwards
        bool nextShown;        // the row after it shows afterwards
        QDate nextStart;       // its start then
    };
    // Row 2 of the vine runs from 01/04 to 30/06 and row 3 ends on 30/09, so an end for row 2 must
    // fall after 01/04 and before 30/09. Picking 15/04 moves the start of row 3 to 16/04, while a
    // refused date leaves both rows as they were. Ending row 4 on 30/12 leaves one day over, so
    // row 5 opens on 31/12. The olive has no stored phases, so its row 1 has no name; there the
    // call returns false, yet the picked date stays in the row.
    const QList<Case> cases{
        {"an end equal to the start is refused", LandEstate::kVite, 2, dm(1, 4), false, before, dm(30, 6), true,
         dm(1, 7)},
        {"an end before the start is refused", LandEstate::kVite, 2, dm(15, 3), false, before, dm(30, 6), true,
         dm(1, 7)},
        {"an end earlier than the next end moves the next start", LandEstate::kVite, 2, dm(15, 4), true, {},
         dm(15, 4), true, dm(16, 4)},
        {"an end on the next end is refused", LandEstate::kVite, 2, dm(30, 9), false, after, dm(30, 6), true,
         dm(1, 7)},
        {"an end past the next end is refused", LandEstate::kVite, 2, dm(15, 11), false, after, dm(30, 6), true,
         dm(1, 7)},
        {"the last row ending on 31/12 opens no row", LandEstate::kVite, 4, dm(31, 12), true, {}, dm(31, 12),
         false, dm(1, 1)},
        {"a hidden next row takes any end up to 30/12", LandEstate::kVite, 4, dm(30, 12), true, {}, dm(30, 12),
         true, dm(31, 12)},
        {"29/02 is a day of the phases' year", LandEstate::kVite, 1, dm(29, 2), true, {}, dm(29, 2), true, dm(1, 3)},
        {"a row without a name refuses any end", LandEstate::kOlivo, 1, dm(15, 3), false, noName, dm(15, 3), false,
         dm(1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        // Each case loads its own logic and saves nothing, so an accepted end cannot leak into the
        // next case.
        FasiFenologicheLogic l;
        l.load(c.crop);
        EXPECT_EQ(l.setEnd(c.row, c.picked), c.accepted);
        EXPECT_EQ(prompter->lastMessage(), c.message);
        EXPECT_EQ(l.row(c.row).a, c.endAfter);
        // For row 4 this asks for row 5, so row() has to answer for a hidden row too. Its start is
        // then 01/01.
        EXPECT_EQ(l.row(c.row + 1).visible, c.nextShown);
        EXPECT_EQ(l.row(c.row + 1).da, c.nextStart);
    }
}

TEST_F(PhasesTest, EliminaLeavesTheRowLastAndTheSaveWritesWhatShows) {
    FasiFenologicheLogic l;
    l.load(LandEstate::kVite);
    // Removing row 2 also takes the rows after it off the screen: of four phases two remain, and
    // row 2 keeps its start of 01/04 but now runs to the end of the year.
    l.remove(2);
    EXPECT_EQ(l.visibleCount(), 2);
    EXPECT_EQ(l.row(2).a, dm(31, 12));
    EXPECT_FALSE(l.row(3).visible);
    EXPECT_EQ(l.row(3).da, dm(1, 1));
    EXPECT_EQ(storedPhases(LandEstate::kVite).size(), 4) << "nothing is written before the save";
    l.setName(2, QStringLiteral("fioritura e maturazione"));
    // save() writes inside the unit, and saved() is called only after the unit has ended, because
    // until then the rows can still be rolled back.
    runInUnit([&] { l.save(); });
    l.saved();
    EXPECT_EQ(storedPhases(LandEstate::kVite),
              (QStringList{"1 RIPOSO 01/01-31/03", "2 FIORITURA E MATURAZIONE 01/04-31/12"}));
    // Saving again keeps exactly the rows on screen.
    runInUnit([&] { l.save(); });
    EXPECT_EQ(storedPhases(LandEstate::kVite).size(), 2);
}

// A phase name longer than its column (a paste the form could not stop)
// is refused naming its phase: the save writes nothing, the stored phases
// stay and the name stays on screen to be mended.
TEST_F(PhasesTest, ANameLongerThanItsColumnIsRefusedNamingThePhase) {
    const QStringList before = storedPhases(LandEstate::kVite);
    land::TfrmFasiFenologiche f(nullptr);
    // State and crop id are set before show(), and the crop type is checked only after pending
    // events have run, so the form has had its chance to load.
    f.frmSTATO = QStringLiteral("MODIFICA");
    f.idColturaSTR = QString::number(LandEstate::kVite);
    f.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.logic.cropType(), LandEstate::kVite);
    // One character over the limit of 64. Setting it through the logic goes round whatever limit
    // the line edit has.
    const QString tooLong(65, QLatin1Char('f'));
    f.logic.setName(3, tooLong);
    EXPECT_EQ(f.logic.overlongName(), QStringLiteral("Testo troppo lungo in «Fase 3»: al massimo 64 caratteri (ne ha 65)."));
    EXPECT_FALSE(f.salva());
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Testo troppo lungo in «Fase 3»: al massimo 64 caratteri (ne ha 65). Nulla è stato registrato."));
    EXPECT_EQ(storedPhases(LandEstate::kVite), before);
    EXPECT_EQ(f.logic.row(3).nome, tooLong);
    // The logic refuses the name by itself as well, so a caller that skips the form's check still
    // cannot store it.
    EXPECT_THROW(runInUnit([&] { f.logic.save(); }), DbError);
    EXPECT_EQ(storedPhases(LandEstate::kVite), before);
    // 64 characters fit.
    f.logic.setName(3, tooLong.left(64));
    EXPECT_TRUE(f.salva());
    // Index 2 is the phase with order 3. The name is put in upper case on its way to the database;
    // the row on screen keeps it as typed.
    EXPECT_EQ(storedPhases(LandEstate::kVite)[2], QStringLiteral("3 %1 01/07-30/09").arg(tooLong.left(64).toUpper()));
    prompter->answers = {false};
    f.close();
}

TEST_F(PhasesTest, TwentyNinthOfFebruaryComesBackAndIsStoredAgain) {
    // The stored text has no year. Read against a common year such as 2023, "29/02" would give an
    // invalid date, and the end of this phase would be lost on load or on the next save.
    storePhase(5011, 100, LandEstate::kOlivo, 1, "RIPOSO", "01/01", "29/02");
    storePhase(5012, 100, LandEstate::kOlivo, 2, "RISVEGLIO", "01/03", "31/12");
    FasiFenologicheLogic l;
    l.load(LandEstate::kOlivo);
    EXPECT_EQ(l.row(1).a, dm(29, 2));
    EXPECT_EQ(l.row(2).da, dm(1, 3));
    runInUnit([&] { l.save(); });
    EXPECT_EQ(storedPhases(LandEstate::kOlivo), (QStringList{"1 RIPOSO 01/01-29/02", "2 RISVEGLIO 01/03-31/12"}));
}

TEST_F(PhasesTest, AFailingInsertKeepsTheStoredPhases) {
    MDBData().write(DbRole::Main, QStringLiteral("CREATE EXCEPTION GT_NO_PHASE 'fase rifiutata'"));
    // The trigger refuses only the name ROTTA, so the same form can first fail and then save well
    // while the trigger stays in place.
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_NO_PHASE_TRG FOR FASI_FENOLOGICHE ACTIVE BEFORE "
                                                 "INSERT POSITION 0 AS BEGIN IF (NEW.NOME = 'ROTTA') THEN "
                                                 "EXCEPTION GT_NO_PHASE; END"));
    const QStringList before = storedPhases(LandEstate::kVite);
    {
        land::TfrmFasiFenologiche f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.idColturaSTR = QString::number(LandEstate::kVite);
        f.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(f.logic.cropType(), LandEstate::kVite);
        EXPECT_TRUE(f.btInsMod->isVisible());
        // The refusal hits the second of four phases, so a save that was not undone as a whole
        // would lose stored phases or leave a mixed set.
        f.logic.setName(2, QStringLiteral("ROTTA"));
        prompter->messages.clear();
        EXPECT_FALSE(f.salva());
        // Only the start is compared, because the database's own error text follows it.
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore nell'Inserimento Fasi Fenologiche:\r\n")))
            << prompter->lastMessage().toStdString();
        // The label still has its initial text: a failed save must not be shown as the latest
        // change.
        EXPECT_EQ(f.lbUltimoInsMod->text(), "ULTIMO INS/MOD:");
        EXPECT_EQ(storedPhases(LandEstate::kVite), before);
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
        // A good save then goes through at once and is told; closing asks
        // the form's question and keeps what was stored whatever the answer.
        f.logic.setName(2, QStringLiteral("FIORITURA"));
        f.logic.setName(1, QStringLiteral("Dormienza"));
        prompter->messages.clear();
        EXPECT_TRUE(f.salva());
        EXPECT_EQ(prompter->lastMessage(), "MODIFICATO FF 1001-VITE\r\nModifica Concluso");
        EXPECT_EQ(f.lbUltimoInsMod->text(), "Ultima MOD: " + f.cbTipoColtura->currentText());
        EXPECT_EQ(storedPhases(LandEstate::kVite).first(), "1 DORMIENZA 01/01-31/03");
        // An edit made after the good save and answered with no. The stored name must stay
        // DORMIENZA.
        f.logic.setName(1, QStringLiteral("Non salvata"));
        prompter->answers = {false};
        f.close();
        EXPECT_EQ(prompter->questions.last(), land::TfrmFasiFenologiche::saveQuestion());
        EXPECT_FALSE(f.isVisible());
    }
    // Read once more after the form is destroyed, so a write made on destruction would show as
    // well.
    EXPECT_EQ(storedPhases(LandEstate::kVite).first(), "1 DORMIENZA 01/01-31/03");
    EXPECT_EQ(storedPhases(LandEstate::kVite).size(), 4);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(PhasesTest, ClosingWithYesSavesAndAFailedSaveKeepsTheFormOpen) {
    land::TfrmFasiFenologiche f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    QCoreApplication::processEvents();
    // No crop type on screen: nothing to ask.
    f.close();
    EXPECT_TRUE(prompter->questions.isEmpty());
    f.show();
    const int vite = f.cbTipoColtura->findData(LandEstate::kVite);
    ASSERT_GT(vite, 0);
    f.cbTipoColtura->setCurrentIndex(vite);
    // setCurrentIndex() does not emit the combo box's activated signal, which Qt keeps for choices
    // by the user, so the test calls the handler itself.
    f.cropChosen(vite);
    f.logic.setName(1, QStringLiteral("germogliamento"));
    // The table works as a switch: while it holds a row the trigger refuses every phase, and
    // deleting the row lets them through without touching the trigger while the form is open. It
    // is created first because the trigger's body names it.
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TABLE GT_PHASE_FAIL (N INTEGER)"));
    MDBData().write(DbRole::Main, QStringLiteral("CREATE EXCEPTION GT_NO_PHASE2 'fase rifiutata'"));
    MDBData().write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_NO_PHASE2_TRG FOR FASI_FENOLOGICHE ACTIVE BEFORE "
                                                 "INSERT POSITION 0 AS BEGIN IF (EXISTS(SELECT 1 FROM GT_PHASE_FAIL)) "
                                                 "THEN EXCEPTION GT_NO_PHASE2; END"));
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO GT_PHASE_FAIL VALUES (1)"));
    prompter->answers = {true};
    f.close();
    EXPECT_TRUE(f.isVisible()) << "a failed save closed the form";
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore nell'Inserimento Fasi Fenologiche:\r\n"));
    MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM GT_PHASE_FAIL"));
    // The failed attempt used up the first answer, and the second close asks again.
    prompter->answers = {true};
    f.close();
    EXPECT_FALSE(f.isVisible());
    // The wording follows frmSTATO: in INSERIMENTO the message says INSERITA, although the vine
    // already had stored phases.
    EXPECT_EQ(prompter->lastMessage(), "INSERITA FF 1001-VITE\r\nInserimento Concluso");
    EXPECT_EQ(storedPhases(LandEstate::kVite).first(), "1 GERMOGLIAMENTO 01/01-31/03");
}

TEST_F(PhasesTest, ChoosingACropAsksToSaveOnlyWhenPhasesAreLoaded) {
    land::TfrmFasiFenologiche f(nullptr);
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.cbTipoColtura->currentIndex(), -1);
    EXPECT_FALSE(f.pnlF[0]->isVisible());
    const int vite = f.cbTipoColtura->findText(QStringLiteral("1001-VITE"));
    ASSERT_GT(vite, 0);
    EXPECT_EQ(f.cbTipoColtura->findText(QStringLiteral("1002-OLIVO")), -1) << "an untreated crop is listed";
    f.cbTipoColtura->setCurrentIndex(vite);
    f.cropChosen(vite);
    // No phases were loaded before this first choice, so there is nothing to save.
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_EQ(f.logic.visibleCount(), 4);
    prompter->answers << false;
    // Index 0 stands for no crop type, and the crop type becomes 0. No phase was edited here, so
    // having phases loaded is enough to raise the question; the answer no lets the change go on.
    f.cropChosen(0);
    EXPECT_EQ(prompter->questions, QStringList{"Vuoi SALVARE le Fasi Fenologiche Inserite/Modificate? "});
    EXPECT_EQ(f.logic.cropType(), 0);
}

} // namespace

ORV_PER_ACTION_CONTRACT(phases) {
    PerActionCase c;
    c.name = QStringLiteral("TfrmFasiFenologiche");
    c.prepare = [] {
        // The contract case does not use the PhasesTest fixture, so it stores its own crop types.
        // Account 100 starts without phases.
        insertLandRow("TIPO_COLTURA", {{"ID", 1001}, {"ACCOUNT", 100}, {"NOME", "VITE"}, {"TRATTAMENTI", "TRUE"}});
        insertLandRow("TIPO_COLTURA",
                      {{"ID", 2001}, {"ACCOUNT", 200}, {"NOME", kOtherAccountMark}, {"TRATTAMENTI", "TRUE"}});
        storePhase(6001, 200, 2001, 1, kOtherAccountMark, "01/01", "31/12");
        // This phase belongs to another account but has the same crop type id, so a save that
        // deleted by crop type alone would remove it.
        storePhase(6002, 200, 1001, 1, kOtherAccountMark, "01/01", "31/12");
    };
    c.open = [](QWidget* owner) -> QDialog* {
        auto* f = new land::TfrmFasiFenologiche(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->idColturaSTR = QStringLiteral("1001");
        return f;
    };
    c.fill = [](QDialog* e) {
        auto* f = static_cast<land::TfrmFasiFenologiche*>(e);
        f->eF[0]->setText(QStringLiteral("Germogliamento"));
        // setText() does not emit textEdited, which Qt sends only for typing by the user, so the
        // signal is sent by hand for the form to notice the name.
        emit f->eF[0]->textEdited(f->eF[0]->text());
    };
    c.store = [](QDialog* e) { static_cast<land::TfrmFasiFenologiche*>(e)->btInsMod->click(); };
    // Counts through the other connection and so sees only committed phases: 0 before the first
    // save.
    c.committed = [] { return int(storedPhases(1001).size()); };
    // Joins the other account's phases of both crop types into one text, so a change to either of
    // them alters it.
    c.otherRows = [] { return storedPhases(2001, 200).join('|') + storedPhases(1001, 200).join('|'); };
    c.failTable = QStringLiteral("FASI_FENOLOGICHE");
    return c;
}

} } // namespace ORV_FILE_NS
