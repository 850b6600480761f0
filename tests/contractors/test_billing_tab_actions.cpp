// The TERZISTI tab with its actions wired, on the billing estate: the split
// and merge pictures follow the current line, "Ver" splits a hectare work,
// "€" changes the price and the counts run again on the same line.
#include "BillingFixture.h"

#include "contractors/billing/HectareSplit.h"
#include "contractors/billing/TerzistiActions.h"
#include "contractors/billing/TerzistiTab.h"
#include "toolkit/AccountingWindowState.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

namespace {

class TabActionsTest : public BillingTest {
protected:
    void SetUp() override {
        BillingTest::SetUp();
        tab = std::make_unique<TerzistiTab>(nullptr, &state);
        collegaAzioniTER(tab.get());
        tab->prepare();
        tab->cbAziendaCHETer->setCurrentIndex(tab->cbAziendaCHETer->findData(own));
        tab->cbAziendaDOVETer->setCurrentIndex(tab->cbAziendaDOVETer->findData(poggio));
        tab->dtpDaDataTER->setDate(QDate(2024, 5, 1));
        tab->dtpADataTER->setDate(QDate(2024, 5, 31));
        tab->rbDettaglioTER->setChecked(true);
        tab->imgRefreshTERClick();
    }
    void TearDown() override {
        setSceltaDate(nullptr);
        tab.reset();
        BillingTest::TearDown();
    }
    // The operators' hectare line of the harvest on Murlo.
    int harvestRow() const {
        const QList<ConteggioRiga>& r = tab->logic().righe();
        for (int i = 0; i < r.size(); ++i)
            if (r[i].centroDiCosto == QLatin1String("OPERATORI") && r[i].um.trimmed() == QLatin1String("HA") &&
                r[i].tipoLavo == vendemmia)
                return i;
        return -1;
    }
    AccountingWindowState state;
    std::unique_ptr<TerzistiTab> tab;
};

TEST_F(TabActionsTest, VerSplitsTheCurrentHectareWorkAndThePicturesFollowTheLine) {
    const int row = harvestRow();
    ASSERT_GE(row, 0);
    ASSERT_EQ(tab->logic().righe()[row].nGiorniLav, 2);
    tab->dbgConteggio->selectRow(row);
    EXPECT_FALSE(tab->imgUnisciLav->isHidden());
    EXPECT_FALSE(tab->imgDividiLav->isHidden());

    setSceltaDate([](const QString&, const QList<QDate>& days, QWidget*) { return days.mid(0, 1); });
    prompter->answers = {true};
    emit tab->rigaDoppioClick(row, int(Colonna::Ver));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Modifica Completata"));
    // Two works now: the first day ending on itself and the undivided rest.
    int lines = 0;
    for (const ConteggioRiga& r : tab->logic().righe())
        if (r.centroDiCosto == QLatin1String("OPERATORI") && r.tipoLavo == vendemmia && r.um.trimmed() == QLatin1String("HA")) {
            ++lines;
            EXPECT_EQ(r.nGiorniLav, 1);
        }
    EXPECT_EQ(lines, 2);
    // A single-day line offers the merge only.
    tab->dbgConteggio->selectRow(harvestRow());
    EXPECT_FALSE(tab->imgUnisciLav->isHidden());
    EXPECT_TRUE(tab->imgDividiLav->isHidden());
}

TEST_F(TabActionsTest, ThePriceColumnChangesThePriceListAndTheCountsFollow) {
    const int row = harvestRow();
    ASSERT_GE(row, 0);
    prompter->texts = {QStringLiteral("120")};
    prompter->answers = {true};
    emit tab->rigaDoppioClick(row, int(Colonna::Prezzo));
    EXPECT_EQ(tab->lbInfoTER->text(), QStringLiteral("MODIFICATO prezzo di VENDEMMIA MECCANICA Vecchio € 100,00"));
    const int after = harvestRow();
    ASSERT_GE(after, 0);
    EXPECT_EQ(tab->logic().righe()[after].prezzo, Decimal(120));
    EXPECT_EQ(tab->rigaCorrente(), row);
}

} // namespace
