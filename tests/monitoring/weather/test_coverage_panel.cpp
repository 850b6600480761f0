// The coverage tab of the field notebook with the monitoring area's station
// panel under its chart: the panel's dates drive the chart, the tab's own
// controls give way to it. A picture of it is written when
// ORV_NOTEBOOK_SCREENSHOTS names a folder.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "estate/Estate.h"
#include "land/LandArea.h"
#include "monitoring/MonitoringArea.h"
#include "notebook/checks/Copertura.h"
#include "notebook/NotebookArea.h"
#include "notebook/window/NotebookWindow.h"
#include "products/ProductsArea.h"
#include "toolkit/pictures/StationChartPanel.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Follows one date range through the coverage tab: the tab passes it to the station panel, the
// panel's refresh signal reloads the chart, and the bars that come back must touch the range. The
// areas are registered before the installation is built, and the clock is set before the demo data
// and the window that depend on it. The window lives in an inner block so that it is gone before
// the clock is reset and the databases shut down.
TEST(CoverageWithStationPanel, ThePanelsDatesDriveTheChart) {
    auto prompter = scriptedPrompter();
    AreaRegistry areas;
    land::registerLandArea(areas);
    products::registerProductsArea(areas);
    notebook::registerNotebookArea(areas);
    monitoring::registerMonitoringArea(areas);
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    const QDate today(2024, 9, 30);
    Clock::set(QDateTime(today, QTime(10, 0)));
    writeDemoEstate(100, today);
    {
        notebook::TfrmMainQDC w;
        w.resize(1400, 900);
        w.show();
        QApplication::processEvents();
        w.pgQDC->setCurrentIndex(int(notebook::NotebookTab::AnalisiCopertura));
        auto* tab = static_cast<notebook::CoperturaTab*>(w.page(notebook::NotebookTab::AnalisiCopertura));
        // A fatal check, because the lines below go through this pointer.
        ASSERT_NE(tab->stationPanel, nullptr);
        EXPECT_FALSE(tab->pnlChartAvv->isVisible());
        tab->setDates(QDate(2024, 4, 1), QDate(2024, 6, 30));
        EXPECT_EQ(tab->stationPanel->fromDate(), QDate(2024, 4, 1));
        // The panel's signal is emitted by hand, in place of a user's action on the panel.
        emit tab->stationPanel->refreshRequested();
        QApplication::processEvents();
        // Without this check the loop below would pass on an empty list.
        EXPECT_FALSE(tab->bars().isEmpty()) << prompter->lastMessage().toStdString();
        // A bar has to overlap the range, not lie inside it: one from 20 March to 5 April passes,
        // one that starts on 1 July does not.
        for (const notebook::CoverageBar& b : tab->bars())
            EXPECT_TRUE(b.end >= QDate(2024, 4, 1) && b.start <= QDate(2024, 6, 30));
        const QString out = qEnvironmentVariable("ORV_NOTEBOOK_SCREENSHOTS");
        if (!out.isEmpty()) {
            QDir().mkpath(out);
            EXPECT_TRUE(w.grab().save(out + QStringLiteral("/notebook-coverage-station.png")));
        }
        w.close();
    }
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
