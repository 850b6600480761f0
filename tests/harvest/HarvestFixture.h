#pragma once
// The small estate of the harvest tests: one vine crop with two varieties,
// one own company, one place, two farms and six plots whose ages cover the
// regulation rules for 2024 (full production, first year, planted in the
// year, planted after it, without planting year, and a Merlot plot). A
// second account holds a regulation group that account 100 never sees.
// Today is 15 May 2024.
#include "TenantCheck.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/HarvestEstate.h"
#include "estate/LandEstate.h"
#include "harvest/HarvestArea.h"
#include "land/LandArea.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/ListHelpers.h"

#include <QDate>
#include <QListWidget>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

struct HarvestEstate {
    static constexpr int kVite = 1001, kSangiovese = 1011, kMerlot = 1012;
    static constexpr int kRossi = 1101, kColle = 1201, kPoggio = 1301, kPiano = 1302;
    // Ages in 2024: 1401 full (2015), 1402 first year (2023), 1403 planted
    // in 2024, 1404 planted in 2025, 1405 without planting year; 1406 is a
    // Merlot plot of 2010.
    static constexpr int kVecchia = 1401, kGiovane = 1402, kNuova = 1403, kFutura = 1404, kSenzaAnno = 1405,
                         kMerlotPlot = 1406;
    static constexpr int kOtherGroup = 92001;
    static QDate today() { return QDate(2024, 5, 15); }

    static void build() {
        namespace el = orv::estate::land;
        estate::Writer w(100);
        el::cropType(w, "VITE", {{"ID", kVite}, {"TRATTAMENTI", "TRUE"}});
        el::variety(w, kVite, "SANGIOVESE", {{"ID", kSangiovese}});
        el::variety(w, kVite, "MERLOT", {{"ID", kMerlot}});
        el::company(w, "AZ1101", "Rossi Società Agricola", "Rossi", {{"ID", kRossi}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::place(w, "LU1201", "Colle", "Colle", {{"ID", kColle}});
        el::farm(w, kRossi, kColle, "PO1301", "Poggio", {{"ID", kPoggio}});
        el::farm(w, kRossi, kColle, "PO1302", "Piano", {{"ID", kPiano}});
        auto plot = [&](int id, int farm, const char* name, int variety, QVariant planted, const char* surface) {
            el::plot(w, kRossi, kColle, farm, QStringLiteral("AP%1").arg(id), QString::fromUtf8(name),
                     {{"ID", id}, {"TIPO_COLTURA", kVite}, {"VARIETA_COLTURA", variety},
                      {"VARIETA_SPECIFICA", variety}, {"ANNO_IMPIANTO", planted}, {"SUPERFICIE_VITATA", surface},
                      {"DATA_ATTIVAZIONE", QDate(2010, 1, 1)},
                      {"SUPERFICIE_CAT", surface}});
        };
        plot(kVecchia, kPoggio, "Vigna Vecchia", kSangiovese, 2015, "10000");
        plot(kGiovane, kPoggio, "Vigna Giovane", kSangiovese, 2023, "5000");
        plot(kNuova, kPiano, "Vigna Nuova", kSangiovese, 2024, "3000");
        plot(kFutura, kPiano, "Vigna Futura", kSangiovese, 2025, "2000");
        plot(kSenzaAnno, kPiano, "Vigna Senza Anno", kSangiovese, QVariant(), "1000");
        plot(kMerlotPlot, kPoggio, "Vigna Merlot", kMerlot, 2010, "4000");
    }

    // Another account's land and regulation, marked as such.
    static void buildOther() {
        namespace el = orv::estate::land;
        estate::Writer w(200);
        el::cropType(w, "VITE ALTRUI", {{"ID", 2001}});
        el::variety(w, 2001, "ALTRUI", {{"ID", 2011}});
        el::company(w, "AZX", "Altrui", "Altrui", {{"ID", 2101}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::place(w, "LUX", "Altrove", "Altrove", {{"ID", 2201}});
        el::farm(w, 2101, 2201, "POX", "Altrui", {{"ID", 2301}});
        el::plot(w, 2101, 2201, 2301, "APX", "Vigna Altrui",
                 {{"ID", 2401}, {"TIPO_COLTURA", 2001}, {"VARIETA_COLTURA", 2011}, {"ANNO_IMPIANTO", 2010},
                  {"DATA_ATTIVAZIONE", QDate(2010, 1, 1)}, {"SUPERFICIE_VITATA", "9000"}, {"SUPERFICIE_CAT", "9000"}});
        estate::harvest::rule(w, 2024, QStringLiteral("ALTRO ACCOUNT"), QStringLiteral("DOC"),
                              QStringLiteral("100"), QStringLiteral("50"),
                              {{"TIPO_COLTURA", 2001}, {"VARIETA_COLTURA", 2011}, {"ID_CONSORZIO", consortium("PROSECCO DOC")},
                               {"LUOGO", 2201}, {"PODERE", 2301}, {"APPEZZAMENTO", 2401}, {"SUPERFICIE", "9000"},
                               {"QLI_TOT", "90"}, {"EURO_TOT", "4500"}, {"ID_RAGGRUPPAMENTO", kOtherGroup}});
    }

    // A seeded consortium by its description.
    static qint64 consortium(const char* description) {
        return MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT MIN(ID) FROM CONSORZIO WHERE DESCRIZIONE = :D"),
                    {{QStringLiteral("D"), QString::fromUtf8(description)}})
            .toLongLong();
    }
};

// The rows of a group as another connection sees them: "plot qli euro",
// ordered by plot.
inline QStringList storedGroup(qint64 group, int account = 100) {
    QStringList out;
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT APPEZZAMENTO, QLI_TOT, EURO_TOT FROM DISCIPLINARE "
                                                "WHERE ACCOUNT = :A AND ID_RAGGRUPPAMENTO = :G ORDER BY APPEZZAMENTO"),
                                 {{QStringLiteral("A"), account}, {QStringLiteral("G"), group}});
    while (q.next())
        out << QStringLiteral("%1 %2 %3")
                   .arg(q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(2),
                        Decimal::fromVariant(q.value(2)).toString(2));
    return out;
}

// Rows of account 100 in a year, as another connection sees them.
inline int storedRowsOfYear(int year) {
    return MDBData()
        .scalar(DbRole::MainAux,
                QStringLiteral("SELECT COUNT(*) FROM DISCIPLINARE WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = :Y"),
                {{QStringLiteral("Y"), year}})
        .toInt();
}

// A write to DISCIPLINARE fails while the flag table holds a row and the
// row's plot is the given one.
inline void armRegulationFailure(int plot) {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_DISC_FAIL (N INTEGER)"));
    d.write(DbRole::Main,
            QStringLiteral("CREATE TRIGGER GT_DISC_FAIL_TRG FOR DISCIPLINARE ACTIVE BEFORE INSERT POSITION 0 AS "
                           "DECLARE X INTEGER; BEGIN IF (NEW.APPEZZAMENTO = %1 AND EXISTS(SELECT 1 FROM GT_DISC_FAIL)) "
                           "THEN X = 1 / 0; END")
                .arg(plot));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_DISC_FAIL VALUES (1)"));
}
inline void disarmRegulationFailure() { MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM GT_DISC_FAIL")); }

// Runs work and expects that none of its statements reaches beyond the
// current account (the tests' own reads stay outside).
template <class Work>
void underTenantCheck(Work&& work) {
    TenantCheck t;
    work();
    EXPECT_TRUE(t.findings().isEmpty()) << t.report().toStdString();
}

// Test base: an upgraded installation of account 100 with the harvest
// estate and the other account's rows; the land and harvest queries
// registered as the program's main does.
class HarvestTest : public ::testing::Test {
protected:
    void SetUp() override {
        areas = std::make_unique<AreaRegistry>();
        land::registerLandArea(*areas);
        harvest::registerHarvestArea(*areas);
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(HarvestEstate::today(), QTime(10, 0)));
        prompter = scriptedPrompter();
        HarvestEstate::build();
        HarvestEstate::buildOther();
    }
    void TearDown() override {
        Clock::reset();
        DBData::shutdown();
        inst.reset();
        areas.reset();
    }
    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
};

// The demo estate written for account 100 on 2 January 2025 at 10:00, over
// the land and harvest queries, with a scripted prompter.
class HarvestDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            AreaRegistry areas;
            land::registerLandArea(areas);
            harvest::registerHarvestArea(areas);
        }
        // The estate is written once, with the prepared databases, and copied.
        Clock::set(QDateTime(today, QTime(10, 0)));
        prompter = scriptedPrompter();
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true, .demoEstate = today});
        inst->connectAccount(100);
    }
    void TearDown() override {
        Clock::reset();
        DBData::shutdown();
        inst.reset();
    }
    const QDate today{2025, 1, 2};
    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace orv::test
