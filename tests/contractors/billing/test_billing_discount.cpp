// The percent discount of the TERZISTI tab ("% SCONTO") is a discount: it
// lies between 0 and 100 and keeps the decimals PERC_SCONTO keeps; outside
// it is refused in Italian, the former one stays, and an invoice asked with
// one anyway writes nothing.
#include "BillingInvoiceFixture.h"
#include "EditWays.h"

#include "contractors/billing/TerzistiTab.h"
#include "toolkit/editors/FigureLimits.h"

#include <QLineEdit>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors::billing;
using namespace orv::test;

TEST_F(BillingInvoice, ThePercentDiscountLiesBetweenZeroAndAHundred) {
    AccountingWindowState state;
    BillingTabLogic tab(&state, prompter.get());
    tab.filtri() = maggio();
    tab.filtri().operatori = tab.filtri().terzisti = tab.filtri().prodotti = false;
    tab.filtri().aziendaChe = own;
    tab.filtri().aziendaDove = poggio;
    ASSERT_TRUE(tab.esegui());
    ASSERT_FALSE(tab.righe().isEmpty());
    ASSERT_TRUE(tab.setScontoPerc(QStringLiteral("5")));
    const struct {
        const char* typed;
        bool taken;
        const char* kept;   // the discount the tab goes on with
    } cases[] = {
        {"-10", false, "5"}, {"0", true, "0"}, {"100", true, "100"}, {"150", false, "100"}, {"33,333", true, "33,33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter->messages.clear();
        EXPECT_EQ(tab.setScontoPerc(QString::fromLatin1(c.typed)), c.taken);
        EXPECT_EQ(tab.scontoPerc, QString::fromLatin1(c.kept));
        if (c.taken)
            EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
        else
            EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«% SCONTO»")) &&
                        prompter->lastMessage().contains(QStringLiteral("da 0 a 100")))
                << prompter->lastMessage().toStdString();
        tab.ricalcolaImportiTER();
        // Never more than the amount, never below nothing.
        EXPECT_LE(stoDecimal(tab.imponibile), stoDecimal(tab.importo));
        EXPECT_GE(stoDecimal(tab.imponibile), Decimal());
    }

    // An invoice asked with a discount outside 0..100 (or with more decimals
    // than the document keeps) is refused before anything is written.
    const int locks = committedLocks();
    for (const char* perc : {"-10", "150", "33,333"}) {
        SCOPED_TRACE(perc);
        prompter->messages.clear();
        RichiestaFattura r = request(kModoSelezione);
        r.scontoPerc = QString::fromLatin1(perc);
        CreaFatturaTER routine(prompter.get());
        CreaFatturaTER::Esito esito;
        const Form f = run(routine, r, true, &esito);
        EXPECT_FALSE(f.shown);
        EXPECT_EQ(esito, CreaFatturaTER::Esito::Annullato);
        EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«% SCONTO»"))) << prompter->lastMessage().toStdString();
        EXPECT_TRUE(routine.nDocInterno().isEmpty());
        EXPECT_EQ(committedLocks(), locks);
    }
}

// The tab's own field: left with a discount outside 0..100 it shows the
// former one again, with more decimals it shows what will be stored.
TEST_F(BillingInvoice, TheTabsDiscountFieldGivesBackTheFormerOneWhenRefused) {
    AccountingWindowState state;
    TerzistiTab tab(nullptr, &state);
    const struct {
        const char *typed, *shown;
    } cases[] = {{"-10", "0"}, {"0", "0"}, {"100", "100"}, {"150", "100"}, {"12,345", "12,35"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        tab.eScontoPercTER->setText(QString::fromLatin1(c.typed));
        emit tab.eScontoPercTER->editingFinished();
        EXPECT_EQ(tab.eScontoPercTER->text(), QString::fromLatin1(c.shown));
    }
}

// The tab's discount as it shows it, its decimals deleted by keys and the
// field left, is the discount of the invoice the tab then makes.
TEST_F(BillingInvoice, ADiscountEditedByKeysGoesIntoTheDocument) {
    AccountingWindowState state;
    TerzistiTab w(nullptr, &state);
    w.show();
    BillingTabLogic& tab = w.logic();
    tab.filtri() = maggio();
    tab.filtri().operatori = tab.filtri().terzisti = tab.filtri().prodotti = false;
    tab.filtri().aziendaChe = own;
    tab.filtri().aziendaDove = poggio;
    ASSERT_TRUE(tab.esegui());
    ASSERT_FALSE(tab.righe().isEmpty());
    w.eScontoPercTER->setText(groupedFigure(12, heldFigureDecimals(w.eScontoPercTER)));
    w.eScontoPercTER->setModified(false);
    deleteDecimalsAndLeave(w.eScontoPercTER);
    EXPECT_EQ(w.eScontoPercTER->text(), QStringLiteral("12"));
    EXPECT_EQ(stoDecimal(tab.scontoPerc), Decimal(12));
    CreaFatturaTER routine(prompter.get());
    const Form f = run(routine, request(kModoSelezione, tab), true);
    ASSERT_TRUE(f.shown) << prompter->lastMessage().toStdString();
    ASSERT_FALSE(routine.nDocInterno().isEmpty());
    const QList<QVariantMap> stored = lines(routine.nDocInterno());
    ASSERT_FALSE(stored.isEmpty());
    for (const QVariantMap& l : stored)
        EXPECT_EQ(Decimal::fromVariant(l.value(QStringLiteral("PERC_SCONTO"))), Decimal(12));
}

} } // namespace ORV_FILE_NS
