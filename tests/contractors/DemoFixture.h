#pragma once
// The demo estate written for account 100 on 15 May 2024 at 10:00, with the land,
// registries, workforce and contractors areas registered and a scripted prompter.
#include "../workforce/WorkforceFixture.h"

#include "contractors/ContractorsArea.h"

namespace orv::test {

class ContractorsDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        areas = std::make_unique<AreaRegistry>();
        land::registerLandArea(*areas);
        registries::registerRegistriesArea(*areas);
        workforce::registerWorkforceArea(*areas);
        contractors::registerContractorsArea(*areas);
        // The estate is written once, with the prepared databases, and copied.
        Clock::set(QDateTime(today, QTime(10, 0)));
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true, .demoEstate = today});
        inst->connectAccount(100);
    }
    void TearDown() override {
        Clock::reset();
        inst.reset();
        areas.reset();
    }
    const QDate today{2024, 5, 15};
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<AreaRegistry> areas;
    std::unique_ptr<TestInstallation> inst;
};

} // namespace orv::test
