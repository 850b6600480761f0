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
#include "workforce/charts/PresenceChart.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

// Adds nothing to ContractorsDemoTest; the derived class only gives these tests a suite name of
// their own.
class DemoConsole : public ContractorsDemoTest {};

TEST_F(DemoConsole, TheDemoHasTeamsWithAppLoginsHoursAndClockEvents) {
    int withLogin = 0;
    // Counts the rows whose USERNAME is filled in.
    for (const QVariantMap& r : companiesRows())
        withLogin += r.value("USERNAME").toString().isEmpty() ? 0 : 1;
    EXPECT_GE(withLogin, 3);
    // One period serves both the hourly rows and, through may.from and may.to, the clock events.
    const HourlyFilter may{QDate(2024, 4, 15), QDate(2024, 5, 15)};
    EXPECT_GT(hourlyRows(may).size(), 20);
    EXPECT_GT(calcolaTotMese(may, false).cost, Decimal());
    EventsFilter ef{may.from, may.to};
    int pending = 0, imported = 0;
    // Each event raises exactly one of the two counters, so both checks pass only when the period
    // holds both kinds.
    for (const QVariantMap& r : eventsRows(ef))
        (eventImported(r) ? imported : pending) += 1;
    EXPECT_GT(imported, 0);
    EXPECT_GT(pending, 0);   // this week's wait for the import
}

TEST_F(DemoConsole, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_CONTRACTORS_SCREENSHOTS not set";
    QDir().mkpath(out);
    TfrmTerzisti w(nullptr);
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    // One file name per tab, in tab order: the loop runs to the tab count and uses its index here,
    // so adding or moving a tab needs the same change in this list.
    const char* names[] = {"companies", "hourly", "other-works", "app-events", "localizza", "cost-chart"};
    for (int i = 0; i < w.tsTerzisstiHA->count(); ++i) {
        w.tsTerzisstiHA->setCurrentIndex(i);
        // Day and mode must be set before eseguiLocalizza, which is called with yesterday and the
        // rbPassaggiLOC choice in place.
        if (w.tsTerzisstiHA->currentWidget() == w.tsLocalizza) {
            w.dtpDataLOC->setDate(today.addDays(-1));
            w.rbPassaggiLOC->setChecked(true);
            w.eseguiLocalizza();
        }
        if (w.tsTerzisstiHA->currentWidget() == w.tsEntrateUscite)
            w.dbg1->selectRow(0);
        if (w.tsTerzisstiHA->currentWidget() == w.TabSheet2)
            w.presenze->updateChartTimbri();
        // Lets pending layout and paint events run before the grab, so the picture shows the tab
        // just selected.
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/contractors-console-%1.png").arg(QLatin1String(names[i]))));
    }
    w.close();
}

} // namespace
