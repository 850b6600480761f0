// The demo estate fills every panel of the dashboard on any day of the year,
// and the setup program's demo command writes it.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "base/Installation.h"
#include "core/DashboardData.h"
#include "install/Connect.h"
#include "install/DemoEstate.h"
#include "data/DBData.h"
#include "estate/Estate.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

DashContext context(const QDate& today, int year, bool planned) {
    DashContext c;
    c.db = MDBData().main();
    c.writeDb = MDBData().mainAux();
    c.account = 100;
    c.year = year;
    c.planned = planned;
    c.today = today;
    return c;
}

// Every panel of the current year, and the harvest delivered in the last
// harvest's year.
void expectEveryPanelFilled(const QDate& today) {
    const DashContext c = context(today, today.year(), true);
    EXPECT_FALSE(loadSurfaces(c).places.isEmpty());
    EXPECT_FALSE(loadCoverage(c).isEmpty());
    EXPECT_FALSE(loadHarvest(c).isEmpty());
    EXPECT_FALSE(loadHarvest(context(today, estate::lastHarvestYear(today), false)).isEmpty());
    EXPECT_FALSE(loadDeadlines(c).isEmpty());
    EXPECT_FALSE(loadWorks(c).isEmpty());
    EXPECT_FALSE(loadMessages(c).isEmpty());
    EXPECT_FALSE(loadMonitoring(c).isEmpty());
    EXPECT_GT(loadCosts(c).total.sign(), 0);
    EXPECT_GT(computeBalance(c).revenue.sign(), 0);
    const DashKgUva kg = loadKgUva(c);
    EXPECT_GT(kg.perKg.sign(), 0) << qPrintable(kg.costText());
}

class DemoEstate : public ::testing::TestWithParam<QDate> {};

} // namespace

TEST_P(DemoEstate, EveryDashboardPanelShowsSomething) {
    const QDate today = GetParam();
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    Clock::set(QDateTime(today, QTime(10, 0)));
    writeDemoEstate(100, today);
    expectEveryPanelFilled(today);
    Clock::reset();
}

// The first days of January, spring, the day the harvest counts as done,
// the last day of the year.
INSTANTIATE_TEST_SUITE_P(ThroughTheYear, DemoEstate,
                         ::testing::Values(QDate(2025, 1, 2), QDate(2024, 5, 15), QDate(2024, 9, 20),
                                           QDate(2025, 12, 31)));

TEST(DemoInstallation, SetupDemoCommandWritesTheEstate) {
    TestInstallation scratch(TestInstallation::Options{.withAccount = false});
    const QString folder = scratch.path(QStringLiteral("demo"));
    QProcess setup;
    setup.start(QStringLiteral(ORV_SETUP_PROGRAM), {QStringLiteral("demo"), folder});
    ASSERT_TRUE(setup.waitForFinished(300000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    Installation::setCurrent(folder);
    connectAccountDatabases(100);
    expectEveryPanelFilled(Clock::today());
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM AZIENDA WHERE ACCOUNT = 100 "
                                                            "AND TIPO_AZIENDA = 'PROPRIA'")).toInt(),
              2);
    // A real installation: every page the engine writes reaches the disk.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
}

} } // namespace ORV_FILE_NS
