// The year spins of the period filters are built around the current year:
// with the clock moved to a year no fixed range reached, each window's spin
// offers that year and shows it.
#include "ScreensFixture.h"

#include "accounting/AccountingArea.h"
#include "base/Clock.h"
#include "contractors/ContractorsArea.h"
#include "harvest/HarvestArea.h"
#include "monitoring/reports/SegnalazioniLogic.h"
#include "notebook/NotebookArea.h"
#include "registries/RegistriesArea.h"
#include "workforce/WorkforceArea.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class YearSpins : public ScreensFixture {
protected:
    void TearDown() override {
        Clock::reset();
        ScreensFixture::TearDown();
    }
};

} // namespace

TEST_F(YearSpins, FollowTheClock) {
    struct Case {
        int tile;
        const char* spin;
    };
    const Case cases[] = {
        {workforce::kOperationsTile, "seAnnoST"},      // works list
        {accounting::kAccountingTile, "seAnnoMagArt"},  // article stock card
        {monitoring::kReportsTile, "seAnnoLS"},  // report map's hidden period
        {notebook::kNotebookTile, "seAnnoFito"},      // products' ledger
        {notebook::kNotebookTile, "seAnnoFerti"},     // fertilisers' ledger
        {notebook::kNotebookTile, "seAnnoDoc"},       // documents' stock ledger
    };
    const int year = 2045;
    Clock::set(QDateTime(QDate(year, 6, 15), QTime(10, 0)));
    QWidget owner;
    owner.setGeometry(kLaptopArea);
    owner.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        std::unique_ptr<QDialog> d(areas->tileConsole(c.tile)(&owner));
        d->show();
        // Each page in turn, as a user opening every tab.
        onEveryTab(d.get(), QString::number(c.tile), [](QWidget*, const QString&) {
            QApplication::processEvents();
            return QStringList();
        });
        auto* spin = d->findChild<QSpinBox*>(QString::fromLatin1(c.spin));
        ASSERT_NE(spin, nullptr);
        EXPECT_LE(spin->minimum(), year - 10);
        EXPECT_GE(spin->maximum(), year);
        EXPECT_EQ(spin->value(), year);
        d->done(QDialog::Rejected);
    }
}

// The year lists of the contractors' console, the billing tab, the stock
// movements, the fuel allotments and the notebook's planned treatments and
// cost chart reach from six years back to two ahead of the clock's year,
// newest first; the contractors' cost statistics spin from seven back to
// four ahead, the works list and the machines' statistics from ten back to
// four ahead; the production regulations from six back to three ahead; the
// stock card, the ledgers and the report map's spin reach as far ahead as
// 2100 was from 2026.
TEST_F(YearSpins, YearListsReachTheirYearsAroundTheClock) {
    struct Case {
        int tile;
        const char* list;
        int newest, oldest;   // years after (+) or before (-) the clock's
    };
    const Case cases[] = {
        {contractors::kContractorsTile, "cbAnnoTOT", 2, -6},    // contractor companies' print period
        {contractors::kContractorsTile, "cbAnnoORA", 2, -6},    // hourly works
        {contractors::kContractorsTile, "cbAnnoDET", 2, -6},    // app events
        {contractors::kContractorsTile, "cbAnnoChart", 2, -6},  // cost chart
        {contractors::kContractorsTile, "cbAnnoHAF", 2, -6},    // per-unit works
        {accounting::kAccountingTile, "cbAnnoTER", 2, -6},      // billing
        {accounting::kAccountingTile, "cbAnnoMag", 2, -6},      // stock movements
        {accounting::kAccountingTile, "cbAnnoBA", 2, -6},       // fuel allotments
        {accounting::kAccountingTile, "seAnnoST", 4, -7},       // cost statistics
        {accounting::kAccountingTile, "seAnnoMagArt", 74, -10}, // article stock card
        {notebook::kNotebookTile, "cbAnnoTP", 2, -6},           // planned treatments
        {notebook::kNotebookTile, "cbAnnoCHART", 2, -6},        // treatment cost chart
        {notebook::kNotebookTile, "seAnnoFito", 74, -10},       // products' ledger
        {notebook::kNotebookTile, "seAnnoFerti", 74, -10},      // fertilisers' ledger
        {notebook::kNotebookTile, "seAnnoDoc", 74, -10},        // documents' stock ledger
        {workforce::kOperationsTile, "seAnnoST", 4, -10},       // works list
        {registries::kRegistriesTile, "seAnnoST", 4, -10},      // machines' statistics
        {monitoring::kReportsTile, "seAnnoLS", 74, -10},        // report map's hidden period
        {monitoring::kReportsTile, "cbAnnoChart", 0, -6},       // reports chart
        {harvest::kHarvestTile, "cbAnnoDisc", 3, -6},           // production regulations
    };
    const int year = 2045;
    Clock::set(QDateTime(QDate(year, 12, 15), QTime(10, 0)));
    QWidget owner;
    owner.setGeometry(kLaptopArea);
    owner.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::unique_ptr<QDialog> d(areas->tileConsole(c.tile)(&owner));
        d->show();
        onEveryTab(d.get(), QString::number(c.tile), [](QWidget*, const QString&) {
            QApplication::processEvents();
            return QStringList();
        });
        if (auto* spin = d->findChild<QSpinBox*>(QString::fromLatin1(c.list))) {
            EXPECT_EQ(spin->minimum(), year + c.oldest);
            EXPECT_EQ(spin->maximum(), year + c.newest);
        } else {
            auto* box = d->findChild<QComboBox*>(QString::fromLatin1(c.list));
            ASSERT_NE(box, nullptr);
            QStringList years;
            for (int i = 0; i < box->count(); ++i)
                if (!box->itemText(i).isEmpty())
                    years << box->itemText(i);
            QStringList expected;
            for (int y = year + c.newest; y >= year + c.oldest; --y)
                expected << QString::number(y);
            EXPECT_EQ(years, expected);
        }
        d->done(QDialog::Rejected);
    }
}

} } // namespace ORV_FILE_NS
