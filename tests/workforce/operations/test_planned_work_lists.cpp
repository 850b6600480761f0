// A planned work over a large estate keeps its lists whole: 500 plots of
// ten-digit ids and five farms of 128-character names are saved and read
// back as they were, and eight such farms (past a thousand characters of
// names) too.
#include "WorkforceFixture.h"

#include "data/DBData.h"
#include "estate/LandEstate.h"
#include "workforce/operations/PlannedWorkLogic.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce::ops;

namespace {

constexpr qint64 kFirstId = 2147480000;  // ids of ten digits, near the top of the generators' range
constexpr int kFarms = 8, kPlots = 500, kPlotFarms = 5;

class PlannedListsTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        namespace el = orv::estate::land;
        estate::Writer w(100);
        for (int f = 0; f < kFarms; ++f) {
            const qint64 id = kFirstId + f;
            el::place(w, QStringLiteral("LU%1").arg(f), QStringLiteral("Luogo %1").arg(f), QStringLiteral("L%1").arg(f),
                      {{"ID", id}});
            // Each farm's name fills its 128 characters.
            const QString name = QStringLiteral("Podere %1 ").arg(f).leftJustified(128, QLatin1Char('x'));
            el::farm(w, LandEstate::kRossi, id, QStringLiteral("PO%1").arg(f), name, {{"ID", id}});
            farms << id;
            names << name;
        }
        // 500 plots over the first five farms.
        w.insertMany(QStringLiteral("APPEZZAMENTO"),
                     {QStringLiteral("AZIENDA"), QStringLiteral("LUOGO"), QStringLiteral("PODERE"), QStringLiteral("ID"),
                      QStringLiteral("CODICE"), QStringLiteral("NOME"), QStringLiteral("DATA_ATTIVAZIONE")},
                     kPlots, [&](int i) {
                         const qint64 farm = kFirstId + i % kPlotFarms;
                         const qint64 id = kFirstId + 1000 + i;
                         plots << QString::number(id);
                         return QVariantList{LandEstate::kRossi, farm, farm, id, QStringLiteral("AP%1").arg(i),
                                             QStringLiteral("Appezzamento %1").arg(i), QDate(2020, 1, 1)};
                     });
    }
    PlannedWorkEntry entry(int chosen) const {
        PlannedWorkEntry e;
        e.code = newPlannedCode();
        e.executing = e.companyWhere = LandEstate::kRossi;
        e.crop = LandEstate::kVite;
        e.workType = 2201;
        e.operatore = kMario;
        e.team = QStringLiteral("SQUADRA 1");
        e.from = QDate(2024, 6, 10);
        e.to = QDate(2024, 6, 11);
        e.farms = farms.mid(0, chosen);
        e.farmNames = names.mid(0, chosen);
        e.listedFarms = kFarms + 1;
        return e;
    }
    QList<qint64> farms;
    QStringList names, plots;
};

TEST_F(PlannedListsTest, FiveHundredPlotsAndFiveLongFarmNamesAreKeptWhole) {
    const PlannedWorkEntry e = entry(kPlotFarms);
    savePlannedWork(e);
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::MainAux, QStringLiteral("SELECT * FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = :R ORDER BY DATA_ESEC_PREVISTA"),
        {{QStringLiteral("R"), e.code}});
    ASSERT_EQ(rows.size(), 2);
    QStringList sorted = plots;
    std::sort(sorted.begin(), sorted.end());
    const QString plotList = sorted.join(QLatin1Char(','));
    ASSERT_EQ(plotList.size(), kPlots * 11 - 1);
    QStringList farmIds;
    for (qint64 f : e.farms)
        farmIds << QString::number(f);
    for (const QVariantMap& r : rows) {
        EXPECT_EQ(r["APPEZZAMENTI"].toInt(), kPlots);
        EXPECT_EQ(r["APPEZZAMENTI_IDS"].toString(), plotList);
        EXPECT_EQ(r["PODERI_IDS"].toString(), farmIds.join(QLatin1Char(',')));
        EXPECT_EQ(r["LUOGHI_IDS"].toString(), farmIds.join(QLatin1Char(',')));
        EXPECT_EQ(r["NOME_PODERI"].toString(), e.farmNames.join(QLatin1Char(',')));
        EXPECT_EQ(r["TUTTI_APZ"].toString(), QStringLiteral("PARZIALE-5-9"));
    }
    PlannedWorkEntry back;
    ASSERT_TRUE(loadPlannedWork(e.code, back));
    EXPECT_EQ(back.farms, e.farms);
}

// Eight farms of 128 characters make a list of names past the thousand
// characters a text column once gave it: the work saved before under the
// same code is saved again with every name whole.
TEST_F(PlannedListsTest, EightLongFarmNamesAreKeptWhole) {
    PlannedWorkEntry e = entry(kPlotFarms);
    savePlannedWork(e);
    PlannedWorkEntry longer = entry(kFarms);
    longer.code = e.code;
    savePlannedWork(longer);
    const QString names = longer.farmNames.join(QLatin1Char(','));
    ASSERT_GT(names.size(), 1024);
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::MainAux, QStringLiteral("SELECT NOME_PODERI FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = :R AND PODERI = 8"),
        {{QStringLiteral("R"), e.code}});
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantMap& r : rows)
        EXPECT_EQ(r.value(QStringLiteral("NOME_PODERI")).toString(), names);
}

} // namespace

} } // namespace
