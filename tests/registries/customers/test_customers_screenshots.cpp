// Pictures of the customers tab, the customer editor with its invoices and a
// page of the registry's print on the demo estate, written when
// ORV_REGISTRIES_SCREENSHOTS names a folder.
#include "../../reports/ReportTestSupport.h"
#include "RegistriesFixture.h"

#include "estate/Estate.h"
#include "registries/browser/Anagrafiche.h"
#include "registries/customers/CliFor.h"
#include "registries/customers/ClientiTab.h"
#include "reports/ReportModule.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTabWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

// Two pictures are grabbed from live widgets. The third goes the long way round: the registry is
// printed to a PDF, and pdftoppm turns its first page into a PNG. All of them land in the folder
// read from the environment, which is created if it does not exist.
TEST(CustomersScreenshots, TabEditorAndRegistryPrint) {
    const QString out = qEnvironmentVariable("ORV_REGISTRIES_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_REGISTRIES_SCREENSHOTS not set";
    QDir().mkpath(out);
    auto prompter = scriptedPrompter();
    AreaRegistry areas;
    land::registerLandArea(areas);
    registries::registerRegistriesArea(areas);
    products::registerProductsArea(areas);
    // The demo estate as "orvantia-setup demo" writes it, written once with the
    // prepared databases and copied.
    const QDate today(2024, 5, 15);
    // The clock is pinned to 10:00 on the same day that is handed to the demo estate, so the data
    // and the screens agree on today and the pictures do not change with the real date.
    Clock::set(QDateTime(today, QTime(10, 0)));
    TestInstallation inst(TestInstallation::Options{.upgraded = true, .demoEstate = today});
    inst.connectAccount(100);
    {
        TfrmAnagrafiche w;
        w.resize(1366, 728);
        w.show();
        w.showTab(AnagraficheTab::CliFor);
        // Showing a window only queues its layout and paint work. Running the queue here lets the
        // widget settle before it is grabbed.
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/registries-customers.png")));
        w.close();
    }
    {
        // Picks the customer with the most invoices in account 100, so that the editor's invoice
        // list has rows to show. Without a single invoice the scalar is null and the test stops at
        // the assertion below.
        const QVariant id = MDBData().scalar(
            DbRole::Main, QStringLiteral("SELECT FIRST 1 CLI_FOR FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND TIPO_DOC = "
                                         "'FATTURA' GROUP BY CLI_FOR ORDER BY COUNT(*) DESC"));
        ASSERT_FALSE(id.isNull());
        TfrmCliFor f(nullptr);
        f.frmSTATO = QStringLiteral("MODIFICA");
        f.cliForID = id.toLongLong();
        f.resize(1100, 860);
        f.show();
        QApplication::processEvents();
        ASSERT_TRUE(f.grab().save(out + QStringLiteral("/customer-editor-invoices.png")));
        f.reject();
    }
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    const QString pdf = inst.path(QStringLiteral("clifor.pdf"));
    // The print below receives no device or file name, so both must be set beforehand on the
    // shared "ppCliFor" report.
    reports::MDBReport().report(QStringLiteral("ppCliFor")).device = reports::Report::Device::Pdf;
    reports::MDBReport().report(QStringLiteral("ppCliFor")).pdfFileName = pdf;
    ASSERT_TRUE(stampaAnagraficaCliFor(nullptr)) << prompter->lastMessage().toStdString();
    QProcess p;
    // The options -f 1 -l 1 limit the work to page one, and -singlefile leaves the page number out
    // of the name, giving clienti-fornitori.png.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                         QDir(out).filePath(QStringLiteral("clienti-fornitori"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    // The reports folder, the report module and the clock outlive this test, so they are put back
    // for whatever runs next in the same process.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
    Clock::reset();
}

} } // namespace ORV_FILE_NS
