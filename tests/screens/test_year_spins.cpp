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
#include <QDateEdit>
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

// Every year list of every console opens on the clock's year (or on its
// blank "every year" entry), also where it reaches years ahead, and the
// period beside it is in the year it shows: in December with the lists
// reaching two years ahead, and in January.
TEST_F(YearSpins, YearListsOpenOnTheClocksYearAndTheDatesFollowIt) {
    struct Period {
        int tile;
        const char* year;
        const char* from;
        const char* to;
    };
    const Period periods[] = {
        {accounting::kAccountingTile, "cbAnnoTER", "dtpDaDataTER", "dtpADataTER"},   // billing
        {accounting::kAccountingTile, "cbAnnoDOC", "dtpDaDataDOC", "dtpADataDOC"},   // documents register
    };
    const QDate days[] = {QDate(2026, 12, 16), QDate(2027, 1, 11)};
    for (const QDate& day : days) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        Clock::set(QDateTime(day, QTime(9, 30)));
        const QString year = QString::number(day.year());
        QWidget owner;
        owner.setGeometry(kLaptopArea);
        owner.show();
        int lists = 0;
        for (int tile = 100; tile <= 111; ++tile) {
            SCOPED_TRACE(tile);
            std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
            d->show();
            onEveryTab(d.get(), QString::number(tile), [](QWidget*, const QString&) {
                QApplication::processEvents();
                return QStringList();
            });
            for (QComboBox* box : d->findChildren<QComboBox*>()) {
                bool years = box->count() > 1;
                for (int i = 0; i < box->count() && years; ++i) {
                    const QString t = box->itemText(i);
                    years = (i == 0 && t.isEmpty()) || (t.size() == 4 && t.toInt() > 1900);
                }
                if (!years)
                    continue;
                ++lists;
                SCOPED_TRACE(box->objectName().toStdString());
                // A list with a blank "every year" entry may open on it.
                if (box->itemText(0).isEmpty() && box->currentText().isEmpty())
                    continue;
                EXPECT_EQ(box->currentText(), year);
            }
            for (const Period& p : periods) {
                if (p.tile != tile)
                    continue;
                SCOPED_TRACE(p.year);
                auto* box = d->findChild<QComboBox*>(QString::fromLatin1(p.year));
                auto* from = d->findChild<QDateEdit*>(QString::fromLatin1(p.from));
                auto* to = d->findChild<QDateEdit*>(QString::fromLatin1(p.to));
                ASSERT_TRUE(box && from && to);
                EXPECT_EQ(box->currentText(), year);
                EXPECT_EQ(from->date().year(), day.year());
                EXPECT_EQ(to->date().year(), day.year());
            }
            d->done(QDialog::Rejected);
        }
        EXPECT_GT(lists, 10);
    }
    // The billing tab's month, chosen, keeps the year shown.
    Clock::set(QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
    QWidget owner;
    owner.setGeometry(kLaptopArea);
    owner.show();
    std::unique_ptr<QDialog> d(areas->tileConsole(accounting::kAccountingTile)(&owner));
    d->show();
    onEveryTab(d.get(), QStringLiteral("billing"), [](QWidget*, const QString&) {
        QApplication::processEvents();
        return QStringList();
    });
    auto* month = d->findChild<QComboBox*>(QStringLiteral("cbMeseTER"));
    auto* from = d->findChild<QDateEdit*>(QStringLiteral("dtpDaDataTER"));
    auto* to = d->findChild<QDateEdit*>(QStringLiteral("dtpADataTER"));
    ASSERT_TRUE(month && from && to);
    EXPECT_EQ(month->currentText(), QStringLiteral("12- DIC"));
    EXPECT_EQ(from->date(), QDate(2026, 12, 1));
    EXPECT_EQ(to->date(), QDate(2026, 12, 31));
    month->setCurrentIndex(10);
    emit month->activated(10);
    EXPECT_EQ(from->date(), QDate(2026, 11, 1));
    EXPECT_EQ(to->date(), QDate(2026, 11, 30));
    d->done(QDialog::Rejected);
}

} } // namespace ORV_FILE_NS
