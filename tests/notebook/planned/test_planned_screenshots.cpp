// Pictures of the planned-treatments, models and statistics tabs on the demo
// estate, written when ORV_NOTEBOOK_SCREENSHOTS names a folder.
#include "NotebookPictures.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "land/LandArea.h"
#include "notebook/NotebookArea.h"
#include "notebook/window/NotebookWindow.h"
#include "notebook/window/StatisticsTab.h"
#include "products/ProductsArea.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

// Opens the notebook window on demo data, goes through three tabs and saves a picture of each as
// PNG. An empty folder name skips the test before anything is set up. The demo data must exist
// before the window does, and the inner block destroys the window before the clock is reset and
// the database shut down. Events are processed before each grab, so that the page just chosen has
// been laid out and painted.
TEST(NotebookScreenshots, PlannedModelsAndStatistics) {
    const QString out = notebookPicturesFolder();
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    // A fixed day keeps the demo data from depending on when the pictures are taken.
    const QDate today(2024, 5, 15);
    NotebookDemo demo(today);
    {
        TfrmMainQDC w;
        w.resize(1366, 728);
        w.show();
        QApplication::processEvents();
        w.pgQDC->setCurrentIndex(int(NotebookTab::TrattamentiProg));
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-planned.png")));
        w.pgQDC->setCurrentIndex(int(NotebookTab::Modelli));
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-models.png")));
        w.pgQDC->setCurrentIndex(int(NotebookTab::Statistiche));
        auto* stats = static_cast<StatisticsTab*>(w.page(NotebookTab::Statistiche));
        stats->imgAttivaClick();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-statistics.png")));
        w.close();
    }
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
