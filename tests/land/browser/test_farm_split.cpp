// Sharing a homogeneous farm's data among its plots, and taking it back.
#include "LandFixture.h"

#include "base/Prompter.h"
#include "land/browser/PodereSplit.h"
#include "toolkit/editors/FormOpen.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::land;

namespace {

// Checks how a farm's amounts are divided among its plots, first as plain arithmetic in
// splitShares, then through the database with SplitPodereOmogeneo and its reverse,
// ClearPodereOmogeneo. The database tests start from the estate LandTest builds and pass their own
// UnitOfWork to the calls. They read the plots of a farm back as one compact string, so a single
// comparison covers the whole farm.
Decimal d(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// The areas give one entry for each plot, in plot order. The expected result has one inner list
// for each plot, holding its shares in the same order as the amounts.
struct ShareCase {
    const char* name;
    QList<Decimal> areas;
    QList<Decimal> amounts;   // rent, purchase
    QList<QList<Decimal>> expected;
};

TEST(FarmSplitShares, AsTheTableSays) {
    // Shares are amount x area / total area, rounded half to even to whole units. For the rent,
    // the last plot takes what is left, cents included: 1000 over three equal plots gives 333, 333
    // and 334. The purchase cost is rounded plot by plot with no balancing, so 1001 gives 334
    // three times, a sum of 1002. That is also why, with no area at all, the rent lands on the
    // last plot and the purchase cost stays 0.
    const QList<ShareCase> cases = {
        {"three equal plots", {d("1"), d("1"), d("1")}, {d("1000"), d("1001")},
         {{d("333"), d("334")}, {d("333"), d("334")}, {d("334"), d("334")}}},
        {"last plot carries the cents", {d("1"), d("3")}, {d("1000.50"), d("0")},
         {{d("250"), d("0")}, {d("750.50"), d("0")}}},
        {"plot without area", {d("0"), d("2"), d("2")}, {d("100"), d("100")},
         {{d("0"), d("0")}, {d("50"), d("50")}, {d("50"), d("50")}}},
        {"last plot without area still takes the rest", {d("2"), d("2"), d("0")}, {d("101"), d("100")},
         {{d("50"), d("50")}, {d("50"), d("50")}, {d("1"), d("0")}}},
        {"half to even", {d("1"), d("1")}, {d("5"), d("5")}, {{d("2"), d("2")}, {d("3"), d("2")}}},
        {"no vine area at all", {d("0"), d("0")}, {d("900"), d("500")}, {{d("0"), d("0")}, {d("900"), d("0")}}},
        {"one plot", {d("7")}, {d("12.34"), d("56.5")}, {{d("12.34"), d("56")}}},
        // amount x area is 10^15 and more: worked out whole, never cut at
        // the ends of a Decimal (614.891.469 and a total of 948.224.802).
        {"a billion over 100 and 50 ha", {d("1000000"), d("500000")}, {d("1000000000"), d("1000000000")},
         {{d("666666667"), d("666666667")}, {d("333333333"), d("333333333")}}},
        {"the largest amount over 1000 ha", {d("10000000"), d("10000000")}, {d("92233720368"), d("92233720367")},
         {{d("46116860184"), d("46116860184")}, {d("46116860184"), d("46116860184")}}},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitShares(c.areas, c.amounts), c.expected);
    }
}

class FarmSplitTest : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        prompter = scriptedPrompter();
    }
    // The null sale date matters: with it the split leaves each plot's own date alone, while a
    // real date is written to the plots.
    static QVariantMap farm() {
        return {{"TIPO_POSSESSO", "AFFITTO"}, {"FORNITORE", 1801},        {"DATA_PRIMO_PAG", QDate(2024, 1, 31)},
                {"PERIODICITA_PAGAMENTO", "ANNUALE"}, {"DATA_SCAD_CONTR_MUTUO", QDate(2030, 12, 31)},
                {"DATA_VENDITA", QVariant()},   {"IMPORTO_A_PAGARE", "1500.50"}, {"COSTO_ACQUISTO", "3000"},
                {"ONERI_ACCESSORI_ACQ", "300"}, {"COSTO_IMPIANTO", "1500"},   {"AMMORTAMENTO_ANNO", "150"},
                {"PREZZO_VENDITA", QVariant()}};
    }
    // Builds one entry for each plot in id order. Each nullable column is replaced by '-', because
    // joining a NULL with || makes the whole entry NULL and LIST would then skip the plot. There
    // is no account condition, so it can also read the other account's farm.
    static QString plots(const char* podere) {
        return MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT LIST(x, ' | ') FROM (SELECT ID || ':' || COALESCE(PODERE_OMOGENEO, '-') "
                                   "|| ':' || COALESCE(TIPO_POSSESSO, '-') || ':' || COALESCE(IMPORTO_A_PAGARE, '-') "
                                   "|| ':' || COALESCE(COSTO_ACQUISTO, '-') || ':' || COALESCE(DATA_VENDITA, '-') "
                                   "|| ':' || COALESCE(DATA_SCAD_CONTR_MUTUO, '-') AS x FROM APPEZZAMENTO "
                                   "WHERE PODERE = %1 ORDER BY ID)")
                        .arg(QLatin1String(podere)))
            .toString();
    }
    std::shared_ptr<ScriptedPrompter> prompter;
};

TEST_F(FarmSplitTest, SplitsInPlotOrderAndKeepsSaleDatesWhenTheFarmHasNone) {
    UnitOfWork unit;
    // Piano: Vecchia (3000 m², sold today) and Senza Data (2000 m²).
    const QString text = SplitPodereOmogeneo(unit, LandEstate::kPiano, farm());
    EXPECT_EQ(text, QStringLiteral("Appezzamenti Modificati:\r\n\r\n1 Vecchia\r\n2 Senza Data\r\n"));
    // The areas are 3000 and 2000, so Vecchia's rent is 1500.50 x 3/5 = 900.30, rounded to 900,
    // and Senza Data takes the remaining 600.50. The purchase cost of 3000 divides evenly into
    // 1800 and 1200.
    EXPECT_EQ(plots("1302"), QStringLiteral("1403:TRUE:AFFITTO:900.00:1800.00:2024-05-15:2030-12-31 | "
                                            "1404:TRUE:AFFITTO:600.50:1200.00:-:2030-12-31"));
    QVariantMap sold = farm();
    sold["DATA_VENDITA"] = QDate(2024, 2, 1);
    SplitPodereOmogeneo(unit, LandEstate::kPiano, sold);
    EXPECT_TRUE(plots("1302").contains("1404:TRUE:AFFITTO:600.50:1200.00:2024-02-01"));
    unit.rollback();
    // After the rollback the flag is NULL again, not FALSE, and Vecchia has the sale date it
    // started with.
    EXPECT_EQ(plots("1302"), QStringLiteral("1403:-:-:-:-:2024-05-15:- | 1404:-:-:-:-:-:-"));
}

TEST_F(FarmSplitTest, AFarmWithoutPlotsGivesAnEmptyText) {
    insertLandRow("PODERE", {{"ID", 1399}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                             {"LUOGO", LandEstate::kColle}, {"CODICE", "PO1399"}, {"NOME", "Vuoto"}});
    UnitOfWork unit;
    EXPECT_EQ(SplitPodereOmogeneo(unit, 1399, farm()), QString());
    EXPECT_EQ(ClearPodereOmogeneo(unit, 1399), QString());
    // An empty text alone does not mean failure; a failed split returns one too, but leaves a
    // message.
    EXPECT_TRUE(prompter->messages.isEmpty());
}

TEST_F(FarmSplitTest, AFailingUpdateWritesNothing) {
    UnitOfWork unit;
    QVariantMap bad = farm();
    bad["PERIODICITA_PAGAMENTO"] = QString(40, QLatin1Char('X'));   // longer than the column
    EXPECT_EQ(SplitPodereOmogeneo(unit, LandEstate::kPoggio, bad), QString());
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages[0].startsWith("Errore Update Appezzamento: "));
    // Vigna Alta had its own rent of 1200.50 before the split, so finding it here shows that
    // nothing of the farm's data reached the plots.
    EXPECT_EQ(plots("1301"), QStringLiteral("1401:-:AFFITTO:1200.50:-:-:- | 1402:-:-:-:-:-:-"));
}

// An amount of the farm past what the program computes with (stored by an
// older database) is never shared as 0: the split is refused naming it,
// whole, and no plot changes.
TEST_F(FarmSplitTest, AnAmountPastTheRangeRefusesTheSplitNamingIt) {
    // Tries both ways of sharing: the rent, whose last share is a remainder, and the purchase
    // cost, whose shares are rounded one by one.
    for (const char* column : {"IMPORTO_A_PAGARE", "COSTO_ACQUISTO"}) {
        SCOPED_TRACE(column);
        prompter->messages.clear();
        UnitOfWork unit;
        QVariantMap big = farm();
        big[QString::fromLatin1(column)] = QStringLiteral("9000000000000000");
        bool failed = false;
        EXPECT_EQ(SplitPodereOmogeneo(unit, LandEstate::kPoggio, big, &failed), QString());
        EXPECT_TRUE(failed);
        ASSERT_EQ(prompter->messages.size(), 1);
        EXPECT_TRUE(prompter->messages[0].contains(QStringLiteral("9.000.000.000.000.000")))
            << prompter->messages[0].toStdString();
        EXPECT_TRUE(prompter->messages[0].contains(QStringLiteral("del podere"))) << prompter->messages[0].toStdString();
        EXPECT_EQ(plots("1301"), QStringLiteral("1401:-:AFFITTO:1200.50:-:-:- | 1402:-:-:-:-:-:-"));
    }
}

TEST_F(FarmSplitTest, ClearEmptiesTheDataButKeepsSaleDatesAndOtherAccounts) {
    UnitOfWork unit;
    SplitPodereOmogeneo(unit, LandEstate::kPiano, farm());
    EXPECT_EQ(ClearPodereOmogeneo(unit, LandEstate::kPiano),
              QStringLiteral("Appezzamenti Modificati:\r\n\r\n1 Vecchia\r\n2 Senza Data\r\n"));
    // Clearing sets the flag to FALSE rather than NULL and empties the shared data, so a plot's
    // earlier rent does not come back.
    EXPECT_EQ(plots("1302"), QStringLiteral("1403:FALSE:-:-:-:2024-05-15:- | 1404:FALSE:-:-:-:-:-"));
    // The other account's plot of a farm with the same id stays.
    EXPECT_EQ(SplitPodereOmogeneo(unit, 2301, farm()), QString());
    EXPECT_EQ(plots("2301"), QStringLiteral("2401:-:-:-:-:-:-"));
}

} // namespace

} } // namespace ORV_FILE_NS
