// Treatment charts and statistics: places and operators done or not (whole
// ids), "NO TRATTA SEL", the popup's bars and list, and the year's costs per
// place and crop as totals or per hectare.
#include "NotebookFixture.h"

#include "notebook/window/Grafico.h"
#include "notebook/window/StatisticsTab.h"
#include "notebook/window/TreatmentCharts.h"
#include "toolkit/sql/ListHelpers.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QToolTip>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace notebook;

// Gives each test two places with a farm each, five plots whose dates decide when they count, and
// four employees whose ids test the matching of lists. The treatments are added by the tests
// through cost().
class ChartsTest : public NotebookTest {
protected:
    static constexpr int kPlace = 1201, kPlace2 = 1202, kFarm = 1301, kFarm2 = 1302, kOlive = 1171;
    void SetUp() override {
        NotebookTest::SetUp();
        estate::Writer w(100);
        namespace el = estate::land;
        el::cropType(w, "OLIVO", {{"ID", kOlive}});
        el::place(w, "LG1", "Colle", "COLLE", {{"ID", kPlace}});
        el::place(w, "LG2", "Piano", "PIANO", {{"ID", kPlace2}});
        el::farm(w, Register::kCompanyA, kPlace, "PD1", "Podere Uno", {{"ID", kFarm}});
        el::farm(w, Register::kCompanyA, kPlace2, "PD2", "Podere Due", {{"ID", kFarm2}});
        // The values in "more" are laid over the defaults, so a plot can gain a sale date or
        // replace its activation date of 2015.
        auto plot = [&](int id, int place, int farm, int crop, const char* mq, estate::Row more = {}) {
            estate::Row r{{"ID", id}, {"TIPO_COLTURA", crop}, {"SUPERFICIE_VITATA", mq},
                          {"DATA_ATTIVAZIONE", QDate(2015, 1, 1)}};
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                r[it.key()] = it.value();
            el::plot(w, Register::kCompanyA, place, farm, QStringLiteral("P%1").arg(id), QStringLiteral("Plot %1").arg(id), r);
        };
        plot(1401, kPlace, kFarm, Register::kCrop, "20000");
        plot(1402, kPlace, kFarm, kOlive, "10000");
        // The three plots of PIANO differ only in what their dates allow. This one, sold in March
        // 2024, counts in that year's statistics but is gone by today. The next was sold in 2023
        // and the last starts in 2025, so for 2024 the area is 10000 and not 22000.
        plot(1403, kPlace2, kFarm2, Register::kCrop, "10000", {{"DATA_VENDITA", QDate(2024, 3, 1)}});
        plot(1404, kPlace2, kFarm2, Register::kCrop, "5000", {{"DATA_VENDITA", QDate(2023, 3, 1)}});
        plot(1405, kPlace2, kFarm2, Register::kCrop, "7000", {{"DATA_ATTIVAZIONE", QDate(2025, 3, 1)}});
        // Id 1 is also the first digit of 12 and 15, so a search by text would wrongly find Anna
        // in "12,15". Dario's employment ended in January 2024, before the fixture's today.
        for (auto [id, name, end] : {std::tuple{1, "Anna", QDate()}, {12, "Bruno", QDate()}, {15, "Carla", QDate()},
                                     {99, "Dario", QDate(2024, 1, 31)}})
            estate::registries::person(w, Register::kCompanyA, QString::fromLatin1(name), QString::fromLatin1(name),
                                       QStringLiteral("DIPENDENTE"),
                                       {{"ID", id}, {"DATA_FINE_RAPPORTO", end.isValid() ? QVariant(end) : QVariant()}});
    }
    // "kind" is the name of the product column to fill, FITOFARMACO or FERTILIZZANTE, and also
    // chooses the product id that goes in it. Places and operators are lists of ids joined by
    // commas.
    static void cost(int treatment, const char* places, const char* kind, const char* amount, int crop, const QDate& day,
                     const char* operators = "") {
        estate::Writer w(100);
        estate::Row r{{"ID_TRATTAMENTO", treatment}, {"AZIENDA_ID", Register::kCompanyA}, {"TIPO_COLTURA", crop},
                      {"LUOGHI_IDS", places}, {"COSTO_TOTALE", amount}, {"OPERATORI_IDS", operators}};
        r[QString::fromLatin1(kind)] = QString::fromLatin1(kind) == QLatin1String("FITOFARMACO") ? Register::kFito : Register::kFerti;
        estate::notebook::treatmentRow(w, day, r);
    }
    // Turns the rows into short texts such as "COLLE:SI", so that one comparison covers names,
    // order and state.
    static QStringList done(const QList<ChartRow>& rows) {
        QStringList out;
        for (const ChartRow& r : rows)
            out << r.descrizione + (r.done ? QStringLiteral(":SI") : QStringLiteral(":NO"));
        return out;
    }
};

TEST_F(ChartsTest, OperatorsAndPlacesMatchWholeIds) {
    cost(9001, "1201", "FITOFARMACO", "10", Register::kCrop, QDate(2024, 5, 2), "12,15");
    EXPECT_EQ(done(operatorsOfTreatment(9001, Register::today())),
              (QStringList{QStringLiteral("Anna Anna:NO"), QStringLiteral("Bruno Bruno:SI"), QStringLiteral("Carla Carla:SI")}))
        << "operator 1 is not counted for 12 and 15; an operator gone before today is not listed";
    EXPECT_EQ(done(placesOfTreatment(false, 9001, Register::today())),
              QStringList{QStringLiteral("COLLE:SI")})
        << "PIANO's plots were sold before today or are not active yet";
    const QList<ChartRow> rows = operatorsOfTreatment(9001, Register::today());
    // Both series have a bar for every row, so their indexes agree. The bar has the value 10 in
    // the series that applies and null in the other: Anna, not done, is null in "si" and 10 in
    // "no". The position prog counts from 1.
    const QList<ChartBar> si = barsDone(rows), no = barsNotDone(rows);
    EXPECT_TRUE(si[0].valore.isNull());
    EXPECT_EQ(si[1].valore.toInt(), 10);
    EXPECT_EQ(no[0].valore.toInt(), 10);
    EXPECT_EQ(si[2].prog, 3);
}

// An empty list and a list with nothing done write the same label, but only the empty one returns
// false without opening the popup.
TEST_F(ChartsTest, NoSelectedTreatmentWritesTheLabelAndOpensNothing) {
    QLabel label;
    EXPECT_FALSE(showTreatmentChart(nullptr, false, {}, QStringLiteral("x"), &label));
    EXPECT_EQ(label.text(), QStringLiteral("NO TRATTA SEL"));

    // Nothing done: the label says so and the popup opens all the same.
    label.clear();
    QStringList listed;
    // The popup is modal, so its contents are read from a timer that runs in its event loop. The
    // click on btChiudi ends that loop and lets showTreatmentChart return.
    QTimer::singleShot(0, [&listed] {
        auto* g = qobject_cast<TfrmGrafico*>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        for (int i = 0; i < g->reGRA->count(); ++i)
            listed << g->reGRA->item(i)->text() + QLatin1Char(':') + g->reGRA->item(i)->foreground().color().name();
        g->btChiudi->click();
    });
    EXPECT_TRUE(showTreatmentChart(nullptr, true, {{1, QStringLiteral("COLLE"), false}}, QStringLiteral("x"), &label));
    EXPECT_EQ(label.text(), QStringLiteral("NO TRATTA SEL"));
    // The colour is the grey of rows not done, the same as 192, 192, 192 in the next test.
    EXPECT_EQ(listed, QStringList{QStringLiteral("COLLE:#c0c0c0")});
}

// Both series come from the same two rows, yet the list must have two entries and not four: each
// row appears once, coloured by the series that holds its value.
TEST_F(ChartsTest, PopupListsDoneRowsInGreen) {
    TfrmGrafico g;
    g.setBars(barsDone({{1, QStringLiteral("A"), true}, {2, QStringLiteral("B"), false}}),
              barsNotDone({{1, QStringLiteral("A"), true}, {2, QStringLiteral("B"), false}}));
    ASSERT_EQ(g.reGRA->count(), 2);
    EXPECT_EQ(g.reGRA->item(0)->foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(g.reGRA->item(1)->foreground().color(), QColor(192, 192, 192));
}

// Only the first two costs count, 100 + 50 = 150. The third names two places and the fourth is of
// 2023; their 999 would stand out in any total that took them in.
TEST_F(ChartsTest, YearCostsPerPlaceAndCrop) {
    const QDate day(2024, 5, 2);
    cost(9001, "1201", "FITOFARMACO", "100", Register::kCrop, day);
    cost(9002, "1201", "FERTILIZZANTE", "50", Register::kCrop, day);
    cost(9003, "1201,1202", "FITOFARMACO", "999", Register::kCrop, day);   // several places: counted nowhere
    cost(9004, "1201", "FITOFARMACO", "999", Register::kCrop, QDate(2023, 5, 2));
    StatFilter f;
    f.year = 2024;
    Statistics s = statistics(f);
    QStringList labels;
    for (const StatRow& r : s.rows)
        labels << QStringLiteral("%1=%2").arg(r.nomeLuogoColtura, r.superficie.toString(0));
    // COLLE OLIVO and PIANO VITE had no cost but are still listed, because the rows come from the
    // plots active in the year and not from the treatments.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("COLLE OLIVO=10000"), QStringLiteral("COLLE VITE=20000"),
                                   QStringLiteral("PIANO VITE=10000")}))
        << "sold during the year counts; sold before or activated after does not";
    EXPECT_EQ(s.totale, Decimal(150));
    // COLLE VITE has 20000 square metres, 2 hectares, so its 100 of plant protection products
    // makes 50 per hectare.
    EXPECT_EQ(s.rows[1].fitoHa, Decimal(50));
    // The average uses the whole area: 20000 + 10000 + 10000 is 4 hectares, and 150 / 4 = 37,50.
    // Only the 2 hectares of COLLE VITE count as treated.
    EXPECT_EQ(s.subTitle, QStringLiteral("Totale € 150,00   Media € Ha 37,50     Fito € 100,00     Ferti € 50,00          "
                                         "  Area Mq 40.000      (Ha 4,00) (Trattati Ha 2,00)"));
    // Per hectare, the totals agree with the treated area and not the whole: 150 / 2 = 75, 100 / 2
    // = 50 and 50 / 2 = 25.
    f.perHectare = true;
    s = statistics(f);
    EXPECT_TRUE(s.subTitle.startsWith(QStringLiteral("* MEDIA ETTARO *      Totale € 75,00     Fito € 50,00     Ferti € 25,00")))
        << s.subTitle.toStdString();
    // No treatment in 2022 and one olive plot, active since 2015: the row stays, with zero costs.
    // The treated area is zero as well, so the average per hectare must come out as 0,00 without
    // dividing by it.
    f.year = 2022;
    f.crop = kOlive;
    f.perHectare = false;
    s = statistics(f);
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_TRUE(s.subTitle.startsWith(QStringLiteral("Totale € 0,00"))) << s.subTitle.toStdString();
    f.perHectare = true;
    EXPECT_TRUE(statistics(f).subTitle.startsWith(QStringLiteral("* MEDIA ETTARO *      Totale € 0,00")));
}

// The statistics chart's marks tip: the bar under the mouse tells its label
// and value for three seconds.
TEST_F(ChartsTest, StatisticsBarsShowTheirLabelAndValueAsATip) {
    cost(9001, "1201", "FITOFARMACO", "100", Register::kCrop, QDate(2024, 5, 2));
    cost(9002, "1201", "FERTILIZZANTE", "50", Register::kCrop, QDate(2024, 5, 2));
    StatisticsTab tab;
    tab.resize(1100, 600);
    tab.show();
    // onShow comes before the year is chosen, since the tab fills its lists there; imgAttivaClick
    // then computes the chart with the choices made.
    tab.onShow();
    SelectItemsFromCB(tab.cbAnnoCHART, QStringLiteral("2024"));
    tab.imgAttivaClick();
    QApplication::processEvents();
    ASSERT_EQ(tab.last().rows.size(), 3);
    const auto* series = qobject_cast<QBarSeries*>(tab.dbcStatistiche->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    // The sets are total, plant protection and fertiliser, in that order. Bar 1 is the second row,
    // COLLE VITE, the only one with costs.
    struct Case {
        int set, bar;
        const char* tip;
    } cases[] = {{0, 1, "COLLE VITE - TOTALE €: 150,00"}, {1, 1, "COLLE VITE - FITO €: 100,00"},
                 {2, 1, "COLLE VITE - FERTI €: 50,00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        // The signal is emitted directly, so the test does not depend on where the bars are drawn
        // or where the mouse is.
        emit series->barSets().at(c.set)->hovered(true, c.bar);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tip));
    }
    QToolTip::hideText();
}

} // namespace

} } // namespace ORV_FILE_NS
