// Pictures of the app-treatments tab on the demo estate, after field staff
// worked the two planned treatments with the app (start events on the
// plan's places, unloads, one plan concluded), and a page of its print;
// written when ORV_NOTEBOOK_SCREENSHOTS names a folder.
#include "AppPeer.h"
#include "NotebookPictures.h"
#include "ReportPictures.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "notebook/appimport/AppTreatmentsTab.h"
#include "notebook/window/NotebookWindow.h"
#include "reports/ReportModule.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

// Runs a statement with only :ACCOUNT bound and returns the cells by position, so callers depend
// on the order of the selected columns.
QList<QVariantList> rows(const QString& sql) {
    QSqlQuery q = MDBData().read(DbRole::Main, sql, {{QStringLiteral("ACCOUNT"), accountUtente()}});
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

} // namespace

// Writes app events for two plans, photographs the tab in both of its views, then prints both
// lists and saves the first page image of each. Without a folder it is skipped before any
// installation is made.
TEST(NotebookScreenshots, AppTreatments) {
    const QString out = notebookPicturesFolder();
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_NOTEBOOK_SCREENSHOTS not set";
    const QDate today(2024, 5, 15);
    // Owns the installation and sets the clock, so it has to outlive everything below that reads
    // the database.
    NotebookDemo demo(today);
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));

    // The app users of the demo's operators, its planned treatments with their places and products.
    QList<qint64> users;
    for (const QVariantList& r : rows(QStringLiteral(
             "SELECT DISTINCT u.ID FROM UTENTE u JOIN OPERATORI o ON o.ACCOUNT = :ACCOUNT "
             "AND o.ID_UTENTE_ACC_APP = u.ID AND u.TIPO_UTENTE = 'OPERATORE' "
             "AND u.ID_UTENTE_ACC_APP = u.ID ORDER BY u.ID")))
        users << r.at(0).toLongLong();
    ASSERT_GE(users.size(), 2);
    // One line per planned treatment, although a plan has a row for each product. MIN ignores
    // nulls, so the product is null only when no row of the plan has a plant protection product;
    // such a plan gets no unloads below.
    const QList<QVariantList> plans = rows(QStringLiteral(
        "SELECT ID_TRATTAMENTO, MIN(LUOGHI_IDS), MIN(FITOFARMACO) FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT "
        "GROUP BY ID_TRATTAMENTO ORDER BY ID_TRATTAMENTO"));
    ASSERT_GE(plans.size(), 2);
    AppPeer peer;
    for (int p = 0; p < 2; ++p) {
        const qint64 plan = plans.at(p).at(0).toLongLong();
        const QStringList places = plans.at(p).at(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The first plan is worked two days before today, on 13 May, and the second on 14 May.
        const QDate day = today.addDays(p - 2);
        // Two operators on every place of the plan, each with the product taken from stock.
        for (int i = 0; i < places.size() * 2; ++i) {
            // i / 2 picks the place, so i = 0 and 1 are two operators on the first place, and
            // adding p starts the second plan with another user. Each round is an hour later,
            // which keeps the times valid for up to eight places in a plan.
            const qint64 user = users.at((i + p) % users.size());
            peer.clock(900, user, 101, places.at(i / 2).trimmed().toLongLong(), QDateTime(day, QTime(7 + i, 30)), plan);
            if (!plans.at(p).at(2).isNull())
                peer.unload(user, plan, plans.at(p).at(2).toLongLong(), QStringLiteral("%1.50").arg(2 + i),
                            QDateTime(day, QTime(7 + i, 20)));
        }
        // Only the first plan is closed, so the picture shows a concluded treatment beside one
        // still in progress.
        if (p == 0)
            peer.concluded(users.first(), plan, QDateTime(day, QTime(12, 0)));
    }

    TfrmMainQDC w;
    // The size is set and the pending events are handled before the picture is taken, so that the
    // grabbed window is laid out and painted at 1400 by 800.
    w.resize(1400, 800);
    w.show();
    QApplication::processEvents();
    w.pgQDC->setCurrentIndex(int(NotebookTab::TrattaApp));
    auto* tab = static_cast<AppTreatmentsTab*>(w.page(NotebookTab::TrattaApp));
    tab->rbTuttiT->setChecked(true);
    tab->imgRefreshTRAPP->click();
    // At least three rows, so that the cell selected next, in the second row, exists. That row
    // also decides whose unloads the second picture shows.
    ASSERT_GT(tab->dbgEventi->rowCount(), 2);
    tab->dbgEventi->setCurrentCell(1, 1);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-app-treatments.png")));
    tab->rbScaricoAPP->click();
    QApplication::processEvents();
    ASSERT_GT(tab->dbgScarico->rowCount(), 0);
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/notebook-app-unloads.png")));
    tab->rbTrattamentiAPP->click();
    w.close();

    // The prints use a logic object of their own, apart from the tab's choices, over the whole
    // year of the demo day.
    AppTreatmentsLogic l;
    l.from = QDate(today.year(), 1, 1);
    l.to = QDate(today.year(), 12, 31);
    l.imported = AppTreatmentsLogic::Imported::All;
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppStampaEventi"));
    // Device and file name must be set before stampa(), which sends the report to them. The
    // picture comes from a second rendering, so the PDF is only a by-product and is deleted.
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = out + QStringLiteral("/notebook-app-treatments.pdf");
    ASSERT_TRUE(l.stampa());
    const reports::RenderedReport r = rep.render();
    ASSERT_GT(r.pageCount(), 0);
    ASSERT_TRUE(reportPage(r).save(out + QStringLiteral("/notebook-app-print.png")));
    QFile::remove(rep.pdfFileName);
    // Printing leaves the list empty, so it is read again: the unloads view needs a selected
    // treatment.
    l.filtraEventiAPP();
    ASSERT_TRUE(l.switchView(true));
    reports::Report& unloads = reports::MDBReport().report(QStringLiteral("ppScarico"));
    unloads.device = reports::Report::Device::Pdf;
    unloads.pdfFileName = out + QStringLiteral("/notebook-app-unloads.pdf");
    ASSERT_TRUE(l.stampa());
    ASSERT_TRUE(reportPage(unloads.render()).save(out + QStringLiteral("/notebook-app-print-unloads.png")));
    QFile::remove(unloads.pdfFileName);

    // Reports folder, report module and clock are global to the process. They go back to their
    // defaults so the next test does not inherit them.
    reports::setReportsFolder(QString());
    reports::ReportModule::reset();
    Clock::reset();
    MDBData().shutdown();
}

} } // namespace ORV_FILE_NS
