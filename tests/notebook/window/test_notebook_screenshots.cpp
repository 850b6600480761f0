// Pictures of the notebook window on the demo estate: the register in its
// summary and detailed views, written when ORV_NOTEBOOK_SCREENSHOTS names a
// folder.
#include "NotebookPictures.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "estate/Estate.h"
#include "land/LandArea.h"
#include "notebook/NotebookArea.h"
#include "notebook/window/NotebookWindow.h"
#include "notebook/register/RegisterTab.h"
#include "products/ProductsArea.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

// Runs only on request: without a folder it skips before the demo estate or the window is made.
TEST(NotebookScreenshots, WindowAndRegisterViews) {
    const QString out = notebookPicturesFolder();
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    const QDate today(2024, 5, 15);
    // The demo is built on a fixed day before the window opens, so the pictures do not change with
    // the calendar.
    NotebookDemo demo(today);
    TfrmMainQDC w;
    w.resize(1400, 800);
    w.show();
    // Lets the pending layout and painting finish, as grab() would otherwise picture an unfinished
    // window.
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-window.png")));
    w.pgQDC->setCurrentIndex(int(NotebookTab::Trattamenti));
    // The selected row gives the switch to the detailed view a treatment to show.
    w.tsTrattamenti->dbgTrattaSINT->selectRow(0);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-register-summary.png")));
    w.tsTrattamenti->imgDettSintTratta->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-register-detail.png")));
    w.close();
    // After the window is closed, the clock and the database connections are released for the
    // tests that follow.
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
