// A statement prepared once and run many times: each run binds its own
// values, is traced like any statement, and tells its failure.
#include "EngineWords.h"
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/ExactValues.h"
#include "data/IdLists.h"
#include "data/NamedQuery.h"
#include "data/PieceWrites.h"
#include "data/LockedWrite.h"
#include "data/RowConflict.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(Prepared, RunsManyTimesTracedAndTellsFailures) {
    test::TestInstallation inst;
    inst.connectAccount();
    const QSqlDatabase db = MDBData().main();
    QStringList traced;
    // The callback keeps a reference to the local list, so it must be taken off before this scope
    // ends, as the empty function set further down does.
    db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap& binds) {
        // Six letters of the statement and the ID bound to it make one entry, such as "INSERT
        // 5001". A run that binds no ID gives an empty text after the space, so an update leaves
        // "UPDATE ".
        traced << sql.left(6) + QLatin1Char(' ') + binds.value(QStringLiteral("ID")).toString();
    });
    db::inTransaction(db, [&] {
        db::Prepared insert(db, QStringLiteral("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME) VALUES (:A, :ID, :N)"));
        EXPECT_EQ(insert.run({{"A", 100}, {"ID", 5001}, {"N", "UNO"}}), 1);
        // A null QVariant is stored as NULL; this row counts as one like the other.
        EXPECT_EQ(insert.run({{"A", 100}, {"ID", 5002}, {"N", QVariant()}}), 1);
        // Repeats account 100 and ID 5001. The failure undoes only this statement: the transaction
        // goes on and the two rows already in stay.
        EXPECT_THROW(insert.run({{"A", 100}, {"ID", 5001}, {"N", "DOPPIO"}}), DbError);
        db::Prepared rename(db, QStringLiteral("UPDATE TIPO_COLTURA SET NOME = :N WHERE ACCOUNT = :A AND ID > 5000"));
        EXPECT_EQ(rename.run({{"A", 100}, {"N", "TUTTI"}}), 2);
        EXPECT_EQ(rename.run({{"A", 200}, {"N", "NESSUNO"}}), 0);
    });
    db::setStatementTrace({});
    // Five runs, five entries: the refused insert is traced too, and preparing adds none.
    EXPECT_EQ(traced, QStringList({"INSERT 5001", "INSERT 5002", "INSERT 5001", "UPDATE ", "UPDATE "}));
    // LIST skips NULL, so two names in the answer show that the row inserted without a name was
    // renamed as well.
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT LIST(NOME) FROM TIPO_COLTURA WHERE ID > 5000")).toString(), "TUTTI,TUTTI");
    EXPECT_THROW(db::Prepared(db, QStringLiteral("SELEC nulla")), DbError);
}

// The engine never speaks to the user: whichever way a statement fails (its
// text, a key already there, a record still referred to, a fetch that
// divides by zero, a database that is not there), the message says in
// Italian what it means and the engine's own words stay with the error for
// the code that must recognise them.
TEST(EngineFailures, AreToldInItalianAndKeepTheEnginesWords) {
    test::TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_PADRE (ID INTEGER NOT NULL PRIMARY KEY)"));
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_FIGLIO (ID INTEGER NOT NULL PRIMARY KEY, "
                                         "PADRE INTEGER REFERENCES GT_PADRE (ID))"));
    // Parent 1 serves three cases: inserting it again breaks the key, deleting it breaks the
    // child's reference, and 1 / (ID - 1) divides by 0 on it.
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_PADRE (ID) VALUES (1)"));
    // A row must be here for the update case as well: the trigger works row by row, so on an empty
    // table nothing would be refused.
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_FIGLIO (ID, PADRE) VALUES (1, 1)"));
    d.write(DbRole::Main, QStringLiteral("CREATE EXCEPTION GT_RIFIUTO 'Figlio non modificabile in questa data.'"));
    // Raises on every update, whatever the values: setting PADRE to the 1 it already holds is
    // refused too. Inserts are not touched.
    d.write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_FIGLIO_BU FOR GT_FIGLIO ACTIVE BEFORE UPDATE AS "
                                         "BEGIN EXCEPTION GT_RIFIUTO; END"));
    const struct {
        const char* what;
        std::function<void()> run;
        const char* said;     // in the message
        const char* engine;   // in the engine's words kept
    } cases[] = {
        {"una tabella che non c'è",
         [&] { d.read(DbRole::Main, QStringLiteral("SELECT X FROM GT_NESSUNA")); }, "struttura", "Table unknown"},
        {"una chiave già presente",
         [&] { d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_PADRE (ID) VALUES (:ID)"), {{"ID", 1}}); },
         "esiste già", "PRIMARY or UNIQUE KEY"},
        {"un record ancora usato",
         [&] { d.write(DbRole::Main, QStringLiteral("DELETE FROM GT_PADRE WHERE ID = :ID"), {{"ID", 1}}); },
         "collegato ad altri dati", "FOREIGN KEY"},
        {"una divisione per zero nella lettura",
         [&] {
             // The division is worked out as the row is fetched, so reading through to the end is
             // needed to meet the error.
             QSqlQuery q = d.read(DbRole::Main, QStringLiteral("SELECT 1 / (ID - 1) FROM GT_PADRE"));
             while (q.next()) {
             }
             // next() returns false both at the end of the rows and on a failed fetch; only
             // lastError() tells them apart, and throwStatementError() turns it into the DbError
             // the loop below expects.
             if (q.lastError().isValid())
                 db::throwStatementError(q.lastError());
         },
         "divide per zero", "divide by zero"},
        {"un rifiuto del programma stesso",
         [&] { d.write(DbRole::Main, QStringLiteral("UPDATE GT_FIGLIO SET PADRE = :P"), {{"P", 1}}); },
         "Figlio non modificabile in questa data.", "GT_RIFIUTO"},
        {"un database che non c'è",
         [&] {
             ConnectionParams p;
             p.path = inst.folder() + QStringLiteral("/nessuno/NESSUNO.FDB");
             db::open(QStringLiteral("gt_nessuno"), p);
         },
         "non si può aprire", "I/O error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "nessun errore";
        } catch (const DbError& e) {
            EXPECT_TRUE(test::engineSpoken({e.text()}).isEmpty()) << e.text().toStdString();
            // fromUtf8 because the expected piece may hold accented letters, as in "esiste già";
            // the engine's words looked for next are plain ASCII and are compared without regard
            // to case.
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.said))) << e.text().toStdString();
            EXPECT_TRUE(e.engineText().contains(QLatin1String(c.engine), Qt::CaseInsensitive))
                << e.engineText().toStdString();
        }
    }
    // Opening under a name can leave the connection registered even when it fails, so it is closed
    // and its name dropped for whatever runs next.
    db::close(QStringLiteral("gt_nessuno"));
    QSqlDatabase::removeDatabase(QStringLiteral("gt_nessuno"));
}

// An insert gives back every value its RETURNING clause names, also where
// an expression holds commas of its own, and nothing for a statement without.
TEST(Prepared, WriteReturningGivesEveryNamedValue) {
    test::TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    auto texts = [](const QVariantList& values) {
        QStringList out;
        for (const QVariant& v : values)
            out << v.toString();
        return out;
    };
    // The comma inside COALESCE does not part two values: three come back, in the order of the
    // clause.
    EXPECT_EQ(texts(d.writeReturning(DbRole::Main,
                               QStringLiteral("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME) VALUES (:A, :ID, :N) "
                                              "RETURNING ID, COALESCE(NOME, 'NESSUNO'), ACCOUNT"),
                               {{"A", 100}, {"ID", 5101}, {"N", "UNO"}})),
              QStringList({"5101", "UNO", "100"}));
    EXPECT_EQ(texts(d.writeReturning(DbRole::Main,
                               QStringLiteral("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME) VALUES (:A, :ID, :N) RETURNING ID"),
                               {{"A", 100}, {"ID", 5102}, {"N", "DUE"}})),
              QStringList({"5102"}));
    EXPECT_TRUE(d.writeReturning(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET NOME = 'TRE' WHERE ID = :ID"),
                                 {{"ID", 5102}})
                    .isEmpty());
}

// A scaled decimal is read as the figure stored, though the driver hands it
// as the text of a binary double (0,700 as "0.7000000000000001"): by every
// reader of the data layer, a whole row, a scalar, a named query. A text
// column that holds such digits keeps them.
TEST(ExactFigures, ScaledDecimalsAreReadAsStored) {
    test::TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_QTA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "Q3 DECIMAL(9,3), Q2 DECIMAL(18,2), T VARCHAR(30))"));
    const struct {
        const char* stored;
        const char* read;    // DECIMAL(9,3)
        // This text is what gets bound for Q2, already rounded by hand, so the database rounds
        // nothing: 6.375 goes in as 6.38 and 0.013 as 0.01.
        const char* read2;   // the same stored in DECIMAL(18,2)
    } cases[] = {{"0.700", "0.7", "0.7"},       {"0.35", "0.35", "0.35"},       {"5769.23", "5769.23", "5769.23"},
                 {"0.013", "0.013", "0.01"},   {"12.5", "12.5", "12.5"},       {"4", "4", "4"},
                 {"6.375", "6.375", "6.38"},   {"203.825", "203.825", "203.83"}, {"-0.7", "-0.7", "-0.7"},
                 {"3.888", "3.888", "3.89"}};
    int id = 0;
    for (const auto& c : cases)
        d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_QTA (ID, ACCOUNT, Q3, Q2, T) VALUES (:ID, 100, :Q, :Q2, "
                                             "'0.7000000000000001')"),
                {{"ID", ++id}, {"Q", QString::fromLatin1(c.stored)}, {"Q2", QString::fromLatin1(c.read2)}});
    NamedQueryDef def;
    def.name = QStringLiteral("SQLGtQta");
    def.sql = QStringLiteral("SELECT ID, Q3, Q2, T FROM GT_QTA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    def.table = QStringLiteral("GT_QTA");
    def.keyField = QStringLiteral("ID");
    d.registerQuery(def);
    std::unique_ptr<NamedQuery> named = d.create(def.name);
    named->open();
    named->fetchAll();
    // The same text as the named query; ORDER BY ID lines the rows up with the cases, whose IDs
    // were given from 1 upwards.
    const QList<QVariantMap> rows = d.readRows(DbRole::Main, def.sql, {{"ACCOUNT", 100}});
    ASSERT_EQ(rows.size(), int(std::size(cases)));
    id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QVariantMap& r = rows[id];
        EXPECT_EQ(r.value(QStringLiteral("Q3")).toString(), QString::fromLatin1(c.read));
        EXPECT_EQ(r.value(QStringLiteral("Q2")).toString(), QString::fromLatin1(c.read2));
        EXPECT_EQ(r.value(QStringLiteral("T")).toString(), QStringLiteral("0.7000000000000001"));
        // Up to here id is the index of the row, from 0; from here on it is the row's ID, from 1,
        // which is why the named query is asked for id - 1.
        ++id;
        const QVariantMap binds{{"ID", id}};
        EXPECT_EQ(d.scalar(DbRole::Main, QStringLiteral("SELECT Q3 FROM GT_QTA WHERE ID = :ID"), binds).toString(),
                  QString::fromLatin1(c.read));
        // A SUM over one row is a computed column and not the stored one; its figure must come out
        // with the same digits.
        EXPECT_EQ(d.scalar(DbRole::Main, QStringLiteral("SELECT SUM(Q3) FROM GT_QTA WHERE ID = :ID"), binds).toString(),
                  QString::fromLatin1(c.read));
        QSqlQuery one = d.read(DbRole::Main, QStringLiteral("SELECT Q3, T FROM GT_QTA WHERE ID = :ID"), binds);
        ASSERT_TRUE(one.next());
        EXPECT_EQ(DBData::rowOf(one).value(QStringLiteral("Q3")).toString(), QString::fromLatin1(c.read));
        EXPECT_EQ(db::value(one, 0).toString(), QString::fromLatin1(c.read));
        EXPECT_EQ(db::value(one, 1).toString(), QStringLiteral("0.7000000000000001"));
        EXPECT_EQ(named->value(id - 1, QStringLiteral("Q3")).toString(), QString::fromLatin1(c.read));
    }
    // The query is let go before the data layer that created it is shut down.
    named.reset();
    DBData::shutdown();
}

// Rows written by position a few to a statement, then updated id by id in
// one statement: ids of every length (the packed text is read a piece at a
// time, so a long list crosses pieces), only the listed rows of the account
// change, and the count says how many did.
TEST(IdLists, EachIdIsUpdatedInOneStatementAndCounted) {
    test::TestInstallation inst;
    inst.connectAccount();
    const QSqlDatabase db = MDBData().main();
    // Ids of 2, 4, 5 and 7 digits, 1303 in all: 3 here and 1300 from the loop.
    QList<qint64> ids{97, 9042, 95001};
    for (qint64 id = 1000000; id < 1001300; ++id)
        ids << id;
    auto nomi = [&](const QString& where) {
        return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM TIPO_COLTURA WHERE NOME = 'SCELTA' AND ") + where)
            .toInt();
    };
    db::inTransaction(db, [&] {
        QList<QVariantList> rows;
        // 9070 belongs to the account but is left out of ids; 9008 in account 200 below is the
        // other row that must stay as it is.
        for (qint64 id : ids + QList<qint64>{9070})
            rows << QVariantList{100, id, QStringLiteral("C%1").arg(id)};
        rows << QVariantList{200, 9008, QStringLiteral("ALTRO")};
        // 1305 rows at 25 to a statement make 53 statements, the last with 5 rows.
        db::writeInPiecesByPosition(
            db, rows.size(), 25,
            [](int n) {
                // Firebird cannot tell the type of a bare ? in a select list, so each one is cast;
                // RDB$DATABASE has one row, so each SELECT yields one.
                return QStringLiteral("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME) SELECT V.A, V.I, V.N FROM (") +
                       QStringList(n, QStringLiteral("SELECT CAST(? AS INTEGER) A, CAST(? AS BIGINT) I, "
                                                     "CAST(? AS VARCHAR(20)) N FROM RDB$DATABASE"))
                           .join(QStringLiteral(" UNION ALL ")) +
                       QStringLiteral(") V");
            },
            [&](qsizetype from, int n) {
                // Flattens the rows in the order of the question marks, account, id, name, so n
                // rows give 3 * n values.
                QVariantList values;
                for (int k = 0; k < n; ++k)
                    values += rows[from + k];
                return values;
            });
        int statements = 0;
        db::setStatementTrace([&](const QString&, const QString&, const QVariantMap&) { ++statements; });
        // K_NOME stands twice in the text but is given once. NOME <> :K_NOME keeps rows that
        // already have the name out of the count.
        const QString update = QStringLiteral(
            "UPDATE TIPO_COLTURA SET NOME = :K_NOME WHERE ID = :ID AND ACCOUNT = :K_ACCOUNT AND NOME <> :K_NOME");
        // The types go with the values by position: SCELTA to K_NOME, 100 to K_ACCOUNT.
        const QStringList inputs{QStringLiteral("K_NOME VARCHAR(20)"), QStringLiteral("K_ACCOUNT INTEGER")};
        EXPECT_EQ(db::updateEachId(db, inputs, {QStringLiteral("SCELTA"), 100}, update, ids), ids.size());
        EXPECT_EQ(statements, 1);
        db::setStatementTrace({});
        EXPECT_EQ(nomi(QStringLiteral("ACCOUNT = 100")), ids.size());
        EXPECT_EQ(nomi(QStringLiteral("ID = 9070")), 0);
        // Rows already changed and another account's row are not counted.
        EXPECT_EQ(db::updateEachId(db, inputs, {QStringLiteral("SCELTA"), 100}, update, {97, 9008, 9070}), 1);
        EXPECT_EQ(nomi(QStringLiteral("ID = 9008")), 0);
        EXPECT_EQ(db::updateEachId(db, inputs, {QStringLiteral("SCELTA"), 100}, update, {}), 0);
        // An id listed twice is updated once.
        EXPECT_EQ(db::updateEachId(db, {QStringLiteral("K_ACCOUNT INTEGER")}, {100},
                                   QStringLiteral("UPDATE TIPO_COLTURA SET NOME = NOME || 'X' WHERE ID = :ID "
                                                  "AND ACCOUNT = :K_ACCOUNT"),
                                   {9070, 9070}),
                  1);
        // The call before the last had set the name to SCELTA; applied twice, the update would
        // have left SCELTAXX.
        EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT NOME FROM TIPO_COLTURA WHERE ID = 9070")).toString(), "SCELTAX");
        // An id of 0 is refused with an exception, even after a good one such as 5.
        EXPECT_THROW(db::updateEachId(db, inputs, {QStringLiteral("SCELTA"), 100}, update, {5, 0}), DbError);
    });
}

} } // namespace ORV_FILE_NS
