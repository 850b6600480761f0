// The notebook print of a demo company (plant-protection and copper) as
// PDF files, and the coverage tab, written when ORV_NOTEBOOK_SCREENSHOTS
// names a folder.
#include "NotebookPictures.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/Estate.h"
#include "land/LandArea.h"
#include "notebook/checks/Copertura.h"
#include "notebook/NotebookArea.h"
#include "notebook/prints/NotebookPrint.h"
#include "notebook/window/NotebookWindow.h"
#include "products/ProductsArea.h"
#include "reports/ReportModule.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QSqlQuery>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

// Builds a demo notebook at a fixed day, picks one company and crop from its treatments and prints
// that pair twice through stampaQDC, once per mode. It then opens the notebook window on the same
// data and saves a picture of two of its tabs. Report folder, report module, clock and database
// are shared by the whole process, so they are put back last, after the window is closed.
TEST(NotebookPrintScreenshots, NotebookPdfsAndCoverage) {
    const QString out = notebookPicturesFolder();
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    const QDate today(2024, 9, 30);
    NotebookDemo demo(today);
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));

    // The demo company and crop with the most copper rows.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT AZIENDA_ID, TIPO_COLTURA, COUNT(*) FROM TRATTAMENTI "
                                                "WHERE ACCOUNT = :ACCOUNT AND GR_RAME > 0 GROUP BY 1, 2 ORDER BY 3 DESC"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    // The largest count sorts first, so one step of the query is enough; with no copper row there
    // is nothing to print and the test ends here.
    ASSERT_TRUE(q.next());
    QdcFilter f;
    f.company = q.value(0).toLongLong();
    f.crop = q.value(1).toLongLong();
    f.from = QDate(today.year(), 1, 1);
    f.to = QDate(today.year(), 12, 31);
    for (const auto& [modo, file] : {std::pair{"FITO;PDF", "notebook-qdc.pdf"}, {"RAME;PDF", "notebook-qdc-rame.pdf"}}) {
        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppQDC"));
        // stampaQDC receives only the mode and the filter, so the PDF target has to be set on the
        // report itself beforehand.
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = out + QLatin1Char('/') + QString::fromLatin1(file);
        demo.prompter->texts << QStringLiteral("05/09/2024") << QStringLiteral("28/09/2024");
        ASSERT_EQ(stampaQDC(QString::fromLatin1(modo), f), QdcOutcome::Printed) << demo.prompter->lastMessage().toStdString();
    }

    TfrmMainQDC w;
    w.resize(1400, 800);
    w.show();
    // No event loop runs in a test, so the pending show and layout events are delivered by hand
    // before the window is used.
    QApplication::processEvents();
    w.pgQDC->setCurrentIndex(int(NotebookTab::AnalisiCopertura));
    // The cast is unchecked and relies on this page being a CoperturaTab.
    auto* tab = static_cast<CoperturaTab*>(w.page(NotebookTab::AnalisiCopertura));
    tab->dtpDaDataChart->setDate(QDate(today.year(), 4, 1));
    tab->dtpADataChart->setDate(QDate(today.year(), 6, 30));
    tab->refresh();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-coverage.png")));
    w.pgQDC->setCurrentIndex(int(NotebookTab::LimitiComunali));
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-municipal-limits.png")));
    w.close();
    reports::setReportsFolder(QString());
    reports::ReportModule::reset();
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
