// Pictures of the yield check, capacity and delivery-document prints and of the statistics
// chart in quintals and in euro on the demo estate, written when
// ORV_HARVEST_SCREENSHOTS names a folder.
#include "ReportPictures.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "harvest/HarvestArea.h"
#include "harvest/window/HarvestPrints.h"
#include "harvest/window/HarvestStatsTab.h"
#include "harvest/window/MainRaccolta.h"
#include "harvest/regulations/YieldCheck.h"
#include "land/LandArea.h"
#include "reports/ReportModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

TEST(YieldScreenshots, PrintsAndChartOnTheDemo) {
    const QString out = qEnvironmentVariable("ORV_HARVEST_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_HARVEST_SCREENSHOTS not set";
    QDir().mkpath(out);
    // There is no fixture here: prompter, areas, clock, installation and report folder are set up
    // by hand, and the last lines of the test undo what outlives its local objects.
    auto prompter = scriptedPrompter();
    AreaRegistry areas;
    land::registerLandArea(areas);
    registerHarvestArea(areas);
    // The demo estate as "orvantia-setup demo" writes it, written once with the
    // prepared databases and copied.
    const QDate today(2024, 5, 15);
    // The clock is set to the demo estate's own day before the installation and the window are
    // made, so the pictures do not depend on the day of the run.
    Clock::set(QDateTime(today, QTime(10, 0)));
    TestInstallation inst(TestInstallation::Options{.upgraded = true, .demoEstate = today});
    inst.connectAccount(100);
    // The templates are read straight from the source tree. The PDFs go to the temporary folder
    // below and vanish with it, since the pictures are drawn from the rendered reports.
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    QTemporaryDir tmp;
    for (const char* r : {"ppRese", "ppDisciplinare"}) {
        reports::MDBReport().report(QString::fromLatin1(r)).device = reports::Report::Device::Pdf;
        reports::MDBReport().report(QString::fromLatin1(r)).pdfFileName = tmp.filePath(QString::fromLatin1(r) + ".pdf");
    }

    YieldCheckFilter f;
    f.fromYear = 2023;
    ASSERT_TRUE(ReseSuDisciplinare(kYieldPrint, f)) << prompter->lastMessage().toStdString();
    // render() takes no filter, so the print has to come before it to fill the report with the
    // selection.
    const reports::RenderedReport check = reports::MDBReport().report(QStringLiteral("ppRese")).render();
    ASSERT_TRUE(reportPage(check).save(out + QStringLiteral("/harvest-print-rese-verifica.png")));
    RegulationFilter rf;
    rf.year = 2023;
    ASSERT_TRUE(stampaDisciplinare(QStringLiteral("RIEPILOGO"), rf));
    const reports::RenderedReport capacity = reports::MDBReport().report(QStringLiteral("ppDisciplinare")).render();
    ASSERT_TRUE(reportPage(capacity).save(out + QStringLiteral("/harvest-print-rese-da-disciplinare.png")));

    reports::MDBReport().report(QStringLiteral("ppDocRaccolto")).device = reports::Report::Device::Pdf;
    reports::MDBReport().report(QStringLiteral("ppDocRaccolto")).pdfFileName = tmp.filePath(QStringLiteral("doc.pdf"));
    HarvestRegisterFilter df;
    // The document print works on a span of days, so the year 2023 of the other two prints becomes
    // its first and last day.
    df.from = QDate(2023, 1, 1);
    df.to = QDate(2023, 12, 31);
    ASSERT_TRUE(StampaDocRaccolto(QStringLiteral("CON NOTE"), df)) << prompter->lastMessage().toStdString();
    const reports::RenderedReport documents = reports::MDBReport().report(QStringLiteral("ppDocRaccolto")).render();
    ASSERT_TRUE(reportPage(documents).save(out + QStringLiteral("/harvest-print-documenti-raccolta.png")));

    TfrmMainRaccolta w(nullptr);
    w.resize(1366, 740);
    w.show();
    QApplication::processEvents();
    w.pcRaccolta->setCurrentWidget(w.tsStatistiche);
    HarvestStatsTab* t = w.tsStatistiche;
    t->cbAnnoCHART->setCurrentIndex(t->cbAnnoCHART->findText(QStringLiteral("2023")));
    t->imgAttiva->click();
    // Handling one batch of events can queue further ones, such as repaints after a new layout, so
    // several rounds run before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // An empty chart would save as a picture just as well, so the data is checked first.
    ASSERT_TRUE(t->logic().hasLines()) << prompter->lastMessage().toStdString();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/harvest-statistics-quintals.png")));
    // The unit takes effect at activation, hence the second click.
    t->tsQliEur->setChecked(false);
    t->imgAttiva->click();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/harvest-statistics-euro.png")));
    // The window is closed first, while the reports and databases it may use are still up; the
    // rest puts back state that outlives the test.
    w.close();
    reports::setReportsFolder({});
    reports::ReportModule::reset();
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
