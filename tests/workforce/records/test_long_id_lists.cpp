// Work records over the largest estate keep their lists whole: an hours row
// and a contractor work over the estate's 2,000 plots of ten-digit ids, and
// an hours row over sixty places, are stored by the writers and read back
// whole, and the works register reads them (a row of one place is counted
// there, a row of many places is left out as before).
#include "WorkforceFixture.h"

#include "estate/LandEstate.h"
#include "workforce/operations/WorksRegister.h"
#include "workforce/records/WorkWriter.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// With the offsets used below, the highest id is 2147480000 + 1000 + 1999 = 2147482999. That has
// ten digits and still fits a signed 32-bit integer, whose maximum is 2147483647.
constexpr qint64 kFirstId = 2147480000;   // ids of ten digits
constexpr int kPlots = 2000, kPlaces = 60;

// Gives consecutive ascending ids, so a list of a known count has a text of known length when the
// ids all have ten digits.
QList<qint64> ids(int count, qint64 first) {
    QList<qint64> out;
    for (int i = 0; i < count; ++i)
        out << first + i;
    return out;
}

class LongListsTest : public WorkforceTest {
protected:
    // The base fixture is set up first because the writer needs its account 100. The sixty places
    // are written as rows, while the plot ids used by the tests appear only inside the id lists.
    void SetUp() override {
        WorkforceTest::SetUp();
        estate::Writer w(100);
        for (qint64 id : ids(kPlaces, kFirstId))
            estate::land::place(w, QStringLiteral("LX%1").arg(id - kFirstId), QStringLiteral("Luogo %1").arg(id - kFirstId),
                                QStringLiteral("L%1").arg(id - kFirstId), {{"ID", id}});
    }
    // Only the day and the two lists vary. Farm, times and rate stay fixed, so a difference
    // between cases comes from the length of the lists.
    HoursRow hours(const QDate& day, const QList<qint64>& places, const QList<qint64>& plots) const {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = kMario;
        r.data = day;
        r.oraIn = QTime(8, 0);
        r.oraOut = QTime(12, 0);
        r.tipoLavo = 100;
        r.raggruppamento = QString::fromLatin1(kGroupDialog);
        r.tipoEu = QString::fromLatin1(kOriginDialog);
        r.luoghi = places;
        r.poderi = {LandEstate::kPoggio};
        r.appezzamenti = plots;
        r.costoOra = Decimal::fromString(QStringLiteral("10.00"));
        return r;
    }
    ContractorWorkRow work(const QDate& day, const QList<qint64>& plots) const {
        ContractorWorkRow c;
        c.aziendaCheEsegue = LandEstate::kBianchi;
        c.azienda = LandEstate::kRossi;
        c.tipoLavo = 100;
        c.data = day;
        c.oraIn = QTime(8, 0);
        c.oraOut = QTime(12, 0);
        c.costo = Decimal::fromString(QStringLiteral("24.00"));
        c.luoghi = {LandEstate::kColle};
        c.poderi = {LandEstate::kPoggio};
        c.appezzamenti = plots;
        c.numeroDocInterno = appGroupingKey(LandEstate::kBianchi, LandEstate::kColle, day);
        return c;
    }
    // The table name is put into the SQL text because an identifier cannot be bound as a
    // parameter; the id is bound. If no row matches, value(0) gives an empty map and the
    // comparisons fail on empty text.
    QVariantMap stored(const char* table, qint64 id) const {
        return MDBData()
            .readRows(DbRole::MainAux,
                      QStringLiteral("SELECT LUOGHI_IDS, APPEZZAMENTI_IDS FROM %1 WHERE ACCOUNT = 100 AND ID = :ID")
                          .arg(QLatin1String(table)),
                      {{QStringLiteral("ID"), id}})
            .value(0);
    }
    // The works register's rows of the day, by day.
    int registerRows(const QDate& day) const {
        // The filter spans the whole year and the day is picked out in the loop, so the count is
        // right only if each case writes on a day of its own.
        ops::WorksFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 12, 31);
        f.view = ops::WorksView::Data;
        int n = 0;
        for (const QVariantMap& r : ops::loadWorks(f))
            n += r.value(QStringLiteral("DATA")).toDate() == day ? 1 : 0;
        return n;
    }
};

TEST_F(LongListsTest, ListsOfTheLargestEstateAreStoredAndReadBackWhole) {
    // Starts 1000 above the first place id, clear of the sixty place ids.
    const QList<qint64> plots = ids(kPlots, kFirstId + 1000);
    // Ten digits and a comma for each id, less the last comma: 2000 x 11 - 1 = 21999 characters.
    ASSERT_EQ(idListText(plots).size(), kPlots * 11 - 1);
    const struct {
        const char* name;
        const char* table;
        std::function<qint64(const QDate&)> write;
        QList<qint64> places;
        int inRegister;
    } cases[] = {
        {"hours over 2,000 plots", "ORE_OPERATORI",
         [&](const QDate& d) { return insertHours(hours(d, {LandEstate::kColle}, plots)); }, {LandEstate::kColle}, 1},
        {"hours over 60 places", "ORE_OPERATORI",
         [&](const QDate& d) { return insertHours(hours(d, ids(kPlaces, kFirstId), plots)); }, ids(kPlaces, kFirstId), 0},
        {"contractor work over 2,000 plots", "LAVORAZIONI",
         [&](const QDate& d) { return insertContractorWork(work(d, plots)); }, {LandEstate::kColle}, 1},
    };
    QDate day(2024, 3, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = c.write(day);
        const QVariantMap row = stored(c.table, id);
        EXPECT_EQ(row.value(QStringLiteral("APPEZZAMENTI_IDS")).toString(), idListText(plots));
        EXPECT_EQ(row.value(QStringLiteral("LUOGHI_IDS")).toString(), idListText(c.places));
        // Starts at -1, a count the register cannot return, so a callback that did not run fails
        // both the 0 and the 1 cases.
        int shown = -1;
        underTenantCheck([&] { shown = registerRows(day); });
        EXPECT_EQ(shown, c.inRegister);
        // The cases fall on 1, 2 and 3 March, which keeps an earlier case's row out of the next
        // count.
        day = day.addDays(1);
    }
}

} // namespace

} } // namespace
