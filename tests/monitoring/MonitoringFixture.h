/*
 * Writes a fixed set of rows for the monitoring tests and publishes the main IDs as constants, so
 * a test can name a row without looking it up. build() goes from parent to child, company and
 * place before farm and plots, because later rows refer to the IDs of earlier ones. The state
 * lives in the database, not in the struct, and events() reads it back for account 100.
 */
#pragma once
// The monitoring tests' estate: one own company with a place of two plots,
// an app user who is an operator of the company, four machines, a product,
// a fertiliser, a report type and a planned treatment of this year; and a
// company and a machine of another account.
#include "EditorContract.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "estate/LandEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/ProductsEstate.h"
#include "estate/RegistriesEstate.h"

#include <QDateTime>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in QString's own
// namespace, the global one, and not in orv::test.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

struct FieldEstate {
    static constexpr int kCompany = 2101, kPlace = 2201, kFarm = 2301, kPlotA = 2401, kPlotB = 2402;
    static constexpr int kUser = 6001, kOperator = 2501;
    static constexpr int kFito = 3201, kFerti = 3301, kReportType = 1001, kPlanned = 7700;
    static constexpr int kMachines[4] = {2601, 2602, 2603, 2604};
    // A fixed day instead of the computer's date, so that the planned treatment's DATA agrees with
    // its name "15/05 Rame" whenever the tests run.
    static QDate today() { return QDate(2024, 5, 15); }

    // The IDs are fixed, so this expects a database without these rows; a second call would write
    // the same IDs again.
    static void build() {
        estate::Writer w(100);
        namespace el = estate::land;
        el::company(w, "AZF", "Azienda Fiume", "FIUME", {{"ID", kCompany}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::place(w, "LGC", "Colle Alto", "COLLE", {{"ID", kPlace}, {"LAT", "45.1000000"}, {"LNG", "11.2000000"}});
        el::farm(w, kCompany, kPlace, "PD1", "Podere Uno", {{"ID", kFarm}});
        el::plot(w, kCompany, kPlace, kFarm, "A1", "Vigna Alta", {{"ID", kPlotA}, {"SUPERFICIE_VITATA", "5000"}});
        el::plot(w, kCompany, kPlace, kFarm, "B1", "Vigna Bassa", {{"ID", kPlotB}, {"SUPERFICIE_VITATA", "3000"}});
        estate::registries::appUser(w, "mrossi", "mrossi@example.org", {{"ID", kUser}});
        // ID_UTENTE_ACC_APP ties this person to the app user written just before, which makes user
        // 6001 operator 2501.
        estate::registries::person(w, kCompany, "Rossi", "Mario", "DIPENDENTE",
                                   {{"ID", kOperator}, {"ID_UTENTE_ACC_APP", kUser}});
        const char* names[4] = {"ATOMIZZATORE UNO", "TRATTORE DUE", "BOTTE TRE", "FRESA QUATTRO"};
        // Names and kMachines share the index: i = 0 gives M0, ATOMIZZATORE UNO, ID 2601, and i =
        // 3 gives M3, FRESA QUATTRO, ID 2604.
        for (int i = 0; i < 4; ++i)
            estate::registries::machine(w, kCompany, QStringLiteral("M%1").arg(i), QString::fromLatin1(names[i]),
                                        QStringLiteral("ATOMIZZATORE"), {{"ID", kMachines[i]}});
        estate::products::phytoProduct(w, "FT1", 11111, "RAMATO BLU", "RAME", {{"ID", kFito}});
        estate::products::fertiliser(w, "CONCIME", "10 - 10 - 10", {{"ID", kFerti}});
        estate::monitoring::eventType(w, "Peronospora", {{"ID", kReportType}, {"COLOR", "green"}});
        w.insert(QStringLiteral("TRATTAMENTI_PROG"),
                 {{"ID_TRATTAMENTO", kPlanned}, {"NOME", "15/05 Rame"}, {"DATA", today()}, {"ATTIVO", "TRUE"}});
        // The account is given to a writer when it is constructed, so the other account's rows
        // need a second one.
        estate::Writer other(kOtherAccount);
        el::company(other, "ALT", kOtherAccountMark + QStringLiteral(" azienda"), kOtherAccountMark,
                    {{"ID", 2199}, {"TIPO_AZIENDA", "PROPRIA"}});
        estate::registries::machine(other, 2199, QStringLiteral("MX"), kOtherAccountMark, QStringLiteral("ATOMIZZATORE"),
                                    {{"ID", 2699}});
    }

    // The extra text is appended as it is after "ACCOUNT = 100", so it must begin with a space and
    // AND. A null result counts as 0 through toInt().
    static int events(const QString& extra = {}) {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100") + extra)
            .toInt();
    }
};

} // namespace orv::test
