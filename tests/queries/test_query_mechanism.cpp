// How a named query behaves on a list longer than one batch.
#include "QueryFixture.h"

#include "base/Decimal.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Registers are filled with treatments of known dates and costs, so that counts, totals and rows
// can be worked out by hand. A test takes either the shared instance from query() or one of its
// own from create(), sets the date range, opens it and follows its state through fetching,
// filtering, posting and reopening. The range has to be set before the open, since the statement
// reads it as parameters.
class QueryMechanism : public QueryTest {
protected:
    void treatments(int n) {
        MDBData().startTransaction();
        // One row a day going back, up to 300 days before the dates start over. Even rows cost
        // 2.25 and odd ones 1.50, so a filter on the cost keeps every second row.
        for (int i = 0; i < n; ++i)
            insertRow(QStringLiteral("TRATTAMENTI"), {{"ACCOUNT", kAccount}, {"ID", 10000 + i},
                                                     {"DATA", today().addDays(-(i % 300))}, {"AZIENDA_ID", 1001},
                                                     {"COSTO_TOTALE", i % 2 ? "1.50" : "2.25"}, {"SUPERFICIE", "10.00"}});
        MDBData().commit();
    }
    // A year back takes in the 250 days of the longest list used here.
    QVariantMap range() const {
        return {{"DADATA", QDateTime(today().addYears(-1), QTime())}, {"ADATA", QDateTime(today(), QTime(23, 59))}};
    }
};

TEST_F(QueryMechanism, OpensWithOneBatchAndTotalsCoverEveryRow) {
    baseLand(kAccount, 1000);
    treatments(250);
    NamedQuery& q = MDBData().query(QStringLiteral("SQLTrattamenti"));
    const QVariantMap r = range();
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        q.setParam(it.key(), it.value());
    CustomOpenQuery(q);
    EXPECT_EQ(q.count(), 100);
    EXPECT_TRUE(q.canFetchMore());
    // 125 x 2.25 + 125 x 1.50, over the rows not fetched yet too.
    EXPECT_EQ(Decimal::fromVariant(q.aggregate(QStringLiteral("SUM_COSTO_TOTALE"))),
              Decimal::fromString(QStringLiteral("468.75")));
    // Still one batch: asking for the total must not pull the remaining 150 rows into the list.
    EXPECT_EQ(q.count(), 100);
    // With a client filter on, over the rows it shows.
    q.setFilter([](const QSqlRecord& r) { return Decimal::fromVariant(r.value("COSTO_TOTALE")) == Decimal(1) + Decimal::fromString("0.5"); });
    q.setFiltered(true);
    // The 125 odd rows remain, and 125 x 1.50 = 187.50.
    EXPECT_EQ(Decimal::fromVariant(q.aggregate(QStringLiteral("SUM_COSTO_TOTALE"))),
              Decimal::fromString(QStringLiteral("187.50")));
    EXPECT_EQ(q.rowCount(), 125);
    q.setFiltered(false);
    // rowCount() follows the filter, count() gives the rows read. It has gone from 100 to 250,
    // because a filter applied in the client needs the whole list to be complete.
    EXPECT_EQ(q.count(), 250);
    EXPECT_EQ(q.value(0, QStringLiteral("NOME_AZIENDA")).toString(), "AZ 1000");
    for (int i = 1; i < q.count(); ++i)
        ASSERT_GE(q.value(i - 1, QStringLiteral("DATA")).toDate(), q.value(i, QStringLiteral("DATA")).toDate()) << i;
    EXPECT_EQ(q.value(0, QStringLiteral("DATA")).toDate(), today());
}

TEST_F(QueryMechanism, CursorOutlivesTheSharedTransaction) {
    baseLand(kAccount, 1000);
    treatments(250);
    NamedQuery& q = MDBData().query(QStringLiteral("SQLTrattamenti"));
    const QVariantMap r = range();
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        q.setParam(it.key(), it.value());
    MDBData().startTransaction();
    CustomOpenQuery(q);
    // Ends the transaction the list was opened in while 150 rows are still to be read.
    MDBData().commit();
    q.fetchAll();
    EXPECT_EQ(q.count(), 250);
    QSet<int> ids;
    for (int i = 0; i < q.count(); ++i)
        ids.insert(q.value(i, QStringLiteral("ID")).toInt());
    // As many distinct ids as rows, so no row was read twice in place of another.
    EXPECT_EQ(ids.size(), 250);
}

TEST_F(QueryMechanism, WholeRowRefreshFillsJoinedColumnsAfterPost) {
    baseLand(kAccount, 1000);
    // NOME and NOME_BREVE differ in case only. The ALTRO expected below shows that LUOGO_NOME is
    // filled from NOME_BREVE.
    insertRow(QStringLiteral("LUOGO"), {{"ACCOUNT", kAccount}, {"ID", 1010}, {"CODICE", "L2"}, {"NOME", "Altro"},
                                       {"NOME_BREVE", "ALTRO"}});
    NamedQuery& q = MDBData().query(QStringLiteral("SQLPodere"));
    CustomOpenQuery(q);
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1003));
    EXPECT_EQ(q.field(QStringLiteral("LUOGO_NOME")).toString(), "LU 1000");
    q.edit();
    // Only the key of the place is set. Its name can change in the row only if the post reads the
    // joined columns again.
    q.setField(QStringLiteral("LUOGO"), 1010);
    q.post();
    EXPECT_EQ(q.field(QStringLiteral("LUOGO_NOME")).toString(), "ALTRO");
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT LUOGO FROM PODERE WHERE ID = 1003")).toInt(), 1010);
}

TEST_F(QueryMechanism, InstancesKeepTheirOwnRowParametersAndFilter) {
    baseLand(kAccount, 1000);
    treatments(30);
    std::unique_ptr<NamedQuery> a = MDBData().create(QStringLiteral("SQLTrattamenti"));
    std::unique_ptr<NamedQuery> b = MDBData().create(QStringLiteral("SQLTrattamenti"));
    ASSERT_NE(a.get(), &MDBData().query(QStringLiteral("SQLTrattamenti")));
    const QVariantMap r = range();
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        a->setParam(it.key(), it.value());
        b->setParam(it.key(), it.value());
    }
    // Only b gets the shorter range: from nine days back to today is ten days, with one row each.
    // If the instances shared their parameters, a would shrink as well.
    b->setParam(QStringLiteral("DADATA"), QDateTime(today().addDays(-9), QTime()));
    CustomOpenQuery(*a);
    CustomOpenQuery(*b);
    EXPECT_EQ(a->count(), 30);
    EXPECT_EQ(b->count(), 10);

    a->setCurrentRow(5);
    b->setCurrentRow(2);
    // Comparing the start of the text works however many trailing zeros the value carries.
    a->setFilter([](const QSqlRecord& rec) { return rec.value("COSTO_TOTALE").toString().startsWith("1.5"); });
    a->setFiltered(true);
    EXPECT_EQ(a->rowCount(), 15);
    EXPECT_EQ(b->rowCount(), 10);
    EXPECT_FALSE(b->filtered());
    // The current row is counted over the rows read, not over those shown: row 5 passes the filter
    // as the third visible one and still keeps number 5.
    EXPECT_EQ(a->currentRow(), 5);
    EXPECT_EQ(b->currentRow(), 2);
    EXPECT_NE(a->field(QStringLiteral("ID")), b->field(QStringLiteral("ID")));
}

TEST_F(QueryMechanism, DateRangeOpenLeavesAStatementWithoutDatesClosed) {
    baseLand(kAccount, 1000);
    treatments(3);
    const QDateTime from(today().addYears(-1), QTime()), to(today(), QTime(23, 59));
    struct Case {
        const char* query;
        bool opens;
    };
    // With a statement that has no date range to fill, the call returns and leaves the query
    // closed, without an error.
    for (const Case c : {Case{"SQLTrattamenti", true}, Case{"SQLEventi", false}, Case{"SQLAzienda", false}}) {
        SCOPED_TRACE(c.query);
        auto q = MDBData().create(QString::fromLatin1(c.query));
        CustomOpenQueryDaDataAData(*q, from, to);
        EXPECT_EQ(q->isOpen(), c.opens);
    }
}

// A statement's layout is read once for its text: the same statement opened
// again keeps its columns and their decimals, a new one gets its own.
TEST_F(QueryMechanism, AReopenedStatementKeepsItsLayoutAndANewOneGetsItsOwn) {
    baseLand(kAccount, 1000);
    treatments(2);
    NamedQueryDef d;
    d.name = QStringLiteral("Layout");
    d.sql = QStringLiteral("SELECT ID, COSTO_TOTALE FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    NamedQuery q(d);
    q.setParam(QStringLiteral("ACCOUNT"), kAccount);
    // Gives name/decimals for each column. It reads record 0, so the statement must have returned
    // at least one row.
    const auto columns = [&q] {
        QStringList out;
        for (const QString& c : q.fieldNames())
            out << c + QLatin1Char('/') + QString::number(q.record(0).field(c).precision());
        return out;
    };
    // The first round reads the layout and the second one opens the same text again. The first
    // close() meets a query that is not open yet.
    for (int round = 0; round < 2; ++round) {
        q.close();
        q.open();
        EXPECT_EQ(columns(), (QStringList{"ID/0", "COSTO_TOTALE/3"}));
        EXPECT_EQ(Decimal::fromVariant(q.value(1, QStringLiteral("COSTO_TOTALE"))), Decimal::fromString("1.50"));
    }
    // Other names, another column order and other decimals, so a layout kept from the old
    // statement would show at once. The account is bound again for the new text.
    q.setSql(QStringLiteral("SELECT SUPERFICIE AS S, ID FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY ID DESC"));
    q.setParam(QStringLiteral("ACCOUNT"), kAccount);
    q.open();
    EXPECT_EQ(columns(), (QStringList{"S/2", "ID/0"}));
    // The descending order puts the second of the two rows first.
    EXPECT_EQ(q.value(0, QStringLiteral("ID")).toInt(), 10001);
    EXPECT_EQ(Decimal::fromVariant(q.value(0, QStringLiteral("S"))), Decimal(10));
}

} } // namespace ORV_FILE_NS
