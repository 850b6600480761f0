// A list kept as a text blob read as two columns (short in the row, long
// as the blob) comes back whole, as one text, through every reader of the
// data layer; grouping on a list's short text keeps lists apart by text.
#include "TestInstallation.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "data/ListKey.h"
#include "data/NamedQuery.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

QString plots(int n) {
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids << QString::number(2000000000 + i);
    return ids.join(QLatin1Char(','));
}

TEST(ListColumns, EveryListComesWholeThroughEveryReader) {
    test::TestInstallation inst;
    inst.connectAccount();
    const QSqlDatabase db = MDBData().main();
    db::inTransaction(db, [&] {
        db::execRaw(db, QStringLiteral("CREATE TABLE T_LISTE (ID INTEGER NOT NULL, ALTRO INTEGER, L BLOB SUB_TYPE TEXT)"));
    });
    const int n = db::kInlineListBytes;
    struct Case {
        const char* what;
        QVariant list;
    };
    const QList<Case> cases{
        {"nessuna lista", QVariant()},
        {"lista vuota", QStringLiteral("")},
        {"un luogo", QStringLiteral("12")},
        {"al limite in riga", QString(n, QLatin1Char('7'))},
        {"un byte oltre", QString(n + 1, QLatin1Char('7'))},
        {"nomi con accenti: caratteri entro, byte oltre", QString(n / 2 + 10, QChar(0x00E8))},
        {"500 appezzamenti", plots(500)},
    };
    db::inTransaction(db, [&] {
        for (int i = 0; i < cases.size(); ++i)
            db::exec(db, QStringLiteral("INSERT INTO T_LISTE (ID, ALTRO, L) VALUES (:ID, :A, :L)"),
                     {{QStringLiteral("ID"), i}, {QStringLiteral("A"), i * 10}, {QStringLiteral("L"), cases[i].list}});
    });
    const QString sql = QStringLiteral("SELECT t.ID, ") + db::listColumns(QStringLiteral("t.L"), QStringLiteral("L")) +
                        QStringLiteral(" FROM T_LISTE t ORDER BY t.ID");
    const QString all = QStringLiteral("SELECT ") +
                        db::columnsWithLists(db, QStringLiteral("T_LISTE"), QStringLiteral("t"), {QStringLiteral("L")}) +
                        QStringLiteral(" FROM T_LISTE t ORDER BY t.ID");
    const QList<QVariantMap> rows = MDBData().readRows(DbRole::Main, sql);
    const QList<QVariantMap> allRows = MDBData().readRows(DbRole::Main, all);
    NamedQueryDef def;
    def.name = QStringLiteral("T_LISTE_PROVA");
    def.sql = sql;
    MDBData().registerQuery(def);
    NamedQuery& named = MDBData().query(def.name);
    named.open();
    named.fetchAll();
    ASSERT_EQ(rows.size(), cases.size());
    ASSERT_EQ(allRows.size(), cases.size());
    ASSERT_EQ(named.count(), cases.size());
    EXPECT_EQ(rows[0].keys(), QStringList({"ID", "L"}));
    EXPECT_EQ(allRows[0].keys(), QStringList({"ALTRO", "ID", "L"}));
    QSqlQuery one = db::exec(db, sql);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QVariant& want = cases[i].list;
        const auto same = [&](const QVariant& got) {
            EXPECT_EQ(got.isNull(), want.isNull());
            EXPECT_EQ(got.toString(), want.toString());
        };
        same(rows[i].value(QStringLiteral("L")));
        same(allRows[i].value(QStringLiteral("L")));
        EXPECT_EQ(allRows[i].value(QStringLiteral("ALTRO")).toInt(), i * 10);
        same(named.value(i, QStringLiteral("L")));
        ASSERT_TRUE(one.next());
        same(DBData::rowOf(one).value(QStringLiteral("L")));
        // Read by the columns' places, joined by hand.
        same(db::listText(one.value(1), one.value(2)));
    }
    // Grouping on the short text: equal lists make one group, a list too long
    // for the key none of its own, and never a cut text.
    db::inTransaction(db, [&] {
        db::exec(db, QStringLiteral("INSERT INTO T_LISTE (ID, ALTRO, L) VALUES (100, 1, '12')"));
        db::exec(db, QStringLiteral("INSERT INTO T_LISTE (ID, ALTRO, L) VALUES (101, 1, '12, 13')"));
    });
    QSqlQuery g = db::exec(db, QStringLiteral("SELECT %1, COUNT(*) FROM T_LISTE t GROUP BY 1 ORDER BY 1")
                                   .arg(db::shortListKey(QStringLiteral("t.L"), 11)));
    QStringList groups;
    while (g.next())
        groups << (g.value(0).isNull() ? QStringLiteral("-") : g.value(0).toString()) + QLatin1Char('=') +
                      g.value(1).toString();
    EXPECT_EQ(groups, QStringList({"-=5", "=1", "12=2", "12, 13=1"}));
}

} } // namespace ORV_FILE_NS
