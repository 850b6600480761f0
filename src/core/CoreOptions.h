#pragma once
#include "base/OptionDecl.h"

// Options of the main menu, the dashboard, the settings window and start-up.
// Read and write them through orv::Option (toolkit/Options.h). The icon
// styles are declared with the session that keeps their letters
// (data/Session.h); the options the areas read too are in
// toolkit/ProgramOptions.h.
namespace orv::opt {

using K = OptionKind;
using S = OptionScope;

// Visual style; start-up applies it when it is not the built-in one.
inline constexpr OptionDecl StileForm{"StileForm", S::Computer, K::Text, "Onyx Blue"};
// Animated dashboard.
inline constexpr OptionDecl Animazione{"Animazione", S::Computer, K::Switch, "SI", "SI", "NO", true};
// The browser choice of the settings (the running program's choice).
inline constexpr OptionDecl WebNavigator{"WebNavigator", S::Computer, K::Switch, "EXPLORER", "EXPLORER", "EDGE", true};
// Dashboard statistics on or off.
inline constexpr OptionDecl AttivaStatistiche{"AttivaStatistiche", S::Computer, K::Switch, "TRUE", "TRUE", "FALSE"};
// File name of the mail logo kept in Tmp (none by default).
inline constexpr OptionDecl imgLogoMail{"imgLogoMail", S::Computer, K::Text};
// Where the main window stood when it was last closed on this computer:
// "x;y;width;height;MAX|NORMAL" (see WindowPlacement).
inline constexpr OptionDecl FinestraPrincipale{"FinestraPrincipale", S::Computer, K::Text};
// Date and time of the last start.
inline constexpr OptionDecl UltimoAccesso{"Ultimo Accesso", S::Account, K::Text};
// "cbH" + 1..8: the dashboard statistic of a home slot, chosen per account
// and stored per computer on closing the settings (readDashSlotOptions in
// DashboardLayout.h reads them for both). Missing: the slot's own panel
// (dashDefaultPanel); empty: the slot was emptied and stays empty.
inline constexpr OptionDecl DashSlot{"cbH", S::AccountAndComputer, K::Text, nullptr, nullptr, nullptr, false, true};

// The human-resources tile: shown, or hidden behind a password (a hash).
inline constexpr OptionDecl VisibleRisorseUmane{"VisibleRisorseUmane", S::Account, K::Switch, "ON", "ON", "OFF"};
inline constexpr OptionDecl PWDRisorseUmane{"PWDRisorseUmane", S::Account, K::Password};

// Weather: the default place (-1 none) and its coordinates, the day shown,
// the demonstration station.
inline constexpr OptionDecl LuogoMeteoDefLuogo{"LuogoMeteoDefLuogo", S::Account, K::Integer};
inline constexpr OptionDecl LuogoMeteoDefLAT{"LuogoMeteoDefLAT", S::Account, K::Text, "45,854516"};
inline constexpr OptionDecl LuogoMeteoDefLNG{"LuogoMeteoDefLNG", S::Account, K::Text, "11,894282"};
inline constexpr OptionDecl GGMeteo{"GGMeteo", S::Account, K::Text, "OGGI"};
inline constexpr OptionDecl StazioneDemo{"StazioneDemo", S::Account, K::Switch, "ON", "ON", "OFF", true};

// Planned works: hours per day, days before and after, company and crop.
inline constexpr OptionDecl OreGGLavorazione{"OreGGLavorazione", S::Account, K::Integer, "8"};
inline constexpr OptionDecl GGPrimaLavProg{"GGPrimaLavProg", S::Account, K::Integer, "1"};
inline constexpr OptionDecl GGDopoLavProg{"GGDopoLavProg", S::Account, K::Integer, "10"};
inline constexpr OptionDecl AzLavoProg{"AzLavoProg", S::Account, K::Text};
inline constexpr OptionDecl ColturaLavProg{"ColturaLavProg", S::Account, K::Text};

} // namespace orv::opt
