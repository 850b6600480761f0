// A statement prepared once and run many times: each run binds its own
// values, is traced like any statement, and tells its failure.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

TEST(Prepared, RunsManyTimesTracedAndTellsFailures) {
    test::TestInstallation inst;
    inst.connectAccount();
    const QSqlDatabase db = MDBData().main();
    QStringList traced;
    db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap& binds) {
        traced << sql.left(6) + QLatin1Char(' ') + binds.value(QStringLiteral("ID")).toString();
    });
    db::inTransaction(db, [&] {
        db::Prepared insert(db, QStringLiteral("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME) VALUES (:A, :ID, :N)"));
        EXPECT_EQ(insert.run({{"A", 100}, {"ID", 5001}, {"N", "UNO"}}), 1);
        EXPECT_EQ(insert.run({{"A", 100}, {"ID", 5002}, {"N", QVariant()}}), 1);
        EXPECT_THROW(insert.run({{"A", 100}, {"ID", 5001}, {"N", "DOPPIO"}}), DbError);
        db::Prepared rename(db, QStringLiteral("UPDATE TIPO_COLTURA SET NOME = :N WHERE ACCOUNT = :A AND ID > 5000"));
        EXPECT_EQ(rename.run({{"A", 100}, {"N", "TUTTI"}}), 2);
        EXPECT_EQ(rename.run({{"A", 200}, {"N", "NESSUNO"}}), 0);
    });
    db::setStatementTrace({});
    EXPECT_EQ(traced, QStringList({"INSERT 5001", "INSERT 5002", "INSERT 5001", "UPDATE ", "UPDATE "}));
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT LIST(NOME) FROM TIPO_COLTURA WHERE ID > 5000")).toString(), "TUTTI,TUTTI");
    EXPECT_THROW(db::Prepared(db, QStringLiteral("SELEC nulla")), DbError);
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

} } // namespace ORV_FILE_NS
