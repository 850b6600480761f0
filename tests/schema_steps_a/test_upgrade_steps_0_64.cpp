// Upgrade steps 0 to 64: the shape of the list, the station-reading
// summaries and the data migrations, each run on a small database that
// holds just the tables the step works on.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/FirebirdAdmin.h"
#include "data/SqlScript.h"
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeSteps.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::schema;

namespace {

// Builds a fresh list on each call, so the renumbering in only() touches copies and never reaches
// another test.
std::vector<UpgradeStep> allSteps() {
    std::vector<UpgradeStep> s;
    appendSteps0to64(s);
    return s;
}

// The chosen steps, renumbered from 0 so that they run on a new database.
std::vector<UpgradeStep> only(std::initializer_list<int> numbers) {
    // A step is picked by its position in the list, which is the same as its number because
    // ListIsWellFormed requires the two to match. at() throws on a position outside the list.
    const auto all = allSteps();
    std::vector<UpgradeStep> out;
    for (int n : numbers) {
        UpgradeStep s = all.at(n);
        // The size before the push gives 0, 1, 2 and so on in the order asked for. For {17, 18,
        // 19, 20} the numbers become 0 to 3, and the tests then find version 4 and notes in rows 1
        // to 4, because step n is recorded as version n + 1.
        s.number = int(out.size());
        out.push_back(s);
    }
    return out;
}

// An empty database of its own, with the tables a test gives it.
struct BareDb {
    // Declared first and so destroyed last: the directory and the database file in it are removed
    // only after the destructor body has closed the connection.
    QTemporaryDir dir;
    QString name;
    QSqlDatabase db;
    explicit BareDb(const QString& connection) : name(connection) {
        // The file is named after the connection and has to be created before it can be opened. In
        // the last assignment the name before :: is looked up among namespaces and types only, so
        // it means the namespace although a member is also called db.
        ConnectionParams p;
        p.path = dir.filePath(connection + QStringLiteral(".fdb"));
        firebird::createDatabase(p);
        db = db::open(name, p);
    }
    ~BareDb() {
        // The member's handle is dropped before the connection is closed by name, because Qt
        // expects no QSqlDatabase copy to be in use when a connection is removed.
        db = QSqlDatabase();
        db::close(name);
    }
    // Each command commits on its own. Firebird makes a new table usable only after the commit, so
    // a later command in the same list can insert into a table that an earlier one created.
    void ddl(const QStringList& commands) const {
        for (const QString& c : commands)
            db::inTransaction(db, [&] { db::execRaw(db, c); });
    }
    void exec(const QString& sql, const QVariantMap& binds = {}) const {
        db::inTransaction(db, [&] { db::exec(db, sql, binds); });
    }
    QVariant scalar(const QString& sql, const QVariantMap& binds = {}) const { return db::scalar(db, sql, binds); }
    // The version is the renumbered step plus one: the first step passed to only() has its note in
    // row 1, whatever its real number is.
    QString note(int version) const {
        return scalar(QStringLiteral("SELECT NOTE FROM VERSIONE_DB WHERE VERSIONE = :V"), {{QStringLiteral("V"), version}})
            .toString();
    }
    // With no row above 0 the result is 0, which is how a test sees that a step was not recorded.
    int version() const { return scalar(QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(); }
    // Forgets the recorded steps so that the same step can run again on data it has already
    // changed. The table is not there before the first upgrade, hence the check; a row for version
    // 0 is kept.
    void resetVersion() const {
        if (db::tableExists(db, QStringLiteral("VERSIONE_DB")))
            exec(QStringLiteral("DELETE FROM VERSIONE_DB WHERE VERSIONE > 0"));
    }
};

} // namespace

TEST(UpgradeSteps0to64, ListIsWellFormed) {
    const auto steps = allSteps();
    // An assertion that stops the test, as only() and the loop below rest on the list being
    // complete, with numbers 0 to 64.
    ASSERT_EQ(steps.size(), 65u);
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_]\\w*)"));
    static const QRegularExpression createGen(QStringLiteral("^CREATE GENERATOR (\\w+)$"));
    for (int i = 0; i < int(steps.size()); ++i) {
        const UpgradeStep& s = steps[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.number, i);
        EXPECT_FALSE(s.note.trimmed().isEmpty());
        EXPECT_LE(s.note.size(), 78);
        ASSERT_FALSE(s.actions.empty());
        for (size_t k = 0; k < s.actions.size(); ++k) {
            const StepAction& a = s.actions[k];
            // A direct action is a callable and not SQL text, so it only has to be set; the checks
            // on commands below do not apply to it.
            if (a.kind == StepAction::Kind::Direct) {
                EXPECT_TRUE(bool(a.direct));
                continue;
            }
            const QStringList cmds = sqlscript::split(a.sql);
            // One action holds exactly one command. The test stops here otherwise, since cmds[0]
            // is read next.
            ASSERT_EQ(cmds.size(), 1) << a.sql.toStdString();
            // Trigger bodies are left out of the parameter check below: procedural SQL writes its
            // own variables with a colon, so a :NAME there is not a bound value.
            if (a.kind == StepAction::Kind::Script) {
                EXPECT_TRUE(cmds[0].startsWith(QStringLiteral("CREATE TRIGGER"))) << a.sql.toStdString();
                EXPECT_TRUE(cmds[0].endsWith(QStringLiteral("END")));
            } else {
                // no value is pasted: the only parameter is the account
                auto it = placeholder.globalMatch(a.sql);
                while (it.hasNext())
                    EXPECT_EQ(it.next().captured(1), QStringLiteral("ACCOUNT")) << a.sql.toStdString();
                // a new generator starts at 999
                const auto m = createGen.match(a.sql);
                // The start value has to be set by the very next action. Firebird creates a
                // generator at 0, and with 999 set the first id drawn in steps of one is 1000. The
                // bound check comes first so that a CREATE GENERATOR at the end of a step fails
                // the test instead of reading past the list.
                if (m.hasMatch()) {
                    ASSERT_LT(k + 1, s.actions.size());
                    EXPECT_EQ(s.actions[k + 1].sql, QStringLiteral("SET GENERATOR %1 TO 999").arg(m.captured(1)));
                }
            }
        }
    }
}

// A reading at 14:37:25 on 15 March 2024 goes into the ten-minute, hour,
// day, month and year summaries that contain it and becomes the latest.
TEST(UpgradeSteps0to64, DataPointsAreSummarisedByPeriod) {
    BareDb b(QStringLiteral("orv_test_steps17_20"));
    b.ddl({QStringLiteral("CREATE TABLE ACCOUNT (ID INTEGER NOT NULL PRIMARY KEY)"),
           QStringLiteral("INSERT INTO ACCOUNT VALUES (100)")});
    // A second handle to the same connection. It is declared after b and therefore gone before b's
    // destructor closes that connection.
    QSqlDatabase main = b.db;

    SchemaUpgrade(main, 100).run(only({17, 18, 19, 20}));
    // The version alone does not prove success: a step whose statement failed can still be
    // recorded, with a note that begins with ERR. That is why the four notes are read as well.
    ASSERT_EQ(b.version(), 4);
    for (int v = 1; v <= 4; ++v)
        EXPECT_FALSE(b.note(v).startsWith(QStringLiteral("ERR"))) << v;

    auto run = [&](const QString& sql, const QVariantMap& b = {}) {
        db::inTransaction(main, [&] { db::exec(main, sql, b); });
    };
    // No ID is given, so the value has to come from the generator that the steps created.
    run(QStringLiteral("INSERT INTO DATA_SERIES (ACCOUNT, NOME, UDM) VALUES (100, 'temperature', 'C')"));
    const int series = db::scalar(main, QStringLiteral("SELECT ID FROM DATA_SERIES")).toInt();
    EXPECT_EQ(series, 1000);  // the generator starts after 999
    auto point = [&](const QTime& t, double v) {
        // VALUE is a reserved word in Firebird, so the column name needs the quotes. The summaries
        // are not written here or anywhere else in the test; inserting the reading has to be
        // enough to update them.
        run(QStringLiteral("INSERT INTO DATA_POINTS (ACCOUNT, SERIES, DATE_MIN, \"VALUE\") VALUES (100, :S, :D, :V)"),
            {{QStringLiteral("S"), series},
             {QStringLiteral("D"), QDateTime(QDate(2024, 3, 15), t)},
             {QStringLiteral("V"), v}});
    };
    // The fields follow the column order of the SELECT in summary(), which reads them by position.
    struct Row {
        QDateTime start;
        double min, avg, max, sum;
        int count;
    };
    // Returns the first matching row, or nothing when the period has no row. An invalid start
    // leaves out the date condition, which suits period L: its start is the time of the latest
    // reading and not a fixed boundary. Condition and bind depend on the same test, so that :D is
    // bound only when the text contains it.
    auto summary = [&](const char* period, const QDateTime& start) -> std::optional<Row> {
        QSqlQuery q = db::exec(main,
                               QStringLiteral("SELECT DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT "
                                              "FROM DATA_SUMMARY WHERE SERIES = :S AND PERIOD = :P %1")
                                   .arg(start.isValid() ? QStringLiteral("AND DATE_MIN = :D") : QString()),
                               start.isValid() ? QVariantMap{{QStringLiteral("S"), series},
                                                             {QStringLiteral("P"), QString::fromLatin1(period)},
                                                             {QStringLiteral("D"), start}}
                                               : QVariantMap{{QStringLiteral("S"), series},
                                                             {QStringLiteral("P"), QString::fromLatin1(period)}});
        if (!q.next())
            return std::nullopt;
        return Row{q.value(0).toDateTime(), q.value(1).toDouble(), q.value(2).toDouble(),
                   q.value(3).toDouble(),   q.value(4).toDouble(), q.value(5).toInt()};
    };
    // The expected starts are the reading's time rounded down: 14:37:25 falls in the ten minutes
    // from 14:30, the hour from 14:00, the day from midnight, the month from 1 March and the year
    // from 1 January.
    const QDateTime at1430(QDate(2024, 3, 15), QTime(14, 30));
    const QDateTime at1400(QDate(2024, 3, 15), QTime(14, 0));
    const QDateTime day(QDate(2024, 3, 15), QTime(0, 0));
    const QDateTime month(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime year(QDate(2024, 1, 1), QTime(0, 0));

    point(QTime(14, 37, 25), 12.5);
    // With a single reading, minimum and maximum are both that reading and the count is 1, in each
    // of the five calendar periods.
    for (const auto& [p, start] : {std::pair{"T", at1430}, std::pair{"H", at1400}, std::pair{"D", day},
                                   std::pair{"M", month}, std::pair{"Y", year}}) {
        SCOPED_TRACE(p);
        const auto r = summary(p, start);
        ASSERT_TRUE(r.has_value());
        EXPECT_DOUBLE_EQ(r->min, 12.5);
        EXPECT_DOUBLE_EQ(r->max, 12.5);
        EXPECT_EQ(r->count, 1);
    }
    // Five calendar periods plus the one row for the latest reading.
    EXPECT_EQ(db::scalar(main, QStringLiteral("SELECT COUNT(*) FROM DATA_SUMMARY")).toInt(), 6);
    auto latest = summary("L", {});
    ASSERT_TRUE(latest.has_value());
    // The latest row keeps the exact time, seconds included, and is not rounded down to a
    // boundary.
    EXPECT_EQ(latest->start, QDateTime(QDate(2024, 3, 15), QTime(14, 37, 25)));

    // An earlier reading of the same ten minutes joins the bucket but is not the latest.
    point(QTime(14, 31, 10), 10.5);
    auto t = summary("T", at1430);
    ASSERT_TRUE(t.has_value());
    // The bucket now holds 12.5 and 10.5, so the sum is 23.0 and the average 23.0 / 2 = 11.5. The
    // minimum moves although the reading arrived later, since order of arrival does not matter
    // within a bucket.
    EXPECT_EQ(t->count, 2);
    EXPECT_DOUBLE_EQ(t->min, 10.5);
    EXPECT_DOUBLE_EQ(t->avg, 11.5);
    EXPECT_DOUBLE_EQ(t->max, 12.5);
    EXPECT_DOUBLE_EQ(t->sum, 23.0);
    // 14:31:10 arrived second but is earlier than 14:37:25, so the latest goes by the reading's
    // time and not by the order of insertion.
    EXPECT_EQ(summary("L", {})->start, QDateTime(QDate(2024, 3, 15), QTime(14, 37, 25)));

    // 14:40 opens the next ten minutes of the same hour and becomes the latest.
    point(QTime(14, 40, 0), 9.0);
    // The end of a bucket is exclusive: 14:40:00 belongs to the one starting at 14:40, and the one
    // from 14:30 stays at two readings. Hour and year contain both buckets and count three.
    EXPECT_EQ(summary("T", at1430)->count, 2);
    EXPECT_EQ(summary("T", QDateTime(QDate(2024, 3, 15), QTime(14, 40)))->count, 1);
    EXPECT_EQ(summary("H", at1400)->count, 3);
    EXPECT_EQ(summary("Y", year)->count, 3);
    latest = summary("L", {});
    EXPECT_EQ(latest->start, QDateTime(QDate(2024, 3, 15), QTime(14, 40)));
    // The latest row holds the newest reading alone: 9.0, not the mean of the three readings.
    EXPECT_DOUBLE_EQ(latest->avg, 9.0);
    // A newer reading replaces the latest row of the series; a second row is not added.
    EXPECT_EQ(db::scalar(main, QStringLiteral("SELECT COUNT(*) FROM DATA_SUMMARY WHERE PERIOD = 'L'")).toInt(), 1);
}

// Farm units and plots of the places a treatment model names: whole ids
// only, of the model's own account; a list that does not fit is left empty;
// a failing migration leaves the step to be run again.
TEST(UpgradeSteps0to64, ModelsGetFarmsAndPlotsOfTheirPlaces) {
    BareDb b(QStringLiteral("orv_test_step36"));
    b.ddl({QStringLiteral("CREATE TABLE TIPO_TRATTAMENTO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                          "NOME VARCHAR(64), LUOGHI_IDS VARCHAR(240))"),
           QStringLiteral("CREATE TABLE APPEZZAMENTO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, LUOGO INTEGER)")});
    // The space after the comma is deliberate: both 1 and 12 have to be recognised as ids. Model 2
    // names no place, and model 3 names the place that gets too many plots further down.
    b.exec(QStringLiteral("INSERT INTO TIPO_TRATTAMENTO VALUES (1, 100, 'A', '1, 12')"));
    b.exec(QStringLiteral("INSERT INTO TIPO_TRATTAMENTO VALUES (2, 100, 'B', '')"));
    b.exec(QStringLiteral("INSERT INTO TIPO_TRATTAMENTO VALUES (3, 100, 'C', '7')"));

    // PODERE is missing: the migration fails and the step is not recorded.
    EXPECT_THROW(SchemaUpgrade(b.db, 100).run(only({36})), DbError);
    // Nothing was recorded, so the next run starts with the same step and needs no resetVersion().
    EXPECT_EQ(b.version(), 0);

    b.ddl({QStringLiteral("CREATE TABLE PODERE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, LUOGO INTEGER)")});
    // Model 1 names places 1 and 12 and should get farms 10 and 11. Farm 12 lies in place 112,
    // which a plain text search for 1 or 12 would also find, and farm 13 is in place 1 but belongs
    // to account 200. Farm 14 is for model 3.
    for (const auto& [id, acc, place] : {std::tuple{10, 100, 1}, {11, 100, 12}, {12, 100, 112}, {13, 200, 1}, {14, 100, 7}})
        b.exec(QStringLiteral("INSERT INTO PODERE VALUES (:I, :A, :L)"),
               {{QStringLiteral("I"), id}, {QStringLiteral("A"), acc}, {QStringLiteral("L"), place}});
    // Plot 21 is inserted before plot 20, so the expected 20,21 shows that the list is ordered by
    // id and not by insertion. Plot 22 is in a named place but belongs to another account.
    for (const auto& [id, acc, place] : {std::tuple{21, 100, 12}, {20, 100, 1}, {22, 200, 12}})
        b.exec(QStringLiteral("INSERT INTO APPEZZAMENTO VALUES (:I, :A, :L)"),
               {{QStringLiteral("I"), id}, {QStringLiteral("A"), acc}, {QStringLiteral("L"), place}});
    // place 7 has more plots than APPEZZAMENTI_IDS can list
    for (int id = 100000; id < 100090; ++id)
        b.exec(QStringLiteral("INSERT INTO APPEZZAMENTO VALUES (:I, 100, 7)"), {{QStringLiteral("I"), id}});

    SchemaUpgrade(b.db, 100).run(only({36}));
    EXPECT_EQ(b.version(), 1);
    // the columns were added at the first attempt, so the retry notes that
    EXPECT_TRUE(b.note(1).endsWith(QStringLiteral("TIPO_TRATTAMENTO: aggiunti PODERI_IDS e APPEZZAMENTI_IDS dai luoghi")));

    // Returns the raw values, because the checks must tell NULL from an empty text.
    auto lists = [&](int id) {
        QSqlQuery q = db::exec(b.db, QStringLiteral("SELECT PODERI_IDS, APPEZZAMENTI_IDS FROM TIPO_TRATTAMENTO "
                                                    "WHERE ID = :I"),
                               {{QStringLiteral("I"), id}});
        q.next();
        return std::pair{q.value(0), q.value(1)};
    };
    EXPECT_EQ(lists(1).first.toString(), QStringLiteral("10,11"));
    EXPECT_EQ(lists(1).second.toString(), QStringLiteral("20,21"));
    EXPECT_TRUE(lists(2).first.isNull());
    EXPECT_TRUE(lists(2).second.isNull());
    // The two lists are decided separately: the plots of place 7 do not fit and stay NULL, while
    // its one farm is still listed. An oversized list is not cut short either, as that would look
    // like a complete one.
    EXPECT_EQ(lists(3).first.toString(), QStringLiteral("14"));
    EXPECT_TRUE(lists(3).second.isNull());
}

// New pests for the vine: only for the account's vine crop type and only
// those still missing; the step is recorded without errors in every case.
TEST(UpgradeSteps0to64, VinePestsAreAddedOnce) {
    BareDb b(QStringLiteral("orv_test_step45"));
    b.ddl({QStringLiteral("CREATE TABLE TIPO_COLTURA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                          "ID_TIPO_COLTURA_COMUNE INTEGER)"),
           QStringLiteral("CREATE TABLE AVVERSITA (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                          "ACCOUNT INTEGER, NOME VARCHAR(64), TIPO_COLTURA INTEGER)")});
    // Each pest is shown with its crop type, in id order, so one comparison covers the names, the
    // type they were attached to and the order in which they were added.
    auto pests = [&] {
        QStringList out;
        QSqlQuery q = db::exec(b.db, QStringLiteral("SELECT NOME || '/' || TIPO_COLTURA FROM AVVERSITA ORDER BY ID"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    auto runStep = [&] {
        // After its first run the step is recorded as version 1. Without the reset a further run
        // would find it done, and the checks on repeated runs would prove nothing.
        b.resetVersion();
        SchemaUpgrade(b.db, 100).run(only({45}));
        EXPECT_EQ(b.version(), 1);
        EXPECT_EQ(b.note(1), QStringLiteral("AVVERSITA: nuove avversità della vite"));
    };

    // no vine (another account's vine does not count)
    b.exec(QStringLiteral("INSERT INTO TIPO_COLTURA VALUES (5, 200, 1169)"));
    b.exec(QStringLiteral("INSERT INTO TIPO_COLTURA VALUES (6, 100, 1170)"));
    runStep();
    EXPECT_TRUE(pests().isEmpty());

    // the account's vine, with one pest already there
    b.exec(QStringLiteral("INSERT INTO TIPO_COLTURA VALUES (8, 100, 1169)"));
    // A second vine type for the same account. The expected list has pests on type 8 only, so one
    // type is used, the one with the lower id.
    b.exec(QStringLiteral("INSERT INTO TIPO_COLTURA VALUES (9, 100, 1169)"));
    b.exec(QStringLiteral("INSERT INTO AVVERSITA (ACCOUNT, NOME, TIPO_COLTURA) VALUES (100, 'METCALFA', 8)"));
    runStep();
    // METCALFA was there before and appears once; the other three follow it with later ids.
    const QStringList expected{QStringLiteral("METCALFA/8"), QStringLiteral("MOSCERINO ASIATICO/8"),
                               QStringLiteral("ADESIVANTE/8"), QStringLiteral("OZIORRINCO/8")};
    EXPECT_EQ(pests(), expected);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM AVVERSITA WHERE ACCOUNT = 100")).toInt(), 4);

    // all four there: nothing more
    runStep();
    EXPECT_EQ(pests(), expected);
}

// The two new alert types take ids from GEN_UNIQUE_ID, kept past the
// highest id in use.
TEST(UpgradeSteps0to64, NewAlertTypesTakeFreeIds) {
    // The generator's value before the step, the highest id already in the table (0 for an empty
    // table), and the id the first new type must get.
    struct Case {
        int generator;
        int existing;
        int first;
    };
    // In the first case the generator at 999 lags behind id 1068 and has to be moved past it,
    // giving 1069. In the second it is already ahead at 5000 and must not be set back, giving
    // 5001. In the third the table is empty and the next value, 1000, is used.
    for (const Case& c : {Case{999, 1068, 1069}, Case{5000, 1068, 5001}, Case{999, 0, 1000}}) {
        SCOPED_TRACE(c.generator);
        // Created anew in each pass. The connection name can be used again because the destructor
        // closes it at the end of the pass.
        BareDb b(QStringLiteral("orv_test_step63"));
        b.ddl({QStringLiteral("CREATE TABLE TIPO_ALERT (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, "
                              "NOME VARCHAR(128) NOT NULL, GG_PRIMA INTEGER, TABELLA VARCHAR(128), "
                              "GG_ULTIMO_ALERT INTEGER, SEND_MAIL1 VARCHAR(8), SEND_MSG1 VARCHAR(8), "
                              "SEND_MAIL2 VARCHAR(8), SEND_MSG2 VARCHAR(8), SEND_CALL VARCHAR(8))"),
               QStringLiteral("CREATE GENERATOR GEN_UNIQUE_ID"),
               QStringLiteral("SET GENERATOR GEN_UNIQUE_ID TO %1").arg(c.generator)});
        if (c.existing)
            b.exec(QStringLiteral("INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME) VALUES (:I, 100, 'SCADENZA')"),
                   {{QStringLiteral("I"), c.existing}});
        SchemaUpgrade(b.db, 100).run(only({63}));
        EXPECT_EQ(b.note(1), QStringLiteral("TIPO_ALERT: nuovi tipi PIANO COLTURALE e ALTRO"));
        // The row inserted as existing has no TABELLA, so this condition leaves just the new
        // types.
        QSqlQuery q = db::exec(b.db, QStringLiteral("SELECT ID, ACCOUNT, NOME, GG_PRIMA, TABELLA, SEND_MAIL1 "
                                                    "FROM TIPO_ALERT WHERE TABELLA = 'AZIENDA' ORDER BY ID"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.first);
        EXPECT_EQ(q.value(1).toInt(), 100);
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("PIANO COLTURALE"));
        EXPECT_EQ(q.value(3).toInt(), 10);
        EXPECT_TRUE(q.value(5).isNull());
        ASSERT_TRUE(q.next());
        // The second type takes the next value of the generator, directly after the first.
        EXPECT_EQ(q.value(0).toInt(), c.first + 1);
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("ALTRO"));
    }
}

// National variety codes come from the reference list by name; without a
// reference database the step is recorded and nothing is copied.
TEST(UpgradeSteps0to64, NationalVarietyCodesFromTheReference) {
    // There is no CODICE_NAZIONALE here: the column that code() reads has to be added by the step
    // itself.
    const QStringList mainTables{QStringLiteral("CREATE TABLE VARIETA_COLTURA (ID INTEGER NOT NULL PRIMARY KEY, "
                                                "ACCOUNT INTEGER, TIPO_COLTURA INTEGER, NOME_VARIETA VARCHAR(128))")};
    // One variety for each outcome: two with a code in the reference, one of another account, one
    // whose code is too long and one the reference does not know.
    auto seed = [](const BareDb& b) {
        for (const auto& [id, acc, name] : {std::tuple{1, 100, "GLERA"}, {2, 100, "MERLOT"}, {3, 200, "GLERA"},
                                            {4, 100, "LUNGO"}, {5, 100, "SCONOSCIUTA"}})
            b.exec(QStringLiteral("INSERT INTO VARIETA_COLTURA VALUES (:I, :A, 1, :N)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("A"), acc}, {QStringLiteral("N"), QString::fromLatin1(name)}});
    };
    auto code = [](const BareDb& b, int id) {
        return b.scalar(QStringLiteral("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = :I"),
                        {{QStringLiteral("I"), id}});
    };
    {
        BareDb b(QStringLiteral("orv_test_step31a"));
        b.ddl(mainTables);
        seed(b);
        // A default-constructed QSqlDatabase is invalid and stands for an account without a
        // reference database. The column must still be added, or the query in code() would fail.
        SchemaUpgrade(b.db, 100, QSqlDatabase()).run(only({31}));
        EXPECT_EQ(b.version(), 1);
        EXPECT_FALSE(b.note(1).startsWith(QStringLiteral("ERR")));
        EXPECT_TRUE(code(b, 1).isNull());
    }
    BareDb ref(QStringLiteral("orv_test_step31ref"));
    ref.ddl({QStringLiteral("CREATE TABLE VARIETA_COLTURA (TIPO_COLTURA INTEGER, CODICE_VARIETA VARCHAR(16), "
                            "NOME_VARIETA VARCHAR(128), NOME_CLONE VARCHAR(64))")});
    // GLERA is listed twice and exactly one code must be taken: 0423, which is both the lower one
    // and the first inserted. Codes are text, so the leading zero has to survive the copy.
    for (const auto& [c, name] : {std::pair{"0423", "GLERA"}, {"0999", "GLERA"}, {"146", "MERLOT"},
                                  {"123456789", "LUNGO"}})
        ref.exec(QStringLiteral("INSERT INTO VARIETA_COLTURA VALUES (1, :C, :N, NULL)"),
                 {{QStringLiteral("C"), QString::fromLatin1(c)}, {QStringLiteral("N"), QString::fromLatin1(name)}});
    BareDb b(QStringLiteral("orv_test_step31b"));
    b.ddl(mainTables);
    seed(b);
    SchemaUpgrade(b.db, 100, ref.db).run(only({31}));
    EXPECT_EQ(b.version(), 1);
    EXPECT_EQ(code(b, 1).toString(), QStringLiteral("0423"));
    EXPECT_EQ(code(b, 2).toString(), QStringLiteral("146"));
    EXPECT_TRUE(code(b, 3).isNull());  // another account's variety
    EXPECT_TRUE(code(b, 4).isNull());  // longer than the column: left out
    EXPECT_TRUE(code(b, 5).isNull());
}

// Vines per plot: surface x plants per hectare of the plot's own crop type
// (of its own account), 0 without a plant density.
TEST(UpgradeSteps0to64, VinesPerPlotFromTheCropType) {
    BareDb b(QStringLiteral("orv_test_step55"));
    b.ddl({QStringLiteral("CREATE TABLE TIPO_COLTURA (ID INTEGER NOT NULL, ACCOUNT INTEGER NOT NULL, "
                          "N_PIANTE_HA INTEGER, PRIMARY KEY (ACCOUNT, ID))"),
           QStringLiteral("CREATE TABLE APPEZZAMENTO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                          "TIPO_COLTURA INTEGER, SUPERFICIE_VITATA DECIMAL(8,2))")});
    // Crop type 5 exists in both accounts with different densities, which the key on ACCOUNT and
    // ID allows. Matching on the id alone could give a plot the density of the other account.
    b.exec(QStringLiteral("INSERT INTO TIPO_COLTURA VALUES (5, 100, 4000)"));
    b.exec(QStringLiteral("INSERT INTO TIPO_COLTURA VALUES (5, 200, 3000)"));
    b.exec(QStringLiteral("INSERT INTO TIPO_COLTURA VALUES (6, 100, NULL)"));
    b.exec(QStringLiteral("INSERT INTO APPEZZAMENTO VALUES (1, 100, 5, 2500)"));
    b.exec(QStringLiteral("INSERT INTO APPEZZAMENTO VALUES (2, 200, 5, 10000)"));
    b.exec(QStringLiteral("INSERT INTO APPEZZAMENTO VALUES (3, 100, 6, 5000)"));
    SchemaUpgrade(b.db, 100).run(only({55}));
    EXPECT_FALSE(b.note(1).startsWith(QStringLiteral("ERR"))) << b.note(1).toStdString();
    auto vines = [&](int id) {
        return b.scalar(QStringLiteral("SELECT N_CEPPI FROM APPEZZAMENTO WHERE ID = :I"), {{QStringLiteral("I"), id}})
            .toInt();
    };
    // The surface is in square metres and the density per hectare, so the product is divided by
    // 10000: 2500 x 4000 / 10000 = 1000 for plot 1, and 10000 x 3000 / 10000 = 3000 for plot 2.
    EXPECT_EQ(vines(1), 1000);
    EXPECT_EQ(vines(2), 3000);
    EXPECT_EQ(vines(3), 0);
}

// Steps 0 to 64 on a new account's main database: every statement fits the
// tables that exist before the first step.
TEST(UpgradeSteps0to64, RunCleanlyOnTheBaseTables) {
    test::TestInstallation inst;
    inst.connectAccount();
    QSqlDatabase main = MDBData().main();
    if (!db::tableExists(main, QStringLiteral("ARTICOLI")))
        GTEST_SKIP() << "base tables of the main database not there yet";
    // Every statement in order as a step of its own, so that each error
    // reaches its own row with its text.
    std::vector<UpgradeStep> each;
    // The label keeps the origin of each action: the second action of step 17 is noted as 17.1.
    // The new number is the size before the push, which gives the unbroken sequence from 0 that
    // the upgrade runs through.
    for (const UpgradeStep& s : allSteps())
        for (size_t k = 0; k < s.actions.size(); ++k)
            each.push_back(UpgradeStep{int(each.size()), QStringLiteral("%1.%2").arg(s.number).arg(k), {s.actions[k]}});
    SchemaUpgrade(main, 100, MDBData().reference()).run(each);
    // Reaching the full count shows that the run went through to the last action, but failed
    // statements are counted too; the query below looks for those.
    EXPECT_EQ(db::scalar(main, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(), int(each.size()));
    QSqlQuery q = db::exec(main, QStringLiteral("SELECT NOTE, ERRORE FROM VERSIONE_DB "
                                                "WHERE NOTE STARTING WITH 'ERR' ORDER BY VERSIONE"));
    // ADD_FAILURE does not stop the test, so one run reports each failed statement with its label
    // and error text.
    while (q.next())
        ADD_FAILURE() << "step " << q.value(0).toString().toStdString() << ": " << q.value(1).toString().toStdString();
}

} } // namespace ORV_FILE_NS
