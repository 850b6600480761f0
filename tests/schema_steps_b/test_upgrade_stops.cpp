// An upgrade stopped anywhere (a power cut, the program killed) and started
// again ends as one that never stopped: every column of the same type and
// length, in the same place, NOT NULL where it was; the same rows, none
// twice; one clean row in VERSIONE_DB for the step.
#include "data/Db.h"
#include "data/FirebirdAdmin.h"
#include "schema/SchemaUpgrade.h"
#include "StepsFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::stepstest;
using schema::StepAction;

// What the test throws in place of a power cut: nothing of the program catches it.
struct Stopped {};

// Stops the run before the n-th write that reaches the connection. A read
// changes nothing: a stop before it is a stop before the next write.
class StopBeforeWrite {
public:
    StopBeforeWrite(const QString& connection, int n) {
        db::setStatementTrace([this, connection, n](const QString& c, const QString& sql, const QVariantMap&) {
            if (c != connection || sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                return;
            if (++writes == n) {
                at = sql;
                throw Stopped{};
            }
        });
    }
    ~StopBeforeWrite() { db::setStatementTrace({}); }
    int writes = 0;
    QString at;
};

QStringList lines(const QSqlDatabase& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db::exec(db, sql);
    int columns = -1;
    while (q.next()) {
        if (columns < 0)
            columns = q.record().count();   // the driver reads the catalogue for it
        QStringList values;
        for (int i = 0; i < columns; ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// The database as a list of lines: each column of each table in its order
// with its type, length and NOT NULL; the indexes, triggers, procedures and
// generators; every row of every table (VERSIONE_DB without its time).
QStringList snapshot(const QSqlDatabase& db) {
    QStringList out = lines(
        db, QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
                           "COALESCE(f.RDB$FIELD_SUB_TYPE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0), "
                           "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(rf.RDB$NULL_FLAG, 0) "
                           "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                           "WHERE r.RDB$SYSTEM_FLAG = 0 ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    out << lines(db, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME), COALESCE(RDB$UNIQUE_FLAG, 0) "
                                    "FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    out << lines(db, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_SOURCE "
                                    "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    out << lines(db, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    out << lines(db, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    for (const QString& table : lines(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                         "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"))) {
        QStringList rows = lines(db, table == QLatin1String("VERSIONE_DB")
                                         ? QStringLiteral("SELECT VERSIONE, NOTE, ERRORE FROM VERSIONE_DB")
                                         : QStringLiteral("SELECT * FROM %1").arg(table));
        rows.sort();
        for (const QString& r : rows)
            out << table + QLatin1Char(':') + r;
    }
    return out;
}

// Lines of a that b lacks and of b that a lacks, for a readable failure.
std::string difference(const QStringList& a, const QStringList& b) {
    std::string out;
    for (const QString& l : a)
        if (!b.contains(l))
            out += "  - " + l.left(200).toStdString() + "\n";
    for (const QString& l : b)
        if (!a.contains(l))
            out += "  + " + l.left(200).toStdString() + "\n";
    return out;
}

// A scratch database copied from file to file: the state before a step,
// the run stopped on a copy of it, the run started again.
class Stops : public ::testing::Test {
protected:
    const QString kConnection = QStringLiteral("stepsStops");

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ConnectionParams p;
        p.path = file(QStringLiteral("work"));
        firebird::createDatabase(p);
        withoutForcedWrites(p.path);
        open();
    }
    void TearDown() override { close(); }

    QString file(const QString& name) const { return QDir(dir.path()).filePath(name + QStringLiteral(".fdb")); }
    void open() {
        ConnectionParams p;
        p.path = file(QStringLiteral("work"));
        db = db::open(kConnection, p);
    }
    void close() {
        db = QSqlDatabase();
        db::close(kConnection);
    }
    // The working copy, closed, kept as `name` or made again from it.
    void keep(const QString& name) {
        close();
        QFile::remove(file(name));
        ASSERT_TRUE(QFile::copy(file(QStringLiteral("work")), file(name)));
        open();
    }
    void restore(const QString& name) {
        close();
        QFile::remove(file(QStringLiteral("work")));
        ASSERT_TRUE(QFile::copy(file(name), file(QStringLiteral("work"))));
        open();
    }
    void ddl(const QString& sql) {
        db::inTransaction(db, [&] { db::execRaw(db, sql); });
    }
    void run(const std::vector<schema::UpgradeStep>& steps) {
        // The scratch database stands in for the reference database too.
        schema::SchemaUpgrade(db, kAccount, db).run(steps);
    }

    // Runs `steps` on the working copy, stopped before each of its writes in
    // turn and started again; each time the database must end as after a
    // run that was never stopped. Leaves the working copy as after that run.
    void stopAtEveryWrite(const std::vector<schema::UpgradeStep>& steps, const char* what) {
        keep(QStringLiteral("before"));
        run(steps);
        const QStringList whole = snapshot(db);
        keep(QStringLiteral("after"));
        for (int n = 1;; ++n) {
            restore(QStringLiteral("before"));
            QString at;
            {
                StopBeforeWrite stop(kConnection, n);
                try {
                    run(steps);
                    break;   // it ran to its end before its n-th write: every stop was tried
                } catch (const Stopped&) {
                    at = stop.at;
                }
            }
            // As after a power cut: the program starts again on a new attachment.
            close();
            open();
            run(steps);
            const QStringList again = snapshot(db);
            EXPECT_EQ(again, whole) << what << ", fermato prima della scrittura " << n << ": " << at.left(160).toStdString()
                                    << "\n" << difference(whole, again);
            if (again != whole)
                break;   // one stop's account is enough to read
        }
        restore(QStringLiteral("after"));
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

// The runner's own rule, on a step of every kind of action: statements that
// a second run would double (a row of a table without a key) or refuse (a
// column already there), a trigger, a migration of one transaction and one
// of several, and a statement that also reaches the reference database.
TEST_F(Stops, AStepOfEveryKindOfActionIsCompletedWhereverItStopped) {
    ddl(QStringLiteral("CREATE TABLE ORIGINE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) NOT NULL)"));
    ddl(QStringLiteral("INSERT INTO ORIGINE VALUES (1, 'uno')"));
    const std::vector<schema::UpgradeStep> steps{
        {0, QStringLiteral("Tabella"), {StepAction::statement(QStringLiteral("CREATE TABLE PROVA (ID INTEGER, NOME VARCHAR(20))"))}},
        {1,
         QStringLiteral("Passo di molte azioni"),
         {StepAction::statement(QStringLiteral("INSERT INTO PROVA (ID, NOME) VALUES (1, 'seme')")),
          StepAction::statement(QStringLiteral("ALTER TABLE PROVA ADD ACCOUNT INTEGER")),
          StepAction::statement(QStringLiteral("UPDATE PROVA SET ACCOUNT = :ACCOUNT")),
          StepAction::statement(QStringLiteral("CREATE GENERATOR GEN_PROVA_ID")),
          StepAction::script(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER PROVA_BI FOR PROVA ACTIVE BEFORE INSERT POSITION 0 AS\n"
                                            "BEGIN\n  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_PROVA_ID, 1) + 100;\nEND^\n"
                                            "SET TERM ; ^")),
          StepAction::directly([](schema::UpgradeRun& run) {
              run.inOneTransaction([&](const QSqlDatabase& d) {
                  db::exec(d, QStringLiteral("INSERT INTO PROVA (ID, NOME) VALUES (2, 'migrato')"));
                  db::exec(d, QStringLiteral("INSERT INTO PROVA (ID, NOME) VALUES (3, 'migrato')"));
              });
          }),
          StepAction::directly([](schema::UpgradeRun& run) {
              // Several transactions, each looking whether its effect is there.
              const QSqlDatabase d = run.mainDb();
              if (!db::columnsOf(d, QStringLiteral("ORIGINE")).contains(QStringLiteral("SIGLA")))
                  db::inTransaction(d, [&] { db::execRaw(d, QStringLiteral("ALTER TABLE ORIGINE ADD SIGLA VARCHAR(4)")); });
              db::inTransaction(d, [&] { db::execRaw(d, QStringLiteral("UPDATE ORIGINE SET SIGLA = LEFT(NOME, 2)")); });
          }),
          StepAction::statementOn({schema::StepDb::Main, schema::StepDb::Reference},
                                  QStringLiteral("ALTER TABLE ORIGINE ALTER COLUMN NOME TYPE VARCHAR(40)")),
          StepAction::statement(QStringLiteral("ALTER TABLE PROVA ALTER NOME SET NOT NULL"))}},
    };
    stopAtEveryWrite(steps, "passo di prova");
    EXPECT_EQ(lines(db, QStringLiteral("SELECT ID, NOME, ACCOUNT FROM PROVA ORDER BY ID")),
              (QStringList{QStringLiteral("1|seme|100"), QStringLiteral("2|migrato|<null>"), QStringLiteral("3|migrato|<null>")}));
    EXPECT_EQ(lines(db, QStringLiteral("SELECT VERSIONE, NOTE, COALESCE(ERRORE, '') FROM VERSIONE_DB WHERE VERSIONE = 2")),
              QStringList{QStringLiteral("2|Passo di molte azioni|")});
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM VERSIONE_DB_PASSI")).toInt(), 0);
}

// The steps that rebuild columns (a statement a second run would refuse,
// lists made text blobs through new columns, a copy of each list with the
// trigger that keeps it), each stopped at every write: the hours' and works'
// lists that refuse NULL keep refusing it, in their places, whatever
// statement the stop fell on. The steps between run whole.
TEST_F(Stops, TheStepsThatRebuildColumnsAreCompletedWhereverTheyStopped) {
    for (const QString& c : baseTables())
        ddl(c);
    for (const QString& r : baseRows())
        db::inTransaction(db, [&] { db::exec(db, r); });
    ddl(QStringLiteral("INSERT INTO LAVORAZIONI (ID, NOTE, LUOGHI_IDS, PODERI_IDS, APPEZZAMENTI_IDS) "
                       "VALUES (1, 'potatura', '7', '8', '9,10')"));
    schema::SchemaUpgrade(db, kAccount).findVersion();
    ddl(QStringLiteral("INSERT INTO VERSIONE_DB VALUES (65, 'test', 'test', '')"));
    const std::set<int> stopped{144, 151, 156};
    for (const schema::UpgradeStep& s : ourSteps()) {
        SCOPED_TRACE(s.number);
        if (stopped.count(s.number))
            stopAtEveryWrite({s}, "passo");
        else
            run({s});
        if (HasFailure())
            return;
    }
    ASSERT_EQ(db::scalar(db, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(), schema::kTargetVersion);
    const auto shape = [&](const char* table) {
        return lines(db, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(rf.RDB$NULL_FLAG, 0) "
                                        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                        "WHERE rf.RDB$RELATION_NAME = '%1' ORDER BY rf.RDB$FIELD_POSITION")
                             .arg(QLatin1String(table)));
    };
    for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI"}) {
        SCOPED_TRACE(table);
        const QStringList s = shape(table);
        for (const char* list : {"LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS"})
            EXPECT_TRUE(s.contains(QStringLiteral("%1|261|1").arg(QLatin1String(list)))) << s.join(' ').toStdString();
    }
    EXPECT_EQ(shape("ORE_OPERATORI").mid(0, 6),
              (QStringList{"ID|8|1", "NOTE|37|0", "LUOGHI_IDS|261|1", "PODERI_IDS|261|1", "APPEZZAMENTI_IDS|261|1",
                           "NOME_LUOGHI|261|0"}));
}

} } // namespace ORV_FILE_NS
