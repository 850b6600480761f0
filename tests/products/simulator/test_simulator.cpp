// The product-needs simulator: the FITO_APPO rows of its three modes, the
// refusals of an incomplete choice, the bars and totals of the stock chart
// and the purchase proposals, on a small estate of known surfaces and stock.
#include "OrdersFixture.h"

#include "../../reports/ReportTestSupport.h"
#include "PrintChecks.h"
#include "ReportPictures.h"
#include "base/Clock.h"
#include "data/StoredFigure.h"
#include "products/orders/OrdineFitoFertiLogic.h"
#include "products/simulator/Simulatore.h"
#include "products/simulator/SimulatoreTab.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <cmath>
#include "reports/ReportModule.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;
using E = OrdersEstate;

namespace {

// Most tests build a choice with selection(), hand it to the simulator and read the outcome back
// from the work table FITO_APPO of account 100. The expected figures rest on the estate of the
// base class: plots A1, A2 and B1 measure 20000, 10000 and 5000 square metres, the product is
// dosed at 2 KG a hectare and costs 10 a KG, and company A holds 4 KG of it.
class SimulatorTest : public OrdersTest {
protected:
    // Takes the plan from the same listing the tab uses, over the whole of 2024 and with no
    // template or crop filter, so the simulator gets a row filled in as in real use and not one
    // made by hand.
    static PlannedTreatment plan(int id) {
        const auto list = plannedTreatments(Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}, {}, {});
        for (const PlannedTreatment& t : list)
            if (t.id == id)
                return t;
        // ADD_FAILURE records the miss without leaving the function, so an empty plan is still
        // returned and the calling test runs on, already marked as failed.
        ADD_FAILURE() << "plan " << id << " not listed";
        return {};
    }
    // Both companies and both farms are ticked whatever the plots are. The surface is taken as
    // given and not worked out from the plots, so a caller must pass the figure that belongs to
    // them: A1 with B1 is 20000 + 5000 = "25000".
    SimSelection selection(QList<qint64> plots, const char* mq) {
        SimSelection s;
        s.row = plan(E::kPlanFito);
        s.aziende = {{E::kCompanyA, QStringLiteral("Alta")}, {E::kCompanyB, QStringLiteral("Bassa Valle")}};
        s.poderi = {{E::kFarmA, QStringLiteral("Podere Alto")}, {E::kFarmB, QStringLiteral("Piana")}};
        s.appezzamenti = plots;
        s.superficieMq = D(mq);
        return s;
    }
    // Sorting by product and then by company lets a test take the first of a product's rows as
    // company A's and the second as company B's.
    static QList<QVariantMap> fitoAppo() {
        return rows(QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = 100 ORDER BY FITOFARMACO, AZIENDA"));
    }
    // Reads a column as a Decimal, so the figures are compared exactly and not through a binary
    // double.
    static Decimal dec(const QVariantMap& r, const char* c) { return Decimal::fromVariant(r.value(QString::fromLatin1(c))); }
};

// Traces one row from the choice to the order: 30000 square metres are 3 ha, 3 x 2 KG = 6 KG
// needed, 6 x 10 = 60 of cost, 6 - 4 in store = 2 KG to order, worth 20.
TEST_F(SimulatorTest, EveryColumnOfACompanyRow) {
    ASSERT_TRUE(CaricaFitoAppo(SimMode::Azienda, selection({E::kPlotA1, E::kPlotA2}, "30000")));
    const auto r = fitoAppo();
    // Both plans of the template and day are pooled; company B has no
    // checked plot, so only company A has rows.
    ASSERT_EQ(r.size(), 2);
    // The two rows are told apart by the product's id and not by position, so the test does not
    // depend on where the sort puts the fertiliser.
    const QVariantMap& fito = r[0].value(QStringLiteral("FITOFARMACO")).toInt() == E::kFito ? r[0] : r[1];
    const QVariantMap& ferti = r[0].value(QStringLiteral("FITOFARMACO")).toInt() == E::kFito ? r[1] : r[0];
    EXPECT_EQ(fito.value(QStringLiteral("TITOLO")).toString(), QStringLiteral("GIORNO 10.06.2024"));
    EXPECT_EQ(fito.value(QStringLiteral("DATA")).toDate(), E::planDay());
    EXPECT_EQ(fito.value(QStringLiteral("AZIENDA")).toInt(), E::kCompanyA);
    EXPECT_EQ(fito.value(QStringLiteral("NOME_AZIENDA")).toString(), QStringLiteral("ALTA"));
    EXPECT_EQ(fito.value(QStringLiteral("TIPO_COLTURA")).toInt(), E::kCrop);
    EXPECT_EQ(dec(fito, "SUPERFICE"), D("30000"));
    EXPECT_EQ(dec(fito, "LUNGHEZZA_FILARI"), D("3100"));   // no vine rows recorded
    EXPECT_EQ(fito.value(QStringLiteral("FITO_NOME")).toString(), QStringLiteral("RAMEICO TEST"));
    EXPECT_EQ(fito.value(QStringLiteral("AVVERSITA")).toString(), QStringLiteral("PERONOSPORA"));
    EXPECT_EQ(fito.value(QStringLiteral("UM_FITO")).toString(), QStringLiteral("KG"));
    EXPECT_EQ(dec(fito, "COSTO_FITO_UM"), D("10"));
    // The maximum dose of 3 stands beside the dose used, 2. The quantities below follow the dose
    // used: with the maximum the total would be 9 and not 6.
    EXPECT_EQ(dec(fito, "QTA_MAX_HA"), D("3"));
    EXPECT_EQ(dec(fito, "QTA_HA"), D("2"));
    EXPECT_EQ(dec(fito, "QTA_TOT"), D("6"));
    EXPECT_EQ(dec(fito, "COSTO_TOTALE"), D("60"));
    // The store counted here is that of the row's own company. The 54 KG of all the stores
    // together appear only in the mode tested further down.
    EXPECT_EQ(dec(fito, "QTA_A_MAGAZZINO"), D("4"));        // A's own store
    EXPECT_EQ(dec(fito, "QTA_DA_ORDINARE"), D("2"));
    EXPECT_EQ(dec(fito, "VALORE_ORDINE"), D("20"));
    EXPECT_EQ(fito.value(QStringLiteral("LUOGHI_IDS")).toString(), QString::number(E::kPlace));
    EXPECT_EQ(fito.value(QStringLiteral("PODERI_IDS")).toString(), QString::number(E::kFarmA));
    EXPECT_EQ(fito.value(QStringLiteral("N_PODERI")).toInt(), 1);
    EXPECT_EQ(fito.value(QStringLiteral("APPEZZAMENTI_IDS")).toString(),
              QStringLiteral("%1,%2").arg(E::kPlotA1).arg(E::kPlotA2));
    // The text is built of a word, the number chosen and the number there are: one farm of one
    // here, two plots of two on the next line. A partial choice changes the word and the first
    // number.
    EXPECT_EQ(fito.value(QStringLiteral("TUTTI_POD")).toString(), QStringLiteral("TUTTI-1-1"));
    EXPECT_EQ(fito.value(QStringLiteral("TUTTI_APZ")).toString(), QStringLiteral("TUTTI-2-2"));
    // When everything is chosen the name columns hold the single word TUTTI in place of the list
    // of names.
    EXPECT_EQ(fito.value(QStringLiteral("PODERI_NOMI")).toString(), QStringLiteral("TUTTI"));
    EXPECT_EQ(fito.value(QStringLiteral("APPEZZA_NOMI")).toString(), QStringLiteral("TUTTI"));
    // The columns of the single store belong to the other two modes and stay null in this one, so
    // a null here is the expected state and not a lost value.
    EXPECT_TRUE(fito.value(QStringLiteral("QTA_TOT_TERZ")).isNull());
    EXPECT_TRUE(fito.value(QStringLiteral("AZIENDA_TERZISTA_NOME")).isNull());
    // The fertiliser: stock above the need gives nothing to order.
    EXPECT_EQ(ferti.value(QStringLiteral("AVVERSITA")).toString(), QStringLiteral("FERTILIZZANTE"));
    // Three hectares needing 30 mean 10 a hectare. Against a stock of 100 the difference would be
    // -70, but the quantity to order stops at 0, and so does its value.
    EXPECT_EQ(dec(ferti, "QTA_TOT"), D("30"));
    EXPECT_EQ(dec(ferti, "QTA_A_MAGAZZINO"), D("100"));
    EXPECT_EQ(dec(ferti, "QTA_DA_ORDINARE"), D("0"));
    EXPECT_EQ(dec(ferti, "VALORE_ORDINE"), D("0"));
    EXPECT_EQ(dec(ferti, "QTA_MAX_HA"), D("20"));
}

// One plot of the company's two turns the word into PARZIALE and the names into a real list, the
// counterpart of the TUTTI checked above.
TEST_F(SimulatorTest, PartialSelectionNamesThePlots) {
    ASSERT_TRUE(CaricaFitoAppo(SimMode::Azienda, selection({E::kPlotA2}, "10000")));
    const auto r = fitoAppo();
    // Stops the test before r[0] is read from an empty list. Either product's row will do, since
    // both describe the same land.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r[0].value(QStringLiteral("TUTTI_APZ")).toString(), QStringLiteral("PARZIALE-1-2"));
    // The spaces around the name are part of the stored text and the comparison is exact, so
    // trimming them would change what this column holds.
    EXPECT_EQ(r[0].value(QStringLiteral("APPEZZA_NOMI")).toString(), QStringLiteral(" Vigna Due "));
    // Called directly with two names out of five: the names are joined with a comma and a space,
    // and one more space closes the list.
    EXPECT_EQ(selectionNames({QStringLiteral("Uno"), QStringLiteral("Due Tre")}, 5), QStringLiteral("Uno, Due Tre "));
}

// In this mode one company's store serves the whole selection, so the columns ending in TERZ hold
// the figures of all the land together, while the plain ones still belong to the row's own
// company.
TEST_F(SimulatorTest, OneStoreForTheWholeSelection) {
    SimSelection s = selection({E::kPlotA1, E::kPlotB1}, "25000");
    // The id decides whose stock is read, and the name is what the rows show, in capitals.
    s.magazzino = E::kCompanyA;
    s.magazzinoNome = QStringLiteral("Alta");
    ASSERT_TRUE(CaricaFitoAppo(SimMode::Terzista, s));
    // Only the product's rows are kept. The fertiliser has rows in the same table with other
    // figures, which would not fit the checks below.
    QList<QVariantMap> fito;
    for (const QVariantMap& r : fitoAppo())
        if (r.value(QStringLiteral("FITOFARMACO")).toInt() == E::kFito)
            fito << r;
    ASSERT_EQ(fito.size(), 2);   // A and B each have a checked plot
    for (const QVariantMap& r : fito) {
        SCOPED_TRACE(r.value(QStringLiteral("NOME_AZIENDA")).toString().toStdString());
        // One stock (A's) and the hectares of the whole selection (2,5).
        EXPECT_EQ(dec(r, "QTA_A_MAGAZZINO"), D("4"));
        // 2,5 ha x 2 KG = 5 KG, less the 4 in store leaves 1 KG to order, which costs 10. Both
        // rows describe this same single order, so the total stays 10 and does not become 20.
        EXPECT_EQ(dec(r, "QTA_TOT_TERZ"), D("5"));
        EXPECT_EQ(dec(r, "QTA_DA_ORDINARE_TERZ"), D("1"));
        EXPECT_EQ(dec(r, "COSTO_TOT_TERZ"), D("10"));
        EXPECT_EQ(dec(r, "COSTO_TOT_ORD_TERZ"), D("10"));    // the final total on every row
        EXPECT_EQ(r.value(QStringLiteral("AZIENDA_TERZISTA")).toInt(), E::kCompanyA);
        EXPECT_EQ(r.value(QStringLiteral("AZIENDA_TERZISTA_NOME")).toString(), QStringLiteral("ALTA"));
    }
    // The companies' own needs, 4 and 1, add up to the 5 KG of the whole selection.
    EXPECT_EQ(dec(fito[0], "QTA_TOT"), D("4"));      // A: 2 ha
    EXPECT_EQ(dec(fito[1], "QTA_TOT"), D("1"));      // B: 0,5 ha
}

// With every store pooled there is no single company to point to: a fixed text takes the place of
// the name and the id stays null.
TEST_F(SimulatorTest, AllStoresTogether) {
    ASSERT_TRUE(CaricaFitoAppo(SimMode::TuttiMag, selection({E::kPlotA1}, "20000")));
    for (const QVariantMap& r : fitoAppo()) {
        EXPECT_EQ(r.value(QStringLiteral("AZIENDA_TERZISTA_NOME")).toString(), QStringLiteral("TUTTE LE AZIENDE"));
        EXPECT_TRUE(r.value(QStringLiteral("AZIENDA_TERZISTA")).isNull());
        if (r.value(QStringLiteral("FITOFARMACO")).toInt() == E::kFito) {
            // Of these 54 KG only 4 are in A's store, so 50 come from elsewhere, though the one
            // plot chosen is A's.
            EXPECT_EQ(dec(r, "QTA_A_MAGAZZINO"), D("54"));
        }
    }
}

// A refusal must list just what is missing, one item to a line, and must leave the rows of the
// last good run in place.
TEST_F(SimulatorTest, IncompleteChoicesAreToldAndWriteNothing) {
    // This good run comes first so that the refused ones have rows to lose: a function that
    // emptied the table before checking the choice would show up as a smaller count.
    ASSERT_TRUE(CaricaFitoAppo(SimMode::Azienda, selection({E::kPlotA1}, "20000")));
    const int before = int(fitoAppo().size());
    struct Case {
        const char* name;
        SimMode mode;
        // Tell whether the case keeps the companies and the plot. The farms stay chosen in each
        // case and so are not named in the expected texts.
        bool companies, plots;
        const char* text;
    } cases[] = {
        {"nothing", SimMode::Azienda, false, false, "- Azienda\r\n- Appezzamenti\r\n"},
        {"no plot", SimMode::Azienda, true, false, "- Appezzamenti\r\n"},
        {"no store", SimMode::Terzista, true, true, "- Azienda TERZISTA\r\n"},
    };
    // The first case also fixes the order of the items, company before plots. The last has a
    // choice that is complete for the first mode, as the run above shows, and fails only because
    // this mode needs a store as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimSelection s = selection(c.plots ? QList<qint64>{E::kPlotA1} : QList<qint64>{}, "20000");
        // selection() fills in both companies, so a case without them has to take them out again.
        if (!c.companies)
            s.aziende.clear();
        // Emptied before each call, so the message read afterwards cannot be one left by the case
        // before.
        prompter->messages.clear();
        EXPECT_FALSE(CaricaFitoAppo(c.mode, s));
        EXPECT_EQ(prompter->lastMessage(),
                  QStringLiteral("Per procedere sono devi completare con\r\n") + QString::fromUtf8(c.text));
        EXPECT_EQ(fitoAppo().size(), before);
    }
    prompter->messages.clear();
    // The first argument asks for a single store and the empty second one names none. With false
    // the same empty value is accepted, as the print test shows, and stands for all the companies.
    EXPECT_FALSE(stampaMagDaDataAData(true, std::nullopt, QString(), QDate(2024, 1, 1), QDate(2024, 12, 31)));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Per procedere sono devi completare con\r\n- Magazzino di quale Azienda \r\n"));
}

// Follows the filter from the typed text to the list: filterPeriod turns the text into dates or
// gives an error, and the tab must go on showing its last good list when it fails.
TEST_F(SimulatorTest, ListFilterRefusesAYearThatIsNoNumber) {
    QString error;
    EXPECT_FALSE(filterPeriod({QStringLiteral("20x4"), {}, {}, {}}, &error));
    EXPECT_FALSE(error.isEmpty());
    // A year with a month and the other two fields empty covers the whole month, so the end is
    // worked out from the calendar: 30 for June.
    const auto june = filterPeriod({QStringLiteral("2024"), QStringLiteral("06"), {}, {}}, &error);
    ASSERT_TRUE(june);
    EXPECT_EQ(june->from, QDate(2024, 6, 1));
    EXPECT_EQ(june->to, QDate(2024, 6, 30));
    const auto list = plannedTreatments(*june, E::kTemplate, E::kCrop);
    ASSERT_EQ(list.size(), 2);
    // The two plans may come in either order, so the one wanted is found by its id.
    const PlannedTreatment& fito = list[0].id == E::kPlanFito ? list[0] : list[1];
    // The plan lists both companies but only A's two plots. This is why a choice can hold company
    // B and still give no row for it.
    EXPECT_EQ(fito.aziendeIds, QStringLiteral("%1,%2").arg(E::kCompanyA).arg(E::kCompanyB));
    EXPECT_EQ(fito.apzIds, QStringLiteral("%1,%2").arg(E::kPlotA1).arg(E::kPlotA2));

    // The tab keeps its list when the year is not a number.
    SimulatoreTab tab;
    tab.onShow();
    EXPECT_EQ(tab.lbRefreshSimulatore->text(), QStringLiteral("ATTIVA"));
    // The year box takes typed text, so 2024 can be asked for even when the list of years no
    // longer reaches it.
    tab.cbAnnoOP->setCurrentText(QStringLiteral("2024"));
    tab.FiltraTrattProgOP();
    ASSERT_EQ(tab.dbgOP->rowCount(), 2);
    // In a box that cannot be edited QComboBox ignores a text that is not among its items. The
    // message expected below therefore also shows that typed text reaches the filter.
    tab.cbAnnoOP->setCurrentText(QStringLiteral("duemila"));
    prompter->messages.clear();
    tab.FiltraTrattProgOP();
    EXPECT_EQ(tab.dbgOP->rowCount(), 2);
    EXPECT_EQ(prompter->messages.size(), 1);
}

// A plan's surfaces and row lengths count each value once, as the engine's
// SUM(DISTINCT ...) counted them; a surface at its column's top beside
// another is told naming the plan, where the engine's own sum stopped.
TEST_F(SimulatorTest, APlansSurfacesAreSummedOnceAndWhole) {
    // Writes the surface and the row length on the rows of one company of the plan. The figures
    // travel as text, so their decimals reach the database without passing through a double.
    const auto set = [](int company, const char* surface, const char* rows) {
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE TRATTAMENTI_PROG SET SUPERFICIE = :S, LUNGHEZZA_FILARI = :F "
                                       "WHERE ID_TRATTAMENTO = :P AND AZIENDA_ID = :A"),
                        {{QStringLiteral("S"), QString::fromLatin1(surface)}, {QStringLiteral("F"), QString::fromLatin1(rows)},
                         {QStringLiteral("P"), E::kPlanFito}, {QStringLiteral("A"), company}});
    };
    set(E::kCompanyA, "30000", "800.125");
    set(E::kCompanyB, "12500.5", "800.125");
    // The engine's own distinct sums serve as the reference while the figures are still small
    // enough for it. Both companies have 800.125 of rows, which counts once and not as 1600.25.
    const auto engine = rows(QStringLiteral("SELECT ID_TRATTAMENTO, SUM(DISTINCT SUPERFICIE) AS S, "
                                            "SUM(DISTINCT LUNGHEZZA_FILARI) AS F FROM TRATTAMENTI_PROG "
                                            "WHERE ACCOUNT = 100 GROUP BY ID_TRATTAMENTO"));
    const auto list = plannedTreatments(Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}, {}, {});
    // Equal sizes are needed for the loops below to mean something: they compare only the pairs
    // whose ids match and would pass over a plan missing on one side.
    ASSERT_EQ(list.size(), engine.size());
    for (const PlannedTreatment& t : list)
        for (const QVariantMap& e : engine)
            if (e.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == t.id) {
                EXPECT_EQ(t.superficie, dec(e, "S")) << t.id;
                EXPECT_EQ(t.filari, dec(e, "F")) << t.id;
            }
    // A figure worked out by hand, 30000 + 12500.5, so that the test does not rest on the
    // agreement of the two sums alone.
    EXPECT_EQ(plan(E::kPlanFito).superficie, D("42500.5"));

    set(E::kCompanyA, "92233720368547758.07", "800.125");
    // Only company A's surface was raised and B keeps its 12500.5. The sum is therefore
    // 92233720368547758.07 + 12500.5 = 92233720368560258.57, the figure the message must quote.
    try {
        (void)plannedTreatments(Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}, {}, {});
        ADD_FAILURE() << "a surface past the range was summed";
    } catch (const db::FigureNotRead& e) {
        // The beginning of the text is checked up to the figure, which is written whole in Italian
        // notation. The words after it are left free.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("«Superficie» del trattamento programmato «10/06 PERONOSPORA BIO» "
                                                       "del 10/06/2024: la cifra 92.233.720.368.560.258,57")))
            << e.text().toStdString();
    }
    // The tab tells it and lists nothing.
    SimulatoreTab tab;
    tab.onShow();
    tab.cbAnnoOP->setCurrentText(QStringLiteral("2024"));
    prompter->messages.clear();
    // There is no try around this call: the tab has to catch the error itself and turn it into a
    // message, as an exception leaving it would fail the test.
    tab.FiltraTrattProgOP();
    EXPECT_EQ(tab.dbgOP->rowCount(), 0);
    ASSERT_FALSE(prompter->messages.isEmpty());
    EXPECT_TRUE(prompter->messages.back().contains(QStringLiteral("«Superficie» del trattamento programmato")));
}

// "Anno" runs from two years after the program's clock, where treatments
// are planned, down to six before it.
TEST_F(SimulatorTest, TheYearListReachesTwoYearsAhead) {
    // The clock is set before the tab is built because the constructor fills the list of years. It
    // can be put back at once, which also keeps the false date away from the tests that follow.
    Clock::set(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    SimulatoreTab tab;
    Clock::reset();
    ASSERT_GT(tab.cbAnnoOP->count(), 0);
    // The newest year comes first: 2026 + 2 = 2028 at the top and 2026 - 6 = 2020 at the bottom.
    EXPECT_EQ(tab.cbAnnoOP->itemText(0), QStringLiteral("2028"));
    EXPECT_EQ(tab.cbAnnoOP->itemText(tab.cbAnnoOP->count() - 1), QStringLiteral("2020"));
}

// Goes through the tab as a user would: filter, pick the plan's row, then read the choice back.
// Picking the row must load the plan's plots already ticked.
TEST_F(SimulatorTest, TabLoadsThePlanLand) {
    SimulatoreTab tab;
    tab.onShow();
    EXPECT_EQ(tab.lbRefreshSimulatore->text(), QStringLiteral("ATTIVA"));
    tab.cbAnnoOP->setCurrentText(QStringLiteral("2024"));
    tab.FiltraTrattProgOP();
    int row = -1;
    // The row is looked up by the plan's id, as the order of the list is not part of this test. A
    // plan that is not found leaves -1, and the assertion below stops before selectRow gets it.
    for (int i = 0; i < tab.rows().size(); ++i)
        if (tab.rows()[i].id == E::kPlanFito)
            row = i;
    ASSERT_GE(row, 0);
    tab.selectRow(row);
    EXPECT_EQ(tab.clbAppezza->count(), 2);
    EXPECT_EQ(tab.lbSuperficie->text(), QStringLiteral("30.000"));
    // The label shows the surface with a thousands point, but the selection carries the plain
    // figure. It is the same structure that CaricaFitoAppo takes, so the number must not come from
    // the formatted text.
    const SimSelection s = tab.selection();
    EXPECT_EQ(s.appezzamenti.size(), 2);
    EXPECT_EQ(s.superficieMq, D("30000"));
}

// The quick stock chart writes its values the Italian way, two decimals at
// most.
TEST_F(SimulatorTest, TheQuickChartShowsItalianNumbers) {
    SimulatoreTab tab;
    tab.onShow();
    EXPECT_EQ(tab.lbRefreshSimulatore->text(), QStringLiteral("ATTIVA"));
    tab.cbAnnoOP->setCurrentText(QStringLiteral("2024"));
    tab.FiltraTrattProgOP();
    int row = -1;
    for (int i = 0; i < tab.rows().size(); ++i)
        if (tab.rows()[i].id == E::kPlanFito)
            row = i;
    ASSERT_GE(row, 0);
    tab.selectRow(row);
    // Draws the chart for the row just selected, so selectRow has to come first.
    tab.btMagRapidoClick();
    QChart* chart = tab.dbc->chart();
    ASSERT_NE(chart, nullptr);
    // Qt Charts writes its numbers with the chart's locale only when localizeNumbers is on, so
    // both the switch and the decimal comma are checked.
    EXPECT_TRUE(chart->localizeNumbers());
    EXPECT_EQ(chart->locale().decimalPoint(), QStringLiteral(","));
    // value(0) gives a null pointer when the chart has no series, and the cast passes it on, so
    // the assertion below covers an empty chart as well as a series of another type.
    auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().value(0));
    ASSERT_NE(series, nullptr);
    int bars = 0;
    // Each value must already be rounded to hundredths: 1.234 would differ from its rounded 1.23
    // and fail. The bars are counted along the way, so that a chart without any cannot pass.
    for (QBarSet* set : series->barSets())
        for (int i = 0; i < set->count(); ++i, ++bars)
            EXPECT_DOUBLE_EQ(set->at(i), std::round(set->at(i) * 100) / 100) << set->label().toStdString();
    EXPECT_GT(bars, 0);
}

TEST_F(SimulatorTest, ChartBarsAndTotals) {
    // Each product gives its name, need, stock and unit cost, here 6, 4 and 10, then 30, 100 and
    // 2. The second argument of chartBars is the surface in hectares, used only for the cost per
    // hectare checked here.
    const QList<ChartProduct> products{{QStringLiteral("RAMEICO TEST LUNGO"), D("6"), D("4"), D("10")},
                                       {QStringLiteral("CONCIME"), D("30"), D("100"), D("2")}};
    const ChartResult r = chartBars(products, D("3"));
    ASSERT_EQ(r.bars.size(), 6);
    // Each product takes three places side by side, for need, stock and difference, and the next
    // product starts five places further on, which leaves a gap of two.
    const int positions[] = {3, 4, 5, 8, 9, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.bars[i].position, positions[i]);
    // The name is cut to its first ten characters. The second label carries the unit cost and the
    // third the cost of the need, 6 x 10 = 60.
    EXPECT_EQ(r.bars[0].label, QStringLiteral("RAMEICO TE Necc."));
    EXPECT_EQ(r.bars[1].label, QStringLiteral("(€ UM  10)  Mag."));
    EXPECT_EQ(r.bars[2].label, QStringLiteral("(€ Tot  60)  Delta"));
    // The difference is stock less need, 4 - 6. One product that falls short is enough for the
    // negative picture, even though the other has 70 to spare.
    EXPECT_EQ(r.bars[2].value, D("-2"));
    EXPECT_TRUE(r.ko);
    EXPECT_EQ(r.picture(), QStringLiteral("Ko.png"));
    // Need 60 + 60, stock 40 + 200, difference -20 + 140.
    EXPECT_EQ(r.caption, QStringLiteral("€ Totali 120,00  -  € Ha 40,00  -  € a Mag 240,00  -  € a Ordine -120,00"));
    // Alone, the second product has more than it needs. With a surface of zero the cost per
    // hectare is given as 0,00, so the division must not be attempted.
    EXPECT_FALSE(chartBars({products[1]}, D("3")).ko);
    EXPECT_EQ(chartBars({products[1]}, D("0")).caption.section(QStringLiteral("  -  "), 1, 1), QStringLiteral("€ Ha 0,00"));
}

// The plan's own path to the chart: the surface is in square metres here, while chartBars takes
// hectares, and the bars are written to CHART_APPO as well as returned.
TEST_F(SimulatorTest, ChartOfAPlanWritesItsBars) {
    PlannedTreatment p = plan(E::kPlanFito);
    EXPECT_FALSE(AttivaChart(nullptr, D("10000"), {}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Trattamento Selezionato"));
    // A copy that differs only in its id, so it is the id that decides whether anything is found.
    // A missing plan and a plan without products have different messages.
    PlannedTreatment none = p;
    none.id = 1;
    EXPECT_FALSE(AttivaChart(&none, D("10000"), {}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Riscontro"));
    const auto r = AttivaChart(&p, D("30000"), E::kCompanyA);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ko);   // 6 needed, 4 in A's store
    const auto bars = rows(QStringLiteral("SELECT LEVELCH, VALORE FROM CHART_APPO WHERE ACCOUNT = 100 ORDER BY LEVELCH"));
    // Three bars mean one product: the fertiliser belongs to the other plan of that day. They
    // start at place 3, as in the test of the bars, and the last is 4 - 6 = -2.
    ASSERT_EQ(bars.size(), 3);
    EXPECT_EQ(bars[0].value(QStringLiteral("LEVELCH")).toInt(), 3);
    EXPECT_EQ(Decimal::fromVariant(bars[2].value(QStringLiteral("VALORE"))), D("-2"));
}

// Purchase proposals for one plan and one store: a good run, a period without plans, then a figure
// out of range. Neither refusal may touch the proposals of the good run.
TEST_F(SimulatorTest, ProposalsFromThePlan) {
    ASSERT_TRUE(creaProposte(E::kPlanFito, QStringLiteral("10/06 PERONOSPORA BIO"), QDate(2024, 1, 1),
                             QDate(2024, 12, 31), E::kCompanyA, QStringLiteral("Alta")));
    const auto r = rows(QStringLiteral("SELECT * FROM MOVI_PROD_APPO WHERE ACCOUNT = 100"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(QStringLiteral("PRODOTTO")).toInt(), E::kFito);
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("QTA_PRODOTTO"))), D("12"));   // two farm rows of 6
    // In this table COSTO_CONFEZIONE holds the stock, A's 4 KG, and CONFEZIONE_DA the stock less
    // the need, 4 - 12 = -8, whatever the column names suggest.
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("COSTO_CONFEZIONE"))), D("4"));
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("CONFEZIONE_DA"))), D("-8"));
    EXPECT_EQ(r[0].value(QStringLiteral("NOTE")).toString(),
              QStringLiteral("Magazzino di ALTA  -  Trattamenti TRATTAMENTO: 10/06 PERONOSPORA BIO"));
    // Only a shortage is proposed for purchase, with its sign turned: -8 gives 8, while a surplus
    // of 3 gives 0.
    Proposal p;
    p.differenza = D("-8");
    EXPECT_EQ(p.quantitaProposta(), D("8"));
    p.differenza = D("3");
    EXPECT_EQ(p.quantitaProposta(), D("0"));

    prompter->messages.clear();
    // The plan is from 2024, so a period in 2023 finds nothing. The row still counted below is the
    // one from the first run.
    EXPECT_FALSE(creaProposte(E::kPlanFito, {}, QDate(2023, 1, 1), QDate(2023, 12, 31), {}, {}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Trovato\r\nDa Data 01.01.2023\r\nA  Data 31.12.2023"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM MOVI_PROD_APPO WHERE ACCOUNT = 100")).size(), 1);

    // A plan's cost at its column's top beside another: told naming the
    // product, where the engine's own sum stopped; the proposals stay.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI_PROG SET COSTO_TOTALE = 9223372036854775.807 "
                                                 "WHERE ID_TRATTAMENTO = :P AND AZIENDA_ID = :A"),
                    {{QStringLiteral("P"), E::kPlanFito}, {QStringLiteral("A"), E::kCompanyA}});
    prompter->messages.clear();
    EXPECT_FALSE(creaProposte(E::kPlanFito, QStringLiteral("10/06 PERONOSPORA BIO"), QDate(2024, 1, 1),
                              QDate(2024, 12, 31), E::kCompanyA, QStringLiteral("Alta")));
    // The figure is the raised cost plus the 60 of the other row, 6 KG x 10: 9223372036854775.807
    // + 60 = 9223372036854835.807.
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("«Costo totale» di «RAMEICO TEST»: la cifra 9.223.372.036.854.835,807")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM MOVI_PROD_APPO WHERE ACCOUNT = 100")).size(), 1);
}

// Prints to a PDF and reads its text back, which checks the whole way from the choice to the page.
TEST_F(SimulatorTest, AvailabilityPrintsReadBack) {
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    const QString pdf = inst->path(QStringLiteral("verifica.pdf"));
    // The availability print and the stock print between two dates both go through this one report
    // object. Sending it to a PDF file here is enough for each print below, and each one replaces
    // the file before.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdf;
    ASSERT_TRUE(stampaRiepilogoOrdini(SimMode::Azienda, selection({E::kPlotA1, E::kPlotA2}, "30000")));
    QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("RAMEICO TEST"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GIORNO 10.06.2024")));
    SimSelection s = selection({E::kPlotA1}, "20000");
    s.magazzino = E::kCompanyB;
    s.magazzinoNome = QStringLiteral("Bassa Valle");
    ASSERT_TRUE(stampaRiepilogoOrdini(SimMode::Terzista, s));
    // The single-store mode prints with a template of its own, and B's name on the page shows that
    // the chosen store was used, although the plot is A's.
    EXPECT_EQ(reports::MDBReport().templateFilename, QStringLiteral("VerificaOrdineTerzista.rtm"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("BASSA VALLE")));
    ASSERT_TRUE(stampaMagDaDataAData(false, std::nullopt, QString(), QDate(2024, 6, 1), QDate(2024, 6, 30)));
    text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("TUTTE LE AZIENDE")));
    EXPECT_TRUE(text.contains(QStringLiteral("CONCIME TEST")));
    prompter->messages.clear();
    EXPECT_FALSE(stampaMagDaDataAData(false, std::nullopt, QString(), QDate(2023, 6, 1), QDate(2023, 6, 30)));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Trovato"));
    // The folder and the report module are shared by the whole program, so both are put back, or
    // later tests would inherit the PDF device and the file name.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

// A company with 121 farms, 120 of them chosen: its row names them over
// several pages, and the row's company and figures are drawn where the row
// starts, beside the first line of its farms, on the page of the product's
// heading just below it; no text is cut.
TEST_F(SimulatorTest, ARowOverPagesKeepsItsCompanyAndFiguresWhereItStarts) {
    struct Case {
        const char* name;
        int nameLength;   // of each farm
    };
    const Case cases[] = {{"farm names of 40 characters", 40}, {"farm names of 128 characters", 128}};
    // Runs on through both cases, so no farm or plot id is used twice: farms take 7000 to 7239 and
    // plots 8000 to 8239.
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        estate::Writer w(100);
        SimSelection s;
        s.row = plan(E::kPlanFito);
        s.aziende = {{E::kCompanyA, QStringLiteral("Alta")}};
        s.poderi = {{E::kFarmA, QStringLiteral("Podere Alto")}};
        s.appezzamenti = {E::kPlotA1};
        for (int i = 0; i < 120; ++i, ++next) {
            const int farm = 7000 + next, plot = 8000 + next;
            // The numbered name is 25 characters long and is filled up with the letter o to the
            // length of the case, so the length of the text is known.
            const QString name = QStringLiteral("Podere %1 della collina ").arg(next, 3, 10, QLatin1Char('0'))
                                     .leftJustified(c.nameLength, QLatin1Char('o'));
            estate::land::farm(w, E::kCompanyA, E::kPlace, QStringLiteral("P%1").arg(next), name, {{"ID", farm}});
            estate::land::plot(w, E::kCompanyA, E::kPlace, farm, QStringLiteral("V%1").arg(next), name,
                               {{"ID", plot}, {"TIPO_COLTURA", E::kCrop}, {"SUPERFICIE_VITATA", "100"}});
            // The last farm of the company is left out.
            if (i < 119) {
                // The 119 farms added here and Podere Alto make 120 of 121. Leaving one out
                // matters: with all of them chosen the row would print TUTTI and fit on one line.
                s.poderi << LandChoice{farm, name};
                s.appezzamenti << plot;
            }
        }
        // Plot A1's 20000 and 119 plots of 100 each: 20000 + 11900 = 31900.
        s.superficieMq = D("31900");
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = inst->path(QStringLiteral("verifica.pdf"));
        ASSERT_TRUE(stampaRiepilogoOrdini(SimMode::Azienda, s));
        const reports::RenderedReport r = rep.render();
        reports::setReportsFolder({});
        // The text after the arrows is evaluated only when the check fails, so first() is not
        // called on an empty list.
        EXPECT_TRUE(r.cuts().isEmpty()) << r.cuts().first().text.left(80).toStdString();
        keepPrintPictures(r, QStringLiteral("availability-row-over-pages-%1").arg(c.nameLength), 2);
        // Each product's heading, then its company's row.
        int rowsSeen = 0;
        for (int pg = 0; pg < r.pageCount(); ++pg) {
            const QVector<reports::DrawItem>& items = r.pages[pg].items;
            for (int i = 0; i < items.size(); ++i) {
                // A row's start is recognised by the farms field that holds Podere Alto, the first
                // farm chosen. The parts that go on over later pages hold other farms and are
                // passed over.
                const reports::DrawItem& farms = items[i];
                if (farms.kind != reports::DrawItem::Kind::Text || !farms.el ||
                    farms.el->field != QLatin1String("PODERI_NOMI") || !farms.text.contains(QStringLiteral("Podere Alto")))
                    continue;
                ++rowsSeen;
                // Measures the top of the first line actually drawn, in millimetres, and not the
                // top of the box around it, since the box may be much taller than its text.
                const double start = drawnRuns(r, pg, farms).value(0).mm.top();
                // The heading just above, on this page.
                bool heading = false;
                // The heading counts if it ends at or above the farms box and less than 3 mm from
                // it, on the same page. The 0.01 absorbs rounding in the positions.
                for (const reports::DrawItem& h : items)
                    heading = heading || (h.kind == reports::DrawItem::Kind::Text && h.mm.bottom() <= farms.mm.top() + 0.01 &&
                                          farms.mm.top() - h.mm.bottom() < 3 && h.text.contains(QStringLiteral("(KG)")));
                EXPECT_TRUE(heading) << "page " << pg + 1;
                // The company and every figure beside the first farms.
                int beside = 0;
                // Looks at the other fields bound to data whose top lies within the height of the
                // farms box. Fixed texts have no field name and are left out, and so is the farms
                // field itself.
                for (const reports::DrawItem& f : items) {
                    if (f.kind != reports::DrawItem::Kind::Text || !f.el || f.el->field.isEmpty() || &f == &farms ||
                        f.mm.top() < farms.mm.top() - 0.01 || f.mm.top() > farms.mm.bottom())
                        continue;
                    ++beside;
                    // A tolerance of 0.6 mm allows for small differences between fields on the
                    // same line, but not for a figure placed a line lower.
                    EXPECT_NEAR(drawnRuns(r, pg, f).value(0).mm.top(), start, 0.6) << f.el->field.toStdString();
                }
                // The count matters as much as the position: a figure moved to another page would
                // not be compared at all and would go unnoticed without it.
                EXPECT_EQ(beside, 9);
            }
        }
        EXPECT_EQ(rowsSeen, 2) << "the product's row and the fertiliser's";
        EXPECT_GE(r.pageCount(), 4);
        // The next case must find the company with its one farm again. Otherwise it would have 241
        // farms and not 121. Plots go before the farms they point to.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM APPEZZAMENTO WHERE ID >= 8000"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM PODERE WHERE ID >= 7000"));
    }
    reports::ReportModule::reset();
}

} // namespace

} } // namespace ORV_FILE_NS
