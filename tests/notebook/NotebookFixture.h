/*
 * Prepares a small treatment register for the notebook tests and the environment to read it in.
 * Register writes the rows, and NotebookTest registers the areas, connects the account, fixes the
 * clock and then calls build(). The id lists in the rows are chosen so that one id is contained in
 * the text of another, which catches searches that compare text instead of whole ids.
 * CalibrationEstate builds on this fixture and alters machine 3 after the base SetUp has run.
 */
#pragma once
// The notebook tests' installation and a small register: two companies, one
// crop, three machines (1, 3 and 12), a product and a fertiliser, and
// treatments over two companies with operators, places and equipment lists.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "estate/LandEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/ProductsEstate.h"
#include "estate/RegistriesEstate.h"
#include "notebook/NotebookArea.h"
#include "products/ProductsArea.h"
#include "toolkit/AreaRegistry.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Has to stay outside orv::test: GoogleTest finds it by argument-dependent lookup, and QString
// lives in the global namespace.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

struct Register {
    static constexpr int kCompanyA = 1101, kCompanyB = 1102, kCrop = 1170;
    static constexpr int kFito = 3001, kFerti = 3101;
    // Treatments: T1 on both companies, T2 on A only, T3 last year.
    static constexpr int kT1 = 7001, kT2 = 7002, kT3 = 7003;
    static QDate today() { return QDate(2024, 5, 15); }

    // Account 100 is fixed here and must match the one NotebookTest connects.
    static void build() {
        estate::Writer w(100);
        namespace el = estate::land;
        el::company(w, "AZA", "Azienda A", "AZ A", {{"ID", kCompanyA}, {"TIPO_AZIENDA", "PROPRIA"}, {"COLORE", "clRed"}});
        el::company(w, "AZB", "Azienda B", "AZ B", {{"ID", kCompanyB}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::cropType(w, "VITE", {{"ID", kCrop}});
        // Machine 12 contains the digit 1, so a search for machine 1 must not pick up the list
        // "3,12".
        for (const auto& [id, name] : {std::pair{1, "Trattore uno"}, {3, "Atomizzatore tre"}, {12, "Botte dodici"}})
            estate::registries::machine(w, kCompanyA, QStringLiteral("M%1").arg(id), QString::fromUtf8(name),
                                        QStringLiteral("ATOMIZZATORE"), {{"ID", id}});
        estate::products::phytoProduct(w, "FT1", 11111, "RAMATO", "RAME", {{"ID", kFito}});
        estate::products::fertiliser(w, "CONCIME", "10 - 10 - 10", {{"ID", kFerti}});
        // Writes one row of a treatment; calls with the same treatment id make up a single
        // treatment spread over several companies.
        auto row = [&](int treatment, const QDate& day, int company, const char* kind, estate::Row more) {
            estate::Row r{{"ID_TRATTAMENTO", treatment}, {"NOME", QStringLiteral("Trattamento %1 BIO").arg(treatment)},
                          {"AZIENDA_ID", company}, {"TIPO_COLTURA", kCrop}, {"FITO_FERTI", kind},
                          {"TIPO_SUPERFICIE", "BUFFER"}, {"SUPERFICIE", "1000"}, {"COSTO_TOTALE", "10.50"}};
            // Copied last, so a column given by the caller wins over the default of the same name.
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                r[it.key()] = it.value();
            estate::notebook::treatmentRow(w, day, r);
        };
        const QDate d1(2024, 4, 10), d2(2024, 5, 2), d3(2023, 6, 1);
        row(kT1, d1, kCompanyA, "FITO", {{"FITOFARMACO", kFito}, {"NOME_PRODOTTO", "RAMATO BLU"}, {"AVVERSITA", "PERONOSPORA"},
                                         {"OPERATORI_IDS", "12,21"}, {"LUOGHI_IDS", "12"}, {"ATTREZZATURA_IDS", "3,12"}});
        // The second row of T1 has operator 1 and place 1, while the first has 12 and 21: looking
        // for operator 1 should find company B's row and not company A's.
        row(kT1, d1, kCompanyB, "FITO", {{"FITOFARMACO", kFito}, {"NOME_PRODOTTO", "RAMATO BLU"}, {"AVVERSITA", "PERONOSPORA"},
                                         {"OPERATORI_IDS", "1"}, {"LUOGHI_IDS", "1"}, {"ATTREZZATURA_IDS", "3,12"}});
        // The apostrophe in the adversity breaks any SQL that pastes the value in without escaping
        // it.
        row(kT2, d2, kCompanyA, "FERTI", {{"FERTILIZZANTE", kFerti}, {"NOME_PRODOTTO", "CONCIME"},
                                          {"AVVERSITA", "L'OIDIO"}, {"OPERATORI_IDS", "1,5"}, {"LUOGHI_IDS", "21"},
                                          {"ATTREZZATURA_IDS", "1"}});
        // No operators, places or equipment are given, so this row covers empty lists as well as
        // the previous year.
        row(kT3, d3, kCompanyA, "FITO", {{"FITOFARMACO", kFito}, {"NOME_PRODOTTO", "RAMATO BLU"}});
    }
};

// A derived fixture with its own SetUp has to call this one first, since the register and the
// connection come from here.
class NotebookTest : public ::testing::Test {
protected:
    void SetUp() override {
        areas = std::make_unique<AreaRegistry>();
        // As the program's main does: the products area first, whose tabs
        // the notebook window shows.
        products::registerProductsArea(*areas);
        notebook::registerNotebookArea(*areas);
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(Register::today(), QTime(10, 0)));
        prompter = scriptedPrompter();
        Register::build();
    }
    // The installation is released before the database layer shuts down, and the areas outlive
    // both.
    void TearDown() override {
        Clock::reset();
        inst.reset();
        DBData::shutdown();
        areas.reset();
    }
    static int count(const QString& sql) { return MDBData().scalar(DbRole::Main, sql).toInt(); }

    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace orv::test
