// The cost statistics: periods, the synthetic and per-place views on a small
// estate, the detail of a general-cost bar, the CSV files and the prints.
#include "ContractorsFixture.h"
#include "TenantCheck.h"

#include "contractors/stats/CostStats.h"
#include "estate/AccountingEstate.h"
#include "estate/ContractorsEstate.h"
#include "estate/HarvestEstate.h"
#include "estate/NotebookEstate.h"
#include "estate/WorkforceEstate.h"
#include "land/LandSql.h"
#include "toolkit/files/Files.h"

#include <QFile>
#include "contractors/stats/StatisticheTab.h"
#include "toolkit/AccountingWindowState.h"
#include <QApplication>
#include <QChartView>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

// Amounts are built from text so that they are exact decimals; a double such as 0.0155 would
// already be rounded before the comparison.
Decimal dec(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

TEST(CostStatsRules, PeriodsAndYears) {
    struct Case {
        const char* name;
        int year, month;
        bool farmYear;
        QDate from, to;
    };
    // Month 0 stands for the whole year. A farm year runs from 1 November of the year before to 31
    // October, and a given month wins over the toggle: month 11 of 2024 stays November 2024 even
    // with farmYear set.
    const Case cases[] = {
        {"a month", 2024, 2, false, {2024, 2, 1}, {2024, 2, 29}},
        {"a month whatever the year toggle", 2024, 11, true, {2024, 11, 1}, {2024, 11, 30}},
        {"farm year", 2024, 0, true, {2023, 11, 1}, {2024, 10, 31}},
        {"calendar year", 2024, 0, false, {2024, 1, 1}, {2024, 12, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Period p = statsPeriod(c.year, c.month, c.farmYear);
        EXPECT_EQ(p.from, c.from);
        EXPECT_EQ(p.to, c.to);
    }
    // In farm years November and December belong to the following year; with the toggle off the
    // calendar year is returned as it is.
    EXPECT_EQ(statsYear({2023, 11, 1}, true), 2024);    // first day of farm year 2024
    EXPECT_EQ(statsYear({2023, 11, 15}, true), 2024);
    EXPECT_EQ(statsYear({2024, 10, 31}, true), 2024);   // its last day
    EXPECT_EQ(statsYear({2023, 11, 15}, false), 2023);
}

TEST(CostStatsRules, RentsByTheDaysBetweenTheDates) {
    // The days are the difference between the two dates, so the last day is not counted: 1 to 11
    // January is 10 days, and 3650 / 365 * 10 = 100.
    EXPECT_EQ(proratedRent(dec("3650"), {{2024, 1, 1}, {2024, 1, 11}}), dec("100"));
    // The divisor stays 365 in a leap year. From 1 January to 31 December 2024 there are 366 - 1 =
    // 365 days, which gives the full rent; the same dates in 2023 give 364 days and 3640.
    EXPECT_EQ(proratedRent(dec("3650"), {{2024, 1, 1}, {2024, 12, 31}}), dec("3650") * dec("365") / dec("365"));
    EXPECT_EQ(proratedRent(dec("3650"), {{2023, 1, 1}, {2023, 12, 31}}), dec("3640"));
}

TEST(CostStatsRules, MissingSelections) {
    CostSelection full;
    full.companies = {1};
    full.crops = {2};
    full.farms = {3};
    full.workTypes = {4};
    full.costTypes = {kCostOperatori, kCostBenzine};
    EXPECT_TRUE(missingLines(full, true).isEmpty());
    // One selection is cleared at a time from a complete one, so the single line returned can be
    // traced to that gap.
    CostSelection s = full;
    s.workTypes.clear();
    EXPECT_EQ(missingLines(s, true), QStringList{QStringLiteral("- Quale Tipo di Lavorazione")});
    // With false as second argument an empty choice of work types is accepted.
    EXPECT_TRUE(missingLines(s, false).isEmpty());
    // Fuel does not depend on work types, so with that cost alone their absence is no gap, even
    // with true.
    s.costTypes = {kCostBenzine};
    EXPECT_TRUE(missingLines(s, true).isEmpty());
    // With nothing chosen there are four lines, not five: work types are asked for only once a
    // cost type that needs them is checked.
    const CostSelection none;
    EXPECT_EQ(missingMessage(missingLines(none, true)),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n- Quali Aziende\n- Quali Colture\n"
                             "- Quali Poderi\n- Quali Costi\n"));
}

// Builds a small estate whose figures can be summed by hand, and offers all() as the base
// selection that a test then narrows. The synthetic() and places() helpers flatten result rows to
// text, so one comparison covers names, amounts and order. Changing an amount, a surface or a date
// in SetUp shifts the expected values in many tests, the tab tests included, as they inherit this
// estate.
class CostStatsTest : public ContractorsTest {
protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        namespace el = estate::land;
        namespace reg = estate::registries;
        estate::Writer w(100);
        own = el::company(w, QStringLiteral("AZC"), QStringLiteral("Cantina del Colle"), QStringLiteral("COLLE"),
                          {{"TIPO_AZIENDA", "PROPRIA"}});
        // This company is of the same type as the own one, so its rows can be kept out only by the
        // choice of companies, not by the type.
        other = el::company(w, QStringLiteral("AZX"), QStringLiteral("Altra Azienda"), QStringLiteral("ALTRA"),
                            {{"TIPO_AZIENDA", "PROPRIA"}});
        vite = el::cropType(w, QStringLiteral("VITE ST"));
        olivo = el::cropType(w, QStringLiteral("OLIVO ST"));
        const qint64 vv = el::variety(w, vite, QStringLiteral("SANGIOVESE ST"));
        const qint64 vo = el::variety(w, olivo, QStringLiteral("LECCINO ST"));
        // The last name is the one the per-place view shows. It is accented on purpose of the CSV
        // test, which checks how the letter is written to the file.
        colle = el::place(w, QStringLiteral("COL"), QStringLiteral("Colle"), QStringLiteral("Città"));
        piano = el::place(w, QStringLiteral("PIA"), QStringLiteral("Piano"), QStringLiteral("PIANO"));
        mini = el::place(w, QStringLiteral("MIN"), QStringLiteral("Mini"), QStringLiteral("MINI"));
        fColle = el::farm(w, own, colle, QStringLiteral("F1"), QStringLiteral("Colle"));
        fPiano = el::farm(w, own, piano, QStringLiteral("F2"), QStringLiteral("Piano"));
        fMini = el::farm(w, own, mini, QStringLiteral("F3"), QStringLiteral("Mini"));
        // more is taken by value because the lambda adds the common columns to it. These inserts
        // replace an equal key the caller may have passed.
        auto plot = [&](qint64 place, qint64 farm, const char* code, qint64 crop, qint64 variety, const char* mq,
                        estate::Row more = {}) {
            more.insert(QStringLiteral("TIPO_COLTURA"), crop);
            more.insert(QStringLiteral("VARIETA_COLTURA"), variety);
            more.insert(QStringLiteral("VARIETA_SPECIFICA"), variety);
            more.insert(QStringLiteral("SUPERFICIE_VITATA"), QString::fromLatin1(mq));
            // The start date lies before every period used in the tests, so no plot drops out by
            // date.
            more.insert(QStringLiteral("DATA_ATTIVAZIONE"), QDate(2020, 1, 1));
            return el::plot(w, own, place, farm, QString::fromLatin1(code), QString::fromLatin1(code), more);
        };
        plotA = plot(colle, fColle, "A", vite, vv, "6000");
        // A rent of 3650 a year makes 10 a day, which keeps the prorated amounts easy to check. It
        // is the one rented plot, so rents fall on Colle alone.
        plot(colle, fColle, "R", vite, vv, "4000", {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", "3650.00"}});
        plotB = plot(piano, fPiano, "B", vite, vv, "10000");
        plot(piano, fPiano, "O", olivo, vo, "10000");
        // This plot of 8 m² is left out of the vineyard area, which stays 20000, and the per-place
        // view has no row for its place.
        plot(mini, fMini, "S", vite, vv, "8");
        // The company's surface is 30000 m², the vineyards 20000: a share of 2/3.

        pot = reg::workType(w, QStringLiteral("POTS"), QStringLiteral("POTATURA"), QStringLiteral("MANUALE"), false,
                            {{"COSTO_HA_STIMATO", "20.00"}});
        ven = reg::workType(w, QStringLiteral("VENS"), QStringLiteral("VENDEMMIA"), QStringLiteral("MECCANICA"), true);
        // Sickness needs the fixed id 951, so it is added only when the account does not have it
        // yet; a second insert with the same id could clash.
        if (MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ACCOUNT = 100 AND ID = 951"))
                .toInt() == 0)
            reg::workType(w, "MAL0001", "MALATTIA", "MANUALE", false, {{"ID", 951}});
        const qint64 person = reg::person(w, own, "ROSSI", "MARIO", "DIPENDENTE");
        // The place goes in as text because LUOGHI_IDS holds a list of ids; a row counts for a
        // place when that list is this one place.
        auto hours = [&](const QDate& day, qint64 place, qint64 workType, const char* hm, const char* cost) {
            estate::workforce::hours(w, own, person, day, workType,
                                     {{"LUOGHI_IDS", QString::number(place)}, {"LUOGHI", 1},
                                      {"ORE_GIORNO_ALL_TOT_S", hm}, {"COSTO_GG_ALL_TOT", cost}});
        };
        // For 2024 Colle sums to 110.00 in 7:50 + 0:30 = 8:20, and Piano to 40.00 in 2:50. With
        // the 5.00 of Mini the synthetic view reaches 155.00.
        hours({2024, 3, 4}, colle, pot, "7:50", "100.00");
        hours({2024, 3, 5}, colle, pot, "0:30", "10.00");
        hours({2024, 3, 6}, piano, pot, "2:50", "40.00");
        // This row is outside calendar year 2024 but inside farm year 2024, where it lifts the
        // total from 155.00 to 167.00.
        hours({2023, 11, 15}, colle, pot, "1:00", "12.00");
        hours({2024, 3, 7}, colle, 951, "8:00", "90.00");   // sickness: no cost of work
        hours({2024, 3, 8}, mini, pot, "1:00", "5.00");     // a place of small plots only
        // The one contractor's job falls on Piano, so its 250.00 appears there in the per-place
        // view.
        estate::contractors::work(w, own, ven, {2024, 9, 20},
                                  {{"LUOGHI_IDS", QString::number(piano)}, {"LUOGHI", 1}, {"COSTO_TOTALE", "250.00"},
                                   {"ORE_GIORNO_ALL_TOT_S", "3:00"}});

        // column selects whether the row is a plant-protection product or a fertiliser; the
        // remaining columns are the same for both.
        auto treatment = [&](const char* column, const QVariant& product, qint64 crop, const char* cost) {
            estate::notebook::treatmentRow(w, {2024, 5, 2},
                                           {{"AZIENDA_ID", own}, {"LUOGHI_IDS", QString::number(colle)},
                                            {"TIPO_COLTURA", crop}, {column, product}, {"COSTO_TOTALE", cost}});
        };
        treatment("FITOFARMACO", QStringLiteral("12345"), vite, "80.00");
        treatment("FERTILIZZANTE", 7, vite, "30.00");
        treatment("FITOFARMACO", QStringLiteral("12346"), olivo, "999.00");   // another crop
        fuel = reg::party(w, QStringLiteral("FC1"), QStringLiteral("Carburanti Rossi"), QStringLiteral("CARB ROSSI"),
                          QStringLiteral("FORNITORE"));
        // Item 910 or 911 is what makes a line count as fuel. The type and the company decide
        // whether it is counted at all.
        auto line = [&](qint64 company, const char* type, int n, const QDate& day, int item, const char* text,
                        const char* amount) {
            estate::accounting::documentLine(w, company, QString::fromLatin1(type), n, day, fuel,
                                             {{"ARTICOLO", item}, {"DESCRIZIONE_ART", text},
                                              {"IMPORTO_E_IMPOSTA_ART", amount}, {"IMPORTO_ART", amount}});
        };
        // The two own invoices make 300.00. The synthetic view takes the vineyards' share, 300 *
        // 20000 / 30000 = 200.00, while the credit note and the other company's invoice stay out.
        line(own, "FATTURA FOR", 11, {2024, 2, 10}, 910, "Gasolio agricolo consegna febbraio", "180.00");
        line(own, "FATTURA FOR", 12, {2024, 4, 10}, 911, "Benzina", "120.00");
        line(own, "NOTA CREDITO FOR", 3, {2024, 5, 1}, 910, "Reso gasolio", "50.00");
        line(other, "FATTURA FOR", 7, {2024, 4, 1}, 910, "Gasolio altra azienda", "999.00");
    }

    // Everything of the own company checked, the calendar year 2024.
    CostSelection all(std::initializer_list<int> costs) const {
        CostSelection s;
        s.companies = {own};
        s.crops = {vite};
        s.farms = {fColle, fPiano, fMini};
        s.workTypes = {pot, ven};
        for (int c : costs)
            s.costTypes.insert(c);
        s.period = statsPeriod(2024, 0, false);
        s.year = 2024;
        return s;
    }

    // Rows are kept in the order the logic returns them, so the comparisons check the sorting too.
    static QStringList synthetic(const QList<CostRow>& rows) {
        QStringList out;
        for (const CostRow& r : rows)
            out << r.nomeLavo + QLatin1Char('=') + r.costo.toString(2);
        return out;
    }
    static QStringList places(const QList<PlaceRow>& rows) {
        QStringList out;
        // The names go into one arg() call with several strings, which replaces the markers in a
        // single pass, so a percent sign in a name would not be taken for a marker.
        for (const PlaceRow& r : rows)
            out << QStringLiteral("%1 %2 sup=%3 ope=%4 ter=%5 div=%6")
                       .arg(r.prog)
                       .arg(r.nomeLuogo, r.superficie.toString(0), r.operatori.toString(2), r.terzisti.toString(2),
                            r.diversi.toString(2));
        return out;
    }

    CostStatsLogic logic;
    // SetUp fills these with the ids of the inserted rows. They differ between runs of the estate,
    // so tests must use them instead of literal ids.
    qint64 own = 0, other = 0, vite = 0, olivo = 0, colle = 0, piano = 0, mini = 0, fColle = 0, fPiano = 0, fMini = 0;
    qint64 plotA = 0, plotB = 0, pot = 0, ven = 0, fuel = 0;
};

TEST_F(CostStatsTest, SyntheticView) {
    struct Case {
        const char* name;
        std::function<void(CostSelection&)> change;
        QStringList rows;
    };
    // The operators' rows end in " OP", and the general costs start with a blank, which puts them
    // before the work types. The rent rows carry no year, as they cover the whole period.
    const Case cases[] = {
        {"hours per work type, whole hours, ' OP'",
         [](CostSelection& s) {
             s.costTypes = {kCostOperatori};
             s.hoursMode = true;
         },
         {QStringLiteral("POTATURA  2024 OP=12.00")}},   // 7:50 + 0:30 + 2:50 + 1:00 = 12:10
        {"hours valued by the work type",
         [](CostSelection& s) {
             // The hours are taken whole before they are valued: 12 * 20.00 = 240.00, where the
             // exact 12:10 would give 243.33.
             s.costTypes = {kCostOperatori};
             s.valueByWorkType = true;
         },
         {QStringLiteral("POTATURA  2024 OP=240.00")}},
        {"employees' cost and the contractor",
         [](CostSelection& s) { s.costTypes = {kCostOperatori, kCostTerzisti}; },
         {QStringLiteral("POTATURA  2024 OP=155.00"), QStringLiteral("VENDEMMIA  2024=250.00")}},
        {"farm year: mid-November counts in the next year",
         [](CostSelection& s) {
             // farmYear sets the year a row is labelled with and period sets which rows are read,
             // so both are changed. The 12.00 of 15 November 2023 then joins 155.00 under 2024.
             s.costTypes = {kCostOperatori};
             s.farmYear = true;
             s.period = statsPeriod(2024, 0, true);
         },
         {QStringLiteral("POTATURA  2024 OP=167.00")}},
        {"products and fertilisers of the checked crops",
         [](CostSelection& s) { s.costTypes = {kCostFitofarmaci, kCostFertilizzanti}; },
         {QStringLiteral(" FERTILIZZANTI  2024=30.00"), QStringLiteral(" FITOFARMACI  2024=80.00")}},
        {"fuel by the exact share, supplier invoices only",
         [](CostSelection& s) { s.costTypes = {kCostBenzine}; },
         {QStringLiteral(" BENZINE AGRICOLE  2024=200.00")}},
        {"rent of 1 to 11 January",
         [](CostSelection& s) {
             // A span of 10 days at 10 a day gives 100.00.
             s.costTypes = {kCostAffitti};
             s.period = {{2024, 1, 1}, {2024, 1, 11}};
         },
         {QStringLiteral(" AFFITTI TOTALI PERIODO=100.00")}},
        {"rent of the whole year",
         [](CostSelection& s) {
             // Year 2023 has 364 days between its first and last date, hence 3640.00 and not
             // 3650.00.
             s.costTypes = {kCostAffitti};
             s.period = {{2023, 1, 1}, {2023, 12, 31}};
         },
         {QStringLiteral(" AFFITTI TOTALI PERIODO=3640.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection starts without cost types, so each case measures just the costs it names.
        CostSelection s = all({});
        c.change(s);
        EXPECT_EQ(synthetic(logic.synthetic(s)), c.rows);
    }
}

TEST_F(CostStatsTest, AreaOfALongFarmListCountsTheRealPlots) {
    // The padding ids belong to no farm of the estate. They make the list long without adding
    // surface, so the area must equal that of the three real farms.
    QList<qint64> farms{fColle, fPiano, fMini};
    for (qint64 id = 1000000; farms.size() < 250; ++id)
        farms << id;   // well over 1000 characters of ids
    EXPECT_EQ(logic.areaOf(farms, {vite}, {2024, 12, 31}), dec("20000"));
    CostSelection s = all({kCostBenzine});
    s.farms = farms;
    // The logic fills Working with the figures it derived: the area of the chosen crops and the
    // surface of the whole company, which together give the share of general costs.
    Working w;
    logic.synthetic(s, &w);
    EXPECT_EQ(w.area, dec("20000"));
    EXPECT_EQ(w.companySurface, dec("30000"));

    // A long list of places still matches whole elements only.
    w.places = {colle, piano};
    for (qint64 id = 2000000; w.places.size() < 250; ++id)
        w.places << id;
    s.costTypes = {kCostOperatori};
    EXPECT_EQ(synthetic(logic.synthetic(s, w)), QStringList{QStringLiteral("POTATURA  2024 OP=150.00")});
}

TEST_F(CostStatsTest, SubtitleWithAndWithoutHarvest) {
    const CostSelection s = all({kCostOperatori});
    // No harvest exists yet, so both prices per kilo are replaced by a note. The cost per hectare
    // is 155 / 2 = 77,50.
    Production none = logic.production(s);
    const QString empty = statsSubtitle(dec("20000"), dec("155"), false, none, false);
    EXPECT_EQ(empty, QStringLiteral("Superficie Tot mq  20.000   (Ha 2,00)     -     Costi Tot €  155,00     -     Costo a HA €  "
                                    "77,50     -  al Kg      sul Prodotto (No Raccolto)      -  sul Producibile (No Disciplinare) "));
    {
        estate::Writer w(100);
        // The rule allows 125 quintals and the delivery brings 100. Both point at the same farm,
        // plot and crop, which are all inside the selection.
        const qint64 rule = estate::harvest::rule(w, 2024, QStringLiteral("DOC ST"), QStringLiteral("DOC"), "100", "80",
                                                  {{"PODERE", fColle}, {"APPEZZAMENTO", plotA}, {"TIPO_COLTURA", vite},
                                                   {"QLI_TOT", "125.00"}});
        estate::harvest::delivery(w, own, own, rule, 2024,
                                  {{"PODERE", fColle}, {"APPEZZAMENTO", plotA}, {"TIPO_COLTURA", vite},
                                   {"QLI_CONSEGNATI", "100.00"}});
    }
    const Production q = logic.production(s);
    EXPECT_EQ(q.delivered, dec("100"));
    EXPECT_EQ(q.allowed, dec("125"));
    const QString t = statsSubtitle(dec("20000"), dec("155"), false, q, false);
    // A quintal is 100 kg, so the cost per kilo is 155 / 10000 = 0,0155 on what was delivered and
    // 155 / 12500 = 0,0124 on what was allowed.
    EXPECT_TRUE(t.endsWith(QStringLiteral("sul Prodotto (Qli 100)  0,0155     -  sul Producibile  (Qli 125)   0,0124")))
        << t.toStdString();
    // Hours per hectare, and no surface at all: 0.
    EXPECT_TRUE(statsSubtitle({}, dec("12"), true, q, true).startsWith(
        QStringLiteral("Superficie Tot mq  0   (Ha 0,00)     -     Ore Totali   12,00     -     Ore a HA   0,00")));
}

TEST_F(CostStatsTest, PerPlaceView) {
    struct Case {
        const char* name;
        std::function<void(CostSelection&)> change;
        QStringList rows;
    };
    // General costs get a row of their own after the place's work row, and prog runs on across
    // both. Fuel is split by surface: 300 * 10000 / 30000 = 100.00 for each place, and the
    // remaining third belongs to the olives, which are not selected.
    const Case cases[] = {
        {"small plots out; general costs by surface",
         [](CostSelection& s) { s.costTypes = {kCostOperatori, kCostBenzine}; },
         {QStringLiteral("1 Città  2024 sup=10000 ope=110.00 ter=0.00 div=0.00"),
          QStringLiteral("2 Città  Costi Diversi Totali sup=10000 ope=0.00 ter=0.00 div=100.00"),
          QStringLiteral("3 PIANO  2024 sup=10000 ope=40.00 ter=0.00 div=0.00"),
          QStringLiteral("4 PIANO  Costi Diversi Totali sup=10000 ope=0.00 ter=0.00 div=100.00")}},
        {"no rented plot: no general rows",
         [this](CostSelection& s) {
             // Piano has no rented plot. With rents as the one general cost chosen, its zero row
             // is left out.
             s.costTypes = {kCostTerzisti, kCostAffitti};
             s.farms = {fPiano};
         },
         {QStringLiteral("1 PIANO  2024 sup=10000 ope=0.00 ter=250.00 div=0.00")}},
        {"a rent of a short period",
         [](CostSelection& s) {
             // From 1 to 11 March there are 10 days, so the rented plot costs 100.00, all on
             // Colle. Piano still gets a general row, at 0.00, because the selection as a whole
             // has a rent; compare the case above.
             s.costTypes = {kCostOperatori, kCostAffitti};
             s.period = {{2024, 3, 1}, {2024, 3, 11}};
         },
         {QStringLiteral("1 Città  2024 sup=10000 ope=110.00 ter=0.00 div=0.00"),
          QStringLiteral("2 Città  Costi Diversi Totali sup=10000 ope=0.00 ter=0.00 div=100.00"),
          QStringLiteral("3 PIANO  2024 sup=10000 ope=40.00 ter=0.00 div=0.00"),
          QStringLiteral("4 PIANO  Costi Diversi Totali sup=10000 ope=0.00 ter=0.00 div=0.00")}},
        {"general costs alone",
         [](CostSelection& s) { s.costTypes = {kCostBenzine}; },
         {QStringLiteral("1 Città  Costi Diversi Totali sup=10000 ope=0.00 ter=0.00 div=100.00"),
          QStringLiteral("2 PIANO  Costi Diversi Totali sup=10000 ope=0.00 ter=0.00 div=100.00")}},
        {"free dates across two farm years",
         [](CostSelection& s) {
             // The dates alone decide which rows are read, here just the one of 15 November 2023;
             // the toggle then labels it 2024. The year of the selection stays 2024 and does not
             // limit the rows.
             s.costTypes = {kCostOperatori};
             s.farmYear = true;
             s.period = {{2023, 1, 1}, {2023, 12, 31}};
         },
         {QStringLiteral("1 Città  2024 sup=10000 ope=12.00 ter=0.00 div=0.00")}},
        {"hours as decimal hours",
         [](CostSelection& s) {
             // Unlike the synthetic view this one keeps the minutes: 8:20 becomes 8.33 and 2:50
             // becomes 2.83.
             s.costTypes = {kCostOperatori};
             s.hoursMode = true;
         },
         {QStringLiteral("1 Città  2024 sup=10000 ope=8.33 ter=0.00 div=0.00"),
          QStringLiteral("2 PIANO  2024 sup=10000 ope=2.83 ter=0.00 div=0.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CostSelection s = all({});
        c.change(s);
        EXPECT_EQ(places(logic.perPlace(s)), c.rows);
    }
}

// A place list stored with blanks around the id is that place: its rows
// add to the place's bars in both views, hours and treatments alike.
TEST_F(CostStatsTest, APlaceTextWithBlanksIsThatPlace) {
    // The results are read once before the new rows are written, so the difference can only come
    // from the two rows with blanks.
    const CostSelection s = [&] {
        CostSelection x = all({kCostOperatori, kCostFitofarmaci});
        x.hoursMode = false;
        return x;
    }();
    const QStringList before = synthetic(logic.synthetic(s));
    const QStringList beforePlaces = places(logic.perPlace(s));
    estate::Writer w(100);
    // Takes the highest operator id of the account, as the fixture keeps no member for the person
    // it created.
    const qint64 person = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(ID) FROM OPERATORI WHERE ACCOUNT = 100")).toLongLong();
    // Adds 7.00 to Colle: 155.00 becomes 162.00 in the synthetic view and 110.00 becomes 117.00 in
    // the place's row.
    estate::workforce::hours(w, own, person, {2024, 3, 9}, pot,
                             {{"LUOGHI_IDS", QStringLiteral(" %1 ").arg(colle)}, {"LUOGHI", 1},
                              {"ORE_GIORNO_ALL_TOT_S", "1:00"}, {"COSTO_GG_ALL_TOT", "7.00"}});
    // Blanks only after the id this time; the products go from 80.00 to 85.00.
    estate::notebook::treatmentRow(w, {2024, 5, 3},
                                   {{"AZIENDA_ID", own}, {"LUOGHI_IDS", QStringLiteral("%1  ").arg(colle)},
                                    {"TIPO_COLTURA", vite}, {"FITOFARMACO", QStringLiteral("12345")}, {"COSTO_TOTALE", "5.00"}});
    EXPECT_EQ(before, (QStringList{QStringLiteral(" FITOFARMACI  2024=80.00"), QStringLiteral("POTATURA  2024 OP=155.00")}));
    EXPECT_EQ(synthetic(logic.synthetic(s)),
              (QStringList{QStringLiteral(" FITOFARMACI  2024=85.00"), QStringLiteral("POTATURA  2024 OP=162.00")}));
    ASSERT_FALSE(beforePlaces.isEmpty());
    EXPECT_EQ(places(logic.perPlace(s)).first(), QStringLiteral("1 Città  2024 sup=10000 ope=117.00 ter=0.00 div=0.00"));
}

// A place list is read from its copy in the row and from the list itself
// where the copy does not hold it (past its 240 characters, or accented):
// a list that is one place with blanks around it counts on either side of
// the copy's length; a long list of several places or an accented one is
// no place. Both views and the list of work types agree.
TEST_F(CostStatsTest, APlaceListPastItsCopyCountsAsTheListSays) {
    const CostSelection s = all({kCostOperatori, kCostFitofarmaci});
    const QString id = QString::number(colle);
    // The id sits at the very end of the padding. At 240 characters it still fits the copy, while
    // at 241 its last digit falls outside, so the copy alone would show a different number.
    const QString atCopy = QString(240 - id.size(), QLatin1Char(' ')) + id;
    const QString pastCopy = QString(241 - id.size(), QLatin1Char(' ')) + id;
    // Also 241 characters long, but it starts with the id of Colle and a comma, so it must be read
    // as a list of several places.
    const QString several = id + QLatin1Char(',') + QString(240 - id.size(), QLatin1Char('9'));
    // Short enough for the copy, yet its accented letter makes the list itself decide, and the
    // comma makes it more than one place.
    const QString accented = id + QStringLiteral(",\u00E8");
    // The whole test rests on these two lengths, so they are checked before anything is written.
    ASSERT_EQ(atCopy.size(), 240);
    ASSERT_EQ(pastCopy.size(), 241);
    estate::Writer w(100);
    const qint64 person = estate::registries::person(w, own, "VERDI", "ANNA", "DIPENDENTE");
    // SFOGLIATURA occurs just in a row that counts and LEGATURA just in one that does not, so the
    // list of work types tells at the end which rows were accepted.
    const qint64 sfo = estate::registries::workType(w, QStringLiteral("SFOS"), QStringLiteral("SFOGLIATURA"),
                                                    QStringLiteral("MANUALE"), false);
    const qint64 leg = estate::registries::workType(w, QStringLiteral("LEGS"), QStringLiteral("LEGATURA"),
                                                    QStringLiteral("MANUALE"), false);
    auto hours = [&](const QString& list, qint64 workType, const char* cost) {
        estate::workforce::hours(w, own, person, {2024, 3, 10}, workType,
                                 {{"LUOGHI_IDS", list}, {"LUOGHI", 1}, {"ORE_GIORNO_ALL_TOT_S", "1:00"},
                                  {"COSTO_GG_ALL_TOT", QString::fromLatin1(cost)}});
    };
    // Only 7.00 and 9.00 count for pruning, so 155.00 becomes 171.00 and Colle goes from 110.00 to
    // 126.00. The rows to be ignored carry amounts in the thousands, so that one counted by
    // mistake can't be overlooked.
    hours(atCopy, pot, "7.00");
    hours(pastCopy, pot, "9.00");
    hours(pastCopy, sfo, "0.00");   // a work type done only there
    hours(several, pot, "1000.00");
    hours(accented, leg, "2000.00");
    // The product at a padded place adds 5.00 to 80.00; the 3000.00 of the accented list stays
    // out.
    estate::notebook::treatmentRow(w, {2024, 5, 3},
                                   {{"AZIENDA_ID", own}, {"LUOGHI_IDS", pastCopy}, {"TIPO_COLTURA", vite},
                                    {"FITOFARMACO", QStringLiteral("12345")}, {"COSTO_TOTALE", "5.00"}});
    estate::notebook::treatmentRow(w, {2024, 5, 3},
                                   {{"AZIENDA_ID", own}, {"LUOGHI_IDS", accented}, {"TIPO_COLTURA", vite},
                                    {"FITOFARMACO", QStringLiteral("12345")}, {"COSTO_TOTALE", "3000.00"}});
    EXPECT_EQ(synthetic(logic.synthetic(s)),
              (QStringList{QStringLiteral(" FITOFARMACI  2024=85.00"), QStringLiteral("POTATURA  2024 OP=171.00")}));
    const QStringList perPlace = places(logic.perPlace(s));
    ASSERT_FALSE(perPlace.isEmpty());
    EXPECT_EQ(perPlace.first(), QStringLiteral("1 Città  2024 sup=10000 ope=126.00 ter=0.00 div=0.00"));
    QStringList types;
    // Asks for the farm at Colle alone, so the offered types depend on reading the padded list as
    // Colle.
    for (const auto& [typeId, name] : logic.workTypesOf({own}, {fColle}, s.period))
        types << name;
    EXPECT_TRUE(types.contains(QStringLiteral("SFOGLIATURA"))) << types.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(types.contains(QStringLiteral("LEGATURA"))) << types.join(QLatin1Char(' ')).toStdString();
}

// The work types offered are those of the period's rows of the companies
// whose place list is one place of the farms: a list of two places, a row
// of another company or of another farm's place offers none, a place with
// blanks around it is that place; hours and contractors' work alike.
TEST_F(CostStatsTest, WorkTypesComeFromRowsOfOnePlaceOfTheFarms) {
    {
        namespace reg = estate::registries;
        estate::Writer w(100);
        const auto type = [&](const char* code, const char* name) {
            return reg::workType(w, QString::fromLatin1(code), QString::fromLatin1(name), QStringLiteral("MANUALE"), false);
        };
        // Every type is used in a single row, so a name in the result points straight at the rule
        // that let its row through.
        const qint64 two = type("DUE", "DUE LUOGHI"), blanks = type("SPA", "SPAZI"), others = type("ALT", "ALTRA AZIENDA"),
                     farm = type("POD", "ALTRO PODERE"), contractor = type("TER", "TERZISTA SPAZI");
        const qint64 person = reg::person(w, own, "VERDI", "LIA", "DIPENDENTE");
        const auto hours = [&](qint64 company, qint64 workType, const QString& places) {
            estate::workforce::hours(w, company, person, {2024, 6, 3}, workType,
                                     {{"LUOGHI_IDS", places}, {"ORE_GIORNO_ALL_TOT_S", "1:00"}});
        };
        // The rows differ from an accepted one in one respect each: two places, blanks, another
        // company, and a place whose farm is not asked for.
        hours(own, two, QStringLiteral("%1,%2").arg(colle).arg(piano));
        hours(own, blanks, QStringLiteral(" %1  ").arg(colle));
        hours(other, others, QString::number(colle));
        hours(own, farm, QString::number(mini));
        estate::contractors::work(w, own, contractor, {2024, 9, 21}, {{"LUOGHI_IDS", QStringLiteral("%1 ").arg(piano)}});
    }
    QStringList names;
    for (const auto& [id, name] : logic.workTypesOf({own}, {fColle, fPiano}, {{2024, 1, 1}, {2024, 12, 31}}))
        names << name;
    // The names come back sorted. POTATURA and VENDEMMIA are from the fixture's own rows, and
    // sickness is not offered although Colle has a row of it in this period.
    EXPECT_EQ(names, (QStringList{"POTATURA", "SPAZI", "TERZISTA SPAZI", "VENDEMMIA"}));
}

TEST_F(CostStatsTest, PerPlaceSplitsTheYearsOfAFarmYearView) {
    {
        estate::Writer w(100);
        // On 2 December 2024 the calendar year is still 2024 but the farm year is already 2025.
        estate::workforce::hours(w, own, estate::registries::person(w, own, "BIANCHI", "LUCA", "DIPENDENTE"),
                                 {2024, 12, 2}, pot,
                                 {{"LUOGHI_IDS", QString::number(colle)}, {"LUOGHI", 1}, {"ORE_GIORNO_ALL_TOT_S", "2:00"},
                                  {"COSTO_GG_ALL_TOT", "30.00"}});
    }
    CostSelection s = all({kCostOperatori});
    // Only the toggle is changed; the period stays the calendar year 2024. It therefore spans two
    // farm years, and Colle gets one row for each: 110.00 up to October and 30.00 from December.
    s.farmYear = true;
    s.farms = {fColle};
    EXPECT_EQ(places(logic.perPlace(s)),
              (QStringList{QStringLiteral("1 Città  2024 sup=10000 ope=110.00 ter=0.00 div=0.00"),
                           QStringLiteral("2 Città  2025 sup=10000 ope=30.00 ter=0.00 div=0.00")}));
}

TEST_F(CostStatsTest, DetailOfAFuelBar) {
    {
        estate::Writer w(100);
        // This line goes into the existing invoice 11, so the detail must show two lines under one
        // document. With it the fuel is 180 + 20 + 120 = 320.00.
        estate::accounting::documentLine(w, own, QStringLiteral("FATTURA FOR"), 11, {2024, 2, 10}, fuel,
                                         {{"ARTICOLO", 912}, {"DESCRIZIONE_ART", "AdBlue"},
                                          {"IMPORTO_E_IMPOSTA_ART", "20.00"}, {"IMPORTO_ART", "20.00"}});
    }
    const CostSelection s = all({kCostBenzine});
    // The detail works from the caption of the clicked bar, which holds the cost, the year and the
    // amount. The 213,33 is the vineyards' share, 320 * 2 / 3.
    const QList<DetailLine> lines = logic.detail(QStringLiteral(" BENZINE AGRICOLE  2024 213,33"), s);
    QStringList text;
    int suppliers = 0, documents = 0, totals = 0;
    for (const DetailLine& l : lines) {
        text << l.text;
        // A comparison adds 0 or 1, so the three sums count the lines of each kind.
        suppliers += l.kind == DetailLine::Kind::Supplier;
        documents += l.kind == DetailLine::Kind::Document;
        totals += l.kind == DetailLine::Kind::Total;
    }
    EXPECT_EQ(suppliers, 1);
    EXPECT_EQ(documents, 2);
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(lines.first().text, QStringLiteral(" BENZINE AGRICOLE  2024 213,33"));
    EXPECT_TRUE(text.contains(QStringLiteral("Art. 910,911,912 Benzine Agricole")));
    EXPECT_TRUE(text.contains(QStringLiteral("10/04/2024  Ft.n. 12")));
    // The description is cut to 24 characters, which drops the rest of "consegna febbraio", and
    // dots fill the gap up to the amount.
    EXPECT_TRUE(text.contains(QStringLiteral("Gasolio agricolo consegn\t.......180,00 €")));
    // The detail totals the full invoices, 320,00, not the share shown in the bar.
    EXPECT_TRUE(text.contains(QStringLiteral("Totale Fornitore € 320,00")));
    // The same rows that the bar leaves out must be left out here, or the detail would not explain
    // the bar.
    EXPECT_FALSE(text.join(QLatin1Char('|')).contains(QStringLiteral("Reso gasolio")));
    EXPECT_FALSE(text.join(QLatin1Char('|')).contains(QStringLiteral("altra azienda")));

    // Maintenance of a year without invoices, and an operators' bar.
    EXPECT_TRUE(logic.detail(QStringLiteral("MANUTENZIONE MEZZI  2024 0,00"), s).isEmpty());
    // Whether a bar is a general cost is read from its caption, so the answer is true even where
    // the detail is empty.
    EXPECT_TRUE(CostStatsLogic::isGeneralCostBar(QStringLiteral("MANUTENZIONE MEZZI  2024 0,00")));
    EXPECT_FALSE(CostStatsLogic::isGeneralCostBar(QStringLiteral("POTATURA  2024 OP 155,00")));
}

TEST_F(CostStatsTest, CsvFilesAndTheirBytes) {
    const Period p = statsPeriod(2024, 0, false);
    // The dates in the name use dots, as slashes could not stand in a file name.
    EXPECT_EQ(CostStatsLogic::syntheticCsvName(p), QStringLiteral("Statistiche_Costi01.01.2024_31.12.2024"));
    EXPECT_EQ(CostStatsLogic::perPlaceCsvName(p), QStringLiteral("Statistiche_Costi_Luoghi01.01.2024_31.12.2024"));
    const QList<CostRow> rows = logic.synthetic(all({kCostOperatori, kCostBenzine}));
    // The second column is the source: documents for fuel, operators for pruning. Amounts in this
    // file are written without padding, 200 and not 200,00, and each data line ends in a semicolon
    // that the header does not have.
    EXPECT_EQ(CostStatsLogic::syntheticCsv(rows, p, false),
              (QStringList{QStringLiteral("STATISTICHE COSTI"), QStringLiteral("Periodo dal 01.01.2024 al 31.12.2024"),
                           QStringLiteral("Descrizione;Fonte;Euro"), QStringLiteral(" BENZINE AGRICOLE  2024;DOCUMENTI;200;"),
                           QStringLiteral("POTATURA  2024 OP;OPERATORI;155;")}));
    // The flag changes the heading of the last column; the rows passed in are the same.
    EXPECT_EQ(CostStatsLogic::syntheticCsv(rows, p, true)[2], QStringLiteral("Descrizione;Fonte;Ore"));
    CostSelection hours = all({kCostOperatori});
    hours.hoursMode = true;
    const QList<PlaceRow> placeRows = logic.perPlace(hours);
    const QStringList lines = CostStatsLogic::perPlaceCsv(placeRows, p, true);
    EXPECT_EQ(lines[2], QStringLiteral("Luogo;Superficie mq;ORE Totali;Operatori; Operatori HA;Terzisti;Terzisti HA;"
                                       "Trattamenti;Trattamenti HA; Costi Diversi;Costi Diversi HA"));
    // Colle measures 10000 m², which is one hectare, so the operators' figure and the figure per
    // hectare are both 8,33.
    EXPECT_EQ(lines[3], QStringLiteral("Città  2024;10000;8,33;8,33;8,33;0;0;0;0;0;0;"));
    EXPECT_TRUE(CostStatsLogic::perPlaceCsv(placeRows, p, false)[2].startsWith(
        QStringLiteral("Luogo;Superficie mq;EURO Totale;")));

    ASSERT_TRUE(CostStatsLogic::exportPerPlace(placeRows, p, true));
    QFile f(tmpFolder() + QStringLiteral("/Statistiche_Costi_Luoghi01.01.2024_31.12.2024.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is written in a single-byte encoding: the à of Città is the byte E0, and the UTF-8
    // pair C3 A0 must not occur. Lines are separated by CR and LF.
    EXPECT_TRUE(bytes.contains(QByteArray("\r\nCitt\xe0  2024;10000;")));
    EXPECT_FALSE(bytes.contains(QByteArray("\xc3\xa0")));

    // Without rows nothing is exported: the call returns false and tells the user why.
    EXPECT_FALSE(CostStatsLogic::exportSynthetic({}, p, false));
    EXPECT_TRUE(prompter->messages.join(QLatin1Char('|')).contains(QStringLiteral("Nessun record Presente.")));
}

// In hours the place's figures are a quantity: to the cent, no money
// padding, no thousands points; in euros they stay money.
TEST_F(CostStatsTest, PerPlaceHoursAreWrittenAsQuantities) {
    // The row is filled by hand to reach values the estate does not have: a figure above a
    // thousand and fractions finer than a cent. One hectare again makes each per-hectare column
    // equal to its figure.
    PlaceRow r;
    r.nomeLuogo = QStringLiteral("Colle");
    r.superficie = Decimal(10000);
    r.operatori = Decimal(1250);
    r.terzisti = Decimal::fromString(QStringLiteral("8.3333"));
    r.trattamenti = Decimal::fromString(QStringLiteral("0.125"));
    const Period p{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    // The total is 1250 + 8.3333 + 0.125 = 1258.4583, written 1258,46. The 0.125 rounds up to
    // 0,13, and an unused column shows 0 here but 0,00 in euros.
    EXPECT_EQ(CostStatsLogic::perPlaceCsv({r}, p, true).value(3),
              QStringLiteral("Colle;10000;1258,46;1250;1250;8,33;8,33;0,13;0,13;0;0;"));
    EXPECT_EQ(CostStatsLogic::perPlaceCsv({r}, p, false).value(3),
              QStringLiteral("Colle;10000;1.258,46;1.250,00;1.250,00;8,33;8,33;0,13;0,13;0,00;0,00;"));
}

TEST_F(CostStatsTest, PrintsReadBackAsText) {
    // The layouts are copied into the test's own folder from the source tree, so the prints run on
    // the layouts kept with the code.
    const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    for (const char* name : {"StatisticheContabilita.rtm", "StatisticheContabilitaLuoghi.rtm"})
        QFile::copy(src.filePath(QLatin1String(name)), QDir(layouts).filePath(QLatin1String(name)));
    const QString synthPdf = inst->path(QStringLiteral("sintetico.pdf"));
    const QString placePdf = inst->path(QStringLiteral("luoghi.pdf"));
    // Sending both reports to a PDF file lets the test run without a printer and read the text
    // back.
    reports::MDBReport().report(QStringLiteral("ppCostiCH")).device = reports::Report::Device::Pdf;
    reports::MDBReport().report(QStringLiteral("ppCostiCH")).pdfFileName = synthPdf;
    reports::MDBReport().report(QStringLiteral("ppStatisticheLuoghi")).device = reports::Report::Device::Pdf;
    reports::MDBReport().report(QStringLiteral("ppStatisticheLuoghi")).pdfFileName = placePdf;

    const CostSelection s = all({kCostOperatori, kCostTerzisti, kCostBenzine});
    ASSERT_TRUE(CostStatsLogic::printSynthetic(logic.synthetic(s)));
    // simplified() turns the runs of blanks and line ends between columns into single blanks, so a
    // whole table row can be found as one string.
    const QString synth = pdfText(synthPdf).simplified();
    EXPECT_TRUE(synth.contains(QStringLiteral("STATISTICHE"))) << synth.toStdString();
    EXPECT_TRUE(synth.contains(QStringLiteral("RIEPILOGO COSTI DA DATA 01.01.2024 A DATA 31.12.2024")));
    EXPECT_TRUE(synth.contains(QStringLiteral("VENDEMMIA 2024 TERZISTI 250,00")));
    // The sum of the three costs: 155 + 250 + 200 = 605.
    EXPECT_TRUE(synth.contains(QStringLiteral("TOTALE GENERALE 605,00")));

    ASSERT_TRUE(CostStatsLogic::printPerPlace(logic.perPlace(s)));
    const QString place = pdfText(placePdf).simplified();
    EXPECT_TRUE(place.contains(QStringLiteral("STATISTICHE PER LUOGO"))) << place.toStdString();
    EXPECT_TRUE(place.contains(QStringLiteral("PIANO Costi Diversi Totali")));

    EXPECT_FALSE(CostStatsLogic::printSynthetic({}));
}

TEST_F(CostStatsTest, StatementsStayInTheAccount) {
    // The check must exist before the calls below, as it reports on the statements that run while
    // it is alive.
    TenantCheck check;
    // All eight cost types are chosen so that the statements behind each of them get run; a type
    // left out here would go unchecked.
    CostSelection s = all({kCostOperatori, kCostTerzisti, kCostFitofarmaci, kCostFertilizzanti, kCostBenzine,
                           kCostMateriale, kCostManutenzioni, kCostAffitti});
    logic.companies();
    logic.cropsOf(s.companies, s.period.to);
    logic.farmsOf(s.companies, s.crops, s.period.to, true);
    logic.workTypesOf(s.companies, s.farms, s.period);
    logic.synthetic(s);
    logic.perPlace(s);
    // Valuing by work type is a separate way of computing the operators' cost, so both views are
    // run again with it.
    s.valueByWorkType = true;
    logic.synthetic(s);
    logic.perPlace(s);
    logic.production(s);
    logic.detail(QStringLiteral("MANUTENZIONE MEZZI  2024"), s);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    // With no statement recorded the list of findings would be empty too, so this proves that the
    // check saw something.
    EXPECT_GT(check.statements(), 10);
}

} // namespace

// ---- The tab ----------------------------------------------------------------------------

namespace {

bool enabled(const QListWidget* l, int i) { return l->item(i)->flags() & Qt::ItemIsEnabled; }
bool checked(const QListWidget* l, int i) { return l->item(i)->checkState() == Qt::Checked; }

// Puts the real tab on top of the same estate. The tests change its widgets and call its handlers
// directly, then look at the labels, at the widgets' state and at the prompter.
class CostStatsTabTest : public CostStatsTest {
protected:
    void SetUp() override {
        CostStatsTest::SetUp();
        tab = std::make_unique<StatisticheTab>(nullptr, &state);
        tab->resize(1366, 700);
        // Fills the lists, which must happen before the loop below can check and uncheck
        // companies.
        tab->prepare();
        // Only the own company, then the calendar year 2024.
        for (int i = 0; i < tab->clbAziendeST->count(); ++i)
            tab->clbAziendeST->item(i)->setCheckState(tab->clbAziendeST->item(i)->data(Qt::UserRole).toLongLong() == own
                                                          ? Qt::Checked
                                                          : Qt::Unchecked);
        // The year comes after the companies, and then the work types are read again, so that they
        // match both choices.
        tab->seAnnoST->setValue(2024);
        tab->fillCLBLavoST();
    }
    // Declared before the tab, which holds a pointer to it: members are destroyed in reverse
    // order, so the state outlives the tab.
    AccountingWindowState state;
    std::unique_ptr<StatisticheTab> tab;
};

TEST_F(CostStatsTabTest, ListsAndRules) {
    EXPECT_EQ(tab->dtpDaDataST->date(), QDate(2024, 1, 1));
    // Vines and olives are both listed, so the area is the whole 30.000 m², not the 20.000 of the
    // vineyards.
    EXPECT_EQ(tab->clbColtureST->count(), 2);
    EXPECT_EQ(tab->clbPoderiST->count(), 2);   // the farm of small plots only is no farm of the lists
    EXPECT_EQ(tab->lbAreaST->text(), QStringLiteral("mq. 30.000"));
    // Pruning and harvest; the sickness type is not listed.
    EXPECT_EQ(tab->clbLavorazioniST->count(), 2);

    // Hours mode: the cost types from 102 on cannot be checked; back to
    // euros all eight are checked again.
    tab->tsOreEuroST->setChecked(true);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(enabled(tab->clbTipoCostoST, i), i < 2) << i;
        EXPECT_EQ(checked(tab->clbTipoCostoST, i), i < 2) << i;
    }
    EXPECT_TRUE(tab->tsCostoDipOTipoLavo->isHidden());
    tab->tsOreEuroST->setChecked(false);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(enabled(tab->clbTipoCostoST, i) && checked(tab->clbTipoCostoST, i)) << i;

    // Without 100 and 101 the work types hide and are unchecked.
    tab->clbTipoCostoST->item(0)->setCheckState(Qt::Unchecked);
    // The second of the two is unchecked here; the work types disappear once neither is left, and
    // a label takes their place.
    tab->clbTipoCostoST->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(tab->gbLavorazioniST->isHidden());
    EXPECT_FALSE(tab->lbNoLavorazioniST->isHidden());
    EXPECT_FALSE(checked(tab->clbLavorazioniST, 0));

    // The farm year: the month is cleared and the dates follow.
    tab->cbMeseST->setCurrentIndex(3);
    tab->tsAnnoST->setChecked(true);
    EXPECT_EQ(tab->cbMeseST->currentIndex(), 0);
    EXPECT_EQ(tab->dtpDaDataST->date(), QDate(2023, 11, 1));
    EXPECT_EQ(tab->dtpADataST->date(), QDate(2024, 10, 31));
}

TEST_F(CostStatsTabTest, RefreshMissingAndEmpty) {
    for (int i = 0; i < tab->clbPoderiST->count(); ++i)
        tab->clbPoderiST->item(i)->setCheckState(Qt::Unchecked);
    // The handler is called directly. With no farm checked it names the gap and leaves the chart
    // hidden.
    tab->imgRefreshSTClick();
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n- Quali Poderi\n"));
    EXPECT_TRUE(tab->dbcST->isHidden());

    for (int i = 0; i < tab->clbPoderiST->count(); ++i)
        tab->clbPoderiST->item(i)->setCheckState(Qt::Checked);
    tab->seAnnoST->setValue(2019);   // nothing in 2019 (the rents row is there whatever the period)
    // Item 7 is the rents. Left checked it would yield a row even for 2019, and the empty case
    // would not be reached.
    tab->clbTipoCostoST->item(7)->setCheckState(Qt::Unchecked);
    tab->imgRefreshSTClick();
    // The synthetic view reports an empty result in the status label, the per-place view through a
    // message.
    EXPECT_EQ(tab->lbStatusST->text(), QStringLiteral("Nessun record Trovato."));
    tab->tsSinteOLuoghiST->setChecked(true);
    tab->imgRefreshSTClick();
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Costo rilevato nel Periodo."));
}

TEST_F(CostStatsTabTest, BarDetails) {
    // The tab must really be shown, because isVisible() is false for a child of a hidden window;
    // isHidden() in the tests above does not depend on that.
    tab->show();
    tab->imgRefreshSTClick();
    ASSERT_FALSE(tab->dbcST->isHidden());
    EXPECT_EQ(tab->lbStatusST->text(), QStringLiteral("..."));
    // The bars are looked up by name because their position depends on which costs have rows.
    int fuelBar = -1, operatorsBar = -1;
    for (int i = 0; i < tab->costRows().size(); ++i) {
        if (tab->costRows()[i].nomeLavo.contains(QStringLiteral("BENZINE")))
            fuelBar = i;
        if (tab->costRows()[i].nomeLavo.endsWith(QStringLiteral(" OP")))
            operatorsBar = i;
    }
    ASSERT_GE(fuelBar, 0);
    ASSERT_GE(operatorsBar, 0);
    tab->Series1Click(operatorsBar, {40, 40});
    EXPECT_TRUE(tab->reHint->isVisible());
    EXPECT_TRUE(tab->reHint->toPlainText().startsWith(QStringLiteral("NON CI SONO ULTERIORI INFORMAZIONI PER\n")));
    // The clicked bar is remembered with its amount. It is 150,00 and not 155,00 because the farm
    // of Mini is not in the tab's list, so its 5.00 is not selected.
    EXPECT_EQ(state.markCostiST, tab->costRows()[operatorsBar].nomeLavo + QStringLiteral(" 150,00"));
    tab->Series1Click(fuelBar, {40, 40});
    // The invoices in full, 180 + 120, while the bar itself shows the share.
    EXPECT_TRUE(tab->reHint->toPlainText().contains(QStringLiteral("Totale Fornitore € 300,00")));
    EXPECT_EQ(tab->reHint->width(), 258);
}

TEST_F(CostStatsTabTest, ChartPagesOfTenBarsAllPrinted) {
    {
        estate::Writer w(100);
        const qint64 person = estate::registries::person(w, own, "VERDI", "ANNA", "DIPENDENTE");
        // Ten new work types join the six rows already there: pruning, harvest, products,
        // fertilisers, fuel and rents. That makes the 16 rows checked below, which at ten bars a
        // page fill two pages.
        for (int i = 0; i < 10; ++i) {
            const qint64 type = estate::registries::workType(w, QStringLiteral("X%1").arg(i), QStringLiteral("LAVORO %1").arg(i),
                                                             QStringLiteral("MANUALE"), false);
            estate::workforce::hours(w, own, person, {2024, 6, 3}, type,
                                     {{"LUOGHI_IDS", QString::number(colle)}, {"LUOGHI", 1},
                                      {"ORE_GIORNO_ALL_TOT_S", "1:00"}, {"COSTO_GG_ALL_TOT", "10.00"}});
        }
    }
    // The work types were listed in SetUp, before these ten existed, so the list has to be read
    // again to include them.
    tab->fillCLBLavoST();
    tab->show();
    tab->imgRefreshSTClick();
    ASSERT_EQ(tab->costRows().size(), 16);
    EXPECT_EQ(tab->pageCount(), 2);
    EXPECT_EQ(tab->lbPagina->text(), QStringLiteral("Pagina 1 di 2"));
    // Pages are numbered from 0 here and from 1 in the label.
    tab->showPage(1);
    EXPECT_EQ(tab->lbPagina->text(), QStringLiteral("Pagina 2 di 2"));

    const QString pdf = inst->path(QStringLiteral("grafico.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Printed while page 2 is on show: the file must still hold both pages, and the tab must
    // return to page 2 afterwards.
    tab->printChart(&printer);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    // The page count is read with the external pdfinfo program, which has to be installed for this
    // test.
    EXPECT_TRUE(QString::fromLatin1(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // The test sets no orientation, so landscape is the work of printChart.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(tab->lbPagina->text(), QStringLiteral("Pagina 2 di 2"));   // the page shown before printing
}

// Pictures of the tab and of the first page of each print, written when
// ORV_CONTRACTORS_SCREENSHOTS names a folder.
TEST_F(CostStatsTabTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_CONTRACTORS_SCREENSHOTS not set";
    QDir().mkpath(out);
    tab->resize(1366, 700);
    tab->show();
    tab->imgRefreshSTClick();
    int fuelBar = 0;
    for (int i = 0; i < tab->costRows().size(); ++i)
        if (tab->costRows()[i].nomeLavo.contains(QStringLiteral("BENZINE")))
            fuelBar = i;
    // Pending layout and paint events must run first, or the click and the picture would meet a
    // window that is not laid out yet.
    QApplication::processEvents();
    tab->Series1Click(fuelBar, {40, 40});
    QApplication::processEvents();
    tab->grab().save(QDir(out).filePath(QStringLiteral("statistiche-sintetico-dettaglio.png")));
    // The switch is followed by a refresh, which fills the per-place rows that the second print
    // below needs.
    tab->tsSinteOLuoghiST->setChecked(true);
    tab->imgRefreshSTClick();
    QApplication::processEvents();
    tab->grab().save(QDir(out).filePath(QStringLiteral("statistiche-per-luogo.png")));

    const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    for (const char* name : {"StatisticheContabilita.rtm", "StatisticheContabilitaLuoghi.rtm"})
        QFile::copy(src.filePath(QLatin1String(name)), QDir(layouts).filePath(QLatin1String(name)));
    const std::pair<const char*, const char*> prints[] = {{"ppCostiCH", "statistiche-stampa-sintetico"},
                                                          {"ppStatisticheLuoghi", "statistiche-stampa-luoghi"}};
    for (const auto& [report, name] : prints) {
        const QString pdf = inst->path(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        reports::MDBReport().report(QString::fromLatin1(report)).device = reports::Report::Device::Pdf;
        reports::MDBReport().report(QString::fromLatin1(report)).pdfFileName = pdf;
        // Each report is printed from the rows the tab holds for that view, so pictures and prints
        // show the same figures.
        if (QLatin1String(report) == QLatin1String("ppCostiCH"))
            ASSERT_TRUE(CostStatsLogic::printSynthetic(tab->costRows()));
        else
            ASSERT_TRUE(CostStatsLogic::printPerPlace(tab->placeRows()));
        QProcess p;
        // At 80 dots per inch, first page only; -singlefile keeps the page number out of the file
        // name.
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                             QDir(out).filePath(QString::fromLatin1(name))});
        ASSERT_TRUE(p.waitForFinished(60000));
    }
}

} // namespace

} } // namespace ORV_FILE_NS
