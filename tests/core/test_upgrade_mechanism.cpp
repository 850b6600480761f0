// The schema-upgrade mechanism on a real main database.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "schema/SchemaUpgrade.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::schema;

namespace {

// One row of VERSIONE_DB. A null ERRORE reads as an empty string here, so the tests take an empty
// error to mean that none was recorded.
struct Row {
    int version;
    QString note;
    QString error;
};

// Sorting by VERSIONE is what lets the tests use the list index as the version: row 0 is the
// creation row and step n leaves row n + 1, so step 3 is checked at r[4].
QList<Row> rows() {
    QList<Row> out;
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT VERSIONE, NOTE, ERRORE FROM VERSIONE_DB ORDER BY VERSIONE"));
    while (q.next())
        out << Row{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

// Five steps with different outcomes. The number in front is the version a step starts from, and
// the order matters: step 0 creates PROVA, which steps 1, 2 and 4 then use.
std::vector<UpgradeStep> sampleSteps() {
    return {
        {0, QStringLiteral("Tabella di prova"), {StepAction::statement(QStringLiteral("CREATE TABLE PROVA (ID INTEGER NOT NULL, ACCOUNT INTEGER, NOME VARCHAR(20))"))}},
        {1, QStringLiteral("Due comandi, il primo sbaglia"),
         {StepAction::statement(QStringLiteral("ALTER TABLE TABELLA_CHE_NON_ESISTE ADD X INTEGER")),
          StepAction::statement(QStringLiteral("INSERT INTO PROVA (ID, ACCOUNT, NOME) VALUES (1, :ACCOUNT, 'uno')"))}},
        {2, QStringLiteral("Comando registrato che sbaglia"),
         {StepAction::statement(QStringLiteral("INSERT INTO PROVA (ID, NOME) VALUES ('x''y', 'due')"))}},
        {3, QString(90, QLatin1Char('N')), {StepAction::statement(QString())}},
        {4, QStringLiteral("Trigger"),
         {StepAction::statement(QStringLiteral("CREATE GENERATOR GEN_PROVA_ID")),
          StepAction::script(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER PROVA_BI FOR PROVA ACTIVE BEFORE INSERT POSITION 0 AS\n"
                                            "BEGIN\n  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_PROVA_ID, 1);\nEND^\nSET TERM ; ^"))}},
    };
}

} // namespace

TEST(SchemaUpgrade, NewDatabaseGetsVersionTableAndEveryStep) {
    test::TestInstallation inst;
    inst.connectAccount();
    // The 100 is the account that replaces :ACCOUNT in step 1; the test reads it back from PROVA.
    SchemaUpgrade up(MDBData().main(), 100);
    up.run(sampleSteps());
    const auto r = rows();
    // The creation row plus five steps. Steps 1 and 2 contain failing statements and still get a
    // row, so a bad statement does not stop the run.
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0].version, 0);
    EXPECT_EQ(r[0].note, QStringLiteral("Appena Creato"));
    EXPECT_EQ(r[1].note, QStringLiteral("Tabella di prova"));
    // The failing first statement shows only as a prefix; the recorded one succeeded.
    EXPECT_EQ(r[2].note, QStringLiteral("ERR: Due comandi, il primo sbaglia"));
    EXPECT_TRUE(r[2].error.isEmpty());
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ACCOUNT FROM PROVA WHERE ID = 1")).toInt(), 100);
    // The recorded statement failed: prefix and the database's message.
    EXPECT_EQ(r[3].note, QStringLiteral("ERR: Comando registrato che sbaglia"));
    // ID is an INTEGER column, so the text x'y of step 2 cannot be converted and the database
    // refuses the insert.
    EXPECT_FALSE(r[3].error.isEmpty());
    EXPECT_LE(r[3].error.size(), 200);
    // Notes are cut to 78 characters.
    EXPECT_EQ(r[4].note.size(), 78);
    EXPECT_EQ(r[5].version, 5);
    // The trigger was created by the script runner.
    MDBData().write(DbRole::Main, QStringLiteral("INSERT INTO PROVA (NOME) VALUES ('auto')"));
    // The insert gives no ID, so the 1 comes from the trigger's generator. Step 1 also left a row
    // with ID 1, which is why this looks the row up by NOME.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM PROVA WHERE NOME = 'auto'")).toInt(), 1);
}

// The second run uses a new object, so what it knows about the version can only come from the
// database.
TEST(SchemaUpgrade, UpToDateDatabaseRunsNothing) {
    test::TestInstallation inst;
    inst.connectAccount();
    SchemaUpgrade(MDBData().main(), 100).run(sampleSteps());
    const int before = rows().size();
    SchemaUpgrade again(MDBData().main(), 100);
    again.run(sampleSteps());
    EXPECT_EQ(rows().size(), before);
    // Step 4 was the last, so the version reached is 5 even though this object ran no step.
    EXPECT_EQ(again.currentVersion, 5);
}

TEST(SchemaUpgrade, StoppedDatabaseGoesOnFromItsVersion) {
    test::TestInstallation inst;
    inst.connectAccount();
    auto steps = sampleSteps();
    // The range ends before its second iterator, so this holds steps 0 and 1 and the first run
    // stops at version 2.
    std::vector<UpgradeStep> firstTwo(steps.begin(), steps.begin() + 2);
    SchemaUpgrade(MDBData().main(), 100).run(firstTwo);
    ASSERT_EQ(rows().last().version, 2);
    SchemaUpgrade(MDBData().main(), 100).run(steps);
    const auto r = rows();
    // Six rows and not more: the second run got the full list but added rows only for steps 2, 3
    // and 4.
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r.last().version, 5);
}

TEST(SchemaUpgrade, QuotesInNoteAndErrorReachTheRowWhole) {
    test::TestInstallation inst;
    inst.connectAccount();
    // The delimited name keeps the apostrophe as part of the table name. No such table exists, so
    // the DROP fails and the message quotes the name, which puts an apostrophe in both the note
    // and the error.
    std::vector<UpgradeStep> steps{
        {0, QStringLiteral("L'anagrafica dell'azienda"), {StepAction::statement(QStringLiteral("DROP TABLE \"NON'ESISTE\""))}}};
    SchemaUpgrade(MDBData().main(), 100).run(steps);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1].note, QStringLiteral("ERR: L'anagrafica dell'azienda"));
    EXPECT_TRUE(r[1].error.contains(QStringLiteral("NON'ESISTE"))) << r[1].error.toStdString();
}

// An exception from a direct action leaves run(), unlike a failed statement, which is written to
// the step's row.
TEST(SchemaUpgrade, FailedDirectMigrationIsNotRecordedAndRunsAgain) {
    test::TestInstallation inst;
    inst.connectAccount();
    // The lambda holds both variables by reference, so the same list of steps fails in the first
    // run and succeeds in the second. They must outlive the runs.
    int calls = 0;
    bool fail = true;
    std::vector<UpgradeStep> steps{
        {0, QStringLiteral("Prima"), {StepAction::statement(QStringLiteral("CREATE TABLE PROVA2 (ID INTEGER)"))}},
        {1, QStringLiteral("Migrazione"),
         {StepAction::directly([&](UpgradeRun& run) {
             // Counted before the throw, so the failed attempt is included in the two calls
             // expected below.
             ++calls;
             if (fail)
                 throw DbError(QStringLiteral("migrazione fallita"));
             run.exec(QStringLiteral("INSERT INTO PROVA2 (ID) VALUES (:X)"), {{QStringLiteral("X"), 7}});
         })}},
    };
    EXPECT_THROW(SchemaUpgrade(MDBData().main(), 100).run(steps), DbError);
    // Step 0 was recorded before the failure and remains; the failed step left no row, so the next
    // run starts again at step 1.
    EXPECT_EQ(rows().last().version, 1);
    fail = false;
    SchemaUpgrade(MDBData().main(), 100).run(steps);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rows().last().version, 2);
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM PROVA2")).toInt(), 7);
}

// The migration at the end does nothing and succeeds, yet the ALTER error stays in the row.
// Compare step 1 of sampleSteps, where a later statement that succeeds leaves the error empty.
TEST(SchemaUpgrade, StepEndingWithMigrationKeepsTheStatementError) {
    test::TestInstallation inst;
    inst.connectAccount();
    std::vector<UpgradeStep> steps{
        {0, QStringLiteral("Colonna e migrazione"),
         {StepAction::statement(QStringLiteral("ALTER TABLE NON_ESISTE ADD X INTEGER")),
          StepAction::directly([](UpgradeRun&) {})}},
    };
    SchemaUpgrade(MDBData().main(), 100).run(steps);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1].note, QStringLiteral("ERR: Colonna e migrazione"));
    EXPECT_TRUE(r[1].error.contains(QStringLiteral("NON_ESISTE")));
}

} } // namespace ORV_FILE_NS
