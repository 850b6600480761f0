#pragma once
// The treatment checks' installation and their small estate: two companies,
// farms 1, 2 and 11 (so that farm 1 meets rows of farm 11), crop types with
// their phases, products and authorisations, plots in three municipalities
// with the hazard statements those ban, and treatments of several years.
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/EstateWriter.h"
#include "estate/LandEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/ProductsEstate.h"
#include "notebook/checks/CheckResult.h"
#include "notebook/checks/TreatmentChecks.h"
#include "products/ProductsArea.h"

#include <QDate>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    QString t = s;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    *os << '"' << t.toStdString() << '"';
}

namespace orv::test {

struct CheckEstate {
    static constexpr int kCompany = 1101, kOtherCompany = 1102, kNoLandCompany = 1103;
    static constexpr int kFarm1 = 1, kFarm2 = 2, kFarm11 = 11;
    // Crop types: the yearly count (104), the runs (105), one day's
    // ingredients (110, 111), the group limits (103), copper (109).
    static constexpr int kCropCount = 2001, kCropRun = 2002, kCropDay = 2003, kCropGroups = 2004, kCropCopper = 2005;
    // Products.
    static constexpr int kBio = 3001, kPlain = 3002, kWater = 3003, kHazard = 3004;
    static constexpr int kCounted = 3010, kOther = 3011;
    static constexpr int kRame = 3020, kFolpet = 3021, kDimetho = 3022, kCymoGamma = 3023, kZinc = 3024,
                         kBioCymo = 3025;
    static constexpr int kMancozeb = 3030, kPropineb = 3031, kZolfo = 3032, kCopperOnly = 3033;
    static constexpr int kExpired = 3040, kRevoked = 3041, kWithinDisposal = 3042, kPastDisposal = 3043,
                         kExpiresToday = 3044, kRevokedTomorrow = 3045;
    // Authorisations (FITO_COLTURA).
    static constexpr int kAuthNone = 4001, kAuthUpTo = 4002, kAuthAfter = 4003, kAuthBanned = 4004,
                         kAuthUnknownPhase = 4005, kAuthCounted = 4010, kAuthDose = 4020;
    static constexpr int kFerti = 4101;
    // Plots by municipality.
    static constexpr int kPlotAlba = 5001, kPlotBra = 5002, kPlotNoCode = 5003, kPlotNullCode = 5004;
    static constexpr const char* kAz = "AZA";
    static QDate today() { return QDate(2024, 5, 15); }

    static void build(int account = 100);
};

// Test base: an upgraded installation of account 100 with the estate above,
// today fixed at 15 May 2024.
class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            AreaRegistry areas;
            products::registerProductsArea(areas);
        }
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(CheckEstate::today(), QTime(10, 0)));
        prompter = scriptedPrompter();
        CheckEstate::build(100);
    }
    void TearDown() override {
        Clock::reset();
        inst.reset();
        DBData::shutdown();
    }
    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
};

// One expected result text per named case.
struct CheckCase {
    const char* name;
    QString result;
    const char* expected;
};

inline void expectAll(const QList<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, QString::fromUtf8(c.expected));
    }
}

} // namespace orv::test
