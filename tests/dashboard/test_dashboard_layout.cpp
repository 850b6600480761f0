// Slot assignment from the options and the resize rule.
#include "core/DashboardLayout.h"

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

using P = DashPanel;

// Keeps only the slot array of the plan, so that a whole layout can be compared at once.
std::array<std::optional<P>, kDashSlotCount> slotsOf(const DashSlotOptions& opts) { return planDashSlots(opts).inSlot; }

} // namespace

TEST(DashSlots, FromOptions) {
    // A slot that shows no panel.
    const std::optional<P> none;
    // An option that is not stored, as opposed to "", which is stored and empties the slot.
    // Options left off the end of a list count as missing too.
    const std::nullopt_t missing = std::nullopt;
    // Named panels are placed first, then each missing option gets its slot's default panel unless
    // that panel is already placed. With {"", "", "COSTI"}, slot 3 takes CostiRicavi, so slot 7,
    // whose default it is, stays empty, and Raccolto appears nowhere.
    const struct {
        const char* name;
        DashSlotOptions options;
        std::array<std::optional<P>, kDashSlotCount> expected;
    } cases[] = {
        {"defaults", {},
         {P::Superfici, P::AlertTratta, P::Raccolto, P::Scadenze, P::Lavorazioni, P::Monitoraggi, P::CostiRicavi,
          P::Bilancio}},
        {"messages in slot 1, the rest missing",
         {"COMUNICAZIONI"},
         {P::Comunicazioni, P::AlertTratta, P::Raccolto, P::Scadenze, P::Lavorazioni, P::Monitoraggi, P::CostiRicavi,
          P::Bilancio}},
        {"a panel named twice ends in the later slot",
         {"BILANCIO", missing, missing, missing, missing, missing, missing, "BILANCIO"},
         {none, P::AlertTratta, P::Raccolto, P::Scadenze, P::Lavorazioni, P::Monitoraggi, P::CostiRicavi, P::Bilancio}},
        {"emptied slots stay empty, missing ones show their panel",
         {"", "", "COSTI"},
         {none, none, P::CostiRicavi, P::Scadenze, P::Lavorazioni, P::Monitoraggi, none, P::Bilancio}},
        {"every slot emptied", {"", "", "", "", "", "", "", ""}, {}},
        {"an unknown name or a partial one leaves the slot empty",
         {"SUPERFICIE", " RACCOLTO"},
         {none, none, P::Raccolto, P::Scadenze, P::Lavorazioni, P::Monitoraggi, P::CostiRicavi, P::Bilancio}},
        {"a default panel already placed stays where it is",
         {"RACCOLTO"},
         {P::Raccolto, P::AlertTratta, none, P::Scadenze, P::Lavorazioni, P::Monitoraggi, P::CostiRicavi,
          P::Bilancio}},
        {"a default panel named later moves there",
         {missing, missing, missing, missing, "SUPERFICI", "ALERT TRATTAMENTI", "COSTI", "MONITORAGGI"},
         {none, none, P::Raccolto, P::Scadenze, P::Superfici, P::AlertTratta, P::CostiRicavi, P::Monitoraggi}},
    };
    // Does not stop at a mismatch, so one run reports every failing case by its name.
    for (const auto& c : cases)
        EXPECT_EQ(slotsOf(c.options), c.expected) << c.name;
}

TEST(DashSlots, EveryPanelByItsOptionName) {
    for (const DashPanelInfo& i : dashPanels())
        EXPECT_EQ(dashPanelByOptionName(QString::fromLatin1(i.optionName)), i.panel) << i.objectName;
    // The lookup is case-sensitive: COSTI is the option name, costi is not.
    EXPECT_FALSE(dashPanelByOptionName("costi"));
}

// Slots run left to right in two rows of four. The column step is 263, a width of 250 and a gap of
// 13, so slot 3 starts at 48 + 3 x 263 = 837 and slot 5, second in the lower row, at 48 + 263 =
// 311.
TEST(DashGridRule, DesignedCoordinates) {
    const DashGrid g;   // 250 x 215
    EXPECT_EQ(g.slotRect(0), QRect(48, 107, 250, 215));
    EXPECT_EQ(g.slotRect(3).left(), 837);
    EXPECT_EQ(g.slotRect(5).left(), 311);
}

TEST(DashGridRule, PanelsFillTheRegionWithoutOverlapping) {
    // The sizes include odd ones such as 1001 x 503, which do not divide evenly into four columns
    // and two rows.
    for (const QSize area : {QSize(519, 253), QSize(1000, 500), QSize(1001, 503), QSize(1843, 901)}) {
        const DashGrid g = DashGrid::forArea(area);
        const QRect region(DashGrid::kLeft, DashGrid::kTop, area.width(), area.height());
        for (int s = 0; s < kDashSlotCount; ++s) {
            const QRect r = g.slotRect(s);
            EXPECT_TRUE(region.contains(r)) << area.width() << "x" << area.height() << " slot " << s;
            // Starting at s + 1 checks each pair once and never a slot against itself.
            for (int t = s + 1; t < kDashSlotCount; ++t)
                EXPECT_FALSE(r.intersects(g.slotRect(t))) << s << "/" << t;
        }
        // Less than one pixel per column and row is left over.
        EXPECT_LT(region.right() - g.slotRect(3).right(), 4);
        // Slot 7 is the last of the lower row. Halving the height can leave at most one pixel, as
        // dividing the width by four can leave at most three.
        EXPECT_LT(region.bottom() - g.slotRect(7).bottom(), 2);
    }
}

} } // namespace ORV_FILE_NS
