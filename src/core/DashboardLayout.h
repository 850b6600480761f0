#pragma once
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace orv {

// The nine panels of the dashboard.
enum class DashPanel {
    Superfici,
    Comunicazioni,
    Raccolto,
    Scadenze,
    Lavorazioni,
    Monitoraggi,
    CostiRicavi,
    Bilancio,
    AlertTratta,
};
constexpr int kDashPanelCount = 9;
constexpr int kDashSlotCount = 8;

struct DashPanelInfo {
    DashPanel panel;
    const char* objectName;   // "gbSuperfici" ...
    int number;               // the panel's own number (Tag); 0 for none
    const char* title;        // "TERRENI" ...
    const char* optionName;   // the name the slot options use
};

const DashPanelInfo& dashPanelInfo(DashPanel p);
const std::array<DashPanelInfo, kDashPanelCount>& dashPanels();

// The panel a slot option names (the whole text must match), if any.
std::optional<DashPanel> dashPanelByOptionName(const QString& name);
// The panel a slot shows when its option is not set (slot from 0 to 7).
// The dashboard and the settings window share this one table.
DashPanel dashDefaultPanel(int slot);

// The stored slot options cbH1 .. cbH8: nullopt where the option is
// missing, the stored text (possibly empty) where it is set.
using DashSlotOptions = std::array<std::optional<QString>, kDashSlotCount>;

// Which panel stands in each slot (0 = upper left, 4 = lower left).
struct DashSlotPlan {
    std::array<std::optional<DashPanel>, kDashSlotCount> inSlot{};
    // The slot a panel stands in, if it is shown.
    std::optional<int> slotOf(DashPanel p) const;
};

// Places the panels from the eight slot options. A name puts the named
// panel in the slot (a panel named twice ends in the later slot; an unknown
// name leaves the slot empty); an empty text is a slot emptied on purpose
// and stays empty; a missing option shows the slot's own default panel
// unless that panel already stands elsewhere.
DashSlotPlan planDashSlots(const DashSlotOptions& slotOptions);

// The slot options as this computer stored them on closing the settings;
// where this computer stored none, the account's choice. The dashboard and
// the settings window both read them here.
DashSlotOptions readDashSlotOptions();

// The grid of the panel region: four columns and two rows of panels of
// V x H, 13 pixels apart. Coordinates are the form's (the region starts at
// left 48, top 107 of the designed form).
struct DashGrid {
    int panelWidth = 250;    // V
    int panelHeight = 215;   // H
    // Where the panel of a slot (0 .. 7) stands, in form coordinates.
    QRect slotRect(int slot) const;
    // Where the panel with the given number (1 .. 8) stands.
    QRect numberRect(int number) const { return slotRect(number - 1); }

    static constexpr int kLeft = 48;
    static constexpr int kTop = 107;
    static constexpr int kGap = 13;

    // The grid whose panels fill a region of this size exactly (whatever
    // pixels do not divide evenly are left at the right and bottom).
    static DashGrid forArea(QSize area);
};

} // namespace orv
