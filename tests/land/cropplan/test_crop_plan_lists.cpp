// The sheets and parcels a plot takes from the crop plan are kept whole,
// however many: a group of 60 units on 60 sheets with 60 parcels makes its
// plot with both lists whole, and the re-alignment writes them whole.
#include "CropPlanFixture.h"

#include "data/Db.h"
#include "land/cropplan/PianoColturaleTerreni.h"
#include "toolkit/editors/FormOpen.h"

#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;
using namespace orv::test::cropplan;

namespace {

// 60 units of one group in Siena, each on a sheet of four digits with a
// parcel of five: 299 characters of sheets and 359 of parcels.
constexpr int kUnits = 60;
QList<U> manyUnits() {
    QList<U> out;
    for (int i = 0; i < kUnits; ++i) {
        U u;
        u.prog = QString::number(10 + i), u.foglio = QString::number(1000 + i), u.part = QString::number(20000 + i);
        out << u;
    }
    return out;
}
// Whether a stored list holds each of the 60 values from first.
bool holdsAll(const QVariant& stored, int first) {
    const QStringList items = stored.toString().split(QLatin1Char(','));
    for (int i = 0; i < kUnits; ++i)
        if (!items.contains(QString::number(first + i)))
            return false;
    return true;
}

class PlotListsTest : public CropPlanTest {};

} // namespace

TEST_F(PlotListsTest, AGroupOfSixtyUnitsMakesItsPlotWithBothListsWhole) {
    ASSERT_TRUE(import(rossiFile(manyUnits())).imported);
    const PcCreaResult r = creaAppezzamentiDaPianoColturale(LandEstate::today());
    EXPECT_TRUE(r.done) << prompter->lastMessage().toStdString();
    const QList<QVariantMap> made = MDBData().readRows(
        DbRole::MainAux, QStringLiteral("SELECT FOGLI, MAPPALI FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND RAGGRUPPAMENTO_PC IS NOT NULL"));
    int whole = 0;
    for (const QVariantMap& p : made)
        whole += holdsAll(p.value(QStringLiteral("FOGLI")), 1000) && holdsAll(p.value(QStringLiteral("MAPPALI")), 20000);
    EXPECT_EQ(whole, 1);
}

TEST_F(PlotListsTest, TheRealignmentWritesBothListsWhole) {
    ASSERT_TRUE(import(rossiFile(manyUnits())).imported);
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE PIANO_COLTURALE SET APPEZZAMENTO = :P WHERE ACCOUNT = 100 "
                                                 "AND COD_ISTAT = 52032"),
                    {{"P", LandEstate::kAlta}});
    runInUnit([&] { riallineaAppezzamenti(LandEstate::today()); });
    EXPECT_TRUE(holdsAll(scalar(QStringLiteral("SELECT FOGLI FROM APPEZZAMENTO WHERE ID = %1").arg(LandEstate::kAlta)), 1000));
    EXPECT_TRUE(holdsAll(scalar(QStringLiteral("SELECT MAPPALI FROM APPEZZAMENTO WHERE ID = %1").arg(LandEstate::kAlta)), 20000));
}

} } // namespace
