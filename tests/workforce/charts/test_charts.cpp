// The hours chart of "Statistiche" and the presence chart of "Timbrature"
// on the workforce tests' estate (Colle holds 19.000 m² of plots of Rossi and Bianchi).
#include "WorkforceFixture.h"
#include "AppPeer.h"

#include "workforce/charts/Boards.h"
#include "workforce/charts/HoursChartTab.h"
#include "workforce/charts/HoursCharts.h"
#include "workforce/charts/PresenceChart.h"
#include "workforce/records/WorkWriter.h"

#include <QApplication>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// Stores hours rows and clock events in the test database and compares what the charts and boards
// make of them, mostly as short strings that join number, label and value. Hours go in through
// insertHours and come back through buildHoursChart or the tab that draws it; clock events go in
// through AppPeer and come back through presenceBars and buildBoard. Rows must be stored before a
// chart is built, and the tab shows later ones only after another updateChart. The board layout is
// plain arithmetic and is tested without the database.
constexpr int kPotatura = 3001, kRaccolta = 3002;

// Adds to the estate the two work types that the rows refer to, with helpers that store an hours
// row, make a filter for May 2024 and turn bars into text. The text carries the bar's number, so a
// wrong order fails as surely as a wrong sum.
class ChartsTest : public WorkforceTest {
protected:
    void SetUp() override {
        WorkforceTest::SetUp();
        for (auto [id, name] : {std::pair{kPotatura, "POTATURA"}, std::pair{kRaccolta, "RACCOLTA"}})
            insertRow("TIPOLAVO", {{"ID", id}, {"ACCOUNT", 100}, {"CODICE", QStringLiteral("TL%1").arg(id)},
                                   {"NOME", name}, {"TIPO_LAVORAZIONE", "MANUALE"}, {"SOGG_A_TRATTRICE", "FALSE"}});
    }
    // Stores one row performed by and for Rossi at a cost of 10 and a pay of 9 an hour, so
    // expected amounts are the hours times 10 or 9. The chart multiplies the hours by `persons`:
    // two persons from 8:00 to 10:00 count 4 hours. A place other than Colle gets the farm kPiano,
    // so a third place would need its own farm here.
    static void hours(qint64 op, const QDate& day, int workType, QTime in, QTime out, int persons = 1,
                      qint64 place = LandEstate::kColle) {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = op;
        r.data = day;
        r.oraIn = in;
        r.oraOut = out;
        r.tipoLavo = workType;
        r.raggruppamento = QStringLiteral("L000001");
        r.luoghi = {place};
        r.poderi = {place == LandEstate::kColle ? LandEstate::kPoggio : LandEstate::kPiano};
        r.operatori = persons;
        r.costoOra = Decimal(10);
        r.retribuzioneOra = Decimal(9);
        insertHours(r);
    }
    static HoursChartFilter may(ChartGroup g, ChartMeasure m) {
        HoursChartFilter f;
        f.from = QDate(2024, 5, 1);
        f.to = QDate(2024, 5, 31);
        f.group = g;
        f.measure = m;
        return f;
    }
    static QStringList labels(const HoursChart& c) {
        QStringList out;
        // The two-argument arg fills label and value in one pass, so a percent sign in a label
        // cannot be taken for a placeholder.
        for (const ChartBar& b : c.bars)
            out << QStringLiteral("%1 %2=%3").arg(b.prog).arg(b.label, b.value.toString(2));
        return out;
    }
};

// Hours are summed first and cut to whole hours last: pruning in May is 3:40 plus twice 2:00,
// 7:40, shown as 7.00, and the whole of May is 11:20, shown as 11.00. Amounts are rounded row by
// row before the sum: 3:40 at 10 is 36.67 and twice that 73.34, where 7:20 taken at once would
// give 73.33.
TEST_F(ChartsTest, GroupingsAndMeasuresSumEveryPersonOfARow) {
    hours(kMario, QDate(2024, 5, 14), kPotatura, QTime(8, 0), QTime(11, 40));
    hours(kMario, QDate(2024, 5, 15), kRaccolta, QTime(8, 0), QTime(11, 40));
    hours(kAnna, QDate(2024, 5, 14), kPotatura, QTime(8, 0), QTime(10, 0), 2);   // two persons
    hours(kAnna, QDate(2024, 4, 30), kPotatura, QTime(8, 0), QTime(10, 0));      // another month
    struct Case {
        ChartGroup group;
        ChartMeasure measure;
        QStringList bars;
    } cases[] = {
        // Anna before Mario by first name; 3:40 + 3:40 make 7 whole hours.
        {ChartGroup::Operators, ChartMeasure::Hours, {"1 Anna NER=4.00", "2 Mario ROS=7.00"}},
        {ChartGroup::Operators, ChartMeasure::Cost, {"1 Anna NER=40.00", "2 Mario ROS=73.34"}},
        {ChartGroup::Operators, ChartMeasure::Pay, {"1 Anna NER=36.00", "2 Mario ROS=66.00"}},
        {ChartGroup::WorkTypes, ChartMeasure::Hours, {"1 POTATURA=7.00", "2 RACCOLTA=3.00"}},
        {ChartGroup::Places, ChartMeasure::Hours, {"1 POTATURA - Colle=7.00", "2 RACCOLTA - Colle=3.00"}},
    };
    for (const Case& c : cases) {
        HoursChart chart;
        underTenantCheck([&] { chart = buildHoursChart(may(c.group, c.measure)); });
        EXPECT_EQ(labels(chart), c.bars) << int(c.group) << int(c.measure);
    }
    // With the range opened in April, Anna's row of 30 April, left out of the cases above, makes a
    // bar of its own.
    HoursChartFilter spring = may(ChartGroup::Months, ChartMeasure::Hours);
    spring.from = QDate(2024, 4, 1);
    EXPECT_EQ(labels(buildHoursChart(spring)), (QStringList{"1 4 - 2024=2.00", "2 5 - 2024=11.00"}));
    // One work type chosen: the places alone.
    HoursChartFilter pruning = may(ChartGroup::Places, ChartMeasure::Hours);
    pruning.tipoLavo = kPotatura;
    pruning.tipoLavoName = QStringLiteral("Potatura");
    EXPECT_EQ(labels(buildHoursChart(pruning)), QStringList{"1 Colle=7.00"});
}

// Takes one row of 4 hours through two filters. With Bianchi as company no bar is left, yet the
// subtitle still gives the surface and a zero total. Without the company the total is 4 x 10 =
// 40,00, and over 1,9 hectares that makes 21,05 per hectare.
TEST_F(ChartsTest, SubtitleStatesTheFiltersSurfaceAndTotalPerHectare) {
    hours(kMario, QDate(2024, 5, 14), kPotatura, QTime(8, 0), QTime(12, 0));
    HoursChartFilter f = may(ChartGroup::Operators, ChartMeasure::Cost);
    f.azienda = LandEstate::kBianchi;   // the surface ignores the company
    f.aziendaName = QStringLiteral("Bianchi");
    f.aziendaDove = true;
    f.tipoLavo = kPotatura;
    f.tipoLavoName = QStringLiteral("Potatura");
    const HoursChart c = buildHoursChart(f);
    EXPECT_TRUE(c.bars.isEmpty());
    EXPECT_EQ(c.surfaceM2, Decimal(19000));
    EXPECT_EQ(c.subtitle, QStringLiteral("     - (AZ.DOVE)    BIANCHI     -    TUTTI I LUOGHI      -    TUTTI GLI OPERATORI "
                                         "     -    POTATURA     01.05.2024  <-->  31.05.2024     - MQ. 19.000"
                                         "     - Tot. €  0,00     per HA  0,00"));
    // Zero lifts the company filter. The company's name and the aziendaDove flag keep their
    // values, so only the end of the subtitle is compared.
    f.azienda = 0;
    EXPECT_TRUE(buildHoursChart(f).subtitle.endsWith(QStringLiteral("     - Tot. €  40,00     per HA  21,05")));
    // Places without vines: neither the surface nor the figure per hectare.
    EXPECT_EQ(hoursChartTotalsText(ChartMeasure::Hours, Decimal(7), Decimal()), QStringLiteral("     - Tot. Ore  7,00"));
}

// Twelve bars still fit one page and Mario's thirteenth opens a second. Bars are ordered by first
// name, so Mario, stored last, goes before Op00 and becomes number 1, which shows that a rebuild
// numbers afresh and does not go on from 12.
TEST_F(ChartsTest, BarsAreNumberedFromOneAtEveryBuildAndTwelveFillAPage) {
    for (int i = 0; i < 12; ++i) {
        // The zero-padded number makes text order and numeric order agree, Op02 before Op10. The
        // Latin-1 buffer is a temporary that lives until the call returns, which is enough because
        // operatore stores the name before returning.
        operatore(2200 + i, "BIANCO", QStringLiteral("Op%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData(), {});
        hours(2200 + i, QDate(2024, 5, 14), kPotatura, QTime(8, 0), QTime(9, 0));
    }
    QComboBox mese, anno;
    QDateEdit from(QDate(2024, 5, 1)), to(QDate(2024, 5, 31));
    // The tab is given pointers to controls that the test owns; they are declared before it so
    // that they are destroyed after it.
    HoursChartTab tab(nullptr, &mese, &anno, &from, &to);
    tab.prepare();
    tab.updateChart();
    ASSERT_EQ(tab.chart().bars.size(), 12);
    EXPECT_EQ(tab.lbPagina->text(), QStringLiteral("Pagina 1 di 1"));
    hours(kMario, QDate(2024, 5, 14), kPotatura, QTime(8, 0), QTime(9, 0));
    tab.updateChart();
    ASSERT_EQ(tab.chart().bars.size(), 13);
    EXPECT_EQ(tab.chart().bars.first().prog, 1);
    EXPECT_EQ(tab.chart().bars.last().label, QStringLiteral("Op11 BIA"));
    EXPECT_EQ(tab.chart().bars[0].label, QStringLiteral("Mario ROS"));
    EXPECT_EQ(tab.lbPagina->text(), QStringLiteral("Pagina 1 di 2"));
    // Pages count from 0 in this call and from 1 in the text.
    tab.showPage(1);
    EXPECT_EQ(tab.lbPagina->text(), QStringLiteral("Pagina 2 di 2"));
    // Nothing in the range: hidden, and said so.
    from.setDate(QDate(2023, 1, 1));
    to.setDate(QDate(2023, 1, 31));
    tab.updateChart();
    EXPECT_EQ(tab.lbStatus->text(), QStringLiteral("Nessun record Trovato."));
    // The tab is never shown in this test, so isVisible would be false for its children;
    // isVisibleTo asks whether a child would appear if the tab did.
    EXPECT_FALSE(tab.dbcOreLavo->isVisibleTo(&tab));
    EXPECT_TRUE(tab.lbGraficoVuoto->isVisibleTo(&tab));
    EXPECT_FALSE(tab.lbGraficoVuoto->text().isEmpty());
}

// The texts a chart shows, painted at the width a laptop leaves it.
QStringList shownTexts(QChartView* view, int width) {
    // The window has to be shown and its events handled before the scene is read, because the
    // layout at the new width decides which labels are visible and how they are cut.
    view->window()->resize(width, 560);
    view->window()->show();
    QApplication::processEvents();
    QStringList out;
    for (QGraphicsItem* i : view->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->isVisible())
            out << t->toPlainText();
    return out;
}

// Names of operators under the bars show whole, however many bars share
// the chart, with no "..." in their place.
TEST_F(ChartsTest, OperatorNamesUnderTheBarsShowWhole) {
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("Massimiliano%1").arg(i, 2, 10, QLatin1Char('0'));
        operatore(2200 + i, "DELLA GHERARDESCA", name.toLatin1().constData(), {});
        hours(2200 + i, QDate(2024, 5, 14), kPotatura, QTime(8, 0), QTime(9, 0));
        names << name;
    }
    QComboBox mese, anno;
    QDateEdit from(QDate(2024, 5, 1)), to(QDate(2024, 5, 31));
    HoursChartTab tab(nullptr, &mese, &anno, &from, &to);
    tab.prepare();
    tab.updateChart();
    ASSERT_EQ(tab.chart().bars.size(), 12);
    QDateEdit prFrom(LandEstate::today()), prTo(LandEstate::today());
    PresenceChart presence(nullptr, &prFrom, &prTo, [] {}, [] {});
    // The bars come from this source, so the presence chart needs no clock events. The size is
    // read before the new bar is appended, which numbers the bars from 1 to 12.
    presence.setBarSource([&](PresenceBy, const QDate&, const QDate&) {
        QList<PresenceBar> bars;
        for (const QString& n : names)
            bars << PresenceBar{int(bars.size()) + 1, n, 2};
        return bars;
    });
    presence.updateChartTimbri();
    const struct {
        const char* chart;
        QChartView* view;
        QString name;
    } cases[] = {
        {"ore", tab.dbcOreLavo, QStringLiteral("Massimiliano00 DEL")},
        {"presenze", presence.dbcPresenze, QStringLiteral("Massimiliano11")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        const QStringList texts = shownTexts(c.view, 900);
        // A whole name is looked for as well as the absence of dots, since an empty scene would
        // pass the second check alone.
        EXPECT_TRUE(texts.contains(c.name)) << texts.join(" | ").toStdString();
        for (const QString& t : texts)
            EXPECT_FALSE(t.endsWith(QStringLiteral("..."))) << t.toStdString();
    }
}

// Mario's two events that are not cancelled give a bar of 2, and the same two give 10 over seven
// days, so the bar of a range is no event count; presenceShowsValues is false for it. Luca, whose
// employment ended yesterday, has no bar though he clocked in, while Anna, whose last day is
// today, has one without a value. Places do count Luca: Colle is 2 from his entry and Mario's,
// Valle 1 from Mario's exit.
TEST_F(ChartsTest, PresenceOfOperatorsAndPlaces) {
    constexpr qint64 kMarioApp = 7001, kLucaApp = 7003;
    AppPeer peer(100);
    peer.user(kMarioApp, LandEstate::kRossi);
    peer.user(kLucaApp, LandEstate::kRossi);
    MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                    {{"U", kMarioApp}, {"ID", kMario}});
    MDBData().write(DbRole::Main, "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = :U WHERE ID = :ID AND ACCOUNT = 100",
                    {{"U", kLucaApp}, {"ID", kLuca}});
    const QDate today = LandEstate::today();
    peer.clock(900, kMarioApp, kPotatura, LandEstate::kColle, QDateTime(today, QTime(8, 0)));
    peer.clock(901, kMarioApp, kPotatura, LandEstate::kValle, QDateTime(today, QTime(12, 0)));
    const qint64 gone = peer.clock(900, kMarioApp, kPotatura, LandEstate::kColle, QDateTime(today, QTime(13, 0)));
    // A cancelled event stays in the table with a deletion date, so the readers have to leave it
    // out themselves.
    MDBData().write(DbRole::Main, "UPDATE EVENTO SET DATA_ELIMINAZIONE = :D WHERE ID = :ID",
                    {{"D", QDateTime(today, QTime(14, 0))}, {"ID", gone}});
    peer.clock(900, kLucaApp, kPotatura, LandEstate::kColle, QDateTime(today, QTime(8, 0)));   // left yesterday
    auto values = [](const QList<PresenceBar>& bars) {
        QStringList out;
        for (const PresenceBar& b : bars)
            out << QStringLiteral("%1 %2=%3").arg(b.prog).arg(b.label, b.value ? QString::number(*b.value) : "-");
        return out;
    };
    QList<PresenceBar> day;
    underTenantCheck([&] { day = presenceBars(PresenceBy::Operators, today, today, today); });
    EXPECT_EQ(values(day), (QStringList{"1 Anna=-", "2 Mario=2"}));
    EXPECT_EQ(values(presenceBars(PresenceBy::Operators, today.addDays(-6), today, today)),
              (QStringList{"1 Anna=-", "2 Mario=10"}));
    EXPECT_EQ(values(presenceBars(PresenceBy::Places, today, today, today)), (QStringList{"1 Colle=2", "2 Valle=1"}));
    EXPECT_EQ(values(presenceBars(PresenceBy::Places, today.addDays(1), today.addDays(7), today)),
              (QStringList{"1 Colle=-", "2 Valle=-"}));
    EXPECT_TRUE(presenceShowsValues(PresenceBy::Operators, today, today));
    EXPECT_FALSE(presenceShowsValues(PresenceBy::Operators, today.addDays(-6), today));
    EXPECT_FALSE(presenceShowsValues(PresenceBy::Places, today, today));
}

// Presences keep one line per person, the latest event not cancelled: Mario's exit at 12:00 and
// Anna's at 11:00. Passages keep the latest entry and the latest exit of a person at a place, so
// Anna's 7:30 gives way to 8:15 while her exit stays beside it. Her cancelled 13:00 entry, if it
// counted, would be her latest event and move her to Colle.
TEST_F(ChartsTest, BoardsOfOneOperatorAtTwoPlaces) {
    constexpr qint64 kMarioApp = 7001, kAnnaApp = 7002;
    for (auto [id, name] : {std::pair{kMarioApp, "Mario"}, std::pair{kAnnaApp, "Anna"}})
        insertRow("UTENTE", {{"ID", id}, {"EMAIL", QStringLiteral("u%1@example.org").arg(id)}, {"NOME", name},
                             {"AZIENDA", LandEstate::kRossi}, {"TIPO_UTENTE", "OPERATORE"}});
    AppPeer peer(100);
    const QDate day(2024, 5, 14);
    auto at = [&](int h, int m) { return QDateTime(day, QTime(h, m)); };
    peer.clock(900, kMarioApp, kPotatura, LandEstate::kColle, at(7, 0));
    peer.clock(901, kMarioApp, kPotatura, LandEstate::kValle, at(12, 0));
    peer.clock(900, kAnnaApp, kPotatura, LandEstate::kValle, at(7, 30));
    peer.clock(900, kAnnaApp, kPotatura, LandEstate::kValle, at(8, 15));
    peer.clock(901, kAnnaApp, kPotatura, LandEstate::kValle, at(11, 0));
    const qint64 gone = peer.clock(900, kAnnaApp, kPotatura, LandEstate::kColle, at(13, 0));
    MDBData().write(DbRole::Main, "UPDATE EVENTO SET DATA_ELIMINAZIONE = :D WHERE ID = :ID", {{"D", at(14, 0)}, {"ID", gone}});
    auto shown = [](const QList<BoardBox>& boxes) {
        QStringList out;
        for (const BoardBox& b : boxes)
            for (const BoardLine& l : b.lines)
                out << b.name + QStringLiteral(" ") + l.text + (l.entry ? QStringLiteral(" green") : QStringLiteral(" red"));
        return out;
    };
    QList<BoardBox> presences;
    underTenantCheck([&] { presences = buildBoard(BoardKind::Presences, day); });
    EXPECT_EQ(shown(presences), (QStringList{"VALLE - MARIO  (12:00) red", "VALLE - ANNA  (11:00) red"}));
    EXPECT_EQ(shown(buildBoard(BoardKind::Passages, day)),
              (QStringList{"COLLE - MARIO  (07:00) green", "VALLE - MARIO  (12:00) red", "VALLE - ANNA  (08:15) green",
                           "VALLE - ANNA  (11:00) red"}));
    EXPECT_TRUE(buildBoard(BoardKind::Presences, day.addDays(1)).isEmpty());
    EXPECT_EQ(noOperatorText(day), QStringLiteral("Nessun Operatore Presente\r\nIn data 14/05/2024"));
}

// Boxes start at a margin of 13 and follow 356 apart across and 219 down. Three columns need 13 +
// 3 x 356 = 1081 of the 1366, a fourth would need 1437, and 4 boxes in 3 columns make 2 rows. A
// height of 500 holds 2 such rows, 700 holds 3 and 200 none. One box gets one column even in a
// wide window, and without boxes the visible rows still follow the height.
TEST(BoardLayout, ColumnsFollowTheWidthAndRowsTheCount) {
    struct Case {
        int boxes, width, height;
        int columns, rows, visible;
    } cases[] = {
        {4, 1366, 500, 3, 2, 2},
        {4, 700, 700, 1, 4, 3},   // below two box widths: one column
        {1, 1366, 200, 1, 1, 0},
        {0, 1366, 500, 0, 0, 2},
    };
    for (const Case& c : cases) {
        const BoardLayout l = layoutBoard(c.boxes, c.width, c.height);
        EXPECT_EQ(l.columns, c.columns) << c.boxes << " " << c.width;
        EXPECT_EQ(l.rows, c.rows) << c.boxes << " " << c.width;
        EXPECT_EQ(l.visibleRows, c.visible) << c.height;
        EXPECT_EQ(l.positions.size(), c.boxes);
    }
    const BoardLayout l = layoutBoard(4, 1366, 500);
    EXPECT_EQ(l.positions, (QList<QPoint>{{13, 13}, {369, 13}, {725, 13}, {13, 232}}));
    EXPECT_EQ(boardCaption(l), QStringLiteral("Colonne n. 3 Righe n. 2"));
}

} // namespace

} } // namespace ORV_FILE_NS
