#pragma once
// The workforce screenshots' estate: the demo written for account 100 on
// 15 May 2024, with the land, registries and workforce areas registered and a
// scripted prompter, when ORV_WORKFORCE_SCREENSHOTS names the pictures' folder.
#include "WorkforceFixture.h"

#include <QDir>

namespace orv::test {

class WorkforceDemoShots : public ::testing::Test {
protected:
    void SetUp() override {
        out = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
        if (out.isEmpty())
            GTEST_SKIP() << "ORV_WORKFORCE_SCREENSHOTS not set";
        QDir().mkpath(out);
        prompter = scriptedPrompter();
        land::registerLandArea(areas);
        registries::registerRegistriesArea(areas);
        workforce::registerWorkforceArea(areas);
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
    }
    void TearDown() override { Clock::reset(); }
    // The demo estate, written with the clock at `at` of today.
    void writeDemo(const QTime& at = QTime(10, 0)) {
        Clock::set(QDateTime(today, at));
        writeDemoEstate(100, today);
    }
    const QDate today{2024, 5, 15};
    QString out;
    std::shared_ptr<ScriptedPrompter> prompter;
    AreaRegistry areas;
    std::unique_ptr<TestInstallation> inst;
};

} // namespace orv::test
