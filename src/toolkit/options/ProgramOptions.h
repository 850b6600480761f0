#pragma once
#include "base/OptionDecl.h"

// Options that the settings window writes and the areas read (the copper
// check, the clock-in import, the e-invoice sending) and the per-operator
// tile rights. Read and write them through orv::Option (toolkit/Options.h).
namespace orv::opt {

using K = OptionKind;
using S = OptionScope;

// Maximum kg of copper per hectare over seven years.
inline constexpr OptionDecl KgRame7Anni{"KgRame7Anni", S::Account, K::Number, "28"};
// Minutes of tolerance at clock-in and clock-out, steps of 5.
inline constexpr OptionDecl MinTolleranzaENT{"MinTolleranzaENT", S::Account, K::Integer, "0"};
inline constexpr OptionDecl MinTolleranzaUSC{"MinTolleranzaUSC", S::Account, K::Integer, "0"};
// "SI": clock times rounded to the nearest step; "NO": by the tolerances.
inline constexpr OptionDecl ArrotondaAlPiuVicinoIN_OUT{"ArrotondaAlPiuVicinoIN_OUT", S::Account, K::Switch, "NO",
                                                       "SI", "NO", true};

// Certified mail of the e-invoices.
inline constexpr OptionDecl PEC_Host{"PEC_Host", S::Account, K::Text, ""};
inline constexpr OptionDecl PEC_Port{"PEC_Port", S::Account, K::Text, ""};
inline constexpr OptionDecl PEC_MailDest{"PEC_MailDest", S::Account, K::Text, ""};
inline constexpr OptionDecl PEC_MailMitt{"PEC_MailMitt", S::Account, K::Text, ""};
inline constexpr OptionDecl PEC_Username{"PEC_Username", S::Account, K::Text, ""};
inline constexpr OptionDecl PEC_passwd{"PEC_passwd", S::Account, K::Secret, ""};
// The account's mail and certified-mail addresses.
inline constexpr OptionDecl MailAccount{"MailAccount", S::Account, K::Text, ""};
inline constexpr OptionDecl PECAccount{"PECAccount", S::Account, K::Text, ""};

// "Utente_" + operator id + "_" + tile: "SI" or "NO", the operator may open
// the tile; a missing right shows the tile.
inline constexpr OptionDecl UtenteTile{"Utente_", S::Account, K::Switch, "SI", "SI", "NO", false, true};

} // namespace orv::opt
