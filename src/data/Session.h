#pragma once
#include "base/OptionDecl.h"

#include <QString>

namespace orv {

namespace opt {
// Icon styles of this computer; the first letter of the value is the letter
// of the tile pictures ("NERO", "BIANCO"; hover "OTTANIO", "GIALLO", "VERDE").
inline constexpr OptionDecl StileIcone{"StileIcone", OptionScope::Computer, OptionKind::Text, "NERO"};
inline constexpr OptionDecl StileIconeSEL{"StileIconeSEL", OptionScope::Computer, OptionKind::Text, "OTTANIO"};
} // namespace opt

// Run-wide state of the signed-in program: the account (tenant) every
// per-account statement is restricted to, and what start-up learned.
struct Session {
    int accountUtente = 0;       // current account number
    QString supervisorId;        // non-empty when a supervisor started the program
    QString mainMenuCaption;
    QString urlNome;             // the account's web-service host
    // Letters of the icon styles: the options' defaults until start-up reads them.
    QString stileIcone = QString::fromLatin1(opt::StileIcone.defaultValue).left(1);
    QString stileIconeSEL = QString::fromLatin1(opt::StileIconeSEL.defaultValue).left(1);
    QString webNavigator;
    QString pcName;              // this computer's name, set when the main form shows

    static Session& current();
    static void reset();
};

inline int accountUtente() { return Session::current().accountUtente; }

} // namespace orv
