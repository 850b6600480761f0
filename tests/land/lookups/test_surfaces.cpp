// Surface look-ups of a selection of plots and the surface summaries.
#include "LandFixture.h"

#include "land/lookups/SurfaceLookups.h"
#include "toolkit/sql/ListHelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;

namespace {
// A check list as the plot pickers fill it: objects "id;name".
void checkPlots(QListWidget& clb, const QList<int>& ids, bool idDashName = false) {
    // Starts from an empty list, so a test can call it again with other ids. All rows are checked,
    // because the look-ups read the checked ones.
    clb.clear();
    for (int id : ids) {
        // The two families of look-ups find the id in different places: getArea reads it from the
        // text before the dash, the _OBJ functions from the stored string before the semicolon.
        if (idDashName)
            addCheckItem(&clb, QStringLiteral("%1-Plot").arg(id), {}, true);
        else
            addCheckItem(&clb, QStringLiteral("Plot"), QStringLiteral("%1;Plot").arg(id), true);
    }
}
// Builds the expected value from text, the same way the fallback arguments are given.
Decimal dec(const char* t) { return Decimal::fromString(QString::fromLatin1(t)); }
} // namespace

TEST_F(LandTest, GetAreaObjBySurfaceKind) {
    const struct {
        const char* kind;
        const char* expected;
    } cases[] = {{"", "10000"}, {"TUTTE", "10000"}, {"BUFFER", "1500"}, {"NO BUFFER", "8500"}, {"ALTRO", "-1"}};
    // One plot under each kind: 1500 of buffer and 8500 without it make up the 10000 of the whole.
    // An unknown kind returns the fallback, -1 here, which no real surface could be mistaken for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(getArea_OBJ({}, {}, "-1", nullptr, "1401", QString::fromLatin1(c.kind)), dec(c.expected));
    }
    QListWidget clb;
    checkPlots(clb, {1401, 1402, 2401});   // 2401 belongs to another account
    // 10000 of plot 1401 plus 5000 of plot 1402. The third id is checked too but adds nothing,
    // since sums stay within the account. Plot 1402 counts although it is not active yet, as this
    // look-up takes no date.
    EXPECT_EQ(getArea_OBJ({}, {}, "0", &clb, {}, "TUTTE"), Decimal(15000));
    // Company and crop narrow the checked plots further. These plots are vines of company 1101, so
    // neither company 1102 nor crop 1002 leaves any.
    EXPECT_EQ(getArea_OBJ({}, "1102", "0", &clb, {}, "TUTTE"), Decimal(0));
    EXPECT_EQ(getArea_OBJ("1002", {}, "0", &clb, {}, "TUTTE"), Decimal(0));
    clb.item(0)->setCheckState(Qt::Unchecked);
    clb.item(1)->setCheckState(Qt::Unchecked);
    clb.item(2)->setCheckState(Qt::Unchecked);
    // Having nothing checked means no selection, not all plots, so the fallback 7 comes back. The
    // next line expects the same of an empty id text without a list.
    EXPECT_EQ(getArea_OBJ({}, {}, "7", &clb, {}, "TUTTE"), Decimal(7));
    EXPECT_EQ(getArea_OBJ({}, {}, "7", nullptr, "", "TUTTE"), Decimal(7));
    // The id text has to be a plain list of numbers; a bracket or a condition in it raises
    // DbError.
    EXPECT_THROW(getArea_OBJ({}, {}, "0", nullptr, "1401) OR (1=1", "TUTTE"), DbError);
}

TEST_F(LandTest, PlantedAreaByAgeOfPlanting) {
    QListWidget clb;
    checkPlots(clb, {1401, 1402, 1403, 1404});
    Decimal mq0, mq1, mq2, mqT;
    // The sums come back through the four reference arguments, so the returned value, here the
    // fallback 5, must not be taken for the total.
    EXPECT_EQ(getArea_0_1_2_TOT_OBJ({}, {}, {}, "5", "2024", &clb, mq0, mq1, mq2, mqT), Decimal(5));
    EXPECT_EQ(mq0, Decimal(0));
    // Age is the given year minus the planting year: 2024 - 2023 = 1. Two years or more fall into
    // the third sum, 3000 from 2010 plus 2000 from 2020.
    EXPECT_EQ(mq1, Decimal(10000));   // planted in 2023
    EXPECT_EQ(mq2, Decimal(5000));    // 2010 and 2020; 2025 counts nowhere
    EXPECT_EQ(mqT, Decimal(15000));
    getArea_0_1_2_TOT_OBJ({}, "1012", {}, "0", "2025", &clb, mq0, mq1, mq2, mqT);
    // With 2025 as the year, the plot planted in 2025 moves to age 0. Only variety 1012 is summed,
    // so the 10000 of plot 1401 are missing and the total is 5000 + 2000.
    EXPECT_EQ(mq0, Decimal(5000));
    EXPECT_EQ(mq2, Decimal(2000));
    EXPECT_EQ(mqT, Decimal(7000));
    getArea_0_1_2_TOT_OBJ({}, {}, {}, "0", {}, &clb, mq0, mq1, mq2, mqT);   // this year: 2024
    EXPECT_EQ(mq1, Decimal(10000));
}

TEST_F(LandTest, GetAreaAtTheReferenceDate) {
    QListWidget clb;
    // Here the id has to stand in the text, before the dash; the stored string is left empty.
    checkPlots(clb, {1401, 1402, 1403, 1405}, true);
    const QDate d = LandEstate::today();
    // 10000 of plot 1401 plus 4000 of plot 1405. One day earlier the 3000 of plot 1403 still
    // count, which gives 17000: the day of the sale already excludes the plot.
    EXPECT_EQ(getArea({}, {}, "0", &clb, {}, d), Decimal(14000));          // 1402 not active, 1403 sold today
    EXPECT_EQ(getArea({}, {}, "0", &clb, {}, d.addDays(-1)), Decimal(17000));
    EXPECT_EQ(getArea("1001", {}, "0", &clb, "NO BUFFER", d), Decimal(8500));
    EXPECT_EQ(getArea("1001", "1101", "0", &clb, "BUFFER", d), Decimal(1500));
    // The olives count by their cadastral surface; no buffer is subtracted.
    EXPECT_EQ(getArea("1002", {}, "0", &clb, "NO BUFFER", d), Decimal(5000));
    // A crop of 0 stands for any crop, and without a list the company alone selects the plots.
    EXPECT_EQ(getArea("0", "1102", "0", nullptr, {}, d), Decimal(4000));
    for (int i = 0; i < clb.count(); ++i)
        clb.item(i)->setCheckState(Qt::Unchecked);
    // As with the _OBJ functions, a list with nothing checked gives the fallback rather than the
    // surface of all plots.
    EXPECT_EQ(getArea({}, {}, "3", &clb, {}, d), Decimal(3));
}

TEST_F(LandTest, CropAreaOnDaysGivesWhatGetAreaGivesOnEachDay) {
    const QDate d = LandEstate::today();
    for (const qint64 crop : {1001, 1002, 1012}) {
        for (const qint64 company : {1101, 1102, 1103}) {
            // Built once for a crop and a company, then asked for many days. Comparing it with
            // getArea on each day keeps the two from drifting apart when one of them changes.
            const CropAreaOnDays plots(crop, company);
            // The days lie around the sale date, where an off-by-one would show, and twenty years
            // back, before the activations.
            for (const QDate& day : {d, d.addDays(-1), d.addDays(1), d.addYears(-20), QDate(2024, 1, 1)}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(crop).arg(company).arg(day.toString(Qt::ISODate)).toStdString());
                // Both sides get the same fallback, so combinations without plots must agree as
                // well.
                EXPECT_EQ(plots.on(day, "0"),
                          getArea(QString::number(crop), QString::number(company), "0", nullptr, {}, day));
            }
        }
    }
}

TEST_F(LandTest, RowLengthFromTheRowsOfTheAccount) {
    // 250 m of rows over 625 m²: 0.4 m per m².
    EXPECT_EQ(getFilariLength({}, {}, "0", nullptr, Decimal(1000)), Decimal(400));
    // A fallback of -1 tells a missing ratio apart from a length that is really zero.
    EXPECT_EQ(getFilariLength("1002", {}, "-1", nullptr, Decimal(1000)), Decimal(-1));   // no olive rows
    EXPECT_EQ(getFilariLength({}, "1102", "0", nullptr, Decimal(1000)), Decimal(0));
}

TEST_F(LandTest, CompanySummaryOfTheFilteredPlots) {
    QTextEdit re;
    QLabel label;
    riepilogoAziende(&re, LandFilter{}, &label);
    const QString text = re.toPlainText();
    // Figures are right-aligned to ten characters with dots, and the dot also separates thousands:
    // nine dots before 2, four before 29.000. The checks compare the padding too.
    EXPECT_TRUE(text.startsWith(QLatin1String("GENERALE\n\n  Aziende        : .........2\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("  Appezzamenti   : .........5\n")));   // not the other account's
    EXPECT_TRUE(text.contains(QLatin1String("  Catastale     : ....29.000\n")));
    EXPECT_TRUE(text.contains(QLatin1String("  SI Coltivata  : ....24.000\n")));
    EXPECT_TRUE(text.contains(QLatin1String("  NO Coltivata  : .....5.000\n")));
    // (80 + 100) / 2 cm between vines times 8300 vines.
    EXPECT_TRUE(text.contains(QLatin1String("  M. Filari     : .....7.470\n"))) << text.toStdString();
    EXPECT_EQ(label.text(),
              "Catastale mq 29.000  -  Coltivata mq 24.000  -  NON Coltivata mq 5.000  -  N. Ceppi 8.300");

    LandFilter active;
    active.stato = LandFilter::State::Active;
    active.dataRif = LandEstate::today();
    active.aziende = {LandEstate::kRossi};
    // Company Rossi has four plots: one active, two inactive, and Senza Data, which has no
    // activation date and so falls into neither state. The two counts therefore add up to three.
    const CompanySummary s = companySummary(active);
    EXPECT_EQ(s.appezzamenti, 1);
    EXPECT_EQ(s.mqColtivati, Decimal(10000));
    LandFilter inactive = active;
    inactive.stato = LandFilter::State::Inactive;
    EXPECT_EQ(companySummary(inactive).appezzamenti, 2);   // not yet active, sold today; no activation is not inactive

    LandFilter none;
    // The quote and the dashes are part of the name searched for. It matches no municipality, and
    // the summary must still print its headings with zeros.
    none.comune = QStringLiteral("Nessun comune'; --");
    riepilogoAziende(&re, none, &label);
    const QString empty = re.toPlainText();
    for (const char* heading : {"GENERALE", "SUPERFICI", "FILARI"})
        EXPECT_TRUE(empty.contains(QLatin1String(heading)));
    EXPECT_TRUE(empty.contains(QLatin1String("  N. Ceppi      : .........0")));
    EXPECT_EQ(label.text(), "Catastale mq 0  -  Coltivata mq 0  -  NON Coltivata mq 0  -  N. Ceppi 0");
}

// Large sums: the metres of rows worked out exactly, never a product cut
// at the end of the range; a surface past what the program computes with
// refuses the summary naming it, never counted as 0.
TEST_F(LandTest, CompanySummaryOfLargeSumsIsRightOrRefused) {
    LandFilter active;
    active.stato = LandFilter::State::Active;
    active.dataRif = LandEstate::today();
    active.aziende = {LandEstate::kRossi};
    // The update reaches all plots of the company, but the filter keeps a single active one, so
    // the expected figure is one product and not a sum.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET N_CEPPI = 2147483647, DISTANZA_VITI = 1000000 "
                                                 "WHERE ACCOUNT = 100 AND AZIENDA = :A"),
                    {{QStringLiteral("A"), LandEstate::kRossi}});
    CompanySummary s = companySummary(active);
    ASSERT_TRUE(s.refused.isEmpty()) << s.refused.toStdString();
    // A distance of 1000000 cm is 10000 m, and 2147483647 x 10000 = 21474836470000.
    EXPECT_EQ(s.mlFilari, Decimal(std::int64_t(21474836470000)));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_CAT = 9000000000000000 "
                                                 "WHERE ACCOUNT = 100 AND AZIENDA = :A"),
                    {{QStringLiteral("A"), LandEstate::kRossi}});
    s = companySummary(active);
    // The refusal names the surface concerned and prints the value in full, so that the user can
    // find the plot to correct.
    EXPECT_TRUE(s.refused.contains(QStringLiteral("«Catastale»"))) << s.refused.toStdString();
    EXPECT_TRUE(s.refused.contains(QStringLiteral("9.000.000.000.000.000"))) << s.refused.toStdString();
    const QList<SummaryLine> lines = riepilogoAziendeLines(s);
    // A refused summary shrinks to that one line; partial figures next to it could be taken for
    // valid ones.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().text, s.refused);
}

TEST_F(LandTest, SurfacesPerCompanyAndMunicipality) {
    LandFilter f;
    const SupComunaleResult r = superficiPerComuneLines(f);
    QStringList lines;
    for (const SummaryLine& l : r.lines)
        lines << l.text;
    // The whole list is compared, blank lines included. Companies and their municipalities are in
    // name order, and totals follow each company: Rossi has 18000 + 6000 = 24000 cadastral, and
    // with the 5000 of Bianchi the grand total is 29000.
    const QStringList expected = {
        "BIANCHI", "____________________________", " Montalcino",
        "  Catastale    : .....5.000", "  Coltivata    : .....4.000", "  Numero Ceppi : .......300",
        "TOTALI BIANCHI", "____________________________",
        "  Catastale    : .....5.000", "  Coltivata    : .....4.000", "  Numero Ceppi : .......300", "",
        "ROSSI", "____________________________", " Montalcino",
        "  Catastale    : ....18.000", "  Coltivata    : ....15.000", "  Numero Ceppi : .....6.000",
        " Siena",
        "  Catastale    : .....6.000", "  Coltivata    : .....5.000", "  Numero Ceppi : .....2.000",
        "TOTALI ROSSI", "____________________________",
        "  Catastale    : ....24.000", "  Coltivata    : ....20.000", "  Numero Ceppi : .....8.000",
        "", "", "", "_______TOTALI AZIENDE_______", "",
        "  Catastale    : ....29.000", "  Coltivata    : ....24.000", "  Numero Ceppi : .....8.300"};
    EXPECT_EQ(lines, expected);
    // Index 2 is the first municipality heading, after the company name and its rule. The last
    // line belongs to the grand totals, which have a colour of their own.
    EXPECT_TRUE(r.lines.at(2).bold);
    EXPECT_EQ(r.lines.at(2).color, QColor(0, 255, 0));
    EXPECT_EQ(r.lines.last().color, QColor(127, 255, 0));

    QTextEdit re;
    QLabel label;
    f.aziende = {LandEstate::kBianchi};
    supericiPerComune(&re, f, &label);
    EXPECT_TRUE(re.toPlainText().startsWith(QLatin1String("BIANCHI\n")));
    // Once filtered to one company, the label follows the same plots as the text: 5000 - 4000 =
    // 1000 not cultivated.
    EXPECT_EQ(label.text(), "Catastale mq 5.000  -  Coltivata mq 4.000  -  NON Coltivata mq 1.000  -  N. Ceppi 300");
}

} } // namespace ORV_FILE_NS
