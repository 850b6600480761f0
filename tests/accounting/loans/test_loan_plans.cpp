// Loans, leasing, deadlines and rents without a database: the date rule and
// the generation of a plan as tables of cases, the recomputation of the
// missing figures, the rents' counts and the loan panel's layout by kind.
#include "LoanEntries.h"

#include "accounting/loans/LoanPlan.h"
#include "accounting/loans/LoansPanel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::accounting::loans;

// Rounds to the given decimals and prints exactly that many, so figures compare as text: a zero
// residual at 4 decimals must read "0.0000".
QString fine(const Fine& f, int decimals) { return f.toDecimal(decimals).toString(decimals); }

// Each case lists the dates expected for indexes 0, 1, 2 and on, so index 0 is the first
// instalment, which falls on the start date unless month end is asked for.
TEST(LoanDates, TableOfCases) {
    struct Case {
        const char* name;
        QDate start;
        int perYear;
        bool endOfMonth;
        QList<QDate> dates;   // instalments 1.. and, last, the end date after them
    };
    // Each date is counted from the start, not from the date before, so a short month doesn't
    // shorten the ones after it: 30 November gives 28 February and then 30 May, and 29 February is
    // back in 2028. With the month-end flag even the first date moves, from 15 to 31 January.
    const QList<Case> cases = {
        {"31 gennaio, anno bisestile", {2024, 1, 31}, 12, false,
         {{2024, 1, 31}, {2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}, {2024, 5, 31}}},
        {"31 gennaio, anno comune", {2025, 1, 31}, 12, false,
         {{2025, 1, 31}, {2025, 2, 28}, {2025, 3, 31}, {2025, 4, 30}, {2025, 5, 31}}},
        {"Fine Mese da un 15", {2025, 1, 15}, 12, true, {{2025, 1, 31}, {2025, 2, 28}, {2025, 3, 31}}},
        {"trimestrale dal 30 novembre", {2024, 11, 30}, 4, false, {{2024, 11, 30}, {2025, 2, 28}, {2025, 5, 30}}},
        {"annuale dal 29 febbraio", {2024, 2, 29}, 1, false,
         {{2024, 2, 29}, {2025, 2, 28}, {2026, 2, 28}, {2027, 2, 28}, {2028, 2, 29}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int j = 0; j < c.dates.size(); ++j)
            EXPECT_EQ(instalmentDate(c.start, j, c.perYear, c.endOfMonth), c.dates[j]) << j;
    }
    // The end date is one step after the last instalment.
    PlanEntry e = loanEntry("1200", "0", 12, 1, 4);
    e.start = QDate(2025, 1, 31);
    // The total of 4 rules here, not 12 a year for 1 year: the rows fall on 31 January, 28
    // February, 31 March and 30 April.
    const Plan p = generate(e);
    EXPECT_EQ(p.rows.last().due, QDate(2025, 4, 30));
    EXPECT_EQ(p.end, QDate(2025, 5, 31));
}

// Each entry must first pass missingItems, then generate builds its plan, whose count, direction,
// first row and last residual are compared with the case.
TEST(LoanPlans, GenerationTableOfCases) {
    struct Case {
        const char* name;
        PlanEntry entry;
        int n;
        const char* first;      // first instalment, 4 decimals
        const char* firstCap;   // its capital share, 4 decimals
        const char* firstInt;   // its interest share, 4 decimals
        const char* lastResidual;
        const char* direction;
    };
    // The total stays 12 and the flag adds the thirteenth instalment, over which the loan is
    // spread: 796.42 each instead of 860.66.
    PlanEntry plusOne = loanEntry("10000", "6", 12, 1, 12);
    plusOne.plusOne = true;
    // Six instalments of 500 make up the whole 3.000,00, so the redemption of 150 comes on top of
    // the total.
    PlanEntry leasing;
    leasing.kind = kLeasing;
    leasing.start = QDate(2025, 3, 1);
    leasing.total = QStringLiteral("3.000,00");
    leasing.instalment = QStringLiteral("500");
    leasing.riscatto = QStringLiteral("150");
    leasing.perYear = QStringLiteral("12");
    leasing.years = QStringLiteral("1");
    leasing.totalInstalments = QStringLiteral("6");
    // For this kind riscatto is the amount of a different first instalment, so the total is 80 + 5
    // x 500 = 2580. That first instalment is all interest and repays no capital.
    PlanEntry preAmm = leasing;
    preAmm.kind = kPreAmm;
    preAmm.riscatto = QStringLiteral("80");
    preAmm.total = QStringLiteral("2580");
    // Copied from the leasing, so it keeps the 3.000,00 total. The redemption is cleared, and the
    // direction must be given because this kind may be a credit or a debit; the plan carries it
    // unchanged.
    PlanEntry rate = leasing;
    rate.kind = kImportoRate;
    rate.riscatto.clear();
    rate.direction = QStringLiteral("CREDITO PREVENTIVO");
    PlanEntry single;
    single.kind = kImporto1Rata;
    single.singleDate = QDate(2025, 9, 30);
    single.singleAmount = QStringLiteral("1.250,50");
    single.direction = QStringLiteral("CREDITO");
    // At 6% a year in monthly instalments the first interest is 10000 x 0.005 = 50, leaving 860.66
    // - 50 = 810.66 of capital. At 0% twelve times 833.33 makes 9999.96, so the last instalment
    // must take the other 0.04 for the residual to end at zero.
    const QList<Case> cases = {
        {"mutuo 10000 al 6% in 12 rate", loanEntry("10000", "6", 12, 1, 12), 12, "860.6600", "810.6600", "50.0000",
         "0.0000", "DEBITO"},
        {"+ 1 Rata: 13 rate", plusOne, 13, "796.4200", "746.4200", "50.0000", "0.0000", "DEBITO"},
        {"mutuo allo 0%: rate uguali senza interessi", loanEntry("10000", "0", 12, 1, 12), 12, "833.3300", "833.3300",
         "0.0000", "0.0000", "DEBITO"},
        {"leasing", leasing, 6, "500.0000", "500.0000", "0.0000", "0.0000", "DEBITO"},
        {"preammortamento con prima rata diversa", preAmm, 6, "80.0000", "0.0000", "80.0000", "0.0000", "DEBITO"},
        {"importo + rate", rate, 6, "500.0000", "500.0000", "0.0000", "0.0000", "CREDITO PREVENTIVO"},
        {"scadenza unica", single, 1, "1250.5000", "1250.5000", "0.0000", "0.0000", "CREDITO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(missingItems(c.entry).isEmpty()) << missingItems(c.entry).toStdString();
        const Plan p = generate(c.entry);
        // Fatal on a wrong count, because first() and last() below need rows to read.
        ASSERT_EQ(p.rows.size(), c.n);
        EXPECT_EQ(p.n, c.n);
        EXPECT_EQ(p.direction, QString::fromLatin1(c.direction));
        EXPECT_EQ(fine(p.rows.first().amount, 4), QString::fromLatin1(c.first));
        EXPECT_EQ(fine(p.rows.first().capital, 4), QString::fromLatin1(c.firstCap));
        EXPECT_EQ(fine(p.rows.first().interest, 4), QString::fromLatin1(c.firstInt));
        EXPECT_EQ(fine(p.rows.last().residual, 4), QString::fromLatin1(c.lastResidual));
        // The label carries the count really generated, so with one added instalment it is 13 of
        // 13, not 12.
        EXPECT_EQ(p.rows.last().label, instalmentLabel(c.n, c.n));
    }
    // Every instalment is stored in cents as the preview shows it, and the
    // instalments add up to capital plus interest: the last one takes what
    // rounding left.
    const Plan loan = generate(loanEntry("100000", "4,5", 12, 10, 120));
    // Running sums over the rows, compared below without tolerance.
    Fine paid, capital, interest;
    for (const PlanRow& r : loan.rows) {
        EXPECT_EQ(r.amount, cents(r.amount)) << r.number;
        EXPECT_EQ(r.interest, cents(r.interest)) << r.number;
        // Row numbers start at 1 and the first row stands at index 3 of the preview, hence the
        // offset of 2.
        EXPECT_TRUE(loan.preview[2 + r.number].contains(dotted(r.amount))) << r.number;
        paid += r.amount;
        capital += r.capital;
        interest += r.interest;
    }
    EXPECT_EQ(loan.nominal.toString(), QStringLiteral("1036.38"));
    EXPECT_EQ(capital.toString(), QStringLiteral("100000"));
    EXPECT_EQ(paid, capital + interest);
    EXPECT_TRUE(loan.rows.last().residual.isZero());
    // The leasing's redemption ends the preview and is no instalment.
    const Plan l = generate(leasing);
    // The redemption bears the date of the sixth and last instalment, 1 August, not a month later.
    EXPECT_EQ(l.preview.last(), QStringLiteral("RISCATTO\t01/08/2025\t\t......150,00"));
    EXPECT_EQ(l.preview[1], QStringLiteral("N.Rata\t\tData Scad\t\tRata\t\t\tResiduo"));
    // The residual is what remains after this instalment: 3.000 - 500 = 2.500.
    EXPECT_EQ(l.preview[3], QStringLiteral("001/006\t\t01/03/2025\t\t......500,00\t\t....2.500,00"));
    EXPECT_EQ(l.rataFinale->toDecimal().toString(2), QStringLiteral("150.00"));
    const Plan s = generate(single);
    // A single deadline has a shorter preview, with no row numbers: a header, an empty line and
    // the one amount with its direction.
    EXPECT_EQ(s.preview, (QStringList{QStringLiteral("Data Scad\tImporto"), QString(),
                                      QStringLiteral("30/09/2025\t1.250,50\tCREDITO")}));
}

TEST(LoanPlans, MissingItemsAndRecomputation) {
    PlanEntry e;
    e.kind = kMutuo;
    // With just the kind set, the message names each missing figure, in this order.
    EXPECT_EQ(missingMessage(missingItems(e)),
              QStringLiteral("Informazioni Mancanti \n- Importo Totale\n- Percentuale Interesse Annuo\n- Durata in Anni\n"
                             "- Numero rate TOTALI\n- Numero rate ANNO (Periodicità)\n"));
    // The same entry is reused, still empty, so what is missing changes with the kind alone.
    e.kind = kImporto1Rata;
    EXPECT_EQ(missingItems(e), QStringLiteral("- Importo\n- Se è un CREDITO o un DEBITO\n"));
    e.kind = kImportoRate;
    e.totalInstalments = QStringLiteral("0");
    EXPECT_TRUE(missingItems(e).endsWith(QStringLiteral("- Se è un CREDITO o un DEBITO\n")));

    EXPECT_EQ(*recompute(loanEntry("10000", "6", 12, 1, 12)).instalment, QStringLiteral("860,66"));
    // An empty rate counts as zero interest: 10000 / 12 = 833,33.
    EXPECT_EQ(*recompute(loanEntry("10000", "", 12, 1, 12)).instalment, QStringLiteral("833,33"));
    PlanEntry pre;
    pre.kind = kPreAmm;
    pre.instalment = QStringLiteral("500");
    pre.riscatto = QStringLiteral("80");
    pre.totalInstalments = QStringLiteral("6");
    // The total is worked out from the instalments, with the first one different: 80 + 5 x 500.
    EXPECT_EQ(*recompute(pre).total, QStringLiteral("2.580,00"));
    EXPECT_EQ(totalInstalmentsOf(QStringLiteral("4"), QStringLiteral("5")), QStringLiteral("20"));
    // An empty factor counts as zero and does not leave the product empty.
    EXPECT_EQ(totalInstalmentsOf(QString(), QStringLiteral("5")), QStringLiteral("0"));
    EXPECT_EQ(perYearOf(QStringLiteral("Bimestrale")), 6);
}

TEST(LoanPlans, RentCounts) {
    // Instalments fall at the start of each period: 1 January of 2024, 2025 and 2026 make 3.
    EXPECT_EQ(rentInstalments({2024, 1, 1}, {2026, 12, 31}, 1), 3);
    // A contract ending on the very day a new period would begin owes nothing for it, so this is
    // 12 and not 13.
    EXPECT_EQ(rentInstalments({2025, 1, 1}, {2026, 1, 1}, 12), 12);
    EXPECT_EQ(rentInstalments({2025, 1, 1}, {2026, 12, 31}, rentPerYear(QStringLiteral("SEMESTRALE"))), 4);
    EXPECT_EQ(rentPerYear(QStringLiteral("MENSILE")), 12);
}

TEST(LoanPanel, LayoutRulesByKind) {
    struct Case {
        const char* name;
        QString kind;
        // What panelLayout is given; the fields after these are the layout expected from it.
        bool complete, direction, modifying;
        bool info, values, single, buttons;
        const char* insert;
        const char* riscatto;   // caption, "" when hidden
        bool totalInstalments, plusOne;
    };
    // A loan and a leasing need the main data complete, while the two amount kinds also need
    // credit or debit chosen before their parts appear. Rents keep their buttons even with nothing
    // filled in. The added instalment is offered for the loan alone, which hides the total number
    // of instalments.
    const QList<Case> cases = {
        {"mutuo completo", kMutuo, true, false, false, true, true, false, true, "INSERISCI", "", false, true},
        {"mutuo senza controparte", kMutuo, false, false, false, false, false, false, false, "INSERISCI", "", false, true},
        {"leasing caricato", kLeasing, true, false, true, true, true, false, true, "MODIFICA", "Ultima Rata", true, false},
        {"importo + rate senza credito o debito", kImportoRate, true, false, false, false, false, false, false,
         "INSERISCI", "", true, false},
        {"importo 1 rata con debito", kImporto1Rata, true, true, false, true, false, true, true, "INSERISCI", "", true,
         false},
        {"preammortamento", kPreAmm, true, false, false, true, true, false, true, "INSERISCI", "Prima Rate se <>", true,
         false},
        {"affitti", kAffitti, false, false, false, false, false, false, true, "AGGIORNA DA APZ", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelLayout l = panelLayout(c.kind, c.complete, c.direction, c.modifying);
        EXPECT_EQ(l.info, c.info);
        EXPECT_EQ(l.values, c.values);
        EXPECT_EQ(l.single, c.single);
        EXPECT_EQ(l.buttons, c.buttons);
        EXPECT_EQ(l.insertCaption, QString::fromLatin1(c.insert));
        // The caption counts only while its field is shown; when hidden it is compared as empty,
        // whatever text the layout holds.
        EXPECT_EQ(l.riscatto ? l.riscattoCaption : QString(), QString::fromLatin1(c.riscatto));
        EXPECT_EQ(l.totalInstalments, c.totalInstalments);
        EXPECT_EQ(l.plusOne, c.plusOne);
    }
}

} } // namespace ORV_FILE_NS
