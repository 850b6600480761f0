// Pictures of the e-invoice work on the demo estate, written when
// ORV_ACCOUNTING_SCREENSHOTS names a folder: the documents register with its
// e-invoice buttons on a sales invoice, and the demo's sent invoice shown
// through its stylesheet.
#include "EInvoiceFixture.h"

#include "accounting/AccountingArea.h"
#include "accounting/einvoice/EInvoiceDemo.h"
#include "accounting/einvoice/EInvoiceSending.h"
#include "accounting/register/DocumentiTab.h"
#include "accounting/window/MainContabilita.h"
#include "base/Clock.h"
#include "estate/Estate.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
namespace fe = orv::accounting::einvoice;

TEST_F(AccountingTest, EInvoiceScreenshots) {
    // The environment variable is both the switch and the target folder: without it the test is
    // skipped and no estate is built.
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    const QDate today(2025, 11, 20);
    // The clock is pinned so that the pictures do not change with the day they are taken. It stays
    // pinned beyond this object, hence the reset at the end.
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    // Comes after the estate is built, with the same date, so that the register holds a document
    // marked as sent.
    ASSERT_TRUE(fe::writeDemoEInvoice(today)) << prompter->lastMessage().toStdString();

    AreaRegistry areas;
    accounting::registerAccountingArea(areas);
    accounting::TfrmMainContabilita win(nullptr);
    win.resize(1366, 768);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<accounting::DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    for (int i = 0; i < win.PageControl1->count(); ++i)
        if (win.PageControl1->tabText(i) == QLatin1String("Documenti"))
            win.PageControl1->setCurrentIndex(i);
    // Finds the first row with a sending date; the loop stops there, and -1 left over means the
    // demo has no sent invoice.
    int sent = -1;
    for (int r = 0; r < tab->list->rowCount() && sent < 0; ++r)
        if (!tab->list->model().value(r, QStringLiteral("INVIATO_XML")).isNull())
            sent = r;
    ASSERT_GE(sent, 0);
    tab->list->selectRow(sent);
    QApplication::processEvents();
    EXPECT_TRUE(tab->imgInviaASDI->isVisible());
    EXPECT_TRUE(win.grab().save(QDir(out).filePath(QStringLiteral("accounting-documents-register-einvoice.png"))));

    QString html;
    // Catches the path of the page instead of opening it in another program. The lambda refers to
    // a local variable, so it is removed as soon as the call is done.
    setDocumentOpener([&](const QString& p) {
        html = p;
        return true;
    });
    ASSERT_TRUE(fe::stampaModuloSDI(tab->currentDocument()));
    setDocumentOpener({});
    ASSERT_TRUE(html.endsWith(QStringLiteral(".html"))) << qPrintable(html);
    QTextBrowser view;
    view.setWindowTitle(QFileInfo(html).fileName());
    view.setSource(QUrl::fromLocalFile(html));
    view.resize(1366, 768);
    view.show();
    // Lets the view lay out and paint the page before it is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(view.grab().save(QDir(out).filePath(QStringLiteral("accounting-einvoice-html.png"))));
    Clock::reset();
}

} } // namespace ORV_FILE_NS
