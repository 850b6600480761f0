// Pictures of the fuel tab, the nursery-plant document form with two
// varieties and the first page of the demo's nursery delivery note, written
// when ORV_ACCOUNTING_SCREENSHOTS names a folder.
#include "AccountingFixture.h"

#include "accounting/fuel/BenzineTab.h"
#include "accounting/nursery/NurseryDocument.h"
#include "accounting/nursery/TfrmCaricaDocBarbatelle.h"
#include "base/Clock.h"
#include "estate/Estate.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

TEST_F(AccountingTest, FuelAndNurseryScreenshots) {
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    const QDate today(2025, 11, 20);
    // Here the clock stays fixed beyond the build, because the tab, the form and the printout are
    // all produced under it; it is released on the last line.
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);

    {
        // The block destroys the tab before the nursery form is made. Pending layout and paint
        // events are processed before the grab, otherwise the picture could show a half-built
        // widget.
        accounting::fuel::BenzineTab tab(nullptr);
        tab.resize(1340, 620);
        tab.show();
        tab.prepare();
        QApplication::processEvents();
        // Guards against saving a picture of an empty grid.
        ASSERT_GT(tab.dbgBA->rowCount(), 0);
        tab.grab().save(QDir(out).filePath(QStringLiteral("accounting-benzine-agricole.png")));
    }
    // A filled BARBATELLE column is what marks a line as belonging to a nursery document; the form
    // and the printout below both use the number found here.
    const QString nDoc = MDBData()
                             .scalar(DbRole::Main, QStringLiteral("SELECT FIRST 1 NUMERO_DOC_INTERNO FROM DOCUMENTI_GEST "
                                                                  "WHERE ACCOUNT = 100 AND BARBATELLE IS NOT NULL"))
                             .toString();
    ASSERT_FALSE(nDoc.isEmpty());
    {
        accounting::nursery::TfrmCaricaDocBarbatelle f(nullptr);
        // The mode and the document number are set before show(), so they are in place when the
        // form first appears.
        f.frmSTATO = QString::fromLatin1(accounting::nursery::kModifica);
        f.nDocInterno = nDoc;
        f.show();
        QApplication::processEvents();
        // Selecting the first row can change other parts of the form, so events are processed a
        // second time before the grab.
        f.dbgDoc->selectRow(0);
        QApplication::processEvents();
        f.grab().save(QDir(out).filePath(QStringLiteral("accounting-nursery-document.png")));
        // One Yes is queued beforehand for a question the form may ask while closing.
        prompter->answers = {true};
        f.close();
    }
    const QString pdf = QDir(out).filePath(QStringLiteral("accounting-nursery-ddt.pdf"));
    ASSERT_TRUE(accounting::nursery::PrintDocGestBarba(nDoc, kCompany, false, pdf)) << prompter->lastMessage().toStdString();
    QProcess p;
    // Same conversion as for the other documents: page one only, at 90 dpi, written as
    // accounting-nursery-ddt.png.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                         QDir(out).filePath(QStringLiteral("accounting-nursery-ddt"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    QFile::remove(pdf);
    Clock::reset();
}

} } // namespace ORV_FILE_NS
