/*
 * Works out which dashboard panel stands in which slot and where each slot lies on the form.
 * readDashSlotOptions collects the stored choices, planDashSlots resolves them against the name
 * table and the default table, and DashGrid turns a slot number into a rectangle. The steps share
 * only constant tables, so a plan can be worked out again whenever the options change.
 */
#include "DashboardLayout.h"

#include "CoreOptions.h"
#include "toolkit/options/Options.h"

#include <algorithm>
#include <cstdlib>

namespace orv {

// dashPanelInfo indexes this table by enumerator value, so the rows must keep the order of
// DashPanel.
const std::array<DashPanelInfo, kDashPanelCount>& dashPanels() {
    static const std::array<DashPanelInfo, kDashPanelCount> panels{{
        {DashPanel::Superfici, "gbSuperfici", 1, "TERRENI", "SUPERFICI"},
        {DashPanel::Comunicazioni, "gbComunicazioni", 2, "COMUNICAZIONI", "COMUNICAZIONI"},
        {DashPanel::Raccolto, "gbRaccolto", 3, "RACCOLTO", "RACCOLTO"},
        {DashPanel::Scadenze, "gbScadenze", 4, "SCADENZE", "SCADENZE"},
        {DashPanel::Lavorazioni, "gbLavorazioni", 5, "LAVORAZIONI", "LAVORAZIONI"},
        {DashPanel::Monitoraggi, "gbMonitoraggi", 6, "MONITORAGGI", "MONITORAGGI"},
        {DashPanel::CostiRicavi, "gbCostiRicavi", 7, "COSTI", "COSTI"},
        {DashPanel::Bilancio, "gbBilancio", 8, "BILANCIO", "BILANCIO"},
        {DashPanel::AlertTratta, "gbAlertTratta", 0, "ALERT TRATTAMENTI", "ALERT TRATTAMENTI"},
    }};
    return panels;
}

const DashPanelInfo& dashPanelInfo(DashPanel p) { return dashPanels()[static_cast<int>(p)]; }

std::optional<DashPanel> dashPanelByOptionName(const QString& name) {
    for (const DashPanelInfo& i : dashPanels())
        if (name == QLatin1String(i.optionName))
            return i.panel;
    return std::nullopt;
}

// The slot is not checked and must be 0 to 7. Comunicazioni is nobody's default, so it appears
// only where an option names it.
DashPanel dashDefaultPanel(int slot) {
    static constexpr DashPanel defaults[kDashSlotCount] = {
        DashPanel::Superfici,   DashPanel::AlertTratta,  DashPanel::Raccolto,    DashPanel::Scadenze,
        DashPanel::Lavorazioni, DashPanel::Monitoraggi, DashPanel::CostiRicavi, DashPanel::Bilancio,
    };
    return defaults[slot];
}

std::optional<int> DashSlotPlan::slotOf(DashPanel p) const {
    for (int i = 0; i < kDashSlotCount; ++i)
        if (inSlot[i] == p)
            return i;
    return std::nullopt;
}

DashSlotPlan planDashSlots(const DashSlotOptions& slotOptions) {
    DashSlotPlan plan;
    for (int i = 0; i < kDashSlotCount; ++i) {
        const std::optional<QString>& opt = slotOptions[i];
        if (opt && opt->isEmpty())
            continue;
        if (opt) {
            const std::optional<DashPanel> p = dashPanelByOptionName(*opt);
            if (p) {
                // With SCADENZE in slots 0 and 3, slot 3 takes the panel and slot 0 stays empty,
                // since the loop never goes back.
                if (const auto before = plan.slotOf(*p))
                    plan.inSlot[*before].reset();
            }
            plan.inSlot[i] = p;
        } else {
            const DashPanel p = dashDefaultPanel(i);
            // Only earlier slots count here. A later slot that names this panel still takes it
            // away.
            if (!plan.slotOf(p))
                plan.inSlot[i] = p;
        }
    }
    return plan;
}

DashSlotOptions readDashSlotOptions() {
    DashSlotOptions opts;
    for (int i = 0; i < kDashSlotCount; ++i) {
        const Option slot(opt::DashSlot, i + 1);
        QVariant v = slot.onComputer().stored();
        if (v.isNull())
            v = slot.onAccount().stored();
        if (!v.isNull())
            opts[i] = v.toString().trimmed();
    }
    return opts;
}

QRect DashGrid::slotRect(int slot) const {
    const int col = slot % 4;
    const int left = kLeft + col * (panelWidth + kGap);
    const int top = slot < 4 ? kTop : kTop + panelHeight + kGap;
    return QRect(left, top, panelWidth, panelHeight);
}

DashGrid DashGrid::forArea(QSize area) {
    DashGrid g;
    // A width of 1041 gives (1041 - 39) / 4 = 250, with 2 pixels left over. A tiny area still
    // gives panels of one pixel.
    g.panelWidth = std::max(1, (area.width() - 3 * kGap) / 4);
    g.panelHeight = std::max(1, (area.height() - kGap) / 2);
    return g;
}

} // namespace orv
