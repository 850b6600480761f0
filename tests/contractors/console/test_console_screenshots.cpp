// Pictures of the contractors console on the demo estate, one per tab, at
// 1366x768, written when ORV_CONTRACTORS_SCREENSHOTS names a folder; without
// it, the demo's contractors, teams, hourly works and clock events are
// checked through the console's logic.
#include "DemoFixture.h"

#include "contractors/ContractorsArea.h"
#include "contractors/console/AppEvents.h"
#include "contractors/console/ContractorCompanies.h"
#include "contractors/console/HourlyRegister.h"
#include "contractors/console/TfrmTerzisti.h"
#include "contractors/perunit/OtherWorksTab.h"
#include "toolkit/Conversions.h"
#include "workforce/charts/PresenceChart.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "toolkit/grids/RowsModel.h"
#include <QToolButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

// Drives the real console window on the demo estate and checks what its lists and logic give back.
// The first test goes through the row functions without a window; the others show a TfrmTerzisti,
// pick a tab, set that tab's filter, run it, and then read rows, labels or a picture. The rows are
// reread from the tab after each action, since paying and sorting change them. Event processing
// follows show() and tab changes so that pending window work is done before the next step reads or
// grabs it.
class DemoConsole : public ContractorsDemoTest {};

TEST_F(DemoConsole, TheDemoHasTeamsWithAppLoginsHoursAndClockEvents) {
    int withLogin = 0;
    for (const QVariantMap& r : companiesRows())
        withLogin += r.value("USERNAME").toString().isEmpty() ? 0 : 1;
    EXPECT_GE(withLogin, 3);
    const HourlyFilter may{QDate(2024, 4, 15), QDate(2024, 5, 15)};
    EXPECT_GT(hourlyRows(may).size(), 20);
    EXPECT_GT(calcolaTotMese(may, false).cost, Decimal());
    EventsFilter ef{may.from, may.to};
    int pending = 0, imported = 0;
    // The conditional yields one of the two counters itself, so the += 1 lands in either imported
    // or pending.
    for (const QVariantMap& r : eventsRows(ef))
        (eventImported(r) ? imported : pending) += 1;
    EXPECT_GT(imported, 0);
    EXPECT_GT(pending, 0);   // this week's wait for the import
}

TEST_F(DemoConsole, ThePerUnitGroupingsShowInTheirTabAndTakePaymentAndHighlight) {
    TfrmTerzisti w(nullptr);
    w.show();
    QApplication::processEvents();
    // The two names differ by one letter: tsTerzisstiHA is the tab widget and tsTerzistiHA is one
    // of its pages.
    w.tsTerzisstiHA->setCurrentWidget(w.tsTerzistiHA);
    QApplication::processEvents();
    OtherWorksTab* t = w.otherWorks;
    t->dtpDaDataHAF->setDate(today.addDays(-40));
    t->filtraHA();
    // Gives the position of a grouping in the current rows, or -1 when it is not listed. A
    // position holds only until the rows are sorted or filtered again, so c is used below only
    // before the first sortBy.
    auto line = [&](const char* key) {
        for (int i = 0; i < t->rows().size(); ++i)
            if (t->rows().at(i).value("NUMERO_DOC_INTERNO").toString() == key)
                return i;
        return -1;
    };
    const int c = line("D-PERUNIT-1"), m = line("D-PERUNIT-2");
    ASSERT_GE(c, 0);
    ASSERT_GE(m, 0);
    EXPECT_LT(m, c);   // newest first
    // A copy of the line, so it keeps the unpaid "F" even after btPagata has been clicked; the
    // check after the click therefore rereads t->rows().
    const QVariantMap chop = t->rows().at(c);
    EXPECT_EQ(chop.value("GG_DI_LAVO").toInt(), 3);
    EXPECT_NE(chop.value("NOME_LUOGHI").toString(), "");
    EXPECT_EQ(t->rows().at(m).value("FLAG_PAGATO").toString(), "T");
    EXPECT_EQ(chop.value("FLAG_PAGATO").toString(), "F");
    // Each line is one grouping.
    QSet<QString> keys;
    // A number that came twice would be kept once in the set, leaving it smaller than the list.
    for (const QVariantMap& r : t->rows())
        keys.insert(r.value("NUMERO_DOC_INTERNO").toString());
    EXPECT_EQ(keys.size(), t->rows().size());
    EXPECT_EQ(t->eCostoTotHAF->text(), groupingsTotal(t->rows()));
    EXPECT_EQ(t->lbInfoTER->text(), "Totale Costi € " + t->eCostoTotHAF->text());

    // The price look-up finds the contractor's per-hectare price.
    EXPECT_EQ(priceLookupFor(false, findContractorPrice(chop.value("AZIENDA_CHE_ESEGUE").toLongLong(),
                                                        chop.value("TIPOLAVO").toLongLong()))
                  .label,
              "UM (HA) LISTINO OK");

    // The line is selected before the click because the payment is checked on this very line.
    t->dbgTerziHA->selectRow(c);
    t->btPagata->click();
    EXPECT_EQ(t->rows().at(c).value("FLAG_PAGATO").toString(), "T");
    EXPECT_EQ(t->dbgTerziHA->currentIndex().row(), c);   // back on the same line
    // A title click sorts the lines, a second one the other way.
    t->sortBy(10);
    // Neighbours are compared as Decimal, not as text, where "1000" would come before "90".
    for (int i = 1; i < t->rows().size(); ++i)
        EXPECT_LE(Decimal::fromVariant(t->rows().at(i - 1).value("COSTO_TOTALE_LAVORO")),
                  Decimal::fromVariant(t->rows().at(i).value("COSTO_TOTALE_LAVORO")));
    t->sortBy(10);
    EXPECT_GE(Decimal::fromVariant(t->rows().first().value("COSTO_TOTALE_LAVORO")),
              Decimal::fromVariant(t->rows().last().value("COSTO_TOTALE_LAVORO")));
    // Column 10 is both the sort key and the cost cell, so the model must draw the cost of the row
    // that is now first.
    EXPECT_EQ(t->mTerziHA->index(0, 10).data().toString(), ftos(t->rows().first().value("COSTO_TOTALE_LAVORO")));
    t->imgEvidenziaTP->click();
    EXPECT_EQ(t->mTerziHA->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    w.close();
}

TEST_F(DemoConsole, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    // Skipped, not failed, when no folder is named, so an ordinary run writes no pictures.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_CONTRACTORS_SCREENSHOTS not set";
    QDir().mkpath(out);
    TfrmTerzisti w(nullptr);
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    // Matched to the tabs by position: names[i] is the picture of tab i. A new or moved tab needs
    // its name at the same place here, as the loop runs to the tab widget's count and not to the
    // length of this list.
    const char* names[] = {"companies", "hourly", "other-works", "app-events", "localizza", "cost-chart"};
    for (int i = 0; i < w.tsTerzisstiHA->count(); ++i) {
        w.tsTerzisstiHA->setCurrentIndex(i);
        // Some tabs need a filter, a selected line or a chart update before their picture; all of
        // it has to happen before the grab at the end of the loop.
        if (w.tsTerzisstiHA->currentWidget() == w.tsLocalizza) {
            w.dtpDataLOC->setDate(today.addDays(-1));
            w.rbPassaggiLOC->setChecked(true);
            w.eseguiLocalizza();
        }
        if (w.tsTerzisstiHA->currentWidget() == w.tsTerzistiHA) {
            w.otherWorks->dtpDaDataHAF->setDate(today.addDays(-40));
            w.otherWorks->filtraHA();
            w.otherWorks->dbgTerziHA->selectRow(1);
        }
        if (w.tsTerzisstiHA->currentWidget() == w.tsEntrateUscite)
            w.dbg1->selectRow(0);
        if (w.tsTerzisstiHA->currentWidget() == w.TabSheet2)
            w.presenze->updateChartTimbri();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/contractors-console-%1.png").arg(QLatin1String(names[i]))));
    }
    w.close();
}

} // namespace

} } // namespace ORV_FILE_NS
