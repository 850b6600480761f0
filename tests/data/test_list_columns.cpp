// A list kept as a text blob read as two columns (short in the row, long
// as the blob) comes back whole, as one text, through every reader of the
// data layer; grouping on a list's short text keeps lists apart by text.
// An id list with its copy in the row is kept by its table's trigger and
// reads, groups and keys exactly as the blob alone does.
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

// The copy of an id list follows the list on every insert and update: the
// text where it is plain ASCII and fits, else NULL; read through its copy,
// the list comes whole, and its keys group the rows as the blob's own do.
TEST(ListColumns, AnIdListsCopyFollowsItAndReadsAsTheBlob) {
    test::TestInstallation inst(test::TestInstallation::Options{.upgraded = true});
    inst.connectAccount();
    const QSqlDatabase db = MDBData().main();
    const int copy = 240;   // LUOGHI_IDS's copy
    struct Case {
        const char* what;
        QVariant list;
        bool copied;
    };
    const QList<Case> cases{
        {"nessuna lista", QVariant(), false},
        {"un luogo", QStringLiteral("12"), true},
        {"con spazi", QStringLiteral(" 12, 13 "), true},
        {"al limite della copia", QString(copy, QLatin1Char('7')), true},
        {"un carattere oltre", QString(copy + 1, QLatin1Char('7')), false},
        {"non ASCII", QStringLiteral("12, 1\u00E8"), false},
        {"500 appezzamenti", plots(500), false},
        {"uguale a un'altra", QStringLiteral("12"), true},
    };
    const QString table = QStringLiteral("FITO_APPO");
    const db::TableList list = db::tableList(table, QStringLiteral("t.LUOGHI_IDS"));
    ASSERT_EQ(db::rowCopyOf(list), QStringLiteral("t.LUOGHI_IDS_BREVE"));
    // Another table's list of that name has no copy and is read as before.
    EXPECT_TRUE(db::rowCopyOf(db::tableList(QStringLiteral("EVENTO"), QStringLiteral("t.APPEZZAMENTI_IDS"))).isEmpty());
    EXPECT_TRUE(db::rowCopyOf(db::tableList(table, QStringLiteral("TRIM(t.LUOGHI_IDS)"))).isEmpty());
    db::inTransaction(db, [&] {
        db::execRaw(db, QStringLiteral("DELETE FROM FITO_APPO"));
        for (int i = 0; i < cases.size(); ++i)
            // Written first as something else: the update must move the copy.
            db::exec(db, QStringLiteral("INSERT INTO FITO_APPO (ID, ACCOUNT, LUOGHI_IDS) VALUES (:ID, 100, '99')"),
                     {{QStringLiteral("ID"), i + 1}});
        for (int i = 0; i < cases.size(); ++i)
            db::exec(db, QStringLiteral("UPDATE FITO_APPO SET LUOGHI_IDS = :L WHERE ID = :ID"),
                     {{QStringLiteral("ID"), i + 1}, {QStringLiteral("L"), cases[i].list}});
    });
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT t.ID, t.LUOGHI_IDS_BREVE AS C, ") + db::listColumns(list, QStringLiteral("L")) +
                          QStringLiteral(" FROM FITO_APPO t ORDER BY t.ID"));
    const QList<QVariantMap> allRows = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT ") + db::columnsWithLists(db, table, QStringLiteral("t"), {QStringLiteral("LUOGHI_IDS")}) +
                          QStringLiteral(" FROM FITO_APPO t ORDER BY t.ID"));
    ASSERT_EQ(rows.size(), cases.size());
    ASSERT_EQ(allRows.size(), cases.size());
    EXPECT_FALSE(allRows[0].contains(QStringLiteral("LUOGHI_IDS_BREVE")));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QVariant& want = cases[i].list;
        EXPECT_EQ(rows[i].value(QStringLiteral("C")).isNull(), !cases[i].copied);
        if (cases[i].copied) {
            EXPECT_EQ(rows[i].value(QStringLiteral("C")).toString(), want.toString());
        }
        for (const QVariant& got : {rows[i].value(QStringLiteral("L")), allRows[i].value(QStringLiteral("LUOGHI_IDS"))}) {
            EXPECT_EQ(got.isNull(), want.isNull());
            EXPECT_EQ(got.toString(), want.toString());
        }
    }
    // The keys through the copy make the groups the blob's own keys make.
    const auto groups = [&](const QString& key) {
        QSqlQuery g = db::exec(db, QStringLiteral("SELECT %1, COUNT(*), MIN(t.ID) FROM FITO_APPO t GROUP BY 1").arg(key));
        QStringList out;
        while (g.next())
            out << g.value(1).toString() + QLatin1Char('@') + g.value(2).toString() +
                       (g.value(0).isNull() ? QStringLiteral("=-") : QLatin1Char('=') + g.value(0).toString());
        out.sort();
        return out;
    };
    const QStringList shortOnBlob = groups(db::shortListKey(QStringLiteral("t.LUOGHI_IDS"), 11));
    EXPECT_EQ(groups(db::shortListKey(list, 11)), shortOnBlob);
    EXPECT_TRUE(shortOnBlob.contains(QStringLiteral("2@2=12"))) << shortOnBlob.join(QLatin1Char(' ')).toStdString();
    QSqlQuery byBlob = db::exec(db, QStringLiteral("SELECT COUNT(*), MIN(t.ID) FROM FITO_APPO t GROUP BY %1 ORDER BY 2")
                                        .arg(db::listGroupKey(QStringLiteral("t.LUOGHI_IDS"))));
    QSqlQuery byCopy = db::exec(db, QStringLiteral("SELECT COUNT(*), MIN(t.ID) FROM FITO_APPO t GROUP BY %1 ORDER BY 2")
                                        .arg(db::listGroupKey(list)));
    QStringList a, b;
    while (byBlob.next())
        a << byBlob.value(0).toString() + QLatin1Char('@') + byBlob.value(1).toString();
    while (byCopy.next())
        b << byCopy.value(0).toString() + QLatin1Char('@') + byCopy.value(1).toString();
    EXPECT_EQ(b, a);
    EXPECT_EQ(b.size(), cases.size() - 1);   // the two "12" are one group
    db::inTransaction(db, [&] { db::execRaw(db, QStringLiteral("DELETE FROM FITO_APPO")); });
}

} } // namespace ORV_FILE_NS
