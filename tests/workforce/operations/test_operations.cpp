// The operations window: the work-type tab's rules, the works register over
// operator hours, contractor works and app clock events, its prints and CSV,
// and the cost statistics.
#include "DemoShotsFixture.h"

#include "AppPeer.h"
#include "estate/LandEstate.h"
#include "reports/ReportModule.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/RegisterView.h"
#include "workforce/operations/PlannedListTab.h"
#include "workforce/operations/PlanningLogic.h"
#include "workforce/operations/PlanningTab.h"
#include "workforce/operations/StatsLogic.h"
#include "workforce/operations/StatsTab.h"
#include "workforce/operations/TfrmOperativita.h"
#include "workforce/operations/WorkTypesLogic.h"
#include "workforce/operations/WorkTypesTab.h"
#include "workforce/operations/WorksPrints.h"
#include "workforce/operations/WorksRegister.h"
#include "workforce/operations/WorksTab.h"
#include "workforce/records/WorkWriter.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QToolTip>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTableView>
#include "base/Clock.h"
#include "registries/RegistriesArea.h"
#include <QApplication>
#include <QRadioButton>
#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;
using namespace orv::workforce::ops;

namespace {

// Fixed ids let the tests name these rows directly in filters, expected texts and SQL, so nothing
// has to be looked up after an insert.
constexpr int kPotatura = 2201, kCimatura = 2202, kVendemmia = 2203;
constexpr int kTerzista = 2301, kGialli = 2302, kOrto = 2303, kOrtoFarm = 2304, kOrtoPlot = 2305;
constexpr qint64 kRossiApp = 2401;

class OperationsTest : public WorkforceTest {
protected:
    // Runs before each test. The three work types differ on purpose in REGISTRO_LAVO: unset, FALSE
    // and TRUE. The tests show that an unset flag counts as in the register, so only CIMATURA
    // drops out of it. VENDEMMIA has no grouping, which keeps its works out of a filter on VIGNA.
    void SetUp() override {
        WorkforceTest::SetUp();
        workType(kPotatura, "POTATURA", "MANUALE", "VIGNA", QVariant());
        workType(kCimatura, "CIMATURA", "MECCANICA", "VIGNA", "FALSE");
        workType(kVendemmia, "VENDEMMIA", "MANUALE", QVariant(), "TRUE");
        // TIPO_AZIENDA is what sets this company apart: it can execute works, yet it must not
        // appear among the companies where works are done.
        insertRow("AZIENDA", {{"ID", kTerzista}, {"ACCOUNT", 100}, {"CODICE", "AZ2301"}, {"NOME", "Verdi Servizi"},
                              {"NOME_BREVE", "Verdi"}, {"TIPO_AZIENDA", "TERZISTA"}});
    }
    static void workType(int id, const char* name, const char* kind, const QVariant& grouping, const QVariant& reg) {
        insertRow("TIPOLAVO", {{"ID", id},
                               {"ACCOUNT", 100},
                               {"CODICE", QStringLiteral("TL%1").arg(id)},
                               {"NOME", name},
                               {"TIPO_LAVORAZIONE", kind},
                               {"SOGG_A_TRATTRICE", "FALSE"},
                               {"RAGGRUPPAMENTO", grouping},
                               {"REGISTRO_LAVO", reg}});
    }
    // Both companies are Rossi, the one that executes and the one where the work is done; a test
    // that needs another company changes the field afterwards. At 10.00 an hour the cost is ten
    // times the hours, so 3.75 hours must give 37.50.
    static HoursRow hours(const QDate& day, int type, const QTime& in, const QTime& out,
                          qint64 place = LandEstate::kColle) {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = kMario;
        r.data = day;
        r.oraIn = in;
        r.oraOut = out;
        r.tipoLavo = type;
        r.raggruppamento = QString::fromLatin1(kGroupDialog);
        r.tipoEu = QString::fromLatin1(kOriginDialog);
        r.luoghi = {place};
        r.operatori = 1;
        r.costoOra = Decimal::fromString(QStringLiteral("10.00"));
        return r;
    }
    // The hourly form runs from 8:00 to 10:30, so 2.5 hours at 20.00 cost 50.00. The other form
    // has no times at all: 2 HA at 50.00 cost 100.00 and count as zero hours.
    static ContractorWorkRow work(const QDate& day, bool hourly) {
        ContractorWorkRow c;
        c.hourly = hourly;
        c.aziendaCheEsegue = kTerzista;
        c.azienda = LandEstate::kRossi;
        c.tipoLavo = kVendemmia;
        c.data = day;
        if (hourly) {
            c.oraIn = QTime(8, 0);
            c.oraOut = QTime(10, 30);
            c.costo = Decimal::fromString(QStringLiteral("20.00"));
        } else {
            c.um = QStringLiteral("HA");
            c.quantita = Decimal::fromString(QStringLiteral("2"));
            c.costo = Decimal::fromString(QStringLiteral("50.00"));
        }
        c.luoghi = {LandEstate::kColle};
        return c;
    }
    // The map is taken by value, so filling it leaves the caller's map alone. The type and the
    // place are inserted last and would replace the same keys in it; other columns pass through as
    // given.
    qint64 clock(const QDate& day, int type, QVariantMap more = {}) {
        more.insert("TIPO_LAVORAZIONE", type);
        more.insert("LUOGO", LandEstate::kColle);
        return AppPeer(100).event(900, kRossiApp, QDateTime(day, QTime(7, 0)), more);
    }
    // Every source: 1:30 + 2:15 of pruning on one day, an absence, a
    // non-register work at Valle, an hourly and a per-unit contractor work,
    // a live event and three that never show, a row of the farm year.
    void allSources() {
        insertHours(hours(QDate(2024, 3, 4), kPotatura, QTime(8, 0), QTime(9, 30)));
        insertHours(hours(QDate(2024, 3, 4), kPotatura, QTime(10, 0), QTime(12, 15)));
        insertHours(hours(QDate(2024, 3, 4), 951, QTime(8, 0), QTime(16, 0)));
        insertHours(hours(QDate(2024, 3, 5), kCimatura, QTime(8, 0), QTime(9, 0), LandEstate::kValle));
        // This hour lies outside calendar 2024 but inside farm year 2024, which starts in November
        // 2023. It is what tells the two kinds of period apart.
        insertHours(hours(QDate(2023, 11, 15), kPotatura, QTime(8, 0), QTime(9, 0)));
        insertContractorWork(work(QDate(2024, 3, 6), true));
        insertContractorWork(work(QDate(2024, 3, 7), false));
        AppPeer(100).user(kRossiApp, LandEstate::kRossi);
        clock(QDate(2024, 3, 8), kVendemmia);
        // A filled DATA_LAVORAZIONE hides this event, a DATA_ELIMINAZIONE hides the next one, and
        // the last is hidden by the absence type 951. Only the VENDEMMIA event before them is left
        // to show.
        clock(QDate(2024, 3, 8), kCimatura, {{"DATA_LAVORAZIONE", QDate(2024, 3, 9)}});
        clock(QDate(2024, 3, 8), kPotatura, {{"DATA_ELIMINAZIONE", QDateTime(QDate(2024, 3, 9), QTime(9, 0))}});
        clock(QDate(2024, 3, 8), 951);
    }
    // Only the dates are set. The other fields keep their defaults, which the expected results
    // read as no restriction, app events off and no split by place or day.
    static WorksFilter year2024() {
        WorksFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 12, 31);
        return f;
    }
    // "FONTE NOME_LAVO LUOGO ORE_60 ORE_100 COSTO" of each row, sorted.
    static QStringList summary(const QList<QVariantMap>& rows) {
        // Decimals are rendered with two places, so the scale a value comes back with cannot upset
        // the comparison. ORE_60 is compared as text, in hours and minutes: 3:45 there stands
        // beside 3.75 in ORE_100.
        QStringList out;
        for (const QVariantMap& r : rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(r.value("FONTE").toString(), r.value("NOME_LAVO").toString(),
                            r.value("NOME_LUOGHI").toString(), r.value("ORE_60").toString(),
                            Decimal::fromVariant(r.value("ORE_100")).toString(2),
                            Decimal::fromVariant(r.value("COSTO")).toString(2));
        out.sort();
        return out;
    }
};

// ---- Work types ------------------------------------------------------------------------

TEST_F(OperationsTest, ReservedWorkTypesAreRefusedOthersMayGo) {
    // The reserved ids are scattered, not one range, so the second list tries close neighbours
    // such as 102, 106, 949 and 953 to catch a check written as a range.
    for (int id : {100, 101, 105, 120, 122, 123, 950, 951, 952})
        EXPECT_EQ(workTypeDeleteRefusal(id), QString::fromLatin1(kWorkTypeNotDeletable)) << id;
    for (qint64 id : {qint64(102), qint64(106), qint64(949), qint64(953), qint64(kPotatura)})
        EXPECT_TRUE(workTypeDeleteRefusal(id).isEmpty()) << id;
}

TEST_F(OperationsTest, KindFilterNarrowsByGroupingOnlyUnderAKind) {
    struct Case {
        const char *kind, *grouping, *rowKind, *rowGrouping;
        bool shown;
    };
    // Columns are the chosen kind and grouping, then the row's own pair, then the outcome. With
    // MANUALE and VIGNA chosen, a MANUALE row of ORTO is hidden; with no kind chosen even a
    // MECCANICA row of ORTO stays.
    const Case cases[] = {
        {"", "", "MANUALE", "VIGNA", true},
        {"", "VIGNA", "MECCANICA", "ORTO", true},        // a grouping alone never filters
        {"MANUALE", "", "MANUALE", "ORTO", true},
        {"MANUALE", "", "MECCANICA", "VIGNA", false},
        {"MANUALE", "VIGNA", "MANUALE", "VIGNA", true},
        {"MANUALE", "VIGNA", "MANUALE", "ORTO", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workTypeShown(c.kind, c.grouping, c.rowKind, c.rowGrouping), c.shown)
            << c.kind << "/" << c.grouping << " on " << c.rowKind << "/" << c.rowGrouping;
}

TEST_F(OperationsTest, MarkerColoursAreStoredAndPainted) {
    underTenantCheck([] { assignWorkTypeColour(kPotatura, QStringLiteral("orange")); });
    EXPECT_EQ(count("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = :ID AND COLORE = 'orange'", {{"ID", kPotatura}}), 1);
    // These shades are the program's own: the standard named colours, which Qt follows, give
    // orange as FFA500 and brown as A52A2A. Handing the name straight to QColor would therefore
    // fail the first two checks.
    EXPECT_EQ(markerColour(QStringLiteral("orange")), QColor(0xFF, 0x8C, 0x00));
    EXPECT_EQ(markerColour(QStringLiteral("brown")), QColor(0x8B, 0x45, 0x13));
    EXPECT_EQ(markerColour(QStringLiteral("purple")), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(markerColour(QStringLiteral("$0000FF")), QColor(0xFF, 0x00, 0x00));   // blue-green-red order
    EXPECT_FALSE(markerColour(QStringLiteral("null")).isValid());

    // The word clears the marker: the column goes back to SQL NULL and does not keep the text.
    assignWorkTypeColour(kPotatura, QStringLiteral("Null"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = :ID AND COLORE IS NULL", {{"ID", kPotatura}}), 1);
    // Another account's work type is not there for this one.
    EXPECT_THROW(assignWorkTypeColour(999999, QStringLiteral("red")), DbError);
}

TEST_F(OperationsTest, TabRefusesAReservedRowAndAsksForAnOrdinaryOne) {
    WorkTypesTab tab;
    tab.prepare();
    // A row's position depends on the order of the grid, so it is found by its id. A missing id
    // gives -1.
    auto rowOf = [&](qint64 id) {
        for (int r = 0; r < tab.reg->rowCount(); ++r)
            if (tab.reg->idAt(r).toLongLong() == id)
                return r;
        return -1;
    };
    // Refusal comes before any question: the prompter holds the message, its list of questions is
    // still empty and the row is still in the table.
    tab.reg->selectRow(rowOf(951));
    EXPECT_FALSE(tab.reg->deleteCurrent());
    EXPECT_EQ(prompter->lastMessage(), QString::fromLatin1(kWorkTypeNotDeletable));
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TIPOLAVO WHERE ID = 951 AND ACCOUNT = 100"), 1);

    // The user answers no. deleteCurrent returns false here as it did for the reserved row, so
    // only the recorded question proves that this row was refused by the user and not by the rule.
    prompter->answers = {false};
    tab.reg->selectRow(rowOf(kPotatura));
    EXPECT_FALSE(tab.reg->deleteCurrent());
    EXPECT_EQ(prompter->questions.size(), 1);
}

// ---- Works register ---------------------------------------------------------------------

TEST_F(OperationsTest, RegisterUnitesTheThreeSourcesAsTheFiltersSay) {
    allSources();
    // Each case starts from the plain 2024 filter, changes it through its function and lists the
    // rows that must remain.
    struct Case {
        const char* name;
        std::function<void(WorksFilter&)> set;
        QStringList expected;
    };
    // The two stints of 4 March fold into one row: 1:30 plus 2:15 is 3:45, or 3.75 hundredths, at
    // 10.00 an hour 37.50. The 8 hours of absence on the same day add nothing.
    const QString pruning = QStringLiteral("OPERATORI|POTATURA|TUTTI I LUOGHI|3:45|3.75|37.50");
    const QString topping = QStringLiteral("OPERATORI|CIMATURA|TUTTI I LUOGHI|1:00|1.00|10.00");
    const QString hourly = QStringLiteral("TERZISTI|VENDEMMIA|TUTTI I LUOGHI|2:30|2.50|50.00");
    // The label with ORA belongs to the work paid by unit, which carries a cost but no hours; the
    // one paid by the hour is plain TERZISTI.
    const QString perUnit = QStringLiteral("TERZISTI ORA|VENDEMMIA|TUTTI I LUOGHI|0:00|0.00|100.00");
    const QString event = QStringLiteral("EVENTI DA IMP.|VENDEMMIA|TUTTI I LUOGHI|0:00|0.00|0.00");
    const Case cases[] = {
        {"no filters", [](WorksFilter&) {}, {topping, pruning, hourly, perUnit}},
        // Colle holds farms of Rossi and of Bianchi: the event shows for each company where.
        {"events on", [](WorksFilter& f) { f.appEvents = true; }, {topping, pruning, hourly, perUnit, event, event}},
        {"register only", [](WorksFilter& f) { f.registerOnly = true; }, {pruning, hourly, perUnit}},
        {"farms with no places view", [](WorksFilter& f) { f.farms = {LandEstate::kPoggio}; },
         {pruning, hourly, perUnit}},
        {"farms by place", [](WorksFilter& f) {
             // Poggio is a farm at Colle, so the CIMATURA done at Valle falls out. The view by
             // place changes only the place column, which then reads Colle. The expected texts are
             // copied before replace, since replace edits a string in place.
             f.farms = {LandEstate::kPoggio};
             f.view = WorksView::Poderi;
         },
         {QString(pruning).replace("TUTTI I LUOGHI", "Colle"), QString(hourly).replace("TUTTI I LUOGHI", "Colle"),
          QString(perUnit).replace("TUTTI I LUOGHI", "Colle")}},
        {"executing company", [](WorksFilter& f) { f.executing = kTerzista; }, {hourly, perUnit}},
        {"work types", [](WorksFilter& f) { f.workTypes = {kCimatura}; }, {topping}},
        {"grouping", [](WorksFilter& f) { f.grouping = QStringLiteral("VIGNA"); }, {topping, pruning}},
        {"contractor operators", [](WorksFilter& f) { f.contractorOperators = true; }, {hourly, perUnit}},
        {"farm year 2024", [](WorksFilter& f) {
             // The farm year runs from 1 November 2023 to 31 October 2024 and so takes in the hour
             // of 15 November: 3:45 becomes 4:45 and 37.50 becomes 47.50. The works of March stay
             // as they were.
             const WorksPeriod p = worksPeriod(2024, 0, true);
             f.from = p.from;
             f.to = p.to;
         },
         {topping, pruning.left(0) + "OPERATORI|POTATURA|TUTTI I LUOGHI|4:45|4.75|47.50", hourly, perUnit}},
    };
    for (const Case& c : cases) {
        // A fresh filter for every case, so that no setting leaks from one case into the next.
        WorksFilter f = year2024();
        c.set(f);
        QList<QVariantMap> rows;
        underTenantCheck([&] { rows = loadWorks(f); });
        // The actual rows are sorted by summary, so the expected ones must be too; the order
        // loadWorks returns them in is not checked here.
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(summary(rows), expected) << c.name;
    }
}

// A row is the register's when its place list is exactly one place's id as
// the id is written, blanks around it aside (the place found by its key);
// an id written otherwise, a list of several places or of none leaves it out.
TEST_F(OperationsTest, ARowCountsWhenItsPlaceListIsExactlyOnePlacesId) {
    // The last text is too large for a 32-bit integer. It must simply match no place, and the
    // reading of the other rows must go on undisturbed.
    const struct {
        const char* text;
        bool shown;
    } cases[] = {{"1201", true},  {" 1201  ", true}, {"01201", false}, {"+1201", false},
                 {"1201,1202", false}, {"1201 1202", false}, {"", false}, {"99999999999", false}};
    // Each case gets a day of its own, from 1 April on, and that day is later the only link
    // between a returned row and the text it was stored with.
    QDate day(2024, 4, 1);
    for (const auto& c : cases) {
        // Both rows are first written with a valid place, then the text is put over it by SQL, so
        // that the column holds exactly the characters of the case.
        insertHours(hours(day, kPotatura, QTime(8, 0), QTime(9, 0)));
        ContractorWorkRow w = work(day, true);
        insertContractorWork(w);
        // The two tables name their day column differently; the first letter of the table name
        // picks it, O for ORE_OPERATORI giving DATA and otherwise DATA_LAVORAZIONE.
        for (const char* table : {"ORE_OPERATORI", "LAVORAZIONI"})
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE %1 SET LUOGHI_IDS = :T WHERE ACCOUNT = 100 AND %2 = :D")
                                .arg(QLatin1String(table), QLatin1String(*table == 'O' ? "DATA" : "DATA_LAVORAZIONE")),
                            {{QStringLiteral("T"), QString::fromLatin1(c.text)}, {QStringLiteral("D"), day}});
        day = day.addDays(1);
    }
    WorksFilter f = year2024();
    // The view by day is needed here: it gives rows that carry their DATA, without which they
    // could not be matched to their cases.
    f.view = WorksView::Data;
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = loadWorks(f); });
    // Starts again from the first day and steps in the same order as the loop that wrote the rows;
    // the two loops must stay in step.
    day = QDate(2024, 4, 1);
    for (const auto& c : cases) {
        int n = 0;
        for (const QVariantMap& r : rows)
            n += r.value("DATA").toDate() == day ? 1 : 0;
        // Two rows are expected for an accepted text, one from the operator hours and one from the
        // contractor work, so the rule is held to in both sources.
        EXPECT_EQ(n, c.shown ? 2 : 0) << "\"" << c.text << "\"";
        day = day.addDays(1);
    }
}

TEST_F(OperationsTest, PeriodsTitleAndTotals) {
    // A second argument of 0 takes the whole year; 2 ends the period with February, on the 29th as
    // 2024 is a leap year. The last argument moves the start from 1 January back to 1 November of
    // the year before.
    EXPECT_EQ(worksPeriod(2024, 0, true).from, QDate(2023, 11, 1));
    EXPECT_EQ(worksPeriod(2024, 0, true).to, QDate(2024, 10, 31));
    EXPECT_EQ(worksPeriod(2024, 2, true).to, QDate(2024, 2, 29));
    EXPECT_EQ(worksPeriod(2024, 0, false).from, QDate(2024, 1, 1));

    WorksFilter f = year2024();
    EXPECT_EQ(worksTitle(f), "Dal 01.01.2024 al 31.12.2024  - TUTTE le Aziende DOVE  - TUTTE le Aziende Esecutrici");
    // Chosen companies are only counted in the title, while the executing one is named. That name
    // is taken from executingName, so a filter must set it together with the id.
    f.companies = {LandEstate::kRossi, LandEstate::kBianchi};
    f.executing = kTerzista;
    f.executingName = QStringLiteral("Verdi");
    EXPECT_EQ(worksTitle(f), "Dal 01.01.2024 al 31.12.2024  - 2 Aziende DOVE   - Azienda Esecutrice Verdi");

    EXPECT_EQ(worksTotalsText({{{"COSTO", "100.00"}, {"ORE_100", "0.00"}}}), "....");
    // Costs are added as money and hours as hundredths: 37.50 plus 1000 gives 1.037,50 and 3.75
    // plus 1 gives 4,75, with Italian points and commas.
    EXPECT_EQ(worksTotalsText({{{"COSTO", "37.50"}, {"ORE_100", "3.75"}}, {{"COSTO", "1000"}, {"ORE_100", "1"}}}),
              "Costi Sostenuti € 1.037,50  -  Ore in Centesimi 4,75");
    // A cost past what the program computes with is summed whole, never left out.
    EXPECT_EQ(worksTotalsText({{{"COSTO", "9999999999999999.99"}, {"ORE_100", "1"}}, {{"COSTO", "10"}, {"ORE_100", "1"}}}),
              "Costi Sostenuti € 10.000.000.000.000.009,99  -  Ore in Centesimi 2,00");
}

TEST_F(OperationsTest, CheckListsAreTheAccountsAndTheAreaFollowsThem) {
    QList<IdName> companies;
    underTenantCheck([&] { companies = registerCompanies(); });
    QStringList names;
    for (const IdName& c : companies)
        names << c.name;
    // Only membership is checked, so further companies in the estate would not break this test.
    EXPECT_TRUE(names.contains("Bianchi") && names.contains("Rossi")) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains("Verdi"));   // the contractor is no company where
    // Crops are read for a set of companies on a given day; Rossi must come back with the vine
    // alone.
    const QList<IdName> crops = registerCrops({LandEstate::kRossi}, LandEstate::today());
    ASSERT_EQ(crops.size(), 1);
    EXPECT_EQ(crops.first().id, LandEstate::kVite);
    EXPECT_EQ(cultivatedAreaText({LandEstate::kPoggio}, {LandEstate::kVite}, LandEstate::today()), "mq. 10.000");
    // No farm chosen means no area, not the area of all farms. This differs from the works filter,
    // where an empty farm list restricts nothing.
    EXPECT_EQ(cultivatedAreaText({}, {LandEstate::kVite}, LandEstate::today()), "mq. 0");
}

// ---- Prints and export -----------------------------------------------------------------

TEST_F(OperationsTest, RegisterPrintNeedsExactlyOneCompany) {
    EXPECT_TRUE(registerRefusal(1).isEmpty());
    for (int n : {0, 2})
        EXPECT_TRUE(registerRefusal(n).contains("Selezionare SOLO UN AZIENDA")) << n;
}

TEST_F(OperationsTest, CompanyRegisterKeepsPlacesOfMoreThan100SquareMetres) {
    allSources();
    {
        // Gialli gets one vine plot of exactly 100 square metres, the boundary itself: the
        // register asks for more than 100, so a test of at least 100 would wrongly let this place
        // in.
        estate::Writer w(100);
        namespace el = estate::land;
        el::company(w, "AZ2302", "Gialli Orti", "Gialli", {{"ID", kGialli}, {"TIPO_AZIENDA", "PROPRIA"}});
        el::place(w, "LU2303", "Orto", "Orto", {{"ID", kOrto}});
        el::farm(w, kGialli, kOrto, "PO2304", "Ortaglia", {{"ID", kOrtoFarm}});
        el::plot(w, kGialli, kOrto, kOrtoFarm, "AP2305", "Orticello",
                 {{"ID", kOrtoPlot}, {"TIPO_COLTURA", LandEstate::kVite}, {"SUPERFICIE_VITATA", "100"},
                  {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
    }
    HoursRow small = hours(QDate(2024, 3, 4), kPotatura, QTime(8, 0), QTime(9, 0), kOrto);
    // Only the company where the work is done changes; Rossi still executes it. The register is
    // asked for by the company where, so this work would be Gialli's if its place were large
    // enough.
    small.azienda = kGialli;
    insertHours(small);

    WorksRegisterData rossi;
    underTenantCheck([&] { rossi = loadWorksRegister(LandEstate::kRossi, QDate(2024, 1, 1), QDate(2024, 12, 31)); });
    QStringList lines;
    for (const QVariantMap& r : rossi.lines)
        lines << r.value("NOME_BREVE").toString() + "|" + r.value("NOME_LAVO").toString() + "|" +
                     r.value("FONTE").toString();
    // CIMATURA is kept out of the register, newest day first.
    EXPECT_EQ(lines, (QStringList{"Colle|VENDEMMIA|EVENTI DA IMP.", "Colle|VENDEMMIA|TERZISTI",
                                  "Colle|VENDEMMIA|TERZISTI", "Colle|POTATURA|OPERATORI"}))
        << lines.join("; ").toStdString();

    const WorksRegisterData gialli = loadWorksRegister(kGialli, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_TRUE(gialli.lines.isEmpty());
    // The company's own row is returned even when no work qualifies, so an empty register can
    // still be headed with its name.
    ASSERT_EQ(gialli.company.size(), 1);

    const QString layouts = inst->path(QStringLiteral("Reports"));
    QDir().mkpath(layouts);
    // QFile::copy never overwrites, so a layout left in the folder would otherwise stay in use.
    QFile::remove(QDir(layouts).filePath("Lavorazioni.rtm"));
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/Lavorazioni.rtm"), QDir(layouts).filePath("Lavorazioni.rtm"));
    reports::setReportsFolder(layouts);
    // The report object is the one printWorksRegister will use, so the device and the file name
    // must be set on it before the print.
    reports::Report& rep = reports::MDBReport().report("ppRegistro");
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = QDir(layouts).filePath("registro.pdf");
    EXPECT_TRUE(printWorksRegister(kGialli, QDate(2024, 1, 1), QDate(2024, 12, 31)));
    QProcess p;
    // The last argument sends the text to standard output, where the test reads it. The tool must
    // be installed on the machine: without it the text is empty and the checks for the title and
    // the company fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), rep.pdfFileName, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The folder and the report module are shared by the whole process and are put back for later
    // tests. The reference to the report is not used after the reset.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
    EXPECT_TRUE(text.contains("REGISTRO LAVORAZIONI")) << text.toStdString();
    EXPECT_TRUE(text.contains("Gialli Orti")) << text.toStdString();
    EXPECT_FALSE(text.contains("POTATURA")) << text.toStdString();
}

TEST_F(OperationsTest, CsvNameIsSafeAndTheDateStaysEmptyWithoutDays) {
    WorksFilter f = year2024();
    // The name is built from the two days and a suffix for the view, NO_TERRENI being that of the
    // default one.
    EXPECT_EQ(worksCsvName(f), "Lavorazioni_01.01.2024_31.12.2024_NO_TERRENI.csv");
    f.executing = kTerzista;
    // The company's name goes into the file name, so a slash or backslash in it would point to
    // another folder or make the name unusable.
    f.executingName = QStringLiteral("Verdi/..\\Servizi");
    const QString name = worksCsvName(f);
    EXPECT_FALSE(name.contains('/') || name.contains('\\')) << name.toStdString();
    EXPECT_TRUE(name.endsWith("_DATA.csv") == false && name.endsWith("NO_TERRENI.csv"));

    allSources();
    QString opened;
    // Stands in for opening the file in an outside program: it notes the path, which the test
    // needs to read the file, and reports success.
    setDocumentOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    prompter->answers = {true};
    f = year2024();
    f.workTypes = {kPotatura};
    EXPECT_EQ(exportWorks(f), "....");
    // The opener holds a reference to a local variable, so it must be removed before the test
    // ends. It goes before the first ASSERT, which would leave the function at once on failure.
    setDocumentOpener({});
    ASSERT_FALSE(opened.isEmpty());
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // A title line, the column headings and one row. The count is asserted because the next checks
    // index into the list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QString::fromLatin1(kWorksCsvHeader));
    // The empty field after TUTTI I LUOGHI is the date: a row that sums several days has none to
    // show. Semicolons part the fields, so the decimal commas need no quotes.
    EXPECT_EQ(lines[2], "Rossi;Rossi;TUTTI I LUOGHI;;POTATURA;MANUALE;VIGNA;OPERATORI;3:45;3,75;37,50");

    f.workTypes = {kVendemmia};
    // No work lies on this day. The returned text and the message shown to the user are worded
    // differently, so each is checked by itself.
    f.from = f.to = QDate(2020, 1, 1);
    EXPECT_EQ(exportWorks(f), "Nessun record Trovato.");
    EXPECT_EQ(prompter->lastMessage(), "Nessun record Rilevato");
}

// Hours in hundredths are a quantity in the file: every decimal they keep,
// no money padding nor thousands points; the cost stays money.
TEST_F(OperationsTest, CsvHoursInHundredthsKeepTheirDecimals) {
    // A whole number loses its zeros, 8.00 becoming 8, while 3.50 keeps both decimals and 1.235
    // all three. The cost of 1250 in the same row is still written 1.250,00, which shows that the
    // two columns are formatted by different rules.
    const struct {
        const char *stored, *written;
    } cases[] = {{"1.235", "1,235"}, {"0.075", "0,075"}, {"0.125", "0,125"}, {"10.125", "10,125"},
                 {"1250", "1250"},   {"8.00", "8"},      {"3.50", "3,50"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        const QVariantMap row{{"TITOLO", "T"}, {"ORE_60", "3:45"}, {"ORE_100", k.stored}, {"COSTO", "1250"}};
        const QStringList lines = worksCsvLines({row}, WorksView::NoTerreni);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral(";3:45;") + QString::fromLatin1(k.written) + ";1.250,00"))
            << lines[2].toStdString();
    }
}

// ---- Statistics -------------------------------------------------------------------------

TEST_F(OperationsTest, StatisticsCountNoAbsencesAndOnlyCultivatedPlaces) {
    allSources();
    StatsFilter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    QList<CostBar> byType, byPlace;
    // Both charts are read with the same filter, so they differ only in how they group the same
    // works and in what each leaves out.
    underTenantCheck([&] {
        byType = costsByWorkType(f);
        byPlace = costsByPlace(f);
    });
    QStringList types;
    for (const CostBar& b : byType)
        types << QStringLiteral("%1 %2 %3 %4").arg(b.prog).arg(b.name, b.source, b.cost.toString(2));
    // Bars are numbered by work type, and the contractor works are joined under one source: 50.00
    // by the hour plus 100.00 by unit makes 150.00. The absence, 8 hours at 10.00, would have
    // shown as a bar of 80.00.
    EXPECT_EQ(types, (QStringList{"1 CIMATURA OPERATORI 10.00", "2 POTATURA OPERATORI 37.50",
                                  "3 VENDEMMIA TERZISTI 150.00"}));
    // Valle has no plot counting at the end of 2024: it is absent; Colle's
    // plots above 10 m² hold 10000 + 4000 m².
    QStringList places;
    for (const CostBar& b : byPlace)
        places << QStringLiteral("%1 %2 %3 %4").arg(b.name, b.source, b.cost.toString(2), b.costPerHa.toString(2));
    // The 14000 square metres are 1.4 hectares: 37.50 / 1.4 gives 26.79 and 150.00 / 1.4 gives
    // 107.14. The surface is the same for both sources and is not shared out between them.
    EXPECT_EQ(places, (QStringList{"Colle OPERATORI 37.50 26.79", "Colle TERZISTI 150.00 107.14"}));

    // Bianchi has farms at Colle too, but every work here was done for Rossi. The filter must
    // follow the company of the work, not the companies present at its place.
    f.company = LandEstate::kBianchi;
    f.companyName = QStringLiteral("Bianchi");
    EXPECT_TRUE(costsByWorkType(f).isEmpty());
    StatsFilter none;
    // A day on which no plot counts gives a surface of zero. The cost per hectare must then read
    // 0,00 even with a cost of 100, as there is nothing to divide by.
    none.from = none.to = QDate(2000, 1, 1);
    const Decimal s = totalSurface(none);
    EXPECT_TRUE(s.isZero());
    EXPECT_TRUE(statsSubtitle(none, s, Decimal(100)).endsWith("Costo a HA €  0,00"))
        << statsSubtitle(none, s, Decimal(100)).toStdString();
}

// ---- Planning chart ---------------------------------------------------------------------

TEST_F(OperationsTest, PlanningChartShowsEmployedOperatorsAndItsFilters) {
    insertRow("ATTREZZATURE", {{"ID", 2501}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"CODICE", "T1"},
                               {"DESCRIZIONE", "Trattore Verde"}, {"TIPO_ATTREZZATURA", "TRATTORE"}});
    // The id lists decide the bars, not the counts beside them: TRATTRICE is 1 in both works, yet
    // the one with an empty list gives no tractor bar. AZIENDA is always Rossi; only the executing
    // company varies.
    auto planned = [](int id, const QDate& day, qint64 executing, const char* operators, const char* tractors) {
        insertRow("LAVORAZIONI_PROG", {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                       {"AZIENDA_CHE_ESEGUE", executing}, {"TIPOLAVO", kPotatura},
                                       {"DATA_ESEC_PREVISTA", day}, {"OPERATORI", 2}, {"OPERATORE_IDS", operators},
                                       {"TRATTRICE", 1}, {"TRATTRICE_IDS", tractors}, {"ATTREZZATURA", 0},
                                       {"ATTREZZATURA_IDS", ""}, {"PRODOTTI", 0}, {"PRODOTTI_IDS", ""}});
    };
    // Luca's employment ended yesterday, Anna's ends today: neither ever shows.
    planned(2601, QDate(2024, 5, 14), LandEstate::kRossi, "2101,2102,2103", "2501");
    planned(2602, QDate(2024, 5, 16), kTerzista, "2101", "");
    PlanFilter f;
    // The period is worked out from the estate's own day, not from the clock of the machine, so
    // the two planned days stay inside it whenever the test runs.
    f.from = planFrom(LandEstate::today());
    f.to = planTo(LandEstate::today());
    EXPECT_EQ(f.from, QDate(2024, 5, 12));
    EXPECT_EQ(f.to, QDate(2024, 5, 30));
    QList<PlanBar> bars;
    underTenantCheck([&] { bars = planningBars(f); });
    QStringList marks;
    for (const PlanBar& b : bars)
        marks << b.mark();
    EXPECT_EQ(marks, (QStringList{"14/05/2024 2101-ROSSI Mario", "16/05/2024 2101-ROSSI Mario"}));
    // The end is the day after the start and is not itself part of the bar: a work planned for the
    // 14th fills one day.
    EXPECT_EQ(bars.first().end, QDate(2024, 5, 15));
    // Both of Mario's bars share one row. QMap and QHash give 0 for a key they lack, so the 1 also
    // proves that he has a row at all.
    EXPECT_EQ(planRows(bars).value(kMario), 1);

    // Both works belong to Rossi, so only a filter on the company that executes can leave just the
    // one of 16 May.
    f.company = kTerzista;   // the executing company
    ASSERT_EQ(planningBars(f).size(), 1);
    EXPECT_EQ(planningBars(f).first().start, QDate(2024, 5, 16));
    // Zero lifts the company filter again; left in place, it would hide the only work with a
    // tractor.
    f.company = 0;
    f.kind = PlanKind::Tractors;
    ASSERT_EQ(planningBars(f).size(), 1);
    EXPECT_EQ(planningBars(f).first().label, "2501-Trattore Verde");
    f.kind = PlanKind::Equipment;
    EXPECT_TRUE(planningBars(f).isEmpty());
    EXPECT_EQ(planEmptyText(f.kind), "ATR NON IMPIEGATE");
}

// ---- Window ------------------------------------------------------------------------------

TEST_F(OperationsTest, WindowOpensOnTheWorksTabAndFollowsTheTitle) {
    allSources();
    TfrmOperativita w;
    w.show();
    EXPECT_EQ(w.pgOperativita->count(), 5);
    EXPECT_EQ(w.pgOperativita->tabText(w.pgOperativita->currentIndex()), "Lavorazioni Effettuate");
    EXPECT_EQ(w.pnl->text(), "LAVORAZIONI");
    // The heading changes with the current tab, and going to a third tab must bring it back from
    // LAVORAZIONI PROGRAMMATE.
    w.pgOperativita->setCurrentIndex(1);
    EXPECT_EQ(w.pnl->text(), "LAVORAZIONI PROGRAMMATE");
    w.pgOperativita->setCurrentIndex(3);
    EXPECT_EQ(w.pnl->text(), "LAVORAZIONI");
    // The tab reminds the user to read the register until refresh has been called; merely opening
    // the window does not read it.
    EXPECT_TRUE(w.tsLavorazioni->reminding());
    w.tsLavorazioni->refresh();
    EXPECT_FALSE(w.tsLavorazioni->reminding());
    // Every list starts checked: the farms of plots active at the year end bring Colle only.
    EXPECT_EQ(w.tsLavorazioni->rows().size(), 3);
}

// On a laptop the lists of the operations window show their headings whole,
// a name too long for its check list shows whole in its hint, and each list
// or chart that opens empty says why, naming its refresh button as it looks.
TEST_F(OperationsTest, HeadingsAndNamesShowWholeAndEmptyListsSayWhy) {
    TfrmOperativita w;
    w.resize(1366, 728);
    w.show();
    const struct {
        const char* tab;
        QWidget* page;
        QTableView* grid;
    } grids[] = {{"works register", w.tsLavorazioni, w.tsLavorazioni->dbgLavo},
                 {"planned works", w.tsLavoProg, w.tsLavoProg->dbgLavoProg}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.tab);
        w.pgOperativita->setCurrentWidget(g.page);
        // The page must be laid out before its columns are measured, so pending events are handled
        // after every change of tab.
        QApplication::processEvents();
        const QHeaderView* h = g.grid->horizontalHeader();
        // Hidden columns have no width to judge, and a stretched last one takes whatever room is
        // left, so neither is measured against its heading.
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c) && !(h->stretchLastSection() && c == h->count() - 1)) {
                EXPECT_GE(h->sectionSize(c), headingLeastWidth(h, c))
                    << g.grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
            }
        EXPECT_FALSE(emptyNote(g.grid).isEmpty());
        EXPECT_FALSE(emptyNote(g.grid).contains(QLatin1String("premere Aggiorna")));
    }
    // The works register is read on request: its note names the picture
    // button by its looks, not by a hint that speaks of a chart.
    EXPECT_TRUE(emptyNote(w.tsLavorazioni->dbgLavo).contains(QLatin1String("frecce in cerchio")));
    // The button's hint must not be quoted here, whereas the planning chart's note further on must
    // contain the hint of its own button.
    EXPECT_FALSE(emptyNote(w.tsLavorazioni->dbgLavo).contains(w.tsLavorazioni->imgRefreshLAV->toolTip()));

    w.pgOperativita->setCurrentWidget(w.tsLavorazioni);
    QListWidget* farms = w.tsLavorazioni->clbPoderiST;
    const QString name = QStringLiteral("Podere Le Fontanelle di Sopra, vigneto vecchio");
    auto* item = new QListWidgetItem(name, farms);
    item->setCheckState(Qt::Checked);
    QApplication::processEvents();
    const QRect r = farms->visualItemRect(item);
    // Makes sure the name really is too long for the list; if it fitted, the check of the hint
    // would prove little.
    ASSERT_LT(farms->viewport()->width(), farms->fontMetrics().horizontalAdvance(name));
    // Item views receive hint requests on their viewport, so the event goes there, with the same
    // point given in viewport and in screen coordinates. sendEvent handles it at once, so the text
    // can be read on the next line.
    QHelpEvent help(QEvent::ToolTip, r.center(), farms->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(farms->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), name);
    // The hint is shared by the whole application and would otherwise stay up for what follows.
    QToolTip::hideText();

    // The planning chart: before a reading and after an empty one a note
    // fills the chart's place, the option rows stay at the top.
    PlanningTab* plan = w.tsAnalisiProgrammazioneNuova;
    w.pgOperativita->setCurrentWidget(plan);
    QApplication::processEvents();
    auto* note = plan->findChild<QLabel*>(QStringLiteral("lbGanttVuoto"));
    // Asserted, since the lines after it use the pointer.
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(plan->imgRefreshCh->toolTip()));
    // The position is taken in the tab's own coordinates, because the button may sit inside nested
    // panels. The top quarter is the limit: an empty chart must not let the option rows drift to
    // the middle.
    EXPECT_LT(plan->rbOpeCh->mapTo(plan, QPoint(0, 0)).y(), plan->height() / 4);
    // No work is planned in this test, so the reading comes back empty. The note must stay but
    // change its words, from how to read the chart to why there is nothing in it.
    plan->refresh();
    QApplication::processEvents();
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QLatin1String("OPERATORI NON IMPIEGATI"))) << note->text().toStdString();
}

} // namespace

// ---- Screenshots of the demo ----------------------------------------------------

namespace {

class OperationsScreenshots : public WorkforceDemoShots {};

TEST_F(OperationsScreenshots, TabsOfTheDemo) {
    // The demo data must be there before the window is built, so that its lists can be filled from
    // it.
    writeDemo();
    TfrmOperativita w(nullptr);
    w.resize(1366, 728);
    w.show();
    QApplication::processEvents();
    // The works register before its first reading, and the planning chart of
    // a period without planned works: each says why it is empty.
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/operations-works-register-unread.png")));
    w.pgOperativita->setCurrentWidget(w.tsAnalisiProgrammazioneNuova);
    // Taken before any planned work is inserted further down; after that the chart would no longer
    // be empty.
    w.tsAnalisiProgrammazioneNuova->refresh();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/operations-planning-empty.png")));
    w.pgOperativita->setCurrentWidget(w.tsTipoLavo);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/operations-work-types.png")));
    w.pgOperativita->setCurrentWidget(w.tsLavorazioni);
    // The view is chosen and applied before the reading, so the picture shows the register by day.
    w.tsLavorazioni->rbDataST->setChecked(true);
    w.tsLavorazioni->applyView();
    w.tsLavorazioni->refresh();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/operations-works-register.png")));
    w.pgOperativita->setCurrentWidget(w.taStatistiche);
    w.taStatistiche->rbLuoghiCHART->setChecked(true);
    w.taStatistiche->refresh();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("/operations-statistics.png")));
    {
        // A few planned days of the demo's operators for the planning chart.
        QSqlQuery q = MDBData().read(DbRole::Main, "SELECT FIRST 4 ID FROM OPERATORI WHERE ACCOUNT = 100 "
                                                   "AND DATA_FINE_RAPPORTO IS NULL ORDER BY ID");
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        // Plans eight days, from two before today to five after, each with two neighbouring
        // operators. With four ids the fourth day takes the last and wraps to the first. The check
        // on the list stops the loop when there are no operators, which would otherwise divide by
        // zero in the remainder.
        for (int i = 0; i < 8 && !ids.isEmpty(); ++i)
            insertRow("LAVORAZIONI_PROG",
                      {{"ID", 900000 + i}, {"ACCOUNT", 100}, {"DATA_ESEC_PREVISTA", today.addDays(i - 2)},
                       {"OPERATORI", 1}, {"OPERATORE_IDS", ids[i % ids.size()] + "," + ids[(i + 1) % ids.size()]},
                       {"TRATTRICE", 0}, {"TRATTRICE_IDS", ""}, {"ATTREZZATURA", 0}, {"ATTREZZATURA_IDS", ""},
                       {"PRODOTTI", 0}, {"PRODOTTI_IDS", ""}});
        // The chart does not follow the table by itself in this test: it is read again so that the
        // rows just inserted show.
        w.pgOperativita->setCurrentWidget(w.tsAnalisiProgrammazioneNuova);
        w.tsAnalisiProgrammazioneNuova->refresh();
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(out + QStringLiteral("/operations-planning-chart.png")));
    }
    w.close();
    // The company register of the first company, as a PDF beside the pictures' folder.
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    reports::Report& rep = reports::MDBReport().report("ppRegistro");
    // Sends the register to a file in the temporary folder, so the run needs no printer.
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = QDir::temp().filePath(QStringLiteral("orv-registro-lavorazioni.pdf"));
    EXPECT_TRUE(printWorksRegister(registerCompanies().first().id, QDate(2024, 1, 1), QDate(2024, 12, 31)));
    // Shared report settings are put back at the end. The ASSERTs above all come before the folder
    // is changed, so an early exit cannot leave it set.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

} // namespace

} } // namespace ORV_FILE_NS
