// The demo estate's work to bill, read through the TERZISTI tab, and its
// picture in the detailed view at 1366x768 when ORV_BILLING_SCREENSHOTS
// names a folder.
#include "DemoFixture.h"

#include "contractors/ContractorsArea.h"
#include "contractors/billing/CountsSummaries.h"
#include "contractors/billing/PrintMenu.h"
#include "contractors/billing/PrintOutput.h"
#include "contractors/billing/TerzistiTab.h"
#include "reports/ReportEngine.h"
#include "reports/ReportModule.h"
#include "toolkit/AccountingWindowState.h"
#include "workforce/records/WorkRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

// Drives the TERZISTI tab itself over the demo database and checks what a user would see in it.
// lastMonth sets the invoicing company, the dates and the client; a test then refreshes the tab
// and reads the counted rows from its logic, so the choices have to come before the refresh. One
// test leaves the tab aside and checks the stored rows directly. The two picture tests save images
// for a person to look at and are skipped unless a folder is given.
class DemoBilling : public ContractorsDemoTest {
protected:
    // The tab on last month, the demo's client chosen.
    void lastMonth(TerzistiTab& tab) {
        tab.prepare();
        // The demo has several own companies: the main one invoices.
        const QVariant main = MDBData().scalar(
            DbRole::Main, QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100 AND TIPO_AZIENDA = 'PROPRIA'"));
        // With several own companies none is preselected, so the combo still stands on its first
        // entry. findData gives -1 for an id the list does not hold, which the first test catches
        // by asking for an index above 0.
        EXPECT_EQ(tab.cbAziendaCHETer->currentIndex(), 0);
        tab.cbAziendaCHETer->setCurrentIndex(tab.cbAziendaCHETer->findData(main));
        // The range is fixed to April 2024 and not reckoned from the clock, so it does not move
        // with the day of the run.
        tab.dtpDaDataTER->setDate(QDate(2024, 4, 1));
        tab.dtpADataTER->setDate(QDate(2024, 4, 30));
        const int i = tab.cbAziendaDOVETer->findText(QStringLiteral("CANTINA COLLI"));
        ASSERT_GE(i, 0);
        tab.cbAziendaDOVETer->setCurrentIndex(i);
        // The handler is called by hand in place of the user's pick, after the index is set, so
        // that it finds the new client.
        tab.cbAziendaDOVETerClick();
    }
};

TEST_F(DemoBilling, TheDemoHasWorkToBillAndABilledInvoice) {
    AccountingWindowState state;
    TerzistiTab tab(nullptr, &state);
    lastMonth(tab);
    ASSERT_TRUE(tab.cbAziendaCHETer->currentIndex() > 0);
    tab.imgRefreshTERClick();
    const QList<ConteggioRiga>& open = tab.logic().righe();
    ASSERT_FALSE(open.isEmpty());
    bool hours = false, contractor = false;
    for (const ConteggioRiga& r : open) {
        // A row counts only when it has an amount: work that is present but priced at nothing
        // would leave nothing to invoice.
        hours = hours || (r.centroDiCosto == QLatin1String("OPERATORI") && r.um == QLatin1String("ORA") && !r.importo.isZero());
        contractor = contractor || (r.centroDiCosto == QLatin1String("TERZISTI") && !r.importo.isZero());
    }
    EXPECT_TRUE(hours);
    EXPECT_TRUE(contractor);
    // Lists the rows that were read, so the log shows what the demo held when one of the two kinds
    // is missing.
    if (!hours || !contractor)
        for (const ConteggioRiga& r : open)
            ADD_FAILURE() << r.centroDiCosto.toStdString() << "|" << r.descrizione.toStdString() << "|" << r.um.toStdString()
                          << "|" << r.qtaStr.toStdString() << "|" << r.importo.toString(2).toStdString();
    // Ready to invoice: the selection column and the invoice controls show.
    EXPECT_FALSE(tab.dbgConteggio->isColumnHidden(int(Colonna::Sel)));
    // isHidden is asked because this tab is never shown: isVisible would be false for each of its
    // children, whatever the tab decided.
    EXPECT_FALSE(tab.imgCreFattTER->isHidden());
    // Closed work: the demo's invoice is offered and its work counted.
    tab.rbFatturatiTER->setChecked(true);
    tab.filtroCambiato(true);
    // At least two entries: the blank first one and one invoice. The search below therefore starts
    // at 1.
    ASSERT_GE(tab.cbNFattTER->count(), 2);
    EXPECT_TRUE(tab.cbNFattTER->itemText(0).isEmpty());
    int invoice = -1;
    // The blanks and the bracket after 90 keep a number such as 900 from matching. The entry is
    // only looked for, not selected.
    for (int i = 1; i < tab.cbNFattTER->count(); ++i)
        if (tab.cbNFattTER->itemText(i).startsWith(QStringLiteral("90  (")))
            invoice = i;
    EXPECT_GT(invoice, 0);
    tab.imgRefreshTERClick();
    ASSERT_EQ(tab.logic().righe().size(), 1);
    EXPECT_EQ(tab.logic().righe()[0].nrFattura, QStringLiteral("90"));
    EXPECT_EQ(tab.logic().righe()[0].qtaStr, QStringLiteral("16:00"));
    // Work already invoiced must not offer the button that makes an invoice.
    EXPECT_TRUE(tab.imgCreFattTER->isHidden());
}

// Every hours row and contractor work of the demo stands for one person at
// least, and an hours row's total of all persons agrees with its times.
TEST_F(DemoBilling, TheDemoRowsKeepTheRowRules) {
    // Table names cannot be bound as values, so they are put into the text. NULL is asked for
    // apart because in SQL NULL < 1 is not true.
    for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(MDBData()
                      .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = 100 AND "
                                                           "(OPERATORI IS NULL OR OPERATORI < 1)")
                                                .arg(QLatin1String(table)))
                      .toInt(),
                  0);
    }
    // Rows with a second entry time are left out, since the sum below covers one span only.
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT ORA_IN, ORA_OUT, OPERATORI, ORE_GIORNO_ALL_TOT_S "
                                                              "FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ORA_IN2 IS NULL"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        // Minutes of the span times the persons: 8:00 to 12:00 with 2 persons is 240 * 2 = 480
        // minutes.
        const int minutes = q.value(0).toTime().secsTo(q.value(1).toTime()) / 60 * q.value(2).toInt();
        EXPECT_EQ(q.value(3).toString(), workforce::hoursText(minutes));
    }
    // Without a row the loop above would pass having checked nothing.
    EXPECT_GT(rows, 0);
}

TEST_F(DemoBilling, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_BILLING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_BILLING_SCREENSHOTS not set";
    QDir().mkpath(out);
    AccountingWindowState state;
    TerzistiTab tab(nullptr, &state);
    tab.resize(1366, 728);
    tab.show();
    // Lets the pending layout and paint events run, so the grab shows a finished tab.
    QApplication::processEvents();
    // As the tab opens: its counts not read yet, and how to read them.
    EXPECT_TRUE(tab.grab().save(QDir(out).filePath(QStringLiteral("billing-tab-unread.png"))));
    lastMonth(tab);
    tab.rbDettaglioTER->setChecked(true);
    tab.imgRefreshTERClick();
    QApplication::processEvents();
    EXPECT_TRUE(tab.grab().save(QDir(out).filePath(QStringLiteral("billing-tab-detailed.png"))));
}

// The first page of each summary of the counts and of the list with the
// operators on the demo's April, as the preview shows it.
TEST_F(DemoBilling, SummaryPictures) {
    const QString out = qEnvironmentVariable("ORV_BILLING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_BILLING_SCREENSHOTS not set";
    QDir().mkpath(out);
    const QString layouts = inst->path(QStringLiteral("Reports"));
    QDir().mkpath(layouts);
    for (const QString& f : {kLayoutSaldoAziende, kLayoutPerAzienda, kLayoutPerLuogo, QStringLiteral("VerificaOreDipTER.rtm")})
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + f, QDir(layouts).filePath(f));
    reports::setReportsFolder(layouts);
    QStringList shown;
    // Takes the place of the preview: each report is painted into an image and its layout name
    // noted. It refers to locals of this test, so it has to be taken out again before they go.
    setAnteprimaTER([&](const reports::RenderedReport& r, const QString& layout) {
        const double dpi = 110;
        const QSizeF mm = r.layout->pageSizeMM();
        // Millimetres to pixels: a width of 210 mm at 110 dpi is 210 / 25.4 * 110, cut to 909.
        QImage img(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        reports::ReportEngine::paint(r, p, dpi, 0, 0);
        p.end();
        const QString name = QStringLiteral("billing-summary-") + QString(layout).remove(QStringLiteral(".rtm")) +
                             QStringLiteral(".png");
        EXPECT_TRUE(img.save(QDir(out).filePath(name)));
        shown << layout;
    });
    AccountingWindowState state;
    TerzistiTab tab(nullptr, &state);
    lastMonth(tab);
    tab.imgRefreshTERClick();
    QMenu* menu = pmStampaTER(&tab, tab.logic(), [] { return false; });
    // The order of the items is the order of the layouts expected at the end.
    for (const char* item :
         {"miSaldoAziendeTER", "miRiepilogoPerAziendaTER", "miRiepilogoPerLuogoTER", "miLavorazioniPerDataeDipTER"})
        menu->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    setAnteprimaTER(nullptr);
    reports::setReportsFolder({});
    EXPECT_EQ(shown, (QStringList{kLayoutSaldoAziende, kLayoutPerAzienda, kLayoutPerLuogo,
                                  QStringLiteral("VerificaOreDipTER.rtm")}));
}

} // namespace

} } // namespace ORV_FILE_NS
