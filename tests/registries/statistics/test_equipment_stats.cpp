// Equipment statistics: working hours summed as minutes per machine, the
// surface worked, the period bars, maintenance costs and cost per hour, the
// detail panes, the summary prints and the detail exports.
#include "RegistriesFixture.h"
#include "TenantCheck.h"

#include "../../reports/ReportTestSupport.h"
#include "contractors/ContractorsArea.h"
#include "estate/AccountingEstate.h"
#include "estate/MonitoringEstate.h"
#include "estate/RegistriesEstate.h"
#include "estate/WorkforceEstate.h"
#include "data/Db.h"
#include "registries/statistics/EquipmentStats.h"
#include "registries/statistics/EquipmentStatsTab.h"
#include "reports/ReportModule.h"
#include "toolkit/files/Files.h"
#include "TestInstallation.h"
#include "base/Clock.h"
#include "land/LandArea.h"
#include "registries/RegistriesArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QTextEdit>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QDateEdit>
#include <QChartView>
#include <QTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

// 12 occurs as text inside 112 and 120, so a machine match that looked for a substring of ATR_IDS
// would give machine 12 hours that belong to the other two. kIdle gets no hours and no documents
// from the tests, which makes it the case of a machine with nothing to show.
constexpr qint64 kFiat = 12, kNew = 112, kPiccolo = 120, kIdle = 130;
// kEq requires equipment (RICH_ATTREZZA TRUE) and kNoEq does not. That flag decides whether a
// row's time enters the working hours, while the worked surface takes rows of both.
constexpr qint64 kEq = 3001, kNoEq = 3002, kAssenza = 950;
constexpr qint64 kMario = 3101, kLuigi = 3102;
// Party ids also end up in the internal document numbers that doc() builds, so changing them
// changes the "Rif." references.
constexpr qint64 kOfficina = 3201, kRicambi = 3202;

// Prepares an account with four machines, two workers, two suppliers and the print layouts, then
// lets each test add hour rows and documents before asking logic for a chart or a print. A build
// leaves its result in three places the helpers read: logic.rows() in memory, the CHART_APPO
// table, and the PDF or CSV file. Each build replaces the previous rows, so a test has to read
// what it needs before it builds again.
class EquipmentStatsTest : public RegistriesTest {
protected:
    // The base SetUp has to run first, because the lines after it use areas and inst. The
    // machines, people and parties must be written before a test adds hours or documents that name
    // their ids.
    void SetUp() override {
        RegistriesTest::SetUp();
        contractors::registerContractorsArea(*areas);
        namespace reg = estate::registries;
        // The writer is bound to account 100, the same account that the tests' own queries filter
        // on.
        estate::Writer w(100);
        reg::workType(w, "EQ", "TRINCIATURA", "MECCANICA", true,
                      {{"ID", kEq}, {"RICH_ATTREZZA", "TRUE"}, {"RAGGRUPPAMENTO_STAMPA", "MESE"}});
        reg::workType(w, "NOEQ", "POTATURA", "MANUALE", false, {{"ID", kNoEq}, {"RICH_ATTREZZA", "FALSE"}});
        // Work types 900 and 950 are written only when the account has none with that ID, so an
        // installation that already brings them does not get a second row under the same ID.
        if (count(QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ACCOUNT = 100 AND ID = 900")) == 0)
            reg::workType(w, "MAN0001", "MANUTENZIONE MEZZI", "MANUALE", false,
                          {{"ID", 900}, {"RICH_ATTREZZA", "FALSE"}});
        if (count(QStringLiteral("SELECT COUNT(*) FROM TIPOLAVO WHERE ACCOUNT = 100 AND ID = 950")) == 0)
            reg::workType(w, "ASS", "ASSENZA", "GENERICA", false, {{"ID", kAssenza}});
        // The machine's code is derived from its id: 12 becomes "M12". The id itself is set
        // explicitly, so the constants above can be used in ATR_IDS lists.
        auto machine = [&](qint64 id, const char* desc, const char* type) {
            reg::machine(w, LandEstate::kRossi, QStringLiteral("M%1").arg(id), QString::fromUtf8(desc),
                         QString::fromLatin1(type), {{"ID", id}});
        };
        machine(kFiat, "TRATTORE FIAT 80 CINGOLATO", "TRATTORE");
        machine(kNew, "TRATTORE NEW HOLLAND", "TRATTORE");
        machine(kPiccolo, "ATOMIZZATORE", "IRRORATRICE");
        machine(kIdle, "RIMORCHIO", "RIMORCHIO");
        reg::person(w, LandEstate::kRossi, "ROSSI", "MARIO", "DIPENDENTE", {{"ID", kMario}});
        reg::person(w, LandEstate::kRossi, "BIANCHI", "LUIGI", "DIPENDENTE", {{"ID", kLuigi}});
        reg::party(w, "F1", "Officina Meccanica Srl", "OFFICINA", "FOR", {{"ID", kOfficina}});
        reg::party(w, "F2", "Ricambi Agricoli Spa", "RICAMBI", "FOR", {{"ID", kRicambi}});
        layouts = inst->path(QStringLiteral("Reports"));
        // QFile::copy does not create directories, so the folder has to exist before the layouts
        // are copied.
        QDir().mkpath(layouts);
        const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        for (const QString& f : src.entryList({QStringLiteral("Riepilogo*.rtm")}, QDir::Files)) {
            QFile::remove(QDir(layouts).filePath(f));   // the installation may hold older copies
            // QFile::copy refuses to overwrite an existing file, so without the removal before it
            // an older layout would stay in place and be the one printed.
            QFile::copy(src.filePath(f), QDir(layouts).filePath(f));
        }
        // The reports folder is a setting outside this object, which is why TearDown has to clear
        // it again.
        reports::setReportsFolder(layouts);
        // Prints go to this one file and each print replaces the last, so pdfText has to be called
        // before the next print.
        logic.pdfFile = inst->path(QStringLiteral("stampa.pdf"));
    }
    // Undoes the report settings before the base tears down the installation that the folder
    // belongs to; otherwise the next test would start with a folder of this one.
    void TearDown() override {
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        RegistriesTest::TearDown();
    }

    // An hour row of a machine list on a work type.
    void hours(const QString& atr, const QDate& day, qint64 workType, const QTime& t, estate::Row more = {},
               qint64 person = kMario) {
        // The time is stored twice, as a time value and as text without a leading zero (7:45, not
        // 07:45). Machine list and time come from the arguments, while place and plot fall back to
        // kColle and kAlta only when the caller's row has no such key. A key with an empty value
        // therefore stays empty, which the area test relies on.
        estate::Writer w(100);
        more.insert(QStringLiteral("ATR_IDS"), atr);
        more.insert(QStringLiteral("ORE_GIORNO_TOT"), t);
        more.insert(QStringLiteral("ORE_GIORNO_ALL_TOT_S"), t.toString(QStringLiteral("H:mm")));
        if (!more.contains(QStringLiteral("LUOGHI_IDS")))
            more.insert(QStringLiteral("LUOGHI_IDS"), QString::number(LandEstate::kColle));
        if (!more.contains(QStringLiteral("APPEZZAMENTI_IDS")))
            more.insert(QStringLiteral("APPEZZAMENTI_IDS"), QString::number(LandEstate::kAlta));
        estate::workforce::hours(w, LandEstate::kRossi, person, day, workType, more);
    }
    // Writes one document line. NUMERO_DOC_INTERNO joins number and party, so document 2 of party
    // 3201 becomes "23201" and document 2 of party 3202 becomes "23202": the same number from two
    // suppliers stays two documents.
    void doc(const char* type, int number, const QDate& day, qint64 party, int item, const char* amount,
             qint64 machine, const char* text = "RICAMBIO") {
        estate::Writer w(100);
        estate::accounting::documentLine(w, LandEstate::kRossi, QString::fromLatin1(type), number, day, party,
                                         {{"ARTICOLO", item}, {"ATTREZZATURA", machine},
                                          {"IMPORTO_E_IMPOSTA_ART", amount}, {"DESCRIZIONE_ART", text},
                                          {"NUMERO_DOC_INTERNO", QStringLiteral("%1%2").arg(number).arg(party)}});
    }
    // Keeps the machines in the order of ids, which the tests expect to find again in the order of
    // the bars. An id outside the table below would get an empty name, and with it a label the
    // tests do not expect.
    static StatFilter filter(QList<qint64> ids, StatPeriod p = StatPeriod::Totale, QDate from = {2024, 1, 1},
                             QDate to = {2024, 12, 31}) {
        static const QHash<qint64, QString> names{{kFiat, "TRATTORE FIAT 80 CINGOLATO"},
                                                  {kNew, "TRATTORE NEW HOLLAND"},
                                                  {kPiccolo, "ATOMIZZATORE"},
                                                  {kIdle, "RIMORCHIO"}};
        StatFilter f;
        for (qint64 id : ids)
            f.machines << StatMachine{id, names.value(id)};
        f.period = p;
        f.from = from;
        f.to = to;
        return f;
    }
    // Comparing the whole list checks the number and order of the bars as well as their texts.
    QStringList labels() const {
        QStringList out;
        for (const ChartRow& r : logic.rows())
            out << r.nomech;
        return out;
    }
    QString value(const QString& nomech) const {
        for (int i = 0; i < logic.rows().size(); ++i)
            if (logic.rows()[i].nomech == nomech)
                return logic.valueText(i);
        return QStringLiteral("<none>");
    }
    // Reads the stored row rather than logic's copy, so it shows what was written to the table. A
    // column name cannot be bound as a parameter and is put into the SQL text; the label is bound.
    // Use it with a label that one row carries.
    QString column(const char* col, const char* nomech) const {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT %1 FROM CHART_APPO WHERE ACCOUNT = 100 AND NOMECH = :N").arg(QLatin1String(col)),
                    {{"N", QString::fromUtf8(nomech)}})
            .toString();
    }
    static QStringList lines(const QList<PaneLine>& pane) {
        QStringList out;
        for (const PaneLine& l : pane)
            out << l.text;
        return out;
    }
    // A file that cannot be opened gives an empty list, so check the size before indexing if the
    // export may have failed. Splitting at CRLF yields an empty last element when the file ends
    // with a line break; the loops over data rows skip it.
    static QStringList csv(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }

    // GoogleTest makes a new fixture object for each test, so rows and switches such as
    // statementPerMachine do not carry over from one test to another.
    EquipmentStatsLogic logic;
    QString layouts;
};

// ---- Working hours --------------------------------------------------------------------------------

TEST_F(EquipmentStatsTest, HoursAreSummedAsMinutesAndMachinesMatchWholeIds) {
    // 7:45 and 1:30 are 465 + 90 = 555 minutes, which is 9:15. The second row names two machines
    // with a space after the comma, so the list has to be split and trimmed before ids are
    // compared.
    hours("12", {2024, 3, 4}, kEq, QTime(7, 45));
    hours("12, 5", {2024, 3, 5}, kEq, QTime(1, 30));
    hours("12", {2024, 3, 6}, kNoEq, QTime(2, 0));   // no equipment needed: not counted
    hours("112", {2024, 3, 6}, kEq, QTime(3, 0));    // never machine 12's
    // Three times 20 minutes must give exactly 1:00. Adding hours already rounded to two decimals
    // would give 0.33 * 3 = 0.99.
    for (int d = 1; d <= 3; ++d)
        hours("120", {2024, 4, d}, kEq, QTime(0, 20));
    {
        TenantCheck check;
        // kIdle is selected but has no hours. The build still succeeds, and the idle machine
        // simply gets no bar.
        ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat, kNew, kPiccolo, kIdle}), StatOutput::Chart));
        EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    }
    // The label takes the first 15 characters of the machine's name: "TRATTORE FIAT 80 CINGOLATO"
    // becomes "TRATTORE FIAT 8". Two machines that agree in those 15 characters would get the same
    // label.
    EXPECT_EQ(labels(), (QStringList{"TRATTORE FIAT 8 - ORE TOT", "TRATTORE NEW HO - ORE TOT", "ATOMIZZATORE - ORE TOT"}));
    EXPECT_EQ(value("TRATTORE FIAT 8 - ORE TOT"), "9:15");
    EXPECT_EQ(value("TRATTORE NEW HO - ORE TOT"), "3:00");
    EXPECT_EQ(value("ATOMIZZATORE - ORE TOT"), "1:00");
    // 9:15 + 3:00 + 1:00 = 13:15. The 2:00 on kNoEq is not in it.
    EXPECT_EQ(logic.chartSubtitle(), "Ore Lavoro Totali   13:15");
    // Bar heights are decimal hours.
    EXPECT_EQ(logic.rows()[0].valore, Decimal::fromString("9.25"));
    // "Totale": the rows carry 1 January 2000 and today, the title the pickers' dates.
    EXPECT_EQ(logic.rows()[0].dataInizio, QDate(2000, 1, 1));
    // 15 May 2024 is the test clock's today, not the end date of the filter.
    EXPECT_EQ(logic.rows()[0].dataFine, QDate(2024, 5, 15));
    EXPECT_EQ(logic.rows()[0].operatori, "RIEPILOGO TOTALE  ORE DI LAVORO ATTREZZATURE");
    EXPECT_EQ(logic.chartTitle(), "RIEPILOGO ORE DI LAVORO ATTREZZATURE dal 01.01.2024 al 31.12.2024");
    EXPECT_EQ(logic.labelColour(0, true), statcolours::red);
}

// A machine named twice in one row's list is still that row's machine once:
// its hours and its plots' surface count once.
TEST_F(EquipmentStatsTest, AMachineNamedTwiceInOneListCountsOnce) {
    hours("12,12", {2024, 3, 4}, kEq, QTime(2, 0));            // Vigna Alta: 1 ha
    hours("12, 120, 12", {2024, 3, 5}, kEq, QTime(1, 15), {{"SUPERFICIE", "5000"}});   // declared: 0.5 ha
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat, kPiccolo}), StatOutput::Chart));
    // 2:00 + 1:15 = 3:15. Counting each mention of machine 12 would give 4:00 + 2:30 = 6:30.
    EXPECT_EQ(value("TRATTORE FIAT 8 - ORE TOT"), "3:15");
    EXPECT_EQ(value("ATOMIZZATORE - ORE TOT"), "1:15");
    // In the rows of the hours chart PEZZI_RICAMBIO carries the worked surface in hectares: 1 from
    // the plot plus 5000 / 10000 = 0.5 declared.
    EXPECT_EQ(Decimal::fromString(column("PEZZI_RICAMBIO", "TRATTORE FIAT 8 - ORE TOT")), Decimal::fromString("1.5"));
}

TEST_F(EquipmentStatsTest, SurfaceCountsEveryWorkTypeButMaintenanceAndDeclaredSurfaces) {
    hours("12", {2024, 3, 4}, kEq, QTime(4, 0));                                            // Vigna Alta: 1 ha
    hours("12", {2024, 3, 5}, kEq, QTime(4, 0), {{"SUPERFICIE", "5000"}});                  // declared: 0.5 ha
    hours("12", {2024, 3, 6}, kNoEq, QTime(2, 0),
          {{"APPEZZAMENTI_IDS", QString::number(LandEstate::kBassa)}});                      // 0.5 ha
    hours("12", {2024, 3, 7}, 900, QTime(2, 0));                                            // maintenance: none
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat}), StatOutput::Chart));
    // 1 + 0.5 + 0.5 = 2. The kNoEq row adds its surface although its time is not counted in the
    // hours, so surface and hours must not share one work type filter.
    EXPECT_EQ(Decimal::fromString(column("PEZZI_RICAMBIO", "TRATTORE FIAT 8 - ORE TOT")), Decimal(2));
    // Both ends of the range are included: with the same day as start and end, just the row of 5
    // March counts, and its declared 5000 takes the place of the plot's 1 ha.
    EXPECT_EQ(EquipmentStatsLogic::getSuperficieATR(kFiat, 0, {2024, 3, 5}, {2024, 3, 5}, true),
              Decimal::fromString("0.5"));
}

TEST_F(EquipmentStatsTest, MonthModeGivesTheMonthsInOrderAfterTheTotal) {
    // March is written before January, so the expected order of the bars cannot come from the
    // order of insertion.
    hours("12", {2024, 3, 4}, kEq, QTime(2, 0));
    hours("12", {2024, 1, 9}, kEq, QTime(1, 0));
    hours("12", {2024, 1, 10}, kEq, QTime(0, 30));
    hours("12", {2023, 12, 10}, kEq, QTime(5, 0));   // outside the year
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat}, StatPeriod::Mese), StatOutput::Chart));
    // February has no hours and gets no bar. The month is padded to two digits here, unlike in the
    // " - MANU 2024 3" labels of the maintenance print.
    EXPECT_EQ(labels(), (QStringList{"TRATTORE FIAT 8 - ORE TOT", " - 2024 - 01", " - 2024 - 03"}));
    EXPECT_EQ(value(" - 2024 - 01"), "1:30");
    // The total covers the months shown: 1:30 + 2:00 = 3:30, without the 5:00 of December 2023.
    EXPECT_EQ(value("TRATTORE FIAT 8 - ORE TOT"), "3:30");
    EXPECT_EQ(logic.rows()[1].mese, 1);
    EXPECT_EQ(logic.rows()[1].operatori, "RIEPILOGO ORE DI LAVORO ATTREZZATURE dal 01.01.2024 al 31.12.2024");
    EXPECT_EQ(logic.labelColour(1, true), statcolours::lime);
    // The hours pane of January lists the month's work types.
    const QStringList pane = lines(logic.hoursPane(1));
    // The pane names the machine in full, so it cannot take the name from the bar's shortened
    // label.
    EXPECT_EQ(pane.first(), "TRATTORE FIAT 80 CINGOLATO");
    EXPECT_TRUE(pane.contains("TRINCIATURA............\t...........1:30")) << pane.join('|').toStdString();
    EXPECT_EQ(pane.last(), "Ore Totali 1:30");
}

// The two refusals differ in what they leave behind. An empty selection is turned down before the
// stored rows are touched, so the chart of the earlier build survives; a selection without hours
// is found out later and leaves no rows.
TEST_F(EquipmentStatsTest, NoMachineOrNoHoursAreTold) {
    hours("12", {2024, 3, 4}, kEq, QTime(2, 0));
    // This first build must succeed, as the check that nothing was deleted needs a row that could
    // have been deleted.
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat}), StatOutput::Chart));
    EXPECT_FALSE(logic.statisticheOREATR(filter({}), StatOutput::Chart));
    EXPECT_EQ(prompter->lastMessage(), EquipmentStatsLogic::noMachine());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 100")), 1);   // nothing deleted
    EXPECT_FALSE(logic.statisticheOREATR(filter({kIdle}), StatOutput::Chart));
    EXPECT_EQ(prompter->lastMessage(), EquipmentStatsLogic::noHours());
    EXPECT_TRUE(logic.rows().isEmpty());
}

TEST_F(EquipmentStatsTest, AFailingBuildKeepsThePreviousRowsWhole) {
    hours("12", {2024, 3, 4}, kEq, QTime(2, 0));
    hours("112", {2024, 3, 4}, kEq, QTime(9, 0));
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat}), StatOutput::Chart));
    // The constraint makes the write fail on chosen data: kFiat's 2 hours pass, kNew's 9 do not.
    // The build therefore has one acceptable and one refused row, and neither may replace what was
    // there.
    MDBData().write(DbRole::MainAux, QStringLiteral("ALTER TABLE CHART_APPO ADD CONSTRAINT GT_CHK_VALORE CHECK (VALORE < 5)"));
    EXPECT_FALSE(logic.statisticheOREATR(filter({kFiat, kNew}), StatOutput::Chart));
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ")) << prompter->lastMessage().toStdString();
    // Both views have to keep the old state, logic.rows() here and the table on the next line.
    // Deleting the old rows and writing the new ones must succeed or fail together.
    EXPECT_EQ(labels(), QStringList{"TRATTORE FIAT 8 - ORE TOT"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 100")), 1);
}

// The period mode picks the layout: "Totale" prints with the Tot layout, "Anno" with the one that
// has period rows. The PDF is read after each print, because the second replaces the first.
TEST_F(EquipmentStatsTest, HoursPrintsReadTheChartRows) {
    hours("12", {2024, 3, 4}, kEq, QTime(7, 45));
    hours("12", {2024, 3, 5}, kEq, QTime(1, 30));
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat}), StatOutput::Stampa));
    EXPECT_EQ(reports::MDBReport().templateFilename, "RiepilogoOreTotATR.rtm");
    QString text = pdfText(logic.pdfFile);
    EXPECT_TRUE(text.contains("TRATTORE FIAT 80 CINGOLATO")) << text.toStdString();
    EXPECT_TRUE(text.contains("9:15")) << text.toStdString();
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat}, StatPeriod::Anno), StatOutput::Stampa));
    EXPECT_EQ(reports::MDBReport().templateFilename, "RiepilogoOreATR.rtm");
    text = pdfText(logic.pdfFile);
    EXPECT_TRUE(text.contains("2024")) << text.toStdString();
}

// ---- Maintenance ----------------------------------------------------------------------------------

class MaintenanceTest : public EquipmentStatsTest {
protected:
    // Adds the costs the maintenance tests share. The expected amounts below are sums over these
    // rows, so a further row here changes figures in several tests; a test that needs more adds it
    // on its own.
    void SetUp() override {
        EquipmentStatsTest::SetUp();
        // Machine 12: 100 € of a machine item over 8 working hours; other
        // items and document types do not count.
        hours("12", {2024, 3, 4}, kEq, QTime(8, 0));
        doc("FATTURA FOR", 1, {2024, 3, 10}, kOfficina, 913, "100.00", kFiat, "TAGLIANDO");
        doc("FATTURA FOR", 2, {2024, 3, 11}, kOfficina, 907, "50.00", kFiat, "ALTRO");
        doc("FATTURA CLI", 3, {2024, 3, 12}, kOfficina, 913, "40.00", kFiat, "VENDITA");
        // Machine 112: a credit note only.
        doc("NOTA CREDITO FOR", 4, {2024, 2, 1}, kRicambi, 904, "30.00", kNew, "RESO FILTRI");
        // Machine 120: internal maintenance only.
        hours("120", {2024, 4, 2}, 900, QTime(2, 0), {{"COSTO_GG_ALL_TOT", "45.00"}}, kLuigi);
    }
};

TEST_F(MaintenanceTest, CostsPerMachineAndCostPerHour) {
    {
        TenantCheck check;
        ASSERT_TRUE(logic.statisticheManutenzioniATR(filter({kFiat, kNew, kPiccolo, kIdle}), StatOutput::Chart));
        logic.maintenancePaneOfCurrent(true);
        logic.hoursPane(2);
        // One scripted answer for each of the three detail calls that follow.
        prompter->answers = {false, false, false};
        logic.dettaglioMezzi(filter({kFiat}, StatPeriod::Mese), true);
        logic.verificaSuperficiExcel(filter({kFiat}));
        logic.dettaglioManutenzioniExcel(filter({kFiat}));
        EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
        // Built again because the detail calls ran in between, and the checks below read the
        // maintenance rows by index.
        ASSERT_TRUE(logic.statisticheManutenzioniATR(filter({kFiat, kNew, kPiccolo, kIdle}), StatOutput::Chart));
    }
    // Each machine with costs has four bars: total, external or internal costs, working hours and
    // cost per hour. Indexes 0 to 3 are kFiat, 4 to 7 kNew, 8 to 11 kPiccolo; kIdle has no costs
    // and no bars.
    EXPECT_EQ(labels(), (QStringList{"TRATTORE FIAT 8 € TOT", "ESTERNE €", "ORE LAV. ATR", "COSTO ORA €",
                                     "TRATTORE NEW HO € TOT", "ESTERNE €", "ORE LAV. ATR", "COSTO ORA €",
                                     "ATOMIZZATORE € TOT", "INTERNE €", "ORE LAV. ATR", "COSTO ORA €"}));
    EXPECT_EQ(logic.valueText(0), "100,00");
    EXPECT_EQ(logic.valueText(2), "8:00");
    // 100 / 8 hours = 12.50.
    EXPECT_EQ(logic.valueText(3), "12,50");
    // A supplier's credit note lowers the cost, so a machine with nothing else has a negative
    // total.
    EXPECT_EQ(logic.valueText(4), "-30,00");
    EXPECT_EQ(logic.valueText(7), "0,00");    // no working hours: 0
    EXPECT_EQ(logic.valueText(9), "45,00");
    // 100 - 30 + 45 = 115, and 115 / 8 = 14.375, shown as 14,38. The 2:00 of maintenance work on
    // machine 120 add cost but no working hours, otherwise the divisor would be 10.
    EXPECT_EQ(logic.chartSubtitle(), "Manutenzini Totali   115,00   Ore Lavoro Totali   8:00   "
                                     "Costo Medio Manutenzioni per Ora Lavoro  14,38");
    EXPECT_EQ(logic.labelColour(1, true), statcolours::aquamarine);
    EXPECT_EQ(logic.labelColour(9, true), statcolours::chartreuse);
    EXPECT_EQ(logic.labelColour(3, true), statcolours::lightCyan);
    EXPECT_EQ(logic.labelColour(2, true), statcolours::yellow);
    // The same bar 1 has another colour when the second argument is false, so the colour depends
    // on that flag as well as on the bar's kind.
    EXPECT_EQ(logic.labelColour(1, false), statcolours::lime);
}

TEST_F(MaintenanceTest, NoCostsAreTold) {
    EXPECT_FALSE(logic.statisticheManutenzioniATR(filter({kIdle}), StatOutput::Chart));
    EXPECT_EQ(prompter->lastMessage(), EquipmentStatsLogic::noMaintenance());
}

// A print needs one row per machine and period, not the four bars of the chart. The rows follow
// the order of the selected machines and not that of the months: in the "Mese" case they run 3, 2,
// 4.
TEST_F(MaintenanceTest, PrintRowsFollowThePeriodMode) {
    struct Case {
        const char* name;
        StatPeriod period;
        QStringList labels;
        const char* layout;
    };
    const Case cases[] = {
        {"Totale", StatPeriod::Totale, {"COSTO ORA €", "COSTO ORA €", "COSTO ORA €"}, "RiepilogoManutenzioniTotATR.rtm"},
        {"Anno", StatPeriod::Anno, {" - MANU 2024", " - MANU 2024", " - MANU 2024"}, "RiepilogoManutenzioniATR.rtm"},
        {"Mese", StatPeriod::Mese, {" - MANU 2024 3", " - MANU 2024 2", " - MANU 2024 4"},
         "RiepilogoManutenzioniATR.rtm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(logic.statisticheManutenzioniATR(filter({kFiat, kNew, kPiccolo}, c.period), StatOutput::Stampa));
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(reports::MDBReport().templateFilename, QString::fromLatin1(c.layout));
        const QString text = pdfText(logic.pdfFile);
        EXPECT_TRUE(text.contains("TRATTORE FIAT 80 CINGOLATO")) << text.toStdString();
        EXPECT_TRUE(text.contains("100,00")) << text.toStdString();
    }
    // Reads the rows of the last case in the table above, so "Mese" has to stay last. In those
    // rows ATTREZZATURA holds the month's Italian name.
    EXPECT_EQ(column("ATTREZZATURA", " - MANU 2024 3"), "MARZO");
}

// ---- Grouped statements ---------------------------------------------------------------------------

// Every column of every CHART_APPO row of the account, as text, in order.
QString chartTable() {
    // SELECT * brings a newly added column into the comparison by itself. ID is compared too, so
    // two builds are equal only if they number their rows alike.
    QSqlQuery q = MDBData().read(DbRole::MainAux, QStringLiteral("SELECT * FROM CHART_APPO WHERE ACCOUNT = 100 ORDER BY ID"));
    QStringList out;
    while (q.next()) {
        QStringList row;
        // NULL gets its own mark, because toString() would turn both NULL and an empty text into
        // "".
        for (int c = 0; c < q.record().count(); ++c)
            row << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
        out << row.join(u'|');
    }
    return out.join(u'\n');
}

// Builds each chart twice from the same data, once with a statement per machine and bar and once
// with grouped statements, and requires identical table contents and subtitle. The per-machine way
// serves as the reference, so a change in the rules has to be made in both.
TEST_F(MaintenanceTest, GroupedStatementsWriteTheSameRowsAsAStatementPerMachineAndBar) {
    // Two years of work on the edges of the range, lists with spaces, repeated
    // and longer ids (a machine and a plot named twice in one row), declared
    // surfaces, maintenance and documents.
    hours("12, 12", {2023, 12, 31}, kEq, QTime(3, 10));
    // Lies on the first day of the ranges that start on 1 January 2024. The declared 1234.56 is
    // 0.123456 ha, which shows a difference in when the two ways round.
    hours("12,120", {2024, 1, 1}, kEq, QTime(2, 5), {{"SUPERFICIE", "1234.56"}});
    // 30 June is the last day of two of the ranges below; the row on 1 July falls just after it.
    hours("112", {2024, 6, 30}, kEq, QTime(6, 45), {{"APPEZZAMENTI_IDS", QStringLiteral("%1,%2").arg(LandEstate::kAlta).arg(LandEstate::kBassa)}});
    hours("120", {2024, 7, 1}, kNoEq, QTime(1, 0));
    // Spaces around the ids and repeated entries in both lists: a grouped join that does not
    // remove repeats would count machine 12 or the plot kAlta twice.
    hours(" 12 ,120, 12", {2024, 5, 5}, kEq, QTime(1, 15),
          {{"APPEZZAMENTI_IDS", QStringLiteral("%1, %1,%2").arg(LandEstate::kAlta).arg(LandEstate::kBassa)}});
    hours("12", {2024, 9, 15}, 900, QTime(0, 45), {{"COSTO_GG_ALL_TOT", "12.35"}}, kLuigi);
    hours("12", {2025, 2, 3}, kEq, QTime(4, 20));
    doc("FATTURA FOR", 7, {2023, 11, 5}, kOfficina, 902, "70.10", kFiat, "GOMME");
    doc("NOTA CREDITO FOR", 8, {2024, 6, 2}, kOfficina, 908, "5.55", kPiccolo, "SCONTO");
    doc("FATTURA FOR", 9, {2024, 6, 29}, kRicambi, 904, "12.00", kNew, "FILTRO");
    // Deliberately not in ascending order (130, 120, 12, 112), so a grouped result sorted by id
    // would not pass for the order of the selection.
    const QList<qint64> all{kIdle, kPiccolo, kFiat, kNew};
    struct Case {
        const char* name;
        StatPeriod period;
        QDate from, to;
    };
    // The "Anno" range touches three calendar years and takes in the rows of 2023 and 2025. "Mese"
    // starts in mid December, so its first month is only partly covered.
    const Case cases[] = {{"Totale", StatPeriod::Totale, {2024, 1, 1}, {2024, 12, 31}},
                          {"Da data a data", StatPeriod::DaDataAData, {2024, 1, 1}, {2024, 6, 30}},
                          {"Anno", StatPeriod::Anno, {2023, 6, 1}, {2025, 5, 31}},
                          {"Mese", StatPeriod::Mese, {2023, 12, 15}, {2024, 6, 30}}};
    for (const Case& c : cases) {
        for (const bool maintenance : {false, true}) {
            for (const StatOutput out : {StatOutput::Chart, StatOutput::Stampa}) {
                SCOPED_TRACE(std::string(c.name) + (maintenance ? " manutenzioni" : " ore") +
                             (out == StatOutput::Chart ? " grafico" : " stampa"));
                // The text includes the subtitle because its totals are not columns of the table.
                // chartTable() reads inside the build, so its SELECT runs while the trace is on.
                auto build = [&](bool perMachine) {
                    logic.statementPerMachine = perMachine;
                    maintenance ? logic.statisticheManutenzioniATR(filter(all, c.period, c.from, c.to), out)
                                : logic.statisticheOREATR(filter(all, c.period, c.from, c.to), out);
                    return chartTable() + QLatin1Char('\n') + logic.chartSubtitle();
                };
                // Runs before the trace is set, so the counters see the grouped build alone.
                const QString perMachine = build(true);
                int reads = 0, inserts = 0;
                // The callback holds references to the two counters, which live only for this pass
                // of the loop. It has to be removed before they go out of scope, which is done
                // right after the build.
                db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
                    if (sql.startsWith(QLatin1String("SELECT")))
                        ++reads;
                    if (sql.startsWith(QLatin1String("INSERT")))
                        ++inserts;
                });
                const QString grouped = build(false);
                db::setStatementTrace({});
                EXPECT_EQ(grouped.toStdString(), perMachine.toStdString());
                // n rows joined by line breaks plus the one before the subtitle give n breaks, so
                // this asks for at least three rows. Without it two empty charts would compare as
                // equal.
                EXPECT_GT(grouped.count(u'\n'), 2);
                // A few reads whatever the number of machines and bars (the print reads its own),
                // and the bars written together.
                EXPECT_LE(reads, 12);
                EXPECT_EQ(inserts, 1);
            }
        }
    }
}

TEST_F(EquipmentStatsTest, APeriodBarsSurfaceCoversTheSameDaysAsItsHours) {
    hours("12", {2024, 3, 10}, kEq, QTime(2, 0));   // before the range: neither hours nor surface
    hours("12", {2024, 3, 20}, kEq, QTime(1, 0));   // Vigna Alta, 1 ha
    hours("12", {2024, 4, 2}, kEq, QTime(3, 0), {{"SUPERFICIE", "5000"}});
    // The rule has to hold for both ways of building, so the same checks run with the switch off
    // and on.
    for (const bool perMachine : {false, true}) {
        SCOPED_TRACE(perMachine ? "per macchina" : "raggruppato");
        logic.statementPerMachine = perMachine;
        ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat}, StatPeriod::Mese, {2024, 3, 15}, {2024, 4, 30}),
                                            StatOutput::Chart));
        EXPECT_EQ(labels(), (QStringList{"TRATTORE FIAT 8 - ORE TOT", " - 2024 - 03", " - 2024 - 04"}));
        // The range starts on 15 March, so the bar of March has the 1:00 of the 20th and not the
        // 2:00 of the 10th. Taking the whole calendar month for the surface would give 2 ha beside
        // one hour of work.
        EXPECT_EQ(value(" - 2024 - 03"), "1:00");
        EXPECT_EQ(Decimal::fromString(column("PEZZI_RICAMBIO", " - 2024 - 03")), Decimal(1));
        EXPECT_EQ(Decimal::fromString(column("PEZZI_RICAMBIO", " - 2024 - 04")), Decimal::fromString("0.5"));
        EXPECT_EQ(Decimal::fromString(column("PEZZI_RICAMBIO", "TRATTORE FIAT 8 - ORE TOT")),
                  Decimal::fromString("1.5"));
    }
}

// ---- Panes ----------------------------------------------------------------------------------------

TEST(EquipmentStatsPanes, BarKindsChooseThePane) {
    // The pane is chosen from the bar's label text alone, so renaming a label can change the pane
    // it opens. "ORE LAV. ATR" stands in the maintenance chart but shows hours, and therefore
    // leads to the hours pane.
    struct Case {
        const char* label;
        bool maintenance;
    };
    const Case cases[] = {{"TRATTORE FIAT 8 € TOT", true}, {"INTERNE €", true},       {"ESTERNE €", true},
                          {"COSTO ORA €", true},           {" - MANU 2024 3", true},  {"ORE LAV. ATR", false},
                          {"TRATTORE - ORE TOT", false},   {" - 2024 - 03", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(isMaintenanceBar(barKind(QString::fromUtf8(c.label))), c.maintenance);
    }
    // 13201 is document 1 of party 3201 in the joined form that doc() writes. A line without a
    // reference gives an empty text, which means there is no document to open.
    EXPECT_EQ(EquipmentStatsLogic::documentOfLine("10/03/2024  Ft.n. 1\t.....Rif.13201"), "13201");
    EXPECT_EQ(EquipmentStatsLogic::documentOfLine("TAGLIANDO"), "");
}

TEST_F(MaintenanceTest, MaintenancePaneListsDocumentsBySupplierAndInternalWork) {
    doc("NOTA CREDITO FOR", 5, {2024, 3, 20}, kOfficina, 913, "20.00", kFiat, "STORNO");
    doc("FATTURA FOR", 2, {2024, 3, 21}, kRicambi, 904, "10.00", kFiat, "FILTRO");       // number 2 again
    doc("NOTA CREDITO FOR", 6, {2024, 3, 22}, kRicambi, 904, "25.00", kFiat, "RESO");   // RICAMBI ends at -15
    hours("12", {2024, 3, 23}, 900, QTime(1, 30), {{"COSTO_GG_ALL_TOT", "30.00"}}, kLuigi);
    BarPeriod all;
    // The pane takes in more than the chart: item 907 and the FATTURA CLI, which add nothing to
    // the chart's costs, do appear here and enter the supplier's total.
    const QStringList pane = lines(logic.maintenancePane(kFiat, all, false, QString()));
    const QString text = pane.join('\n');
    EXPECT_TRUE(pane.contains("OFFICINA")) << text.toStdString();
    EXPECT_TRUE(text.contains("10/03/2024  Ft.n. 1\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("20/03/2024  NC.n. 5\t")) << text.toStdString();
    // OFFICINA: invoices add, every other type takes away: 100 + 50 - 40 - 20.
    EXPECT_TRUE(pane.contains("Totale Fornitore € 90,00")) << text.toStdString();
    // The negative subtotal is not expected as a line of this form, yet it counts in the total of
    // the suppliers: 90 - 15 = 75.
    EXPECT_EQ(pane.count("Totale Fornitore € -15,00"), 0);   // RICAMBI: 10 - 25
    // Document 2 of RICAMBI has its own heading under its supplier.
    EXPECT_TRUE(text.contains("21/03/2024  Ft.n. 2\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("11/03/2024  Ft.n. 2\t")) << text.toStdString();
    EXPECT_TRUE(pane.contains("Totale Globale Fornitori € 75,00")) << text.toStdString();
    EXPECT_TRUE(pane.contains("Totale Manutenzioni INTERNE € 30,00")) << text.toStdString();
    // 75 from the suppliers plus 30 of internal work.
    EXPECT_EQ(pane.last(), "Totale Globale € 105,00");
    // A machine without costs still gets a pane, with one notice for external and one for internal
    // maintenance.
    const QStringList none = lines(logic.maintenancePane(kIdle, all, false, QString()));
    EXPECT_TRUE(none.contains("NESSUNA MANUTENZIONE ESTERNA PER"));
    EXPECT_TRUE(none.contains("NESSUNA MANUTENZIONE INTERNA PER"));
}

// ---- Exports --------------------------------------------------------------------------------------

TEST(EquipmentStatsExports, FileNames) {
    // Names are compared exactly: two of them have a double underscore before the first date, the
    // third has one and a suffix after the last date.
    const QDate a(2024, 1, 1), b(2024, 12, 31);
    EXPECT_EQ(EquipmentStatsLogic::mezziCsvName(a, b), "VERIFICA_MEZZI__01.01.2024_31.12.2024.csv");
    EXPECT_EQ(EquipmentStatsLogic::manutenzioniCsvName(a, b), "VERIFICA_MANUTENZIONE_MEZZI__01.01.2024_31.12.2024.csv");
    EXPECT_EQ(EquipmentStatsLogic::superficiCsvName(a, b), "VERIFICA_ATTREZZATURE_01.01.2024_31.12.2024_DETTAGLIO.csv");
}

TEST_F(EquipmentStatsTest, WorksExportGoesOnPastAMachineWithoutRows) {
    // The note holds a CRLF, which would split the CSV row in two. The export has to take it out,
    // and the two parts then stand together as "prima rigaseconda riga".
    hours("12", {2024, 3, 4}, kEq, QTime(7, 45), {{"NOTE", "prima riga\r\nseconda riga"}});
    // The absence names machine 12 and lies in the period, so only its work type can keep it out
    // of the export.
    hours("12", {2024, 3, 5}, kAssenza, QTime(8, 0));
    hours("120", {2024, 3, 6}, kEq, QTime(1, 30), {{"SUPERFICIE", "2500"}, {"QUANTITA", "12.5"}});
    prompter->answers = {false};
    QString path;
    // kIdle comes first on purpose: an export that stopped at a machine without rows would write
    // none of the others.
    ASSERT_TRUE(logic.verificaSuperficiExcel(filter({kIdle, kFiat, kPiccolo}, StatPeriod::Anno), &path));
    EXPECT_TRUE(path.endsWith("Tmp/VERIFICA_ATTREZZATURE_01.01.2024_31.12.2024_DETTAGLIO.csv")) << path.toStdString();
    const QStringList rows = csv(path);
    // The rows are indexed up to 5 below, so the test has to stop here if there are fewer. Data
    // starts at index 4, after the title and heading lines.
    ASSERT_GE(rows.size(), 6);
    EXPECT_EQ(rows[0], "DETTAGLIO LAVORAZIONI");
    // 24 separators in the heading, as many as in the data row checked next. A column added to one
    // must be added to the other, or the columns shift.
    EXPECT_EQ(rows[3].count(';'), 24);
    // The surface is marked ANAGRAFICA when it comes from the plot and DICHIARATA when the row
    // declares it. The time appears twice, as 7:45 and as 7,75 decimal hours.
    EXPECT_EQ(rows[4], "04/03/2024;TRATTORE FIAT 80 CINGOLATO;TRINCIATURA;;;ROSSI;Colle;;1,0000;ANAGRAFICA;7:45;7,75;"
                       "0;DIP;ROSSI MARIO;0;prima rigaseconda riga;;08:00;12:00;;;;MESE;");
    EXPECT_TRUE(rows[5].startsWith("06/03/2024;ATOMIZZATORE;TRINCIATURA;")) << rows[5].toStdString();
    EXPECT_TRUE(rows[5].contains(";0,2500;DICHIARATA;")) << rows[5].toStdString();
    // A quantity keeps its decimals and no money padding.
    EXPECT_TRUE(rows[5].contains(";1,50;12,50;DIP;")) << rows[5].toStdString();
    EXPECT_FALSE(rows.join('\n').contains("ASSENZA"));
}

// The places of each row of the works export come from one read of the
// places matched in memory: the names the sub-select of each row listed,
// the list's elements whole (01201 is no place), a row of no place left out.
TEST_F(EquipmentStatsTest, WorksExportPlacesAreThoseOfTheSubSelectOfEachRow) {
    // One row a day in this order, so both results can be compared by position. "1201,1201" must
    // name its place once, as the sub-select goes through places and not through list elements.
    const char* const lists[] = {"1201", " 1201 ", "1201,1202", "1202, 1201", "01201", "1201,1201", "9999", "1202"};
    int day = 1;
    for (const char* list : lists)
        hours("12", {2024, 4, day++}, kEq, QTime(1, 0), {{"LUOGHI_IDS", QString::fromLatin1(list)}});
    QStringList expected;
    // Commas are put around both the list and the id, so ",01201," does not match ",1201,". The
    // order by date and ID has to agree with the order of the export.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT (SELECT LIST(lu.NOME, ', ') FROM LUOGO lu WHERE lu.ACCOUNT = a.ACCOUNT AND "
                       "((',' || REPLACE(a.LUOGHI_IDS, ' ', '') || ',') LIKE ('%,' || CAST(lu.ID AS VARCHAR(20)) || ',%'))) "
                       "FROM ORE_OPERATORI a WHERE a.ACCOUNT = 100 AND a.ATR_IDS = '12' AND a.DATA >= '2024-04-01' "
                       "ORDER BY a.DATA, a.ID"));
    while (q.next())
        if (!q.value(0).isNull())
            expected << q.value(0).toString();
    prompter->answers = {false};
    QString path;
    ASSERT_TRUE(logic.verificaSuperficiExcel(filter({kFiat}, StatPeriod::Totale, {2024, 4, 1}, {2024, 4, 30}), &path));
    const QStringList rows = csv(path);
    QStringList shown;
    // Column 6 holds the places. The first four lines are title and headings, and the empty
    // element after the last line break is passed over.
    for (qsizetype i = 4; i < rows.size(); ++i)
        if (!rows[i].isEmpty())
            shown << rows[i].split(QLatin1Char(';')).value(6);
    // Eight rows less those with "01201" and "9999", which name no place. The fixed number also
    // prevents two empty lists from passing as equal.
    EXPECT_EQ(expected.size(), 6);
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// The worked area of each row of the works export comes from one read of
// the plots added up in memory: the hectares the sub-select of each row gave
// (the list's elements as the engine's list procedure takes them, an
// element twice counted twice, the area declared first, cut to four
// decimals).
TEST_F(EquipmentStatsTest, WorksExportAreasAreThoseOfTheSubSelectOfEachRow) {
    // 12345.67 / 10000 = 1.234567. Cutting gives 1,2345 and rounding would give 1,2346, so the
    // figure tells the two apart.
    MDBData().write(DbRole::Main,
                    "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = :S WHERE ACCOUNT = 100 AND ID = :ID",
                    {{"S", "12345.67"}, {"ID", LandEstate::kAlta}});
    // Gives a plot without a recorded area, so that the sum has a NULL to deal with.
    MDBData().write(DbRole::Main,
                    "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = NULL WHERE ACCOUNT = 100 AND ID = :ID",
                    {{"ID", LandEstate::kVecchia}});
    // With no declared area the plots are summed. "1401,1401" counts the plot twice, in contrast
    // to the places above: 24691.34 / 10000 is cut to 2,4691. The declared 2500.5 wins over its
    // plot and is cut to 0,2500. The last id is larger than a 32-bit integer can hold.
    const struct {
        const char* plots;
        const char* declared;
    } rows[] = {{"1401", nullptr},      {" 1401 ,1402", nullptr}, {"1401,1401", nullptr}, {"01401", nullptr},
                {"1401,x,,9999", nullptr}, {"", nullptr},         {"1403", nullptr},      {"1401", "2500.5"},
                {"99999999999", nullptr}};
    int day = 1;
    for (const auto& r : rows) {
        // The key is set even for an empty list, which keeps hours() from filling in its default
        // plot.
        estate::Row more{{"APPEZZAMENTI_IDS", QString::fromLatin1(r.plots)}};
        if (r.declared)
            more.insert("SUPERFICIE", QString::fromLatin1(r.declared));
        hours("12", {2024, 4, day++}, kEq, QTime(1, 0), more);
    }
    QStringList expected;
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT CAST(COALESCE(a.SUPERFICIE, (SELECT SUM(p.SUPERFICIE_VITATA) FROM "
                       "GETINTEGERLIST(a.APPEZZAMENTI_IDS) g JOIN APPEZZAMENTO p ON p.ID = g.ID AND p.ACCOUNT = a.ACCOUNT)) "
                       "AS DECIMAL(18,4)) / 10000 FROM ORE_OPERATORI a WHERE a.ACCOUNT = 100 AND a.ATR_IDS = '12' "
                       "AND a.DATA >= '2024-04-01' ORDER BY a.DATA, a.ID"));
    // A row without any area still gives an entry, with NULL turned into Decimal(), so the nine
    // rows keep their positions. The places test, by contrast, drops rows without a place.
    while (q.next())
        expected << (q.value(0).isNull() ? Decimal() : Decimal::fromVariant(q.value(0))).toItalian(4, false);
    prompter->answers = {false};
    QString path;
    ASSERT_TRUE(logic.verificaSuperficiExcel(filter({kFiat}, StatPeriod::Totale, {2024, 4, 1}, {2024, 4, 30}), &path));
    const QStringList lines = csv(path);
    QStringList shown;
    for (qsizetype i = 4; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            shown << lines[i].split(QLatin1Char(';')).value(8);
    EXPECT_EQ(expected.size(), 9);
    EXPECT_EQ(expected.value(0), QStringLiteral("1,2345"));
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(MaintenanceTest, MachineDetailAndMaintenanceExports) {
    estate::Writer w(100);
    const qint64 user = estate::registries::appUser(w, "APP", "app@example.org");
    // 40 litres over the 8 working hours of machine 12 give the 5,00 litres an hour expected
    // below. The second event belongs to 112, and its 70 must not be added to machine 12 because
    // of the shared digits.
    estate::monitoring::event(w, QDateTime({2024, 3, 4}, QTime(9, 0)), 700, user,
                              {{"TIPO_LAVORAZIONE", 122}, {"ATTREZZATURE_IDS", "12"}, {"QUANTITA", "40.000"}});
    estate::monitoring::event(w, QDateTime({2024, 3, 5}, QTime(9, 0)), 700, user,
                              {{"TIPO_LAVORAZIONE", 122}, {"ATTREZZATURE_IDS", "112"}, {"QUANTITA", "70.000"}});
    prompter->answers = {false, false};
    QString path;
    ASSERT_TRUE(logic.dettaglioMezzi(filter({kFiat, kNew}, StatPeriod::DaDataAData), true, &path));
    QStringList rows = csv(path);
    EXPECT_EQ(rows[0], "VERIFICA MEZZI");
    EXPECT_EQ(rows[1], "Periodo dal 01.01.2024 al 31.12.2024");
    // Litres and quintals are quantities ("40", "0"); litres an hour, a ratio, keep two decimals.
    EXPECT_EQ(rows[4], "TRATTORE FIAT 8;8:00;40;5,00;1,00;0;0:00;0,00;100,00;") << rows.join('\n').toStdString();
    // Detail lines per work type leave the machine's nine columns empty and cut the name to ten
    // characters instead of fifteen.
    EXPECT_EQ(rows[5], ";;;;;;;;;TRATTORE F;TRINCIATURA;8:00;1,00;0");
    // The mode is "Totale", yet the export keeps to the filter's dates: the credit note of 1
    // February drops out and kNew is listed with NESSUNA.
    ASSERT_TRUE(logic.dettaglioManutenzioniExcel(filter({kFiat, kNew}, StatPeriod::Totale, {2024, 3, 1}, {2024, 3, 31}),
                                                 &path));
    EXPECT_TRUE(path.endsWith("VERIFICA_MANUTENZIONE_MEZZI__01.03.2024_31.03.2024.csv"));
    rows = csv(path);
    const QString text = rows.join('\n');
    EXPECT_TRUE(text.contains("TRATTORE FIAT 80 CINGOLATO;ESTERNA;TAGLIANDO;OFFICINA;10/03/2024;1;;100,00;"))
        << text.toStdString();
    // The credit note of February is outside the header's period.
    EXPECT_TRUE(text.contains("TRATTORE NEW HOLLAND;ESTERNA;NESSUNA;")) << text.toStdString();
    EXPECT_TRUE(text.contains("TRATTORE NEW HOLLAND;INTERNA;NESSUNA;")) << text.toStdString();
}

// ---- The demo ---------------------------------------------------------------------------------

TEST(EquipmentStatsDemo, TheDemoEstateHasHoursAndMaintenanceOfItsTractor) {
    // Works without the fixture, so it has to set up prompter, areas and clock itself. The areas
    // and the clock come before the installation is made.
    auto prompter = scriptedPrompter();
    AreaRegistry areas;
    land::registerLandArea(areas);
    registries::registerRegistriesArea(areas);
    contractors::registerContractorsArea(areas);
    // The demo estate as "orvantia-setup demo" writes it, written once with the
    // prepared databases and copied.
    const QDate today(2024, 5, 15);
    Clock::set(QDateTime(today, QTime(10, 0)));
    TestInstallation inst(TestInstallation::Options{.upgraded = true, .demoEstate = today});
    inst.connectAccount(100);
    // The demo estate has its own ids, so the tractor is looked up by its code and not by one of
    // the constants above.
    const qint64 tractor =
        MDBData().scalar(DbRole::Main, QStringLiteral("SELECT ID FROM ATTREZZATURE WHERE ACCOUNT = 100 AND CODICE = 'TR01'"))
            .toLongLong();
    StatFilter f;
    f.machines << StatMachine{tractor, QStringLiteral("Trattore Landini Rex 90")};
    f.period = StatPeriod::Mese;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    EquipmentStatsLogic logic;
    ASSERT_TRUE(logic.statisticheOREATR(f, StatOutput::Chart)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(logic.rows().size(), 6);   // the total and January to May
    ASSERT_TRUE(logic.statisticheManutenzioniATR(f, StatOutput::Chart)) << prompter->lastMessage().toStdString();
    // More than the four bars a machine has in "Totale" mode.
    EXPECT_GT(logic.rows().size(), 4);
    // There is no fixture here to put the clock back for the tests that follow.
    Clock::reset();
}

// "ANNO" offers the years around today's, whatever the year: no list that
// stops at a fixed year.
TEST_F(EquipmentStatsTest, TheYearSpinIsBuiltAroundTheCurrentYear) {
    for (int year : {2024, 2031, 2045}) {
        SCOPED_TRACE(year);
        // The clock is set before the tab is made, because prepare() takes the year from it.
        Clock::set(QDateTime(QDate(year, 3, 1), QTime(9, 0)));
        EquipmentStatsTab tab;
        tab.prepare();
        EXPECT_EQ(tab.seAnnoST->value(), year);
        EXPECT_LT(tab.seAnnoST->minimum(), year - 5);
        EXPECT_GT(tab.seAnnoST->maximum(), year);
        EXPECT_EQ(tab.dtpDaDataST->date(), QDate(year, 1, 1));
        // Moves off the current year first, so that the reset has something to bring back.
        tab.seAnnoST->setValue(year - 1);
        tab.imgResetST->click();
        EXPECT_EQ(tab.seAnnoST->value(), year);
    }
    // The loop leaves the clock in 2045; this returns it to the day the estate's data is built
    // around.
    Clock::set(QDateTime(LandEstate::today(), QTime(10, 0)));
}

// The maintenance chart's value axis reads euros with their cents, as the
// bars' own figures do.
TEST_F(MaintenanceTest, TheEuroAxisShowsCents) {
    // The tab works with its own logic and not with the fixture's; the two meet only in the
    // account's data.
    EquipmentStatsTab tab;
    tab.resize(1300, 760);
    tab.show();
    tab.prepare();
    tab.tsOreManutenzioni->setChecked(true);
    tab.refreshChart();
    // Lets pending layout and paint events run, as the chart's labels are read from the scene
    // right after.
    QApplication::processEvents();
    ASSERT_TRUE(tab.chartView->isVisibleTo(&tab));
    QStringList numbers;
    // Also accepts numbers without decimals, so that an axis label such as "50" is collected and
    // then fails the stricter pattern below instead of being passed over.
    const QRegularExpression number(QStringLiteral("^-?[0-9.]+(,[0-9]+)?$"));
    for (QGraphicsItem* i : tab.chartView->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(i); t && t->isVisible() && number.match(t->toPlainText()).hasMatch())
            numbers << t->toPlainText();
    // Without a minimum the loop below would also pass when no label was found.
    ASSERT_GE(numbers.size(), 3) << numbers.join(QLatin1Char(' ')).toStdString();
    for (const QString& n : numbers)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?[0-9.]+,[0-9]{2}$")).match(n).hasMatch()) << n.toStdString();
}

// ---- Pictures ---------------------------------------------------------------------------------

TEST_F(MaintenanceTest, Screenshots) {
    // Runs only on request, as it writes pictures into the source tree.
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    for (int month = 1; month <= 5; ++month) {
        hours("12", {2024, month, 3}, kEq, QTime(7, 45));
        hours("12", {2024, month, 12}, kEq, QTime(6, 30), {{"QUANTITA", "12"}});
        // The minutes grow with the month, from 3:16 to 3:20, so the bars of the months are not
        // all the same.
        hours("12, 120", {2024, month, 20}, kEq, QTime(3, 15 + month));
        hours("112", {2024, month, 8}, kEq, QTime(5, 0), {{"APPEZZAMENTI_IDS", QString::number(LandEstate::kBassa)}});
        hours("120", {2024, month, 9}, kNoEq, QTime(2, 30));
    }
    // Two lines of one document, with the same number, day and supplier: together 184.20 + 62.00 =
    // 246.20.
    doc("FATTURA FOR", 10, {2024, 4, 18}, kRicambi, 904, "184.20", kNew, "KIT CINGHIE");
    doc("FATTURA FOR", 10, {2024, 4, 18}, kRicambi, 908, "62.00", kNew, "SPECCHIETTO");
    hours("12", {2024, 2, 14}, 900, QTime(3, 0), {{"COSTO_GG_ALL_TOT", "66.00"}}, kLuigi);
    EquipmentStatsTab tab;
    tab.resize(1500, 860);
    tab.show();
    tab.prepare();
    // Ticks all the machines in the list, since the chart is built from the ticked ones.
    for (int i = 0; i < tab.clbTipoAtrST->count(); ++i)
        tab.clbTipoAtrST->item(i)->setCheckState(Qt::Checked);
    tab.rbMeseAtrST->setChecked(true);
    QApplication::processEvents();
    tab.refreshChart();
    tab.showPage(1);
    QApplication::processEvents();
    const QString shots = QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/");
    tab.grab().save(shots + QStringLiteral("equipment-stats-hours.png"));
    tab.tsOreManutenzioni->setChecked(true);
    tab.rbTotaleAtrST->setChecked(true);
    tab.refreshChart();
    tab.showPane(4);
    QApplication::processEvents();
    tab.grab().save(shots + QStringLiteral("equipment-stats-maintenance.png"));

    // Turns the PDF of the latest print into a picture, so it has to be called after each print
    // and before the next one overwrites the file. With -singlefile pdftoppm writes just one page,
    // adds no page number to the name and appends .png itself.
    auto page = [&](const char* name) {
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
                           logic.pdfFile, shots + QString::fromLatin1(name)});
    };
    const StatFilter all = filter({kFiat, kNew, kPiccolo});
    ASSERT_TRUE(logic.statisticheOREATR(all, StatOutput::Stampa));
    page("riepilogo-ore-tot-atr");
    ASSERT_TRUE(logic.statisticheOREATR(filter({kFiat, kNew, kPiccolo}, StatPeriod::Mese), StatOutput::Stampa));
    page("riepilogo-ore-atr");
    ASSERT_TRUE(logic.statisticheManutenzioniATR(all, StatOutput::Stampa));
    page("riepilogo-manutenzioni-tot-atr");
    ASSERT_TRUE(logic.statisticheManutenzioniATR(filter({kFiat, kNew, kPiccolo}, StatPeriod::Mese), StatOutput::Stampa));
    page("riepilogo-manutenzioni-atr");
    // With false as the second argument the machine detail goes to the PDF; with true, as in the
    // export test, it writes a CSV file.
    ASSERT_TRUE(logic.dettaglioMezzi(filter({kFiat, kNew, kPiccolo}, StatPeriod::Mese), false));
    page("riepilogo-mezzi");
}

} // namespace

} } // namespace ORV_FILE_NS
