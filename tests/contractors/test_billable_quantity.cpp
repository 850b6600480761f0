// The billable quantity of a group of contractor works in the unit of the
// client's price list, read back through a small grouped statement.
#include "ContractorsFixture.h"

#include "contractors/BillableQuantity.h"
#include "estate/ContractorsEstate.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

// Checks that a group's billable quantity comes out the same from the SQL fragments and from the
// rule in memory. Each test writes works under a group name with row() and asks quantity() for the
// number and its text. quantity() runs the grouped statement, then has inMemory() rebuild the
// totals from the raw rows and pass them to billableQuantity(), and expects both pairs to be
// equal. The ids that the rows refer to are looked up in SetUp(), so that must run first.
class BillableQuantityTest : public ContractorsTest {
protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        build();
        poggio = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM AZIENDA WHERE ACCOUNT = 100 AND CODICE = 'C2'")).toLongLong();
        aurora = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM AZIENDA WHERE ACCOUNT = 100 AND CODICE = 'C3'")).toLongLong();
        // The order of the codes fixes the indexes that plotList() takes: 0 is A1, 1 is A2, 2 is
        // A3.
        for (const char* code : {"A1", "A2", "A3"})
            plots << MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND CODICE = '%1'")
                                                        .arg(QLatin1String(code))).toLongLong();
    }
    // One row of the group named group.
    void row(const char* group, qint64 client, qint64 workType, estate::Row more) {
        estate::Writer w(100);
        // Both queries find a group by its NOTE. Keep one client and one work type per group, or
        // the GROUP BY returns several rows and quantity() fails.
        more.insert(QStringLiteral("NOTE"), QString::fromLatin1(group));
        estate::contractors::work(w, client, workType, kToday, more);
    }
    // The group's quantity in both forms.
    std::pair<QString, QString> quantity(const char* group) {
        const QString sql = QStringLiteral("SELECT ") + getFiltroQuantitaCENT() + QStringLiteral(" AS Q, ") +
                            getFiltroQuantitaSTR() +
                            QStringLiteral(" AS QS FROM LAVORAZIONI a JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA"
                                           " WHERE a.ACCOUNT = :ACCOUNT AND a.NOTE = :G"
                                           " GROUP BY azDove.CODICE, a.TIPOLAVO");
        const QList<QVariantMap> rows = MDBData().readRows(
            DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("G"), QString::fromLatin1(group)}});
        // EXPECT lets the function go on after a failure, so the empty check below is what keeps
        // rows[0] in range.
        EXPECT_EQ(rows.size(), 1);
        if (rows.isEmpty())
            return {};
        // The number is brought to three decimals so it compares as text whatever digits the
        // driver returns.
        const std::pair<QString, QString> sqlForm{Decimal::fromString(rows[0].value(QStringLiteral("Q")).toString()).toString(3),
                                                  rows[0].value(QStringLiteral("QS")).toString().trimmed()};
        EXPECT_EQ(inMemory(group), sqlForm) << "the rule in memory gives what the statement gives";
        return sqlForm;
    }
    // The same group's quantity by the rule in memory, from its raw rows.
    std::pair<QString, QString> inMemory(const char* group) {
        const QVariantMap b{{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("G"), QString::fromLatin1(group)}};
        GroupAmounts g;
        QString unit;
        int scale = 0;
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT a.ORE_GIORNO_ALL_TOT_S, a.SUPERFICIE, a.QUANTITA, a.APPEZZAMENTI_IDS, pl.UM"
                                                    " FROM LAVORAZIONI a JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA"
                                                    " LEFT JOIN LISTINI_LAVO_CLI pl ON pl.ACCOUNT = a.ACCOUNT"
                                                    " AND pl.COD_AZI_CLI = azDove.CODICE AND pl.TIPO_LAVO = a.TIPOLAVO"
                                                    " WHERE a.ACCOUNT = :ACCOUNT AND a.NOTE = :G"),
                                     b);
        // The scale is the column's own, taken from the record's metadata; index 2 is QUANTITA and
        // must follow the order of the SELECT.
        scale = q.record().field(2).precision();
        while (q.next()) {
            // Adding whole minutes keeps the sum exact: 2:45 and 1:30 are 165 + 90 = 255 minutes,
            // that is 4.25 hours.
            g.minutes += minutesOf(q.value(0).toString());
            // NULL surfaces are skipped, so a group with none at all stays distinct from one whose
            // surfaces add up to 0.
            if (!q.value(1).isNull())
                g.surface = g.surface.value_or(Decimal()) + Decimal::fromVariant(q.value(1));
            g.quantity += Decimal::fromVariant(q.value(2));
            // The ids are gathered across the rows of the group, so a plot named by two works is
            // counted once. The trim removes the blank that plotList() puts after each comma.
            for (const QString& id : q.value(3).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                g.plots.insert(id.trimmed().toLongLong());
            // Every row of a group shares client and work type, so overwriting is harmless.
            // Without a price row the LEFT JOIN gives NULL and the unit is empty.
            unit = q.value(4).toString().trimmed();
        }
        const auto cultivated = [](qint64 id) {
            return Decimal::fromVariant(MDBData().scalar(
                DbRole::Main, QStringLiteral("SELECT SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND ID = :ID"),
                {{QStringLiteral("ID"), id}}));
        };
        const BillableAmount a = billableQuantity(unit, g, scale, cultivated);
        return {a.number.toString(3), a.text};
    }
    QString plotList(std::initializer_list<int> which) const {
        QStringList ids;
        for (int i : which)
            ids << QString::number(plots[i]);
        return ids.join(QStringLiteral(", "));
    }
    qint64 poggio = 0, aurora = 0;
    QList<qint64> plots;
};

TEST_F(BillableQuantityTest, HoursAreSummedInMinutes) {
    row("G1", aurora, potatura, {{"ORE_GIORNO_ALL_TOT_S", "2:45"}});
    row("G1", aurora, potatura, {{"ORE_GIORNO_ALL_TOT_S", "1:30"}});
    // Three times 20 minutes is exactly one hour; adding hours already rounded to 0.333 would give
    // 0.999.
    for (int i = 0; i < 3; ++i)
        row("G2", aurora, potatura, {{"ORE_GIORNO_ALL_TOT_S", "0:20"}});
    EXPECT_EQ(quantity("G1"), std::make_pair(QStringLiteral("4.250"), QStringLiteral("4:15")));
    EXPECT_EQ(quantity("G2"), std::make_pair(QStringLiteral("1.000"), QStringLiteral("1:00")));
}

TEST_F(BillableQuantityTest, HectaresFromHandSurfacesElsePlots) {
    // Hand surfaces win when their sum is above 0.
    row("H1", poggio, vendemmia, {{"SUPERFICIE", "12000"}, {"APPEZZAMENTI_IDS", plotList({0, 1})}});
    row("H1", poggio, vendemmia, {{"SUPERFICIE", "8000"}, {"APPEZZAMENTI_IDS", plotList({0})}});
    // Without them each plot of the group counts once: 15000 + 10000.
    row("H2", poggio, vendemmia, {{"APPEZZAMENTI_IDS", plotList({0, 1})}});
    // A surface of 0 beside a NULL one still falls back to the plots, and the second plot, named
    // in both rows, adds nothing more: 25000 / 10000 = 2.500.
    row("H2", poggio, vendemmia, {{"SUPERFICIE", "0"}, {"APPEZZAMENTI_IDS", plotList({1})}});
    // 12000 + 8000 = 20000 gives 2.000, whereas the listed plots would have given 2.500.
    EXPECT_EQ(quantity("H1").first, QStringLiteral("2.000"));
    EXPECT_EQ(quantity("H2"), std::make_pair(QStringLiteral("2.500"), QStringLiteral("2.50")));
}

TEST_F(BillableQuantityTest, PiecesKilometresAndNoPriceRow) {
    row("N1", poggio, potatura, {{"QUANTITA", "120"}});
    row("N1", poggio, potatura, {});
    row("K1", poggio, trasporto, {{"QUANTITA", "14.5"}});
    row("Z1", aurora, vendemmia, {{"ORE_GIORNO_ALL_TOT_S", "3:00"}, {"QUANTITA", "5"}});   // no price for Aurora
    EXPECT_EQ(quantity("N1").first, QStringLiteral("120.000"));
    EXPECT_EQ(quantity("K1").first, QStringLiteral("14.500"));
    // Hours and quantity are both filled in, yet with no unit to choose between them the result is
    // zero, written as a plain "0".
    EXPECT_EQ(quantity("Z1"), std::make_pair(QStringLiteral("0.000"), QStringLiteral("0")));
}

} // namespace

} } // namespace ORV_FILE_NS
