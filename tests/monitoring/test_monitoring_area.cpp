// The monitoring area in the program's start-up order: what it puts into the
// registry and that it sits beside the notebook without taking its ids.
#include "monitoring/MonitoringArea.h"
#include "notebook/NotebookArea.h"
#include "toolkit/OpenerIds.h"

#include <gtest/gtest.h>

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

// The area declares nothing of its own yet: no tile, no query family.
TEST(MonitoringArea, DeclaresNothingYet) {
    AreaRegistry areas;
    ASSERT_NO_THROW(monitoring::registerMonitoringArea(areas));
    EXPECT_EQ(claims(areas), Claims{});
}

// Registered after the notebook, as the program does, it takes none of the
// notebook's ids and leaves them as they were.
TEST(MonitoringArea, RegistersBesideTheNotebook) {
    AreaRegistry areas;
    notebook::registerNotebookArea(areas);
    const Claims notebookOnly = claims(areas);
    ASSERT_TRUE(notebookOnly.tiles.contains(notebook::kNotebookTile));

    ASSERT_NO_THROW(monitoring::registerMonitoringArea(areas));
    EXPECT_EQ(claims(areas), notebookOnly);
    EXPECT_TRUE(areas.hasOpener(QString::fromLatin1(openers::kTaraturaATR)));
    EXPECT_EQ(areas.tileAfterClose(notebook::kNotebookTile), AfterCloseFlags(AfterClose::Treatments));
}
