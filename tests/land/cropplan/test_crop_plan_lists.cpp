// The sheets and parcels a plot takes from the crop plan are kept whole: a
// group whose lists its plot's columns cannot hold refuses the creation of
// the land and the re-alignment, naming the plot and the field, and nothing
// is written.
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

// 25 units of one group in Siena: on 25 sheets of four digits (124
// characters of sheets, past 64), or on one sheet with 25 parcels of five
// digits (149 characters of parcels, past 128).
QList<U> manySheets() {
    QList<U> out;
    for (int i = 0; i < 25; ++i) {
        U u;
        u.prog = QString::number(10 + i), u.foglio = QString::number(1000 + i), u.part = QStringLiteral("7");
        out << u;
    }
    return out;
}
QList<U> manyParcels() {
    QList<U> out;
    for (int i = 0; i < 25; ++i) {
        U u;
        u.prog = QString::number(10 + i), u.foglio = QStringLiteral("12"), u.part = QString::number(20000 + i);
        out << u;
    }
    return out;
}

class PlotListsTest : public CropPlanTest {};

} // namespace

TEST_F(PlotListsTest, ListsTheirPlotCannotHoldRefuseTheCreationNamingThePlotAndTheField) {
    const struct {
        const char* name;
        std::function<QList<U>()> units;
        const char* field;
    } cases[] = {{"sheets", manySheets, "«Fogli»"}, {"parcels", manyParcels, "«Mappali»"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM PIANO_COLTURALE WHERE ACCOUNT = 100"));
        ASSERT_TRUE(import(rossiFile(c.units())).imported);
        const auto before = state();
        const PcCreaResult r = creaAppezzamentiDaPianoColturale(LandEstate::today());
        EXPECT_FALSE(r.done);
        const QString said = prompter->lastMessage();
        EXPECT_TRUE(said.contains(QStringLiteral("Appezzamento A-SANGIOVESE 2010 250x100 0 (1101.52032."))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.field))) << said.toStdString();
        EXPECT_EQ(state(), before);
    }
}

TEST_F(PlotListsTest, ListsTheirPlotCannotHoldRefuseTheRealignmentNamingThePlot) {
    ASSERT_TRUE(import(rossiFile(manySheets())).imported);
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE PIANO_COLTURALE SET APPEZZAMENTO = :P WHERE ACCOUNT = 100 "
                                                 "AND COD_ISTAT = 52032"),
                    {{"P", LandEstate::kAlta}});
    const QVariant sheets = scalar(QStringLiteral("SELECT FOGLI FROM APPEZZAMENTO WHERE ID = %1").arg(LandEstate::kAlta));
    try {
        runInUnit([&] { riallineaAppezzamenti(LandEstate::today()); });
        ADD_FAILURE() << "realigned";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Appezzamento "))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("«Fogli»"))) << e.what();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT FOGLI FROM APPEZZAMENTO WHERE ID = %1").arg(LandEstate::kAlta)), sheets);
}

} } // namespace
