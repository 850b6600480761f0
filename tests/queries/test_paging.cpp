// A register read in batches: it holds nothing in the database between
// batches and resumes after its last row, whatever was committed meanwhile.
#include "QueryFixture.h"

#include "data/Db.h"

#include <QSet>
#include <QSqlField>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Treatments are written with dates that tie, the register is opened on them, and the rows it
// reads batch by batch are compared with what was stored. The two helpers work as a pair:
// treatments() commits the rows, treatmentsRegister() hands out a query not yet opened, and
// CustomOpenQuery then reads the first 100 rows. From there fetchMore() or fetchAll() goes on. The
// remaining tests look at how a batch finds its place again: which ORDER BY clauses allow it, what
// happens when the key repeats, and whether reading in one go gives the same order.
class Paging : public QueryTest {
protected:
    // n treatments, several on each day (the order has ties).
    void treatments(int first, int n, QDate newest, int perDay) {
        MDBData().startTransaction();
        // The integer division puts perDay consecutive ids on one date: with 4 a day, rows 0 to 3
        // fall on newest and rows 4 to 7 on the day before. perDay must be at least 1.
        for (int i = 0; i < n; ++i)
            insertRow(QStringLiteral("TRATTAMENTI"), {{"ACCOUNT", kAccount}, {"ID", first + i},
                                                     {"DATA", newest.addDays(-(i / perDay))}, {"AZIENDA_ID", 1001},
                                                     {"COSTO_TOTALE", "1.00"}, {"SUPERFICIE", "1.00"}});
        // The rows are committed when the helper returns. One test calls it with a transaction
        // already open, so start and commit have to cope with being nested.
        MDBData().commit();
    }
    std::unique_ptr<NamedQuery> treatmentsRegister() {
        auto q = MDBData().create(QStringLiteral("SQLTrattamenti"));
        // Two years leave room for the oldest rows used here, 124 days back. Qt reads the null
        // time as midnight.
        q->setParam(QStringLiteral("DADATA"), QDateTime(today().addYears(-2), QTime()));
        q->setParam(QStringLiteral("ADATA"), QDateTime(today(), QTime(23, 59)));
        return q;
    }
    // Transactions of the main connection's attachment, seen from another one.
    struct Tx {
        // Read-write transactions with a snapshot view. In Firebird a snapshot left open keeps old
        // row versions from being collected.
        int readWriteSnapshots = 0;
        int all = 0;
    };
    static Tx transactionsOfMain() {
        // CURRENT_CONNECTION names the attachment that runs the statement, so it has to be asked
        // on the main connection itself.
        const qint64 att = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        Tx out;
        {
            // The monitoring query runs on a second connection because its own transaction would
            // otherwise be counted among those of the main one.
            QSqlDatabase mon = db::open(QStringLiteral("paging_monitor"), MDBData().params(DbRole::Main));
            QSqlQuery q = db::exec(mon,
                                   QStringLiteral("SELECT MON$READ_ONLY, MON$ISOLATION_MODE FROM MON$TRANSACTIONS "
                                                  "WHERE MON$ATTACHMENT_ID = :A"),
                                   {{QStringLiteral("A"), att}});
            while (q.next()) {
                ++out.all;
                // 0 consistency, 1 concurrency (snapshot), 2-4 read committed.
                if (q.value(0).toInt() == 0 && q.value(1).toInt() <= 1)
                    ++out.readWriteSnapshots;
            }
        }
        // The block above has ended by now, so mon and q are destroyed. Qt wants no database or
        // query object alive when its connection is removed.
        db::close(QStringLiteral("paging_monitor"));
        return out;
    }
};

TEST_F(Paging, AnOpenRegisterHoldsNoTransaction) {
    baseLand(kAccount, 1000);
    treatments(10000, 500, today(), 4);
    auto q = treatmentsRegister();
    CustomOpenQuery(*q);
    ASSERT_EQ(q->count(), 100);
    ASSERT_TRUE(q->canFetchMore());
    // After the first batch only read-write snapshots are ruled out; after the second one the
    // check is stricter and allows no transaction of whatever kind.
    EXPECT_EQ(transactionsOfMain().readWriteSnapshots, 0);
    q->fetchMore();
    EXPECT_EQ(q->count(), 200);
    EXPECT_EQ(transactionsOfMain().all, 0);
}

TEST_F(Paging, RowsCommittedMeanwhileAreNeitherSkippedNorDoubled) {
    baseLand(kAccount, 1000);
    treatments(10000, 500, today(), 4);   // 125 days back from today, four a day
    auto q = treatmentsRegister();
    // The register is opened inside the shared transaction, which ends before the rest is read.
    // The later batches therefore cannot lean on a cursor of that transaction.
    MDBData().startTransaction();
    CustomOpenQuery(*q);
    ASSERT_EQ(q->count(), 100);
    // Four rows a day put row 99 on day 99 / 4 = 24 back, as the last row of that day.
    const QDate reached = q->value(99, QStringLiteral("DATA")).toDate();
    // Five rows on the day the list has reached (two of them sort before its
    // last row, by id), five on earlier days; then the shared transaction ends.
    treatments(9000, 5, reached, 5);
    // One a day from 30 to 34 days before the reached date, so 54 to 58 days back from today: in
    // the part of the list not read yet.
    treatments(20000, 5, reached.addDays(-30), 1);
    MDBData().commit();
    q->fetchAll();

    QSet<int> seen;
    // Repeated ids are gathered instead of stopping at the first, so a failure names them
    // together.
    QStringList doubled;
    for (int i = 0; i < q->count(); ++i) {
        const int id = q->value(i, QStringLiteral("ID")).toInt();
        if (seen.contains(id))
            doubled << QString::number(id);
        seen.insert(id);
        if (i > 0) {
            const QDate a = q->value(i - 1, QStringLiteral("DATA")).toDate(), b = q->value(i, QStringLiteral("DATA")).toDate();
            ASSERT_GE(a, b) << i;
        }
    }
    EXPECT_TRUE(doubled.isEmpty()) << doubled.join(' ').toStdString();
    // The original rows must be complete. The ids from 9000 are not looked for, since they were
    // added on the day already reached; the loop below does require the later ones.
    for (int id = 10000; id < 10500; ++id)
        EXPECT_TRUE(seen.contains(id)) << id;
    for (int id = 20000; id < 20005; ++id)
        EXPECT_TRUE(seen.contains(id)) << id;
}

// Only the statement text and the list of result columns are used here, so table T need not exist.
TEST_F(Paging, OrderIsResumedByColumnsOfTheResult) {
    QSqlRecord layout;
    for (const char* f : {"ID", "NOME", "DATA", "COSTO"})
        layout.append(QSqlField(QString::fromLatin1(f), QMetaType(QMetaType::QString)));
    struct Case {
        const char* name;
        const char* sql;
        const char* expected;   // column:d|a:f|l, ...; empty: not resumable
    };
    // Without a stated rule, ascending puts nulls first and descending puts them last, as Firebird
    // sorts them. Position 2 is resolved through the layout to NOME. An order inside a subquery or
    // a quoted text does not count as the statement's own.
    const Case cases[] = {
        {"alias and direction", "SELECT * FROM T A ORDER BY A.DATA DESC, a.ID", "DATA:d:l,ID:a:f"},
        {"position", "SELECT * FROM T ORDER BY 2", "NOME:a:f"},
        {"nulls stated", "SELECT * FROM T ORDER BY COSTO DESC NULLS FIRST", "COSTO:d:f"},
        {"inner order only", "SELECT * FROM (SELECT ID FROM T ORDER BY ID) K JOIN T A ON A.ID = K.ID", ""},
        {"expression", "SELECT * FROM T ORDER BY SUBSTRING(NOME FROM 1 FOR 2)", ""},
        {"column not in the result", "SELECT * FROM T ORDER BY A.CODICE", ""},
        {"order in quotes", "SELECT 'ORDER BY NOME' AS X FROM T", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const auto& o : NamedQuery::resumableOrder(QString::fromLatin1(c.sql), layout))
            got << QStringLiteral("%1:%2:%3").arg(o.column, o.descending ? "d" : "a", o.nullsFirst ? "f" : "l");
        EXPECT_EQ(got.join(','), QString::fromLatin1(c.expected));
    }
}

// The three farms belong to company 1001, so their rows share both the key and the sort value.
// Resuming after that key would lose the farms not read yet.
TEST_F(Paging, AKeyThatRepeatsIsReadWhole) {
    baseLand(kAccount, 1000);
    for (int id : {1010, 1011})
        insertRow(QStringLiteral("PODERE"), {{"ACCOUNT", kAccount}, {"ID", id}, {"AZIENDA", 1001}, {"LUOGO", 1002},
                                            {"CODICE", "P"}, {"NOME", QString("Podere %1").arg(id)}});
    // One line per farm, with its company's key.
    NamedQueryDef def;
    def.name = QStringLiteral("SQLProvaAziendePoderi");
    def.sql = QStringLiteral("SELECT A.ID, A.NOME_BREVE, P.NOME AS PODERE FROM AZIENDA A "
                             "JOIN PODERE P ON P.AZIENDA = A.ID WHERE A.ACCOUNT = :ACCOUNT ORDER BY A.NOME_BREVE");
    def.table = QStringLiteral("AZIENDA");
    // Batches of one row make the first batch end in the middle of the tied rows.
    def.rowset = 1;
    NamedQuery q(def);
    CustomOpenQuery(q);
    q.fetchAll();
    QStringList farms;
    for (int i = 0; i < q.count(); ++i)
        farms << q.value(i, QStringLiteral("PODERE")).toString();
    // The statement's order does not tell the three rows apart, so they are sorted before
    // comparing.
    farms.sort();
    EXPECT_EQ(farms, QStringList({"Podere 1000", "Podere 1010", "Podere 1011"}));
}

TEST_F(Paging, AListOpenedWholeReadsEveryRowInOneStatementInTheSameOrder) {
    baseLand(kAccount, 1000);
    treatments(10000, 250, today(), 4);
    auto paged = treatmentsRegister();
    CustomOpenQuery(*paged);
    paged->fetchAll();
    auto whole = treatmentsRegister();
    // open() is called directly here and not through CustomOpenQuery, so the account is bound by
    // hand.
    whole->setParam(QStringLiteral("ACCOUNT"), kAccount);
    int statements = 0;
    db::setStatementTrace([&](const QString&, const QString&, const QVariantMap&) { ++statements; });
    whole->open(true);
    // The trace holds a reference to the local counter and must be removed before the test ends.
    // Removing it at once also keeps later statements out of the count.
    db::setStatementTrace({});
    EXPECT_EQ(statements, 1);
    EXPECT_FALSE(whole->canFetchMore());
    ASSERT_EQ(whole->count(), 250);
    ASSERT_EQ(paged->count(), 250);
    // Comparing position by position also checks the order within a day, where four rows share the
    // date.
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(whole->value(i, QStringLiteral("ID")), paged->value(i, QStringLiteral("ID"))) << i;
}

} } // namespace ORV_FILE_NS
