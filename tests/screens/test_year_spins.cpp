// The year spins of the period filters are built around the current year:
// with the clock moved to a year no fixed range reached, each window's spin
// offers that year and shows it.
#include "ScreensFixture.h"

#include "accounting/AccountingArea.h"
#include "base/Clock.h"
#include "monitoring/reports/SegnalazioniLogic.h"
#include "notebook/NotebookArea.h"
#include "workforce/WorkforceArea.h"

#include <QApplication>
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

} } // namespace ORV_FILE_NS
