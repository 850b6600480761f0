#pragma once
// The workforce tests' estate: the land tests' small estate (companies
// Rossi and Bianchi, places Colle and Valle) with three operators of Rossi,
// the land, registries and workforce areas registered as the program's main
// does, a scripted prompter, today fixed at 15 May 2024.
#include "../land/LandFixture.h"
#include "TenantCheck.h"

#include "registries/RegistriesArea.h"
#include "toolkit/AreaRegistry.h"
#include "workforce/WorkforceArea.h"

namespace orv::test {

class WorkforceTest : public LandTest {
protected:
    static constexpr int kMario = 2101, kLuca = 2102, kAnna = 2103;

    void SetUp() override {
        prompter = scriptedPrompter();
        areas = std::make_unique<AreaRegistry>();
        land::registerLandArea(*areas);
        registries::registerRegistriesArea(*areas);
        workforce::registerWorkforceArea(*areas);
        LandTest::SetUp();
        operatore(kMario, "ROSSI", "Mario", {});
        operatore(kLuca, "VERDI", "Luca", {{"DATA_FINE_RAPPORTO", LandEstate::today().addDays(-1)}});
        operatore(kAnna, "NERI", "Anna", {{"DATA_FINE_RAPPORTO", LandEstate::today()}});
    }
    void TearDown() override {
        LandTest::TearDown();
        areas.reset();
    }
    static void operatore(int id, const char* cognome, const char* nome, QVariantMap more) {
        QVariantMap v{{"ID", id},          {"ACCOUNT", 100},        {"AZIENDA", LandEstate::kRossi},
                      {"COGNOME", cognome}, {"NOME", nome},          {"TIPO_OPERATORE", "DIP INDETERMINATO"},
                      {"COSTO_ORA", "10.00"}, {"RETRIBUZIONE_ORA", "9.00"}, {"PREZZO_ORA", "20.00"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v.insert(it.key(), it.value());
        insertLandRow("OPERATORI", v);
    }
    qint64 count(const QString& sql, const QVariantMap& binds = {}) const {
        return MDBData().scalar(DbRole::MainAux, sql, binds).toLongLong();
    }
    std::unique_ptr<AreaRegistry> areas;
    std::shared_ptr<ScriptedPrompter> prompter;
};

// Runs work and expects that none of its statements reaches beyond the
// current account.
template <class Work>
void underTenantCheck(Work&& work) {
    TenantCheck t;
    work();
    EXPECT_TRUE(t.findings().isEmpty()) << t.report().toStdString();
}

} // namespace orv::test
