// The demo estate's calibrated plan carries the litres per place the
// calibration window would write for it, and its working sheet prints them.
#include "NotebookPictures.h"
#include "ReportPictures.h"

#include "base/PlaceLitres.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "notebook/calibrations/CalibrationsGroup.h"
#include "notebook/prints/DosagePrints.h"
#include "reports/ReportModule.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

// Builds the demo estate, then composes the per-place litres a second time from the plan's places
// and the stored litres per hectare, and wants the stored text to match. The same text is then
// followed onto paper: the dosage sheet is rendered, and the items that start with the per-place
// caption are read back from its pages.
TEST(DemoCalibration, CarriesTheLitresOfEveryPlaceAndTheSheetPrintsThem) {
    NotebookDemo demo(QDate(2024, 5, 15));
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID_TRATTAMENTO, EROGAZIONE_LT_HA, PODERI_EROGAZIONE FROM TARATURA_ATR "
                                                "WHERE ACCOUNT = :ACCOUNT"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    ASSERT_TRUE(q.next());
    const qint64 plan = q.value(0).toLongLong();
    const QString stored = q.value(2).toString();
    // What the window composes from the plan's rows and the stored litres per hectare.
    CalibrationsLogic group;
    group.plan = {{QStringLiteral("ID_TRATTAMENTO"), plan}};
    const QList<PlaceHectares> places = group.superficiATR();
    ASSERT_FALSE(places.isEmpty());
    EXPECT_EQ(stored.toStdString(),
              litresPerPlaceText(places, Decimal::fromVariant(q.value(1))).toStdString());
    for (const PlaceHectares& p : places)
        EXPECT_TRUE(stored.contains(p.place + QStringLiteral(" (HA "))) << p.place.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("  LT "))) << stored.toStdString();

    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    EXPECT_FALSE(stampaDosaggiFITO2(QStringLiteral("HA_ATR"), plan, false, false));
    const reports::RenderedReport r = reports::MDBReport().report(QStringLiteral("ppFitoAppo")).render();
    QString read;
    for (int pg = 0; pg < r.pageCount(); ++pg)
        for (const reports::DrawItem& it : r.pages[pg].items)
            if (it.kind == reports::DrawItem::Kind::Text && it.text.startsWith(QStringLiteral("Erogazione per luogo")))
                read += readOffThePage(r, pg, it) + QLatin1Char(' ');
    // Runs of blanks are folded on both sides, because the stored text has double blanks before LT
    // and before the dash, and each piece read off the page is followed by one more.
    EXPECT_EQ(read.simplified().toStdString(),
              (QStringLiteral("Erogazione per luogo: ") + stored).simplified().toStdString());
    // The reports folder, the report module, the clock and the database outlive this test, so they
    // are put back for whatever runs next in the process.
    reports::setReportsFolder(QString());
    reports::ReportModule::reset();
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
