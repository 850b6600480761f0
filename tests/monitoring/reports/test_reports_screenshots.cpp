// Pictures of the field-report browser on the demo estate: the analytic and
// summary tabs, the chart and a page of the company report, written when
// ORV_REPORTS_SCREENSHOTS names a folder.
#include "ReportPictures.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "monitoring/MonitoringArea.h"
#include "monitoring/reports/SegnalazioniAPP.h"
#include "reports/ReportModule.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

TEST(ReportsScreenshots, TabsChartAndCompanyReport) {
    const QString out = qEnvironmentVariable("ORV_REPORTS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_REPORTS_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto prompter = scriptedPrompter();
    AreaRegistry areas;
    registerMonitoringArea(areas);
    // The demo estate as "orvantia-setup demo" writes it, written once with the
    // prepared databases and copied.
    const QDate today(2024, 5, 15);
    Clock::set(QDateTime(today, QTime(10, 0)));
    TestInstallation inst(TestInstallation::Options{.upgraded = true, .demoEstate = today});
    inst.connectAccount(100);
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));

    TfrmSegnalazioniAPP w;
    w.resize(1300, 760);
    w.show();
    w.rbTutteES->setChecked(true);
    w.setCurrentTab(ReportsTab::ElencoSA);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/reports-analytic.png")));
    w.rbTutteSint->click();
    w.setCurrentTab(ReportsTab::Sintetico);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/reports-summary.png")));
    w.setCurrentTab(ReportsTab::Analizza);
    w.rbTutteChart->setChecked(true);
    w.dtpDaDataChart->setDate(QDate(2023, 1, 1));
    w.imgRefreshChart->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/reports-chart.png")));
    w.close();

    SegnalazioniLogic l;
    l.show(today);
    l.es.state = ReportState::All;
    ASSERT_TRUE(l.preparePrint(PrintMode::RapportoAzienda, false));
    const reports::RenderedReport r = reports::MDBReport().report(QStringLiteral("ppStampaES")).render();
    ASSERT_GT(r.pageCount(), 0);
    ASSERT_TRUE(reportPage(r).save(out + QStringLiteral("/reports-print-rapporto-azienda.png")));
    // The places with their map address, wrapped whole.
    ASSERT_TRUE(l.preparePrint(PrintMode::Luogo, false));
    ASSERT_TRUE(reportPage(reports::MDBReport().report(QStringLiteral("ppStampaES")).render())
                    .save(out + QStringLiteral("/reports-print-luogo.png")));
    reports::setReportsFolder({});
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
