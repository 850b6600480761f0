#pragma once
#include <QString>

namespace orv {

// Run-wide state of the signed-in program: the account (tenant) every
// per-account statement is restricted to, and what start-up learned.
struct Session {
    int accountUtente = 0;       // current account number
    QString supervisorId;        // non-empty when a supervisor started the program
    QString mainMenuCaption;
    QString urlNome;             // the account's web-service host
    QString stileIcone = QStringLiteral("N");
    QString stileIconeSEL = QStringLiteral("O");
    QString webNavigator;
    QString pcName;              // this computer's name, set when the main form shows

    static Session& current();
    static void reset();
};

inline int accountUtente() { return Session::current().accountUtente; }

} // namespace orv
