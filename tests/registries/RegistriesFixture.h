#pragma once
// The land tests' small estate under the master-data browser: the land,
// registries and products areas registered as the program's main does, a
// scripted prompter, today fixed at 15 May 2024.
#include "../land/LandFixture.h"

#include "products/ProductsArea.h"
#include "registries/RegistriesArea.h"
#include "toolkit/AreaRegistry.h"

namespace orv::test {

class RegistriesTest : public LandTest {
protected:
    void SetUp() override {
        prompter = scriptedPrompter();
        areas = std::make_unique<AreaRegistry>();
        land::registerLandArea(*areas);
        registries::registerRegistriesArea(*areas);
        products::registerProductsArea(*areas);
        LandTest::SetUp();
    }
    void TearDown() override {
        LandTest::TearDown();
        areas.reset();
    }
    qint64 count(const QString& sql, const QVariantMap& binds = {}) const {
        return MDBData().scalar(DbRole::MainAux, sql, binds).toLongLong();
    }
    std::unique_ptr<AreaRegistry> areas;
    std::shared_ptr<ScriptedPrompter> prompter;
};

} // namespace orv::test
