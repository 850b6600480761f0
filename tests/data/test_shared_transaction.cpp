// The shared transaction of the main database: the statements of the data
// layer and plain QSqlQuery statements run in it, others see its rows only
// after the commit, and a write that meets a row another transaction holds
// gives up after the lock timeout with the Italian message.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/LockedWrite.h"
#include "data/RowConflict.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

int count(DbRole role, int id) {
    return MDBData()
        .scalar(role, QStringLiteral("SELECT COUNT(*) FROM TIPO_COLTURA WHERE ID = :ID"), {{QStringLiteral("ID"), id}})
        .toInt();
}

TEST(SharedTransaction, StatementsRunInItAndAHeldRowIsWaitedForAFewSeconds) {
    test::TestInstallation inst;
    inst.connectAccount();
    DBData& d = MDBData();
    const QString insert = QStringLiteral("INSERT INTO TIPO_COLTURA (ACCOUNT, ID, NOME) VALUES (100, :ID, 'UNO')");

    d.startTransaction(DbRole::Main);
    d.write(DbRole::Main, insert, {{QStringLiteral("ID"), 5001}});
    QSqlQuery plain(d.main());
    ASSERT_TRUE(plain.exec(QStringLiteral("UPDATE TIPO_COLTURA SET NOME = 'DUE' WHERE ID = 5001")));
    EXPECT_EQ(plain.numRowsAffected(), 1);
    plain.finish();
    EXPECT_EQ(count(DbRole::Main, 5001), 1);
    EXPECT_EQ(count(DbRole::MainAux, 5001), 0);   // not before the commit
    d.commit(DbRole::Main);
    EXPECT_EQ(d.scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM TIPO_COLTURA WHERE ID = 5001")).toString(),
              QStringLiteral("DUE"));

    d.startTransaction(DbRole::Main);
    d.write(DbRole::Main, insert, {{QStringLiteral("ID"), 5002}});
    d.rollback(DbRole::Main);
    EXPECT_EQ(count(DbRole::MainAux, 5002), 0);

    // Another program's open editor holds the row.
    LockedWrite other(d.mainAux());
    other.exec(QStringLiteral("UPDATE TIPO_COLTURA SET NOME = 'ALTRO' WHERE ID = 5001"));
    for (int round = 0; round < 2; ++round) {   // every transaction, not only the first
        SCOPED_TRACE(round);
        d.startTransaction(DbRole::Main);
        QElapsedTimer t;
        t.start();
        try {
            d.write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET NOME = 'MIO' WHERE ID = 5001"));
            ADD_FAILURE() << "the held row was written";
        } catch (const RowConflict& e) {
            EXPECT_EQ(e.kind(), RowConflict::Kind::Busy);
            EXPECT_EQ(e.text(), QStringLiteral("Record in uso da un'altra operazione: riprovare."));
        }
        EXPECT_GE(t.elapsed(), 1000 * (LockedWrite::kLockTimeoutSeconds - 1));
        EXPECT_LT(t.elapsed(), 1000 * (LockedWrite::kLockTimeoutSeconds + 3));
        d.rollback(DbRole::Main);
    }
    other.rollback();
    d.startTransaction(DbRole::Main);
    d.write(DbRole::Main, QStringLiteral("UPDATE TIPO_COLTURA SET NOME = 'MIO' WHERE ID = 5001"));
    d.commit(DbRole::Main);
    EXPECT_EQ(d.scalar(DbRole::MainAux, QStringLiteral("SELECT NOME FROM TIPO_COLTURA WHERE ID = 5001")).toString(),
              QStringLiteral("MIO"));
}

}} // namespace
