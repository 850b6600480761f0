// The TERZISTI tab with its actions wired, on the billing estate: the split
// and merge pictures follow the current line, "Ver" splits a hectare work
// and the merge picture undoes it, "€" changes the price and the counts run
// again on the same line, the worked-for company filter resets.
#include "BillingFixture.h"

#include "contractors/billing/HectareSplit.h"
#include "contractors/billing/TerzistiActions.h"
#include "contractors/billing/TerzistiTab.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/AreaRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTableView>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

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
    EXPECT_FALSE(tab->logic().stale());   // the price list told, then the counts read again
}

// Hours, contractor works, item unloads or price lists stored elsewhere make
// the counts on screen out of date: the stale mark comes on and "CREA
// FATTURA" goes until the counts are read again. Documents do not.
TEST_F(TabActionsTest, RowsStoredElsewhereMakeTheCountsStale) {
    for (const char* kind : {kStoredHours, kStoredContractorWorks, kStoredItemUnloads, kStoredPriceLists}) {
        SCOPED_TRACE(kind);
        tab->imgRefreshTERClick();
        ASSERT_FALSE(tab->logic().stale());
        ASSERT_FALSE(tab->imgCreFattTER->isHidden());
        AreaRegistry::current().notifyStored(QString::fromLatin1(kind));
        EXPECT_TRUE(tab->logic().stale());
        EXPECT_TRUE(tab->imgCreFattTER->isHidden());
    }
    tab->imgRefreshTERClick();
    AreaRegistry::current().notifyStored(QString::fromLatin1(kStoredDocuments));
    EXPECT_FALSE(tab->logic().stale());
    EXPECT_FALSE(tab->imgCreFattTER->isHidden());
}

// The end-of-work date of an hours row (null: none).
QVariant fineLavoro(qint64 id) {
    return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT DATA_FINE_LAVORO FROM ORE_OPERATORI WHERE ID = %1").arg(id));
}

// The open operator lines of a work by the hectare.
int hectareLines(const QList<ConteggioRiga>& righe, qint64 workType) {
    int n = 0;
    for (const ConteggioRiga& r : righe)
        n += r.centroDiCosto == QLatin1String("OPERATORI") && r.um.trimmed() == QLatin1String("HA") &&
             r.tipoLavo == workType;
    return n;
}

TEST_F(TabActionsTest, MergeClearsTheSplitOfTheLineInThePeriodOnly) {
    // The harvest on Murlo split into three works, plus rows that must keep
    // their date: one in June, one already billed.
    const QString place = QString::number(murlo);
    const QString plot = QString::number(plots[0]);
    QList<qint64> split;
    for (int d : {16, 17, 18})
        split << hours(poggio, QDate(2024, 5, d), vendemmia, "2:00",
                       {{"LUOGHI_IDS", place}, {"APPEZZAMENTI_IDS", plot}, {"DATA_FINE_LAVORO", QDate(2024, 5, d)}});
    const qint64 june = hours(poggio, QDate(2024, 6, 4), vendemmia, "2:00",
                              {{"LUOGHI_IDS", place}, {"DATA_FINE_LAVORO", QDate(2024, 6, 4)}});
    const qint64 billed = hours(poggio, QDate(2024, 5, 19), vendemmia, "2:00",
                                {{"LUOGHI_IDS", place}, {"DATA_FINE_LAVORO", QDate(2024, 5, 19)}, {"NDOC_INT_TER", 7001}});
    tab->imgRefreshTERClick();
    ASSERT_EQ(hectareLines(tab->logic().righe(), vendemmia), 4) << "the undivided rest and three split works";

    tab->dbgConteggio->selectRow(harvestRow());
    prompter->answers = {true};
    emit tab->unisciLavorazioniRichiesta();
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("VUOI UNIFICARE LE LAVORAZIONI UGUALI A")));
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("\tDa Data          \t01/05/2024")));
    EXPECT_TRUE(prompter->messages.contains(QStringLiteral("Modifica Completata")));
    for (qint64 id : split)
        EXPECT_TRUE(fineLavoro(id).isNull()) << id;
    EXPECT_EQ(fineLavoro(june).toDate(), QDate(2024, 6, 4)) << "outside the period";
    EXPECT_EQ(fineLavoro(billed).toDate(), QDate(2024, 5, 19)) << "already billed";
    EXPECT_EQ(hectareLines(tab->logic().righe(), vendemmia), 1) << "one line again after the refresh";
}

TEST_F(TabActionsTest, MergeAnsweredNoChangesNothing) {
    const qint64 row = hours(poggio, QDate(2024, 5, 16), vendemmia, "2:00",
                             {{"LUOGHI_IDS", QString::number(murlo)}, {"DATA_FINE_LAVORO", QDate(2024, 5, 16)}});
    tab->imgRefreshTERClick();
    tab->dbgConteggio->selectRow(harvestRow());
    prompter->answers = {false};
    emit tab->unisciLavorazioniRichiesta();
    EXPECT_EQ(fineLavoro(row).toDate(), QDate(2024, 5, 16));
}

TEST_F(TabActionsTest, MergeOfALineWithoutPlacesTakesEveryPlace) {
    // Split harvest rows without a place and on two places: the line without
    // places stands for the whole work.
    const qint64 none = hours(poggio, QDate(2024, 5, 23), vendemmia, "2:00", {{"DATA_FINE_LAVORO", QDate(2024, 5, 23)}});
    const qint64 both = hours(poggio, QDate(2024, 5, 24), vendemmia, "2:00",
                              {{"LUOGHI_IDS", ids({murlo, vescovado})}, {"DATA_FINE_LAVORO", QDate(2024, 5, 24)}});
    tab->imgRefreshTERClick();
    int row = -1;
    const QList<ConteggioRiga>& righe = tab->logic().righe();
    for (int i = 0; i < righe.size(); ++i)
        if (righe[i].centroDiCosto == QLatin1String("OPERATORI") && righe[i].tipoLavo == vendemmia &&
            righe[i].idsLuoghi.trimmed().isEmpty())
            row = i;
    ASSERT_GE(row, 0);
    ConteggiFiltri f = tab->logic().filtri();
    prompter->answers = {true};
    ASSERT_TRUE(unisciLavorazioni(f, righe[row], nullptr));
    EXPECT_TRUE(fineLavoro(none).isNull());
    EXPECT_TRUE(fineLavoro(both).isNull()) << "a place list of two places is compared as a list, whatever it holds";
}

TEST_F(TabActionsTest, DeleteInTheCompanyNameFilterEmptiesItAndReadsTheWholeList) {
    tab->eNomeAzDoveTer->setText(QStringLiteral("AUR"));
    tab->filtraAziendeDOVE();
    const int narrowed = tab->cbAziendaDOVETer->count();
    ASSERT_GE(tab->cbAziendaDOVETer->findData(aurora), 0);
    QTest::keyClick(tab->eNomeAzDoveTer, Qt::Key_Delete);
    EXPECT_TRUE(tab->eNomeAzDoveTer->text().isEmpty());
    EXPECT_GT(tab->cbAziendaDOVETer->count(), narrowed) << "the whole list again";
}

TEST_F(TabActionsTest, ResetOfTheWorkedForCompanyAsksBeforeEmptyingMultiAz) {
    for (bool emptyList : {false, true}) {
        tab->cbMultiAzDoveTer->setChecked(true);
        tab->cbMultiAzDoveTerClick();
        tab->cbAziendaDOVETer->setCurrentIndex(tab->cbAziendaDOVETer->findData(aurora));
        tab->cbAziendaDOVETerClick();
        tab->eNomeAzDoveTer->setText(QStringLiteral("AUR"));
        ASSERT_EQ(tab->clbAzDoveTer->count(), 1);
        prompter->answers = {emptyList};
        tab->imgResetAzDoveTerClick();
        EXPECT_EQ(prompter->questions.last(), QStringLiteral("Annullare anche le AZIENDE già Selezionate?"));
        EXPECT_EQ(tab->cbAziendaDOVETer->currentIndex(), -1);
        EXPECT_TRUE(tab->eNomeAzDoveTer->text().isEmpty());
        EXPECT_GT(tab->cbAziendaDOVETer->count(), 1) << "the whole list again";
        EXPECT_EQ(tab->clbAzDoveTer->count(), emptyList ? 0 : 1);
        EXPECT_EQ(tab->logic().multiAz.size(), emptyList ? 0 : 1);
        tab->clbAzDoveTer->clear();
        tab->logic().multiAz.clear();
    }
}

} // namespace

} } // namespace ORV_FILE_NS
