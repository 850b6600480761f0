// Slot assignment from the options and the resize rule.
#include "core/DashboardLayout.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

using P = DashPanel;

std::array<std::optional<P>, kDashSlotCount> slotsOf(const DashSlotOptions& opts) { return planDashSlots(opts).inSlot; }

} // namespace

TEST(DashSlots, FromOptions) {
    const std::optional<P> none;
    const std::nullopt_t missing = std::nullopt;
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
    for (const auto& c : cases)
        EXPECT_EQ(slotsOf(c.options), c.expected) << c.name;
}

TEST(DashSlots, EveryPanelByItsOptionName) {
    for (const DashPanelInfo& i : dashPanels())
        EXPECT_EQ(dashPanelByOptionName(QString::fromLatin1(i.optionName)), i.panel) << i.objectName;
    EXPECT_FALSE(dashPanelByOptionName("costi"));
}

TEST(DashGridRule, DesignedCoordinates) {
    const DashGrid g;   // 250 x 215
    EXPECT_EQ(g.slotRect(0), QRect(48, 107, 250, 215));
    EXPECT_EQ(g.slotRect(3).left(), 837);
    EXPECT_EQ(g.slotRect(5).left(), 311);
}

TEST(DashGridRule, ResizeOnTwoWindowSizes) {
    // 1200 x 800: V = 272,5 -> 272 (half to even), H = 313,5 -> 314.
    const std::optional<DashGrid> a = dashRelayout(0, QSize(1200, 800));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->panelWidth, 272);
    EXPECT_EQ(a->panelHeight, 314);
    EXPECT_EQ(a->numberRect(1), QRect(48, 107, 272, 314));
    EXPECT_EQ(a->numberRect(4), QRect(48 + 3 * 285, 107, 272, 314));
    EXPECT_EQ(a->numberRect(6), QRect(48 + 285, 314 + 120, 272, 314));

    // 1416 x 901: V = 326,5 -> 326, H = 364.
    const std::optional<DashGrid> b = dashRelayout(1200, QSize(1416, 901));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->panelWidth, 326);
    EXPECT_EQ(b->panelHeight, 364);
    EXPECT_EQ(b->numberRect(8), QRect(48 + 3 * 339, 484, 326, 364));

    // 1418: V = 327 exactly; 1412: 325,5 -> 326 (even); 1408: 324,5 -> 324.
    EXPECT_EQ(dashRelayout(0, QSize(1418, 900))->panelWidth, 327);
    EXPECT_EQ(dashRelayout(0, QSize(1412, 900))->panelWidth, 326);
    EXPECT_EQ(dashRelayout(0, QSize(1408, 900))->panelWidth, 324);
}

TEST(DashGridRule, WidthChangeBelowTenPixelsKeepsTheLayout) {
    EXPECT_FALSE(dashRelayout(1200, QSize(1209, 800)));
    EXPECT_FALSE(dashRelayout(1200, QSize(1191, 800)));
    EXPECT_FALSE(dashRelayout(1200, QSize(1200, 1000)));   // height alone never re-lays
    EXPECT_TRUE(dashRelayout(1200, QSize(1210, 800)));
    EXPECT_TRUE(dashRelayout(1200, QSize(1190, 800)));
}

TEST(DashGridRule, RoundHalfEvenDivision) {
    EXPECT_EQ(roundHalfEvenDiv(5, 2), 2);
    EXPECT_EQ(roundHalfEvenDiv(7, 2), 4);
    EXPECT_EQ(roundHalfEvenDiv(-5, 2), -2);
    EXPECT_EQ(roundHalfEvenDiv(9, 4), 2);
    EXPECT_EQ(roundHalfEvenDiv(11, 4), 3);
}
