// Operators: the weekly hours, the closing checks, the app login written by
// the editor over both databases, module rights, the rewrite of recorded
// hours after a rate change, and the operators tab's exports, credentials
// sheet and delete.
#include "EditorContract.h"
#include "RegistriesFixture.h"

#include "base/CodePage.h"
#include "base/Installation.h"
#include "land/editors/DocumentiSel.h"
#include "registries/operators/Operatori.h"
#include "reports/ReportModule.h"
#include "registries/operators/OperatoriLogic.h"
#include "registries/operators/OperatoriTab.h"
#include "toolkit/editors/FieldEdits.h"
#include "toolkit/files/Files.h"
#include "toolkit/options/Options.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QProcess>
#include <QTextEdit>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

// The ids are fixed so that a test can name an operator's row directly in its SQL and in the
// editor's operatoreID.
constexpr int kMario = 2101, kLuca = 2102, kAnna = 2103;

// Starts each test with three operators of the same company, told apart by what the tests need.
// Luca's employment ended on 31 January 2024, so he is the one a filter on ended employment finds.
// Anna has an e-mail address from which the app login can take its user name, and Mario has none.
// None belongs to kBianchi, so a filter on that company finds nobody.
class OperatorsTest : public RegistriesTest {
protected:
    void SetUp() override {
        RegistriesTest::SetUp();
        operatore(kMario, "ROSSI", "Mario", "DIP INDETERMINATO", {});
        operatore(kLuca, "VERDI", "Luca", "TERZISTA", {{"DATA_FINE_RAPPORTO", QDate(2024, 1, 31)}});
        operatore(kAnna, "NERI", "Anna", "DIP DETERMINATO", {{"EMAIL", "anna@example.it"}});
    }
    // Inserts an operator with the company, the type and the three rates already filled in, so
    // that the editor and missingItems() have nothing to object to unless a test empties something
    // itself.
    static void operatore(int id, const char* cognome, const char* nome, const char* tipo, QVariantMap more) {
        QVariantMap v{{"ID", id},
                      {"ACCOUNT", 100},
                      {"AZIENDA", LandEstate::kRossi},
                      {"COGNOME", cognome},
                      {"NOME", nome},
                      {"TIPO_OPERATORE", tipo},
                      {"COSTO_ORA", "10.00"},
                      {"RETRIBUZIONE_ORA", "9.00"},
                      {"PREZZO_ORA", "20.00"}};
        // QVariantMap::insert replaces the value of a key already present, so an entry in more can
        // override a default as well as add a column.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        insertLandRow("OPERATORI", v);
    }
    // Records one day of hours. The in and out times are the same whatever tot is, because the
    // rate tests work from ORE_GIORNO_TOT. The number of operators is a QVariant so that a row can
    // also hold NULL there, and the cost columns are left out, so a row nobody has rewritten has
    // no cost.
    static void ore(int id, int ope, const QDate& d, const QTime& tot, const QVariant& operatori) {
        insertLandRow("ORE_OPERATORI",
                      {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA_CHE_ESEGUE", LandEstate::kRossi},
                       {"AZIENDA", LandEstate::kRossi}, {"OPERATORE", ope}, {"DATA", d}, {"ORA_IN", QTime(8, 0)},
                       {"ORA_OUT", QTime(16, 0)}, {"TIPOLAVO", 100}, {"LAVO_RAGGRUPPAMENTO", "GENERICA"},
                       {"LUOGHI", LandEstate::kColle}, {"LUOGHI_IDS", "1201"}, {"PODERI", 1301},
                       {"PODERI_IDS", "1301"}, {"APPEZZAMENTI", 1401}, {"APPEZZAMENTI_IDS", "1401"},
                       {"ORE_GIORNO_TOT", tot}, {"OPERATORI", operatori}});
    }
    // Joins the day cost, the hourly cost and the cost for all operators into one string. In SQL a
    // concatenation with NULL is NULL, so an empty result means that at least one of the three is
    // unset, which the tests read as a row not rewritten.
    static QString costs(int id) {
        return MDBData()
            .scalar(DbRole::MainAux,
                    "SELECT COSTO_GG || '/' || COSTO_ORA || '/' || COSTO_GG_ALL_TOT FROM ORE_OPERATORI WHERE ID = :ID",
                    {{"ID", id}})
            .toString();
    }
};

} // namespace

// ---- Weekly hours ------------------------------------------------------------------------

TEST(OperatorHours, DayEntriesCompletedAndCheckedAsTimesOfDay) {
    // An empty left means that the entry was refused and the field emptied, not that the text
    // stayed as typed.
    struct Case {
        const char* name;
        const char* typed;
        const char* left;
    };
    // Three digits split after the first, so 830 is 8 and 30. A single minute digit counts as the
    // tens, so 08:3 becomes 08:30 and not 08:03.
    const Case cases[] = {
        {"one digit", "8", "08:00"},
        {"two digits", "08", "08:00"},
        {"three digits are hours and minutes", "830", "08:30"},
        {"four digits are hours and minutes", "1555", "15:55"},
        {"hour and colon", "08:", "08:00"},
        {"hh:m", "08:3", "08:30"},
        {"minute over 59", "10:60", ""},
        {"hour over 23", "25:00", ""},
        {"last minute of the day", "23:59", "23:59"},
        {"24:00 is no time of day", "24:00", ""},
        {"empty stays empty", "", ""},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all the cases fail on the same line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(autocompleteOre(QString::fromLatin1(c.typed)), QString::fromLatin1(c.left));
    }
}

TEST(OperatorHours, KeystrokesFormatTheTime) {
    // Digits stay as typed until the fourth gives hours and minutes.
    EXPECT_EQ(dayKeyTyped("08", false, '3').text, "083");
    // The fourth digit brings in the colon: 083 followed by 0 is split as 08 and 30.
    EXPECT_EQ(dayKeyTyped("083", false, '0').text, "08:30");
    // A full stop works as a colon, which lets the time be typed from the numeric keypad.
    EXPECT_EQ(dayKeyTyped("8", false, ':').text, "08:");
    EXPECT_EQ(dayKeyTyped("8", false, '.').text, "08:");
    // A separator needs an hour before it and may come only once, and letters are refused.
    EXPECT_FALSE(dayKeyTyped("", false, ':').accepted);
    EXPECT_FALSE(dayKeyTyped("08:", false, ':').accepted);
    EXPECT_FALSE(dayKeyTyped("08", false, 'a').accepted);
    // With the second argument true the key replaces the whole text instead of being added to it,
    // so a complete time can be overtyped.
    EXPECT_EQ(dayKeyTyped("08:30", true, '9').text, "9");
    // A complete and valid time takes no more keys. The key is refused, but moveOn tells the
    // caller to go to the next field.
    const DayKey full = dayKeyTyped("08:30", false, '1');
    EXPECT_FALSE(full.accepted);
    EXPECT_TRUE(full.moveOn);
    // A text of full length that is no time of day is emptied at the next key, and that key is not
    // kept either.
    EXPECT_EQ(dayKeyTyped("12:75", false, '1').text, "");
    // Enter moves on even from an entry that is still incomplete.
    EXPECT_TRUE(dayKeyTyped("08", false, '\r').moveOn);
}

TEST(OperatorHours, StandardWeeksAndTheirTotals) {
    OperatoriLogic l;
    l.load();
    // A week with no day filled in totals 0:00 and not an empty text.
    EXPECT_EQ(l.weekTotal(), "0:00");
    l.setStandard39();
    // The total goes past 24 hours, so it is a duration and cannot be held as a time of day.
    EXPECT_EQ(l.weekTotal(), "39:00");
    l.clearWeek();
    l.setStandard4();
    EXPECT_EQ(l.weekTotal(), "20:00");
    // A day set by hand adds to the standard week: 20:00 and 5:30 make 25:30.
    l.setDay("SAB", "05:30");
    EXPECT_EQ(l.weekTotal(), "25:30");
    l.clearWeek();
    EXPECT_EQ(l.weekTotal(), "0:00");
    // A cleared day is empty, not 00:00, even though the total of the cleared week is written as
    // 0:00.
    EXPECT_EQ(l.dayText("LUN"), "");
}

TEST_F(OperatorsTest, AnEmptyRateIsMissingAZeroRateIsNot) {
    OperatoriLogic l;
    ASSERT_TRUE(l.load(kMario));
    EXPECT_TRUE(l.missingItems().isEmpty());
    // The check asks whether a rate is there, not whether it is above zero, so an operator who
    // costs nothing can still be saved.
    l.setValue("COSTO_ORA", "0");
    EXPECT_TRUE(l.missingItems().isEmpty());
    l.setValue("COSTO_ORA", QVariant());
    l.setValue("COGNOME", QVariant());
    // The list has an order of its own. The surname comes first although the cost was emptied
    // before it.
    EXPECT_EQ(l.missingItems(), (QStringList{"Cognome", "Costo Ora"}));
}

TEST_F(OperatorsTest, ANewOperatorTakesItsIdFromTheGeneratorAndItsHoursAsTimes) {
    OperatoriLogic l;
    // load() without an id starts a new operator, and applyDefaults() comes before the test's own
    // values so that these are not written over.
    l.load();
    l.applyDefaults();
    l.setValue("COGNOME", "BIANCHI");
    l.setValue("NOME", "Gino");
    l.setValue("AZIENDA", LandEstate::kRossi);
    l.setValue("TIPO_OPERATORE", "ALTRO");
    for (const char* r : {"COSTO_ORA", "RETRIBUZIONE_ORA", "PREZZO_ORA"})
        l.setValue(r, "1");
    l.setStandard39();
    QVariant id;
    // The save runs in a unit of work, and the row is read back after the unit has ended.
    runInUnit([&] { id = l.save(); });
    EXPECT_GT(id.toLongLong(), 0);
    // Firebird writes a TIME as text with four decimals of a second, so this form shows that the
    // columns hold times and not the editor's 08:00. In the 39-hour week Monday has 8 hours and
    // Friday 7. The picture format is not set by the test.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::MainAux, "SELECT FORMATO_FILE || LUN || '/' || VEN FROM OPERATORI WHERE ID = :ID",
                          {{"ID", id}})
                  .toString(),
              ".jpeg08:00:00.0000/07:00:00.0000");
}

// ---- App login from the editor ----------------------------------------------------------

TEST_F(OperatorsTest, FirstActivationGivesOneIdToBothUsersPermissionsAndTheOperator) {
    // The mode and the operator's id are set before show(), and the checks after it rely on the
    // operator being loaded by then.
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kAnna;
    f.show();
    ASSERT_TRUE(f.btAbilitaAPP->isVisible());
    // Proposes the login from the operator's own data: the user name from EMAIL, and the short
    // name from first name and surname. Only the password has to be typed.
    f.abilitaApp();
    EXPECT_EQ(f.eUtenteAPP->text(), "anna@example.it");
    EXPECT_EQ(f.eNomeBreveAPP->text(), "Anna NERI");
    f.ePwdAPP->setText("Segreta#2024");
    f.accept();
    ASSERT_EQ(f.result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    // The id is read from the operator's row and then looked for in the user and permission tables
    // of both databases. Four separate counts of 1 prove that it is the same id everywhere.
    const qint64 id =
        MDBData().scalar(DbRole::MainAux, "SELECT ID_UTENTE_ACC_APP FROM OPERATORI WHERE ID = :ID", {{"ID", kAnna}}).toLongLong();
    ASSERT_GT(id, 0);
    const QVariantMap b{{"ID", id}};
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM UTENTE WHERE ID = :ID AND TIPO_UTENTE = 'OPERATORE'", b).toInt(), 1);
    // In the main database the user row also repeats its own id in ID_UTENTE_ACC_APP, so both
    // columns are compared with the one parameter.
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT COUNT(*) FROM UTENTE WHERE ID = :ID AND ID_UTENTE_ACC_APP = :ID", b).toInt(), 1);
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = :ID AND ACCOUNT = 100", b).toInt(), 1);
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = :ID AND ACCOUNT = 100", b).toInt(), 1);

    // A password change edits the same rows.
    TfrmOperatori g;
    // A second editor is opened on the same operator, so what it shows comes from the saved rows
    // and not from the fields of the first.
    g.frmSTATO = "MODIFICA";
    g.operatoreID = kAnna;
    g.show();
    EXPECT_TRUE(g.gbAPP->isVisible());
    EXPECT_TRUE(g.ePwdAPP->text().isEmpty());   // never shown back
    g.ePwdAPP->setText("Nuova#Password1");
    g.accept();
    ASSERT_EQ(g.result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    // These counts have no WHERE on purpose: a password change that added a user or a permission
    // under a new id would raise them to 2. They hold only while no other login exists in the
    // test's databases.
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM UTENTE").toInt(), 1);
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT COUNT(*) FROM PERMESSO").toInt(), 1);
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT PASSWD FROM UTENTE WHERE ID = :ID", b).toString(),
              "Nuova#Password1");
}

TEST_F(OperatorsTest, AUserNameOfAnotherAccountIsRefused) {
    // The name is taken by a user that no operator of the test points to, so the refusal can come
    // only from the user table.
    MDBData().write(DbRole::Account,
                    "INSERT INTO UTENTE (ID, EMAIL, PASSWD, TIPO_UTENTE) VALUES (GEN_ID(GEN_UTENTE_ID, 1), "
                    "'preso@example.it', 'x', 'OPERATORE')");
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kMario;
    f.show();
    f.abilitaApp();
    f.eUtenteAPP->setText("preso@example.it");
    // Runs the check made on leaving the user name field. The test calls it directly, so no focus
    // has to move.
    f.userNameLeft();
    EXPECT_TRUE(f.eUtenteAPP->text().isEmpty());
    EXPECT_TRUE(prompter->lastMessage().startsWith("Nome Utente NON UTILIZZABILE. \r\npreso@example.it"));
}

// Only the app login is lost when it cannot be written or its data is
// incomplete: the message, then the operator row is saved and the editor
// closes.
TEST_F(OperatorsTest, AnAppLoginThatCannotBeWrittenIsToldAndTheOperatorIsSaved) {
    // The trigger makes every insert into PERMESSO on the main database fail. The login also needs
    // rows in other tables and in the other database, so this shows whether a failure part way
    // leaves any of them behind.
    MDBData().write(DbRole::MainAux, "CREATE EXCEPTION GT_NO_PERM 'permesso rifiutato'");
    MDBData().write(DbRole::MainAux, "CREATE TRIGGER GT_NO_PERM_TRG FOR PERMESSO ACTIVE BEFORE INSERT POSITION 0 AS "
                                     "BEGIN EXCEPTION GT_NO_PERM; END");
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kAnna;
    f.show();
    // The telephone number has nothing to do with the login. Finding it afterwards proves that the
    // rest of the operator was saved.
    f.eTelefono->setText("0577 111222");
    f.abilitaApp();
    f.ePwdAPP->setText("Segreta#2024");
    f.accept();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter->lastMessage().contains("ACCESSO APP \r\n")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT TELEFONO FROM OPERATORI WHERE ID = :ID", {{"ID", kAnna}}).toString(),
              "0577 111222");
    // Neither database keeps a part of the failed login, neither the user nor the permission, and
    // the operator's row points to no user.
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM UTENTE").toInt(), 0);
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM PERMESSO").toInt(), 0);
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT COUNT(*) FROM UTENTE").toInt(), 0);
    EXPECT_TRUE(MDBData().scalar(DbRole::MainAux, "SELECT ID_UTENTE_ACC_APP FROM OPERATORI WHERE ID = :ID",
                                 {{"ID", kAnna}}).isNull());
    // The failure must not leave the main transaction open, or the next work would be carried on
    // inside it.
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(OperatorsTest, MissingAppDataBlocksOnlyTheAppLogin) {
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kMario;
    f.show();
    f.eTelefono->setText("0577 333444");
    f.abilitaApp();
    // Mario has no e-mail address to propose, so the user name is typed here. Only the short name
    // is then missing, and that alone is enough to stop the login.
    f.eUtenteAPP->setText("mario@example.it");
    f.ePwdAPP->setText("Segreta#2024");
    f.eNomeBreveAPP->clear();
    f.accept();
    EXPECT_FALSE(f.isVisible());
    // The whole message is compared, line breaks included, so a change of its wording has to be
    // made here too.
    EXPECT_EQ(prompter->lastMessage(),
              "Non è stato possibile ABILITARE \r\nL'APP per l'Operatore ROSSIPerchè non è stata inserita la\r\n"
              "MAIL, AZIENDA, NOME BREVE o la PASSWORD.");
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, "SELECT TELEFONO FROM OPERATORI WHERE ID = :ID", {{"ID", kMario}}).toString(),
              "0577 333444");
    EXPECT_EQ(MDBData().scalar(DbRole::Account, "SELECT COUNT(*) FROM UTENTE").toInt(), 0);
    // The operator keeps no link to a user, although name and password had been filled in.
    EXPECT_TRUE(MDBData().scalar(DbRole::MainAux, "SELECT ID_UTENTE_ACC_APP FROM OPERATORI WHERE ID = :ID",
                                 {{"ID", kMario}}).isNull());
}

// ---- Module rights -----------------------------------------------------------------------

TEST_F(OperatorsTest, UntickingTerreniStoresNoForTheOperator) {
    EXPECT_TRUE(moduleRightsShown());   // account 100
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kMario;
    f.show();
    ASSERT_TRUE(f.gpUtenti->isVisible());
    // The first click ticks the box and the second unticks it. The option therefore has been
    // written as allowed and then as refused, and the last click must win.
    f.moduleBoxes.value(101)->click();   // on
    f.moduleBoxes.value(101)->click();   // off
    f.reject();                          // stored at the click, not undone
    EXPECT_EQ(Options::GetOptionFromDatabase(moduleOptionName(kMario, 101)).toString(), "NO");
    // The option's name is made of the fixed word, the user's number and the module's number, so
    // 12 and 101 give Utente_12_101.
    EXPECT_EQ(moduleOptionName(12, 101), "Utente_12_101");
    EXPECT_FALSE(moduleAllowed(kMario, 101));
    // Module 100 was not clicked and stays allowed: the refusal concerns one module, not the whole
    // operator.
    EXPECT_TRUE(moduleAllowed(kMario, 100));
}

// ---- Rate rewrite ------------------------------------------------------------------------

TEST(OperatorRates, DayAndAllValuesAndTheFirstDateOffered) {
    // The first argument is in minutes: 450 minutes are 7.5 hours, and 7.5 times 12.40 is 93.00.
    EXPECT_EQ(RateRewrite::dayValue(7 * 60 + 30, Decimal::fromString("12.40")).toString(2), "93.00");
    EXPECT_EQ(RateRewrite::allValue(Decimal::fromString("93.00"), 2).toString(2), "186.00");
    // A missing number of operators counts as one, so the total for all equals the value of the
    // day.
    EXPECT_EQ(RateRewrite::allValue(Decimal::fromString("93.00"), QVariant()).toString(2), "93.00");
    // 20 minutes at 0.15 are 20 x 0.15 / 60 = 0.05. In the next case 1 x 0.30 / 60 is 0.005, half
    // a cent, which is rounded up.
    EXPECT_EQ(RateRewrite::dayValue(20, Decimal::fromString("0.15")).toString(2), "0.05");   // 0.05 exactly
    EXPECT_EQ(RateRewrite::dayValue(1, Decimal::fromString("0.30")).toString(2), "0.01");    // 0.005 up
    // The date offered is the first day of the month before. In January this falls in December of
    // the year before.
    EXPECT_EQ(RateRewrite::firstDatePreset(QDate(2024, 1, 20)), QDate(2023, 12, 1));
    EXPECT_EQ(RateRewrite::firstDatePreset(QDate(2024, 5, 15)), QDate(2024, 4, 1));
    // Amounts are read the Italian way: the point separates thousands and is dropped, the comma is
    // the decimal sign, and a euro sign in front is ignored.
    EXPECT_EQ(stof("1.234,50").toString(2), "1234.50");
    EXPECT_EQ(stof("€ 12,4").toString(2), "12.40");
}

TEST_F(OperatorsTest, RateRewriteIncludesBothEndsAndUndoesWithTheEditor) {
    // The first two rows lie exactly on the two ends of the period. The third is one day too
    // early, and the fourth is inside the period but belongs to another operator.
    ore(5001, kMario, QDate(2024, 4, 1), QTime(7, 30), 2);
    ore(5002, kMario, QDate(2024, 5, 15), QTime(8, 0), QVariant());
    ore(5003, kMario, QDate(2024, 3, 31), QTime(8, 0), 1);
    ore(5004, kLuca, QDate(2024, 4, 10), QTime(8, 0), 1);
    // answers holds the reply to the yes or no question, and texts the first and the last date in
    // the order in which they are asked.
    prompter->answers = {true};
    prompter->texts = {QString("01/04/2024"), QString("15/05/2024")};
    {
        // The offer runs inside a unit that the test holds open, as it does when the editor is
        // still to be confirmed.
        UnitOfWork editor;
        RateRewrite::offer(kMario, false, RateKind::Costo, Decimal::fromString("10"), Decimal::fromString("12.40"));
        // Read through the main connection within the same unit, where the rewrite is already
        // visible: 7.5 hours x 12.40 x 2 operators = 186.
        EXPECT_EQ(Decimal::fromVariant(
                      MDBData().scalar(DbRole::Main, "SELECT COSTO_GG_ALL_TOT FROM ORE_OPERATORI WHERE ID = 5001")),
                  Decimal(186));
        editor.rollback();   // "Annulla"
    }
    // The rollback has taken the new costs away with it, so the rewrite must not commit by itself
    // when a unit is already open.
    EXPECT_TRUE(costs(5001).isEmpty());
    prompter->answers = {true};
    prompter->texts = {QString("01/04/2024"), QString("15/05/2024")};
    // The same offer again, in a unit that is carried through. The replies are set anew for it.
    runInUnit([] {
        RateRewrite::offer(kMario, false, RateKind::Costo, Decimal::fromString("10"), Decimal::fromString("12.40"));
    });
    EXPECT_EQ(costs(5001), "93.00/12.40/186.00");
    // 8 hours at 12.40 are 99.20.
    EXPECT_EQ(costs(5002), "99.20/12.40/99.20");   // an empty count is one operator
    EXPECT_TRUE(costs(5003).isEmpty());
    EXPECT_TRUE(costs(5004).isEmpty());
    EXPECT_EQ(prompter->lastMessage(), "Modifica eseguita correttamente");
}

TEST_F(OperatorsTest, RateRewriteMessagesAndAFailingRowRewritesNothing) {
    // Unchanged or new: nothing asked.
    RateRewrite::offer(kMario, false, RateKind::Costo, Decimal(10), Decimal(10));
    // The second argument marks a new operator, who can have no recorded hours yet. The call
    // before it has the old rate equal to the new one.
    RateRewrite::offer(kMario, true, RateKind::Costo, Decimal(10), Decimal(11));
    EXPECT_TRUE(prompter->questions.isEmpty());

    prompter->answers = {true};
    // 31 February has the right form but is no date. It is refused with the text as typed, and no
    // second date is supplied.
    prompter->texts = {QString("31/02/2024")};
    RateRewrite::offer(kMario, false, RateKind::Retribuzione, Decimal(9), Decimal(11));
    EXPECT_EQ(prompter->lastMessage(), "Data NON VALIDA 31/02/2024");

    prompter->answers = {true};
    // The dates are valid, but no hours have been recorded yet at this point of the test.
    prompter->texts = {QString("01/01/2020"), QString("31/12/2020")};
    RateRewrite::offer(kMario, false, RateKind::Retribuzione, Decimal(9), Decimal(11));
    EXPECT_EQ(prompter->lastMessage(), "Nessun record Trovato");

    // At a rate of 50 the first row costs 50.00 and the second 1439 x 50 / 60 = 1199.17. Only the
    // second breaks the limit of 1000 set below, so the first could be written before the failure
    // comes.
    ore(5001, kMario, QDate(2024, 4, 1), QTime(1, 0), 1);
    ore(5002, kMario, QDate(2024, 4, 2), QTime(23, 59), 1);
    // The constraint can be added to the rows already there because their cost is NULL, and a
    // CHECK accepts NULL.
    MDBData().write(DbRole::MainAux, "ALTER TABLE ORE_OPERATORI ADD CONSTRAINT GT_CHK_COSTO CHECK (COSTO_GG < 1000)");
    prompter->answers = {true};
    prompter->texts = {QString("01/04/2024"), QString("30/04/2024")};
    RateRewrite::offer(kMario, false, RateKind::Costo, Decimal(10), Decimal(50));
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore modifica Ore Operatore\r\n")) << prompter->lastMessage().toStdString();
    // The first row would have been acceptable by itself. It must be empty too, because the period
    // is rewritten as a whole or not at all.
    EXPECT_TRUE(costs(5001).isEmpty());
    EXPECT_TRUE(costs(5002).isEmpty());
}

// A rate whose day total for all the operators passes what the row stores
// (COSTO_GG_ALL_TOT is kept in 32 bits: 21.474.836,47) is refused by the
// rate's field, «Costo h» or «Retri h», nothing rewritten; the control rate
// is rewritten.
TEST_F(OperatorsTest, ARateWhoseDayTotalPassesItsColumnIsRefusedByTheRate) {
    // 23:59 are 1439 minutes. At 50000 the day is worth 1,199,166.67, and 20 operators make
    // 23,983,333.40, over the limit. At 100 the total is only 47,966.60.
    ore(5001, kMario, QDate(2024, 4, 1), QTime(23, 59), 20);
    const struct {
        RateKind kind;
        const char* rate;
        const char* refused;   // nullptr: rewritten
    } cases[] = {{RateKind::Costo, "100", nullptr},
                 {RateKind::Costo, "50000", "Costo h"},
                 {RateKind::Retribuzione, "50000", "Retri h"}};
    // The accepted rate comes first, so that its costs are in the row when the two refusals follow
    // and can be seen to survive them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Without this, a message left by the case before could pass for the one expected now.
        prompter->messages.clear();
        prompter->answers = {true};
        prompter->texts = {QString("01/04/2024"), QString("30/04/2024")};
        // offer() returns whether the new rate may stay in its field. The unit's function returns
        // nothing here, so the result is carried out through this variable.
        bool stands = false;
        runInUnit([&] {
            stands = RateRewrite::offer(kMario, false, c.kind, Decimal(10), Decimal::fromString(c.rate));
        });
        EXPECT_EQ(stands, !c.refused);
        if (c.refused) {
            EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Numero troppo grande in «%1»: il campo non lo può "
                                                              "contenere. Nulla è stato registrato.")
                                                   .arg(QString::fromLatin1(c.refused)));
        } else {
            EXPECT_EQ(prompter->lastMessage(), "Modifica eseguita correttamente");
        }
    }
    // 1439 x 100 / 60 = 2398.33, and 20 times that is 47966.60.
    EXPECT_EQ(costs(5001), "2398.33/100.00/47966.60");   // the control rate, not the refused ones
}

// In the window, a rate refused for what it makes of the recorded hours goes
// back to the figure it held when the field was entered; the control rate
// stands.
TEST_F(OperatorsTest, ARefusedRateGoesBackToItsFigureInTheWindow) {
    ore(5001, kMario, QDate(2024, 4, 1), QTime(23, 59), 20);
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kMario;
    f.show();
    // Lets the events queued by show() run first, so that they do not mix with the focus events
    // sent by hand below.
    QApplication::processEvents();
    // The refused rate comes first, so the accepted one starts from the figure that was put back.
    for (const auto& [typed, stands] : {std::pair{"50000", false}, std::pair{"100", true}}) {
        SCOPED_TRACE(typed);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        // The figure to go back to is the one held when the field is entered, so this event must
        // come before the text is changed. sendEvent delivers it at once, without the window
        // needing the real focus.
        QCoreApplication::sendEvent(f.eCostoOra, &in);
        const QString before = f.eCostoOra->text();
        f.eCostoOra->setText(QString::fromLatin1(typed));
        prompter->answers = {true};
        prompter->texts = {QString("01/04/2024"), QString("30/04/2024")};
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // Leaving the field is what offers the rewrite, so the replies have to be ready before
        // this event.
        QCoreApplication::sendEvent(f.eCostoOra, &out);
        EXPECT_EQ(f.eCostoOra->text(), stands ? QString::fromLatin1(typed) : before);
        if (!stands) {
            EXPECT_TRUE(prompter->lastMessage().contains("«Costo h»")) << prompter->lastMessage().toStdString();
        }
    }
    // Closes the window without confirming, since only the field's behaviour is checked here.
    f.reject();
}

// ---- The tab -----------------------------------------------------------------------------

TEST_F(OperatorsTest, FilterByStateTypeAndCompany) {
    OperatoriTab tab;
    tab.prepare();
    // The tab opens with no restriction, so Luca is listed although his employment has ended.
    EXPECT_EQ(tab.reg->rowCount(), 3);
    tab.rbNONAttiveOPE->setChecked(true);
    tab.filtraOperatori();
    ASSERT_EQ(tab.reg->rowCount(), 1);
    EXPECT_EQ(tab.reg->currentValue("ID").toInt(), kLuca);
    // The state is opened up again before the type is tried, so that only the type can be what
    // leaves a single row.
    tab.rbTutteOPE->setChecked(true);
    tab.cbTipoOPE->setCurrentText("TERZISTA");
    tab.filtraOperatori();
    ASSERT_EQ(tab.reg->rowCount(), 1);
    EXPECT_EQ(tab.reg->currentValue("ID").toInt(), kLuca);
    // Index 0 of either box is the entry that restricts nothing. Each filter is put back to it
    // before the next is tried, because filtraOperatori() applies them together.
    tab.cbTipoOPE->setCurrentIndex(0);
    tab.cbFilterByAziendaOPE->setCurrentIndex(tab.cbFilterByAziendaOPE->findData(LandEstate::kBianchi));
    tab.filtraOperatori();
    EXPECT_EQ(tab.reg->rowCount(), 0);
    // Matches the first name in spite of the different case. The company box goes back to index 0
    // in the next line, otherwise kBianchi would still hide Anna.
    tab.reg->eFiltro->setText("anna");   // surname or first name
    tab.cbFilterByAziendaOPE->setCurrentIndex(0);
    tab.filtraOperatori();
    EXPECT_EQ(tab.reg->rowCount(), 1);
    // Clears the search text as well as the boxes, which is why all three operators come back.
    tab.resetFiltro();
    EXPECT_EQ(tab.reg->rowCount(), 3);
    // The summary pads the number of operators to three digits with zeros.
    EXPECT_TRUE(tab.reAlertOpe->toPlainText().contains("\tN.OPERATORI\t.......003"));
}

TEST_F(OperatorsTest, CsvOfOneOperatorWithoutPassword) {
    // The login is written first because write() gives the user's id, and the operator is then
    // linked to it by that id. Both happen in one unit.
    runInUnit([] {
        land::AppLoginData d;
        d.userName = "mario@example.it";
        d.password = "Segreta#2024";
        d.nomeBreve = "MARIO";
        land::AppLoginOwner o;
        o.azienda = LandEstate::kRossi;
        o.tipoUtente = "OPERATORE";
        const qint64 id = land::AppLoginWrite().write(d, o);
        updateKeyed("OPERATORI", {{"ID_UTENTE_ACC_APP", id}}, kMario);
    });
    // The scope says which operators go into the export. Here the operator's id narrows it to
    // Mario.
    OperatoriScope s;
    s.account = 100;
    s.today = LandEstate::today();
    s.operatore = kMario;
    prompter->answers = {false};   // do not open it
    ASSERT_TRUE(exportOperatori(s));
    // The file's name is derived from the scope's date, so the fixed day of the test makes it
    // predictable.
    QFile file(QDir(tmpFolder()).filePath(operatoriCsvName(s.today) + ".csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is in Windows-1252 with CR LF line ends. The empty parts are dropped, so a line end
    // after the last row does not count as a line.
    const QStringList lines = fromWindows1252(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "RIEPILOGO ANAGRAFICA OPERATORI DATA   15.05.2024");
    // The line of headings and the row must have the same number of fields, or the columns would
    // no longer stand under their headings.
    EXPECT_EQ(lines[1].split(';').size(), 44);
    const QStringList row = lines[2].split(';');
    ASSERT_EQ(row.size(), 44);
    EXPECT_EQ(row[0], "Mario");
    EXPECT_EQ(row[33], "mario@example.it");
    // The field after the user name stays empty. The check that follows looks at the whole row, so
    // the password cannot turn up in another column either.
    EXPECT_EQ(row[34], "");
    EXPECT_FALSE(lines[2].contains("Segreta"));

    // The credentials sheet carries the password, and the validity only when suspended.
    QVariantMap cred = credenzialiRow(kMario);
    EXPECT_EQ(cred.value("PASSWD").toString(), "Segreta#2024");
    EXPECT_FALSE(cred.contains("DATA_SOSPENSIONE_APP"));
    // There is no WHERE because Mario's is the only user in the main database of this test.
    MDBData().write(DbRole::MainAux, "UPDATE UTENTE SET DATA_SOSPENSIONE_APP = '2024-06-30'");
    cred = credenzialiRow(kMario);
    EXPECT_EQ(cred.value("DATA_SOSPENSIONE_APP").toString(), "VALIDA FINO A DATA 30/06/2024");
    // An operator without an app login gives an empty row. The print then refuses with a message
    // instead of making an empty sheet.
    EXPECT_TRUE(credenzialiRow(kLuca).isEmpty());
    EXPECT_FALSE(printCredenziali(kLuca));
    EXPECT_EQ(prompter->lastMessage(), "Nessun record Rilevato");
}

TEST_F(OperatorsTest, AnOperatorWithRecordedHoursIsNotDeleted) {
    ore(5001, kMario, QDate(2024, 4, 1), QTime(8, 0), 1);
    OperatoriTab tab;
    tab.prepare();
    // Makes Mario's row the current one. The record handed to deleteOperatore() is taken from the
    // query's current row.
    ASSERT_TRUE(tab.reg->locateId(kMario));
    QSqlRecord row = tab.reg->query().record(tab.reg->query().currentRow());
    EXPECT_FALSE(deleteOperatore(row));
    EXPECT_TRUE(prompter->lastMessage().contains("Eliminazione Impossibile."));
    // The row is counted in the database, since a refusal message alone would not prove that
    // nothing was deleted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM OPERATORI WHERE ID = :ID", {{"ID", kMario}}), 1);
}

// The usage check looks in each table by the column it really has: an unused
// operator is deleted; one whose app user sent a clock event is not.
TEST_F(OperatorsTest, AnUnusedOperatorIsDeletedAndOneWithAppEventsIsNot) {
    // The tab is filled before the login exists, and the check on deletion must still find the
    // events of the app user linked afterwards.
    OperatoriTab tab;
    tab.prepare();
    qint64 appUser = 0;
    runInUnit([&] {
        land::AppLoginData d;
        d.userName = "mario@example.it";
        d.password = "Segreta#2024";
        d.nomeBreve = "MARIO";
        land::AppLoginOwner o;
        o.azienda = LandEstate::kRossi;
        o.tipoUtente = "OPERATORE";
        appUser = land::AppLoginWrite().write(d, o);
        updateKeyed("OPERATORI", {{"ID_UTENTE_ACC_APP", appUser}}, kMario);
    });
    ASSERT_GT(appUser, 0);
    // The event carries the id of the app user and not the operator's own, so a search by the
    // operator's id alone would miss it.
    insertRow("EVENTO", {{"ID", 9101}, {"ACCOUNT", 100}, {"UTENTE", appUser}, {"MITTENTE", appUser},
                         {"MOLTIPLICATORE", 1}, {"TIPO_EVENTO", 1}});
    ASSERT_TRUE(tab.reg->locateId(kMario));
    EXPECT_FALSE(deleteOperatore(tab.reg->query().record(tab.reg->query().currentRow())));
    EXPECT_TRUE(prompter->lastMessage().contains("Timbrature n. 1")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM OPERATORI WHERE ID = :ID", {{"ID", kMario}}), 1);

    ASSERT_TRUE(tab.reg->locateId(kLuca));
    // Deleting an unused operator asks for confirmation first. Mario's refusal above was tested
    // without a reply being prepared.
    prompter->answers << true;
    EXPECT_TRUE(deleteOperatore(tab.reg->query().record(tab.reg->query().currentRow())))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM OPERATORI WHERE ID = :ID", {{"ID", kLuca}}), 0);
}

// ---- Contract ----------------------------------------------------------------------------

ORV_EDITOR_CONTRACT(operatore) {
    // Fills in what the shared editor contract needs to drive this editor: how to prepare the
    // data, open the form and fill it, how to count what was saved, and what belongs to somebody
    // else.
    EditorCase c;
    c.name = QStringLiteral("TfrmOperatori");
    c.prepare = [] {
        // The contract's installation is not upgraded: this column comes with an upgrade step.
        MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE OPERATORI ADD CODICE_ESTERNO VARCHAR(16)"));
        // A row of account 200, which the editor opened for account 100 must leave alone.
        // otherRows below reads it back.
        insertRow(QStringLiteral("OPERATORI"),
                  {{"ID", 6101}, {"ACCOUNT", 200}, {"AZIENDA", 1}, {"COGNOME", kOtherAccountMark}, {"NOME", "X"},
                   {"TIPO_OPERATORE", "ALTRO"}});
        // fill() chooses this company by its id. Without the row findData(6102) would return -1
        // and the form would have no company.
        insertRow(QStringLiteral("AZIENDA"), {{"ID", 6102}, {"ACCOUNT", 100}, {"CODICE", "AZ6102"},
                                              {"NOME", "Contratto"}, {"NOME_BREVE", "CONTRATTO"},
                                              {"TIPO_AZIENDA", "PROPRIA"}});
    };
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* f = new TfrmOperatori(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO");
        return f;
    };
    c.fill = [](EditorForm* e) {
        auto* f = static_cast<TfrmOperatori*>(e);
        // The names are typed key by key, so that whatever the fields do at each keystroke takes
        // part in the test.
        QTest::keyClicks(f->eDescrizione, QStringLiteral("GIALLI"));
        QTest::keyClicks(f->eNome, QStringLiteral("Gino"));
        f->DBCAziendaNome->setCurrentIndex(f->DBCAziendaNome->findData(6102));
        f->cbTipoOperatore->setCurrentText(QStringLiteral("ALTRO"));
        for (QLineEdit* r : {f->eCostoOra, f->eRetriOra, f->ePrezzoOra})
            r->setText(QStringLiteral("10"));
        // The licence's expiry gives the operator a deadline, which is why the alert table is
        // named among the side tables below.
        f->dtpScadPatFito->setDate(QDate(2025, 1, 31));
    };
    c.committed = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM OPERATORI WHERE ACCOUNT = 100")).toInt();
    };
    // LIST joins the id and the surname of every row of the other account into one string, so an
    // added, deleted or renamed row changes it.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || COGNOME) FROM OPERATORI WHERE ACCOUNT = 200"))
            .toString();
    };
    // The table whose write is meant to fail is the one that holds the operator itself.
    c.failTable = QStringLiteral("OPERATORI");
    c.sideTables = {QStringLiteral("ALERT")};   // the licence's deadline
    return c;
}

// ---- Prints read back, deadlines, pictures ----------------------------------------------

namespace {

// Turns a printed PDF back into text by running pdftotext, with the last argument sending the
// result to standard output. If the program cannot start, the text is empty, so a check that
// something is absent means something only beside one that finds a text.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds what printing needs to the three operators: the two layouts in a folder of the
// installation, both reports sent to PDF files, and an app login for Mario, so that there is a
// password to show or to leave out.
class OperatorPrints : public OperatorsTest {
protected:
    void SetUp() override {
        OperatorsTest::SetUp();
        layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        for (const char* f : {"RiepilogoOperatori.rtm", "CredenzialiUtenteAPP.rtm"})
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + f, QDir(layouts).filePath(f));
        // The folder is set before the reports are fetched in the loop below, so that they are
        // looked for among the copied layouts.
        reports::setReportsFolder(layouts);
        for (const char* r : {"ppOre", "ppAnaOpe"}) {
            reports::MDBReport().report(r).device = reports::Report::Device::Pdf;
            // Each report writes to a file with its own name, the same path that pdf() builds for
            // reading it.
            reports::MDBReport().report(r).pdfFileName = QDir(layouts).filePath(QString::fromLatin1(r) + ".pdf");
        }
        runInUnit([] {
            land::AppLoginData d;
            d.userName = "mario@example.it";
            d.password = "Segreta#2024";
            d.nomeBreve = "MARIO";
            d.attivazione = LandEstate::today();
            land::AppLoginOwner o;
            o.azienda = LandEstate::kRossi;
            o.tipoUtente = "OPERATORE";
            const qint64 id = land::AppLoginWrite().write(d, o);
            updateKeyed("OPERATORI", {{"ID_UTENTE_ACC_APP", id}}, kMario);
        });
    }
    void TearDown() override {
        // The reports folder and the report module are shared by the whole program and would
        // outlive this fixture, so they are put back before the base class clears up.
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        OperatorsTest::TearDown();
    }
    QString pdf(const char* r) const { return QDir(layouts).filePath(QString::fromLatin1(r) + ".pdf"); }
    QString layouts;
};

} // namespace

TEST_F(OperatorPrints, CredentialsSheetShowsThePasswordAndTheValidityOnlyWhenSuspended) {
    ASSERT_TRUE(printCredenziali(kMario));
    // The credentials sheet is printed by the report ppOre, the operators' list by ppAnaOpe.
    QString text = pdfText(pdf("ppOre"));
    EXPECT_TRUE(text.contains("Segreta#2024")) << text.toStdString();
    EXPECT_TRUE(text.contains("mario@example.it"));
    EXPECT_FALSE(text.contains("VALIDA FINO A DATA"));
    MDBData().write(DbRole::MainAux, "UPDATE UTENTE SET DATA_SOSPENSIONE_APP = '2024-06-30'");
    // The second print goes to the same file, so the text has to be extracted again afterwards.
    ASSERT_TRUE(printCredenziali(kMario));
    text = pdfText(pdf("ppOre"));
    EXPECT_TRUE(text.contains("VALIDA FINO A DATA 30/06/2024")) << text.toStdString();
    const QString shots = qEnvironmentVariable("ORV_REGISTRIES_SCREENSHOTS");
    // The picture is made only on request. pdftoppm adds the .png ending itself, so the name is
    // given without it.
    if (!shots.isEmpty())
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf("ppOre"),
                                       QDir(shots).filePath("operatori-credenziali")});
}

TEST_F(OperatorPrints, ListPrintLeavesPasswordsOutAndFollowsTheScope) {
    OperatoriScope s;
    s.account = 100;
    s.today = LandEstate::today();
    ASSERT_TRUE(printOperatori(s));
    QString text = pdfText(pdf("ppAnaOpe"));
    EXPECT_TRUE(text.contains("RIEPILOGO OPERATORI"));
    EXPECT_TRUE(text.contains("ROSSI Mario"));
    EXPECT_TRUE(text.contains("NERI Anna"));
    // Mario has a login here, so the password could have been printed. Its absence is a real
    // check.
    EXPECT_FALSE(text.contains("Segreta"));
    s.stato = OperatoriScope::NonAttivi;
    ASSERT_TRUE(printOperatori(s));
    text = pdfText(pdf("ppAnaOpe"));
    EXPECT_TRUE(text.contains("VERDI Luca"));
    EXPECT_FALSE(text.contains("ROSSI Mario"));
    // The state is opened up again, so that only the company can be the reason for the empty list.
    // The print then returns false with a message.
    s.stato = OperatoriScope::Tutti;
    s.azienda = LandEstate::kBianchi;
    EXPECT_FALSE(printOperatori(s));
    EXPECT_EQ(prompter->lastMessage(), "Nessun record Rilevato");
}

TEST_F(OperatorsTest, DeadlinesBecomeAlertsOnConfirmAndAnEndedEmploymentSilencesThem) {
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kMario;
    f.show();
    // The licence and the contract each have a deadline, so confirming must write two alerts, one
    // for each type.
    f.dtpScadPatFito->setDate(QDate(2025, 3, 31));
    f.dtpDataScadContratto->setDate(QDate(2024, 12, 31));
    f.btConferma->click();
    ASSERT_EQ(f.result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    const QVariantMap b{{"ID", kMario}};
    EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE FROM_TABLE = 'OPERATORI' AND FROM_ID = :ID "
                    "AND ID_TIPO_ALERT IN (1016, 1055) AND ATTIVO = 'TRUE'", b), 2);

    TfrmOperatori g;
    g.frmSTATO = "MODIFICA";
    g.operatoreID = kMario;
    g.show();
    g.dtpDataFineRapporto->setDate(QDate(2024, 5, 1));
    g.btConferma->click();
    // The alerts are switched off, not deleted: both are still counted, now with ATTIVO at FALSE.
    // This is what lets them be switched on again later.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE FROM_ID = :ID AND FROM_TABLE = 'OPERATORI' "
                    "AND ATTIVO = 'FALSE'", b), 2);
}

// Any end of employment, past, today or to come, silences the operator's
// deadlines at once, and a deadline written while it is set is born silent;
// taking the date away wakes them all.
TEST_F(OperatorsTest, AnEndOfEmploymentSilencesTheDeadlinesWhateverItsDate) {
    const QDate today = LandEstate::today();
    const QVariantMap b{{"ID", kMario}};
    const auto active = [&] {
        return count("SELECT COUNT(*) FROM ALERT WHERE FROM_TABLE = 'OPERATORI' AND FROM_ID = :ID AND ATTIVO = 'TRUE'", b);
    };
    // Makes one change in a newly opened editor and confirms it, so each step starts from what the
    // step before has saved. An ASSERT that fails in here leaves only this function, and the test
    // goes on.
    const auto confirm = [&](const std::function<void(TfrmOperatori&)>& change) {
        TfrmOperatori f;
        f.frmSTATO = "MODIFICA";
        f.operatoreID = kMario;
        f.show();
        change(f);
        f.btConferma->click();
        ASSERT_EQ(f.result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    };
    confirm([](TfrmOperatori& f) {
        f.dtpScadPatFito->setDate(QDate(2025, 3, 31));
        f.dtpDataScadContratto->setDate(QDate(2024, 12, 31));
    });
    ASSERT_EQ(active(), 2);
    // One date to come, one on the day itself and one past, because the silence must not depend on
    // comparing the date with today.
    for (const QDate& fine : {today.addDays(45), today, today.addDays(-10)}) {
        const std::string what = fine.toString(Qt::ISODate).toStdString();
        confirm([&](TfrmOperatori& f) { f.dtpDataFineRapporto->setDate(fine); });
        EXPECT_EQ(active(), 0) << what;
        // Moves the licence's expiry by one day while the end of employment is set, so that its
        // alert is written anew. It must not come out active.
        confirm([](TfrmOperatori& f) { f.dtpScadPatFito->setDate(f.dtpScadPatFito->date().addDays(1)); });
        EXPECT_EQ(active(), 0) << what;
        // Emptying the date wakes both alerts, the moved one included, and the next date of the
        // loop starts again from two active ones.
        confirm([](TfrmOperatori& f) { setDatePickerEmpty(f.dtpDataFineRapporto); });
        EXPECT_EQ(active(), 2) << what;
    }
}

// The photo dialog starts in the program's gallery of operators.
TEST_F(OperatorsTest, ThePhotoDialogStartsInTheOperatorsGallery) {
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kMario;
    f.show();
    QString started;
    // The click below opens a modal dialog and does not return until it is closed. The timer is
    // therefore set first and fires inside the dialog's own event loop, where it notes the folder
    // and closes the dialog.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // If another window is in front, started stays empty and the comparison after the click
        // fails.
        if (!d)
            return;
        started = d->directory().absolutePath();
        d->reject();
    });
    f.btCaricaImg->click();
    EXPECT_EQ(started, QDir(Installation::current().folder()).filePath("ProgramImages/Galleria/Operatori"));
    f.reject();
}

TEST_F(OperatorsTest, OperatorScreenshots) {
    const QString shots = qEnvironmentVariable("ORV_REGISTRIES_SCREENSHOTS");
    // Pictures are made only when a folder for them is given. Otherwise the test counts as
    // skipped, not as passed.
    if (shots.isEmpty())
        GTEST_SKIP() << "ORV_REGISTRIES_SCREENSHOTS not set";
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kAnna;
    f.resize(1250, 760);
    f.show();
    f.abilitaApp();
    f.ePwdAPP->setText("Segreta#2024");
    f.setHours(39);
    QApplication::processEvents();
    f.grab().save(QDir(shots).filePath("operatori-editor.png"));
    f.reject();
    OperatoriTab tab;
    tab.resize(1250, 640);
    tab.show();
    tab.prepare();
    QApplication::processEvents();
    tab.grab().save(QDir(shots).filePath("operatori-tab.png"));
}

// A contract document (1055) leaves the licence expiry alone; a licence
// document (1016, the longest type name) gives the operator its expiry. Both
// are listed and go with Annulla.
TEST_F(OperatorsTest, AnOperatorsDocumentIsListedAndGoesWithAnnulla) {
    // A small file is enough, since the test only attaches it and does not open its contents.
    const QString file = inst->path(QStringLiteral("patentino.pdf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF-1.4 patentino");
    }
    // The contract goes first, while the licence's expiry is still empty. Each round ends with
    // Annulla, so the second starts without the first one's document or date.
    for (const char* type : {"1055", "1016"}) {
        SCOPED_TRACE(type);
        const bool licence = QLatin1String(type) == QLatin1String("1016");
        TfrmOperatori f;
        f.frmSTATO = "MODIFICA";
        f.operatoreID = kMario;
        f.show();
        ASSERT_TRUE(f.gbCaricaConsulta->isVisible());
        // nuovoDocumento() gets its dialog through the registry, so registering a form under this
        // name puts the test's own dialog in its place. The registry lives for one round only.
        AreaRegistry dialogs;   // the attachment dialog answered by the test
        dialogs.addForm(QString::fromLatin1(kAttachmentsForm), [&](QWidget* owner) -> QDialog* {
            auto* d = new land::TfrmDocumentiSel(owner);
            // Gives the file directly in place of the file dialog, which would wait for a user.
            d->chooseFile = [file] { return file; };
            // Set up before the dialog is shown and run once its event loop turns. With d as the
            // context, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, d, [d, type] {
                for (int i = 0; i < d->cbTipoDoc->count(); ++i)
                    if (d->cbTipoDoc->itemText(i).startsWith(QLatin1String(type))) {
                        d->cbTipoDoc->setCurrentIndex(i);
                        // setCurrentIndex() does not emit activated(), which Qt sends only for a
                        // choice made by the user, so the signal is sent by hand for the dialog to
                        // react to the type.
                        emit d->cbTipoDoc->activated(i);
                    }
                d->dtpDataScadDocumento->setDate(QDate(2026, 2, 28));
                d->caricaDocumento();
                d->btConferma->click();
                // A dialog that refuses the data would stay open and the test would wait in it for
                // ever, so it is closed and the failure recorded.
                if (d->isVisible()) {   // refused: say why and leave
                    ADD_FAILURE() << "the dialog stayed open";
                    d->done(QDialog::Rejected);
                }
            });
            return d;
        });
        f.nuovoDocumento();
        if (licence)
            EXPECT_EQ(f.dtpScadPatFito->date(), QDate(2026, 2, 28)) << prompter->lastMessage().toStdString();
        else
            EXPECT_TRUE(isDatePickerEmpty(f.dtpScadPatFito)) << prompter->lastMessage().toStdString();
        // The document is listed at once, before the operator is confirmed.
        EXPECT_EQ(f.dbgSelDoc->model()->rowCount(), 1);
        prompter->answers = {true};   // "Vuoi DAVVERO ANNULLARE ..."
        f.btAnnulla->click();
        // The document was already attached when Annulla was pressed, so cancelling must take back
        // both its row and the alert of its expiry.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENTI WHERE FROM_TABLE = 'OPERATORI'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE FROM_TABLE = 'OPERATORI'"), 0);
    }
}

TEST_F(OperatorsTest, ClearingTheLicenceExpiryAsksAndTakesItsAlertWithIt) {
    TfrmOperatori f;
    f.frmSTATO = "MODIFICA";
    f.operatoreID = kMario;
    f.show();
    f.dtpScadPatFito->setDate(QDate(2025, 3, 31));
    f.btConferma->click();
    // The alert must exist before it can be shown to go away. Without this check the count of 0 at
    // the end would prove nothing.
    ASSERT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE FROM_ID = :ID AND ID_TIPO_ALERT = 1016", {{"ID", kMario}}), 1);

    TfrmOperatori g;
    g.frmSTATO = "MODIFICA";
    g.operatoreID = kMario;
    g.show();
    // First the question is answered with no, and the date must stay. Only a yes empties it.
    prompter->answers = {false};
    g.clearLicenceExpiry();
    EXPECT_FALSE(isDatePickerEmpty(g.dtpScadPatFito));
    prompter->answers = {true};
    g.clearLicenceExpiry();
    EXPECT_TRUE(isDatePickerEmpty(g.dtpScadPatFito));
    g.btConferma->click();
    // Here the alert is deleted and not merely switched off as at an end of employment, because
    // the deadline itself no longer exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ALERT WHERE FROM_ID = :ID AND ID_TIPO_ALERT = 1016", {{"ID", kMario}}), 0);
    EXPECT_TRUE(MDBData().scalar(DbRole::MainAux, "SELECT DATA_SCAD_PAT_FITO FROM OPERATORI WHERE ID = :ID",
                                 {{"ID", kMario}}).isNull());
}

} } // namespace ORV_FILE_NS
