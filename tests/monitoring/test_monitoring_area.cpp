// The monitoring area in the program's start-up order: what it puts into the
// registry and that it sits beside the notebook without taking its ids.
#include "monitoring/weather/Meteo.h"
#include "monitoring/board/ControlloVisivoLogic.h"
#include "monitoring/alerts/AlertsLogic.h"
#include "monitoring/MonitoringArea.h"
#include "monitoring/reports/SegnalazioniLogic.h"
#include "notebook/NotebookArea.h"
#include "toolkit/OpenerIds.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// What a registry holds that can be listed: the tiles of the main menu and
// the query families.
struct Claims {
    QList<int> tiles;
    QStringList families;
    bool operator==(const Claims&) const = default;
};

Claims claims(const AreaRegistry& areas) {
    Claims c;
    for (int tile = 100; tile <= 112; ++tile)
        if (areas.hasTile(tile))
            c.tiles << tile;
    c.families = areas.queryFamilies();
    return c;
}

} // namespace

// The area declares the weather window's, the monitoring board's and the
// field-report browser's and the alerts window's tiles and the colours of its grids, and no query family of its own.
TEST(MonitoringArea, DeclaresTheReportBrowser) {
    AreaRegistry areas;
    ASSERT_NO_THROW(monitoring::registerMonitoringArea(areas));
    EXPECT_EQ(claims(areas), (Claims{{monitoring::kWeatherTile, monitoring::kBoardTile, monitoring::kReportsTile,
                                     monitoring::kAlertsTile}, {}}));
    EXPECT_NE(areas.gridRule(QString::fromLatin1(monitoring::kListGrid)), nullptr);
}

// Registered after the notebook, as the program does, it takes none of the
// notebook's ids and leaves them as they were.
TEST(MonitoringArea, RegistersBesideTheNotebook) {
    AreaRegistry areas;
    notebook::registerNotebookArea(areas);
    const Claims notebookOnly = claims(areas);
    ASSERT_TRUE(notebookOnly.tiles.contains(notebook::kNotebookTile));

    ASSERT_NO_THROW(monitoring::registerMonitoringArea(areas));
    Claims expected = notebookOnly;
    expected.tiles << monitoring::kWeatherTile << monitoring::kBoardTile << monitoring::kReportsTile
                   << monitoring::kAlertsTile;
    std::sort(expected.tiles.begin(), expected.tiles.end());
    EXPECT_EQ(claims(areas), expected);
    EXPECT_TRUE(areas.hasOpener(QString::fromLatin1(openers::kTaraturaATR)));
    EXPECT_EQ(areas.tileAfterClose(notebook::kNotebookTile), AfterCloseFlags(AfterClose::Treatments));
}

} } // namespace ORV_FILE_NS
