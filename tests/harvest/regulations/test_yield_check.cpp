// The yield check against the regulations, the productive-capacity prints,
// the delivery-document prints and the statistics chart, on the small
// harvest estate with a second place, three regulation groups of 2024 and
// their deliveries.
#include "HarvestFixture.h"

#include "estate/HarvestEstate.h"
#include "harvest/window/HarvestPrints.h"
#include "harvest/window/HarvestStatsTab.h"
#include "harvest/regulations/YieldCheck.h"
#include "reports/ReportModule.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

namespace {

// The ids are fixed here and written into the rows explicitly, so regulation rows, deliveries and
// test filters can refer to the same place, farm, plot, recipient and group without reading
// generated keys back.
constexpr qint64 kValle = 1202, kFondo = 1303, kValleVigna = 1407;
constexpr qint64 kCantina = 3101, kEnoteca = 3102;
constexpr qint64 kDocColle = 5001, kRidotto = 5002, kZero = 5003, kCapacita = 5004;

using HE = HarvestEstate;

// A second place of the same company with one plot; three groups of 2024:
// "DOC COLLE" on both places (deliveries only at Colle, on Vigna Vecchia),
// "RIDOTTO" with a reduced yield on the Merlot plot, "ZERO" allowing
// nothing on the plot without planting year; a reduced group of 2023 over
// three plots of one farm for the capacity print.
void buildYieldEstate() {
    namespace el = orv::estate::land;
    namespace eh = orv::estate::harvest;
    estate::Writer w(100);
    el::place(w, "LU1202", "Valle", "Valle", {{"ID", kValle}});
    el::farm(w, HE::kRossi, kValle, "PO1303", "Fondo", {{"ID", kFondo}});
    // 20000 m² are 2 ha; at 100 q a hectare that is the 200 q which the group DOC COLLE allows on
    // this plot.
    el::plot(w, HE::kRossi, kValle, kFondo, QStringLiteral("AP1407"), QStringLiteral("Vigna della Valle"),
             {{"ID", kValleVigna}, {"TIPO_COLTURA", HE::kVite}, {"VARIETA_COLTURA", HE::kSangiovese},
              {"ANNO_IMPIANTO", 2012}, {"SUPERFICIE_VITATA", "20000"}, {"DATA_ATTIVAZIONE", QDate(2010, 1, 1)},
              {"SUPERFICIE_CAT", "20000"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kCantina}, {"CODICE", "C1"}, {"NOME_BREVE", "Cantina"},
                                           {"DENOMINAZIONE", "Cantina Sociale"}, {"TIPO", "CLIENTE"}});
    w.insert(QStringLiteral("ANACLIFOR"), {{"ID", kEnoteca}, {"CODICE", "C2"}, {"NOME_BREVE", "Enoteca"},
                                           {"DENOMINAZIONE", "Enoteca"}, {"TIPO", "CLIENTE"}});
    const qint64 doc = HE::consortium("PROSECCO DOC");
    // Builds one regulation row. The extra columns are merged last, and the calls below pass
    // extras only for columns the base row lacks. Surfaces are in square metres, so 10000 with 100
    // q means 100 q a hectare.
    auto row = [&](qint64 group, int year, const char* name, qint64 place, qint64 farm, qint64 plot, int variety,
                   const char* surface, const char* qli, const char* euro, estate::Row more = {}) {
        estate::Row r{{"TIPO_COLTURA", HE::kVite}, {"VARIETA_COLTURA", variety}, {"ID_CONSORZIO", doc},
                      {"LUOGO", place}, {"PODERE", farm}, {"APPEZZAMENTO", plot}, {"SUPERFICIE", surface},
                      {"QLI_TOT", qli}, {"EURO_TOT", euro}, {"EURO_AVG_QLE_HA", "50"}, {"ID_RAGGRUPPAMENTO", group}};
        r.insert(more);
        eh::rule(w, year, QString::fromLatin1(name), QStringLiteral("DOC"), QStringLiteral("100"), QStringLiteral("50"), r);
    };
    // At Colle the group adds up to 100 + 50 = 150 q over two plots, at Valle to 200 q on one. The
    // check by place shows these two sums, the check by plot the three rows apart.
    row(kDocColle, 2024, "DOC COLLE", HE::kColle, HE::kPoggio, HE::kVecchia, HE::kSangiovese, "10000", "100", "5000");
    row(kDocColle, 2024, "DOC COLLE", HE::kColle, HE::kPoggio, HE::kGiovane, HE::kSangiovese, "5000", "50", "2500");
    row(kDocColle, 2024, "DOC COLLE", kValle, kFondo, kValleVigna, HE::kSangiovese, "20000", "200", "10000");
    // 4000 m² are 0.4 ha, so the yields allow (80 + 10) × 0.4 = 36 q. The totals 999 and 99999
    // contradict the yields, so a figure taken from them would stand out against the expected
    // 36.00 q and 2000.00 €.
    row(kRidotto, 2024, "RIDOTTO", HE::kColle, HE::kPoggio, HE::kMerlotPlot, HE::kMerlot, "4000", "999", "99999",
        {{"QLI_HA_VERBALE", "80"}, {"QLI_HA_VERBALE_SUPERO", "10"}, {"EURO_QLE", "60"}, {"EURO_QLE_SUPERO", "20"}});
    // With nothing allowed, a percentage would divide by zero. The 5 q delivered against this row
    // still have to give a line, with both percentages at 0.00.
    row(kZero, 2024, "ZERO", HE::kColle, HE::kPiano, HE::kSenzaAnno, HE::kSangiovese, "1000", "0", "0");
    // Surfaces of 1 + 0.5 + 0.5 ha at 100 q give 200 q, while the rows' own totals add up to 3 ×
    // 100 = 300 q; the capacity test reads the difference of -100 from these. The year 2023 keeps
    // the group out of the tests that ask for 2024.
    for (auto [plot, surface] : {std::pair{HE::kNuova, "10000"}, std::pair{HE::kFutura, "5000"},
                                 std::pair{HE::kSenzaAnno, "5000"}})
        row(kCapacita, 2023, "CAPACITA", HE::kColle, HE::kPiano, plot, HE::kSangiovese, surface, "100", "5000",
            {{"QLI_HA_VERBALE", "100"}});

    // Deliveries: document 1 of two harvest types on Vigna Vecchia (90 q in
    // all), 27 q on the Merlot plot, 5 q on the plot allowed nothing, and a
    // document of the other recipient at Valle without a regulation.
    auto delivery = [&](qint64 group, const char* number, const char* type, qint64 recipient, qint64 place,
                        qint64 farm, QVariant plot, const char* qli, const char* litres, int crop) {
        // The document id is 600 plus the number, so the two calls with number "1" both get 601
        // and form one document. The variety is Sangiovese even on the Merlot plot, so the MERLOT
        // in the expected lines cannot come from the delivery. A null plot leaves the list of plot
        // ids null too.
        eh::delivery(w, HE::kRossi, recipient, group, 2024,
                     {{"ID_DOCUMENTO", 600 + QString::fromLatin1(number).toInt()}, {"NUMERO_DOC", number},
                      {"DATA_DOC", QDate(2024, 9, 10)}, {"ORA_DOC", "10:00"}, {"DATA_RACCOLTO", QDate(2024, 9, 10)},
                      {"TIPO_RACCOLTA", type}, {"UM_CONTENITORI", "CASSE"}, {"QTA_CONTENITORI", "10"},
                      {"TIPO_COLTURA", crop}, {"VARIETA_COLTURA", HE::kSangiovese}, {"LUOGO", place},
                      {"PODERE", farm}, {"APPEZZAMENTO", plot}, {"PODERI_IDS", QString::number(farm)},
                      {"APPEZZAMENTI_IDS", plot.isNull() ? QVariant() : QVariant(plot.toString())},
                      {"QLI_CONSEGNATI", qli}, {"RESA_LT", litres}, {"RESA_PERC", "70"}});
    };
    delivery(kDocColle, "1", "MANUALE", kCantina, HE::kColle, HE::kPoggio, HE::kVecchia, "60", "420", HE::kVite);
    delivery(kDocColle, "1", "MECCANICA", kCantina, HE::kColle, HE::kPoggio, HE::kVecchia, "30", "210", HE::kVite);
    delivery(kRidotto, "2", "MANUALE", kCantina, HE::kColle, HE::kPoggio, HE::kMerlotPlot, "27", "189", HE::kVite);
    delivery(kZero, "3", "MANUALE", kCantina, HE::kColle, HE::kPiano, HE::kSenzaAnno, "5", "35", HE::kVite);
    // Without plot and of another crop type.
    delivery(0, "4", "MANUALE", kEnoteca, kValle, kFondo, QVariant(), "12", "84", 9999);
}

QString pdfText(const QString& pdf) {
    QProcess p;
    // "-layout" keeps the columns of a printed line on one line of text, and "-" sends the text to
    // standard output. If the tool is missing the result is empty, so the tests that look for
    // words in it fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "label A=allowed D=delivered P=produced% N=gap%" of a line.
QString lineText(const QVariantMap& l) {
    // Goes through Decimal and prints two decimals with a point, so the expected lines can be
    // compared as plain text. The program's own subtitles use a comma instead.
    auto n = [&](const char* c) { return Decimal::fromVariant(l.value(QString::fromLatin1(c))).toString(2); };
    return l.value(QStringLiteral("ID")).toString() + QLatin1Char(' ') + l.value(QStringLiteral("NOME_LUOGO")).toString() +
           QStringLiteral(" A=") + n("QLI_PRODUCIBILI") + QStringLiteral(" D=") + n("QLI_PRODOTTI") +
           QStringLiteral(" P=") + n("PRODOTTO_PERC") + QStringLiteral(" N=") + n("NON_PRODOTTO_PERC");
}

// Adds the yield estate to the harvest fixture and sends three reports to PDF files in the
// installation's Reports folder, where the tests read them back as text. The templates are copied
// into the same folder.
class YieldCheckTest : public HarvestTest {
protected:
    void SetUp() override {
        // The base comes first: the yield estate refers to places, farms and plots that it does
        // not create itself, and the folder below is taken from the base's installation.
        HarvestTest::SetUp();
        buildYieldEstate();
        layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        for (const QString& f : QDir(QStringLiteral(ORV_SOURCE_DIR "/reports")).entryList({QStringLiteral("Rese*.rtm"),
                                                                                             QStringLiteral("Doc*Raccolt*.rtm")},
                                                                                            QDir::Files)) {
            // QFile::copy does not overwrite, so without this removal a template already in the
            // folder would win over the one in the source tree.
            QFile::remove(QDir(layouts).filePath(f));
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + f, QDir(layouts).filePath(f));
        }
        reports::setReportsFolder(layouts);
        // These settings stay in the report module until it is reset, so repeated prints of a
        // report within a test go to the same file. Removing a leftover file first means that a
        // PDF found later was written by that test.
        for (const char* r : {"ppRese", "ppDisciplinare", "ppDocRaccolto"}) {
            reports::MDBReport().report(QString::fromLatin1(r)).device = reports::Report::Device::Pdf;
            reports::MDBReport().report(QString::fromLatin1(r)).pdfFileName = pdf(r);
            QFile::remove(pdf(r));
        }
    }
    void TearDown() override {
        // The folder and the report settings live outside the fixture object, so they are put back
        // by hand; a later test in the same process would otherwise print with this test's folder
        // and file names.
        reports::setReportsFolder(QString());
        reports::ReportModule::reset();
        HarvestTest::TearDown();
    }
    // The one rule for where a report's PDF lies, used both to set the output name and to read the
    // file back. It is valid once SetUp has set the folder.
    QString pdf(const char* report) const { return QDir(layouts).filePath(QString::fromLatin1(report) + ".pdf"); }
    QString layouts;
};

// One grouping to check: the print or chart mode, the filter, and the expected lines in order, as
// lineText writes them.
struct YieldCase {
    const char* name;
    QString mode;
    YieldCheckFilter filter;
    QStringList lines;
};

YieldCheckFilter year2024() {
    YieldCheckFilter f;
    f.fromYear = 2024;
    return f;
}

} // namespace

// The lines, their order, labels and figures for the print by place, by
// plot and the chart with a company (which wins over "by plot").
TEST_F(YieldCheckTest, LinesOfEachGrouping) {
    // Asks for a company and for "by plot" together. The lines then come by place with the
    // company's name in the label; by plot there would be five lines instead of four.
    YieldCheckFilter byCompany = year2024();
    byCompany.company = HE::kRossi;
    byCompany.byPlot = true;
    // Of the four lines by place the one of Valle remains, and it is numbered from 1 again.
    YieldCheckFilter chartByPlace = year2024();
    chartByPlace.toYear = 2024;
    chartByPlace.orderByPlace = true;
    chartByPlace.place = kValle;
    // By place, Colle allows 150 q and has 60 + 30 = 90 q delivered: 60 % produced, a gap of -40
    // %. Valle stays at 0 delivered because its 12 q document names no group. By plot, the same 90
    // q all belong to Vigna Vecchia, 90 % of its 100 q, and Vigna Giovane is left at -100 %.
    // "Vigna della Valle" comes last because a small letter sorts after the capitals.
    const QList<YieldCase> cases{
        {"by place: no deliveries elsewhere, a reduced line, a line allowed nothing", kYieldPrint, year2024(),
         {"1 Colle 2024 SANGIOVE (-40%) A=150.00 D=90.00 P=60.00 N=-40.00",
          "2 Colle (RID)  2024 MERLOT (-25%) A=36.00 D=27.00 P=75.00 N=-25.00",
          "3 Colle 2024 SANGIOVE (0%) A=0.00 D=5.00 P=0.00 N=0.00",
          "4 Valle 2024 SANGIOVE (-100%) A=200.00 D=0.00 P=0.00 N=-100.00"}},
        {"by plot", kYieldPrintByPlot, year2024(),
         {"1 Vigna Giovane 2024 (-100%) A=50.00 D=0.00 P=0.00 N=-100.00",
          "2 Vigna Merlot (RID)  2024 (-25%) A=36.00 D=27.00 P=75.00 N=-25.00",
          "3 Vigna Senza Anno 2024 (0%) A=0.00 D=5.00 P=0.00 N=0.00",
          "4 Vigna Vecchia 2024 (-10%) A=100.00 D=90.00 P=90.00 N=-10.00",
          "5 Vigna della Valle 2024 (-100%) A=200.00 D=0.00 P=0.00 N=-100.00"}},
        {"a company wins over by plot", kYieldChart, byCompany,
         {"1 Colle 2024 Rossi (-40%) A=150.00 D=90.00 P=60.00 N=-40.00",
          "2 Colle (RID)  2024 Rossi (-25%) A=36.00 D=27.00 P=75.00 N=-25.00",
          "3 Colle 2024 Rossi (0%) A=0.00 D=5.00 P=0.00 N=0.00",
          "4 Valle 2024 Rossi (-100%) A=200.00 D=0.00 P=0.00 N=-100.00"}},
        {"chart, one place, a year range", kYieldChart, chartByPlace,
         {"1 Valle 2024 SANGIOVE (-100%) A=200.00 D=0.00 P=0.00 N=-100.00"}},
    };
    for (const YieldCase& c : cases) {
        QStringList got;
        underTenantCheck([&] {
            for (const QVariantMap& l : yieldCheckRows(c.mode, c.filter))
                got << lineText(l);
        });
        // Compares the whole list, so a missing, extra or misplaced line fails just as a wrong
        // figure does.
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

TEST_F(YieldCheckTest, ReducedLineValuesItsYieldsNotItsTotals) {
    YieldCheckFilter f = year2024();
    f.group = kRidotto;
    const QList<QVariantMap> lines = yieldCheckRows(kYieldPrint, f);
    ASSERT_EQ(lines.size(), 1);
    // 80 × 0.4 ha × 60 € + 10 × 0.4 ha × 20 €; delivered 27 q at 50 € a quintal.
    EXPECT_EQ(Decimal::fromVariant(lines[0].value("EURO_PRODUCIBILI_ANNO")).toString(2), "2000.00");
    EXPECT_EQ(Decimal::fromVariant(lines[0].value("EURO_PRODOTTI_ANNO")).toString(2), "1350.00");
    // Delivered minus allowed value, 1350 - 2000, so a shortfall is negative.
    EXPECT_EQ(Decimal::fromVariant(lines[0].value("DELTA_EURO")).toString(2), "-650.00");
    // 27 q on 0.4 ha: the yield per hectare that was delivered, not the 90 q that is allowed.
    EXPECT_EQ(Decimal::fromVariant(lines[0].value("RESA_QLI_HA")).toString(2), "67.50");
}

TEST(YieldSubtitle, PercentageFollowsTheLabelRule) {
    YieldTotals t;
    // A difference of -25 on 100 q gives -25,00 %. The sign is kept, and the text uses a decimal
    // comma.
    t.qliProducibili = Decimal(100);
    t.qliProdotti = Decimal(75);
    t.deltaQli = Decimal(-25);
    EXPECT_TRUE(yieldSubtitle(t).startsWith("QUINTALI --> Producibili 100,00  Prodotti 75,00  DELTA -25,00"));
    EXPECT_TRUE(yieldSubtitle(t).endsWith("    ( -25,00 %)"));
    // Empty totals leave nothing to divide by, and the percentage is 0,00.
    EXPECT_TRUE(yieldSubtitle(YieldTotals{}).endsWith("    ( 0,00 %)"));
}

TEST_F(YieldCheckTest, PrintedCheckAndNoData) {
    YieldCheckFilter f = year2024();
    ASSERT_TRUE(ReseSuDisciplinare(kYieldPrint, f));
    // simplified() reduces the runs of blanks between the printed columns to one, so phrases can
    // be looked for with single blanks.
    const QString text = pdfText(pdf("ppRese")).simplified();
    EXPECT_TRUE(text.contains("VERIFICA RESE SU DISCIPLINARE")) << text.toStdString();
    EXPECT_TRUE(text.contains("Luogo: Valle"));
    EXPECT_TRUE(text.contains("TOTALE GENERALE"));
    EXPECT_TRUE(text.contains("Pagina 1 di 1"));
    // Goes to the same file as the print above, so the text read next is that of the print by
    // plot.
    ASSERT_TRUE(ReseSuDisciplinare(kYieldPrintByPlot, f));
    EXPECT_TRUE(pdfText(pdf("ppRese")).contains("Vigna Vecchia"));

    // Without this the file of the earlier print would still exist, and the last check of the test
    // would fail.
    QFile::remove(pdf("ppRese"));
    f.fromYear = 2030;
    // Cleared so that the comparison below sees the messages of this call alone: exactly one, the
    // text for no data.
    prompter->messages.clear();
    EXPECT_FALSE(ReseSuDisciplinare(kYieldPrint, f));
    EXPECT_EQ(prompter->messages, QStringList{yieldNoDataText()});
    EXPECT_FALSE(QFile::exists(pdf("ppRese")));
}

TEST_F(YieldCheckTest, CapacityOfAReducedFarmLineAndAnEmptyPrint) {
    RegulationFilter f;
    f.year = 2023;
    const QList<QVariantMap> lines = capacityRows(QStringLiteral("PODERE"), f);
    // Three regulation rows on one farm collapse into one farm line, which counts the plots.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value("N_APZ").toInt(), 3);
    // 2 ha × 100 q = 200 q, from the yields and not from the rows' totals of 300 q. The next check
    // is the difference, 200 - 300, and at 50 € a quintal the 200 q make the 10000 €.
    EXPECT_EQ(Decimal::fromVariant(lines[0].value("QLI_PRODUCIBILI_TOT")).toString(2), "200.00");
    EXPECT_EQ(Decimal::fromVariant(lines[0].value("QLI_RIDUZIONE_A_DELTA")).toString(2), "-100.00");
    EXPECT_EQ(Decimal::fromVariant(lines[0].value("EURO_PRODUCIBILI_TOT")).toString(2), "10000.00");

    for (const char* kind : {"RIEPILOGO", "PODERE", "APPEZZAMENTO"}) {
        QFile::remove(pdf("ppDisciplinare"));
        // An ASSERT inside the lambda leaves the lambda, not the test. After a failed print the
        // loop goes on to the text check, which fails too because the old PDF has been removed.
        underTenantCheck([&] { ASSERT_TRUE(stampaDisciplinare(QString::fromLatin1(kind), f)); });
        const QString text = pdfText(pdf("ppDisciplinare")).simplified();
        // The blanks around the numbers keep the match from lying inside a longer figure such as
        // 1200.
        EXPECT_TRUE(text.contains("PRODUTTIVA") && text.contains(" 200 -100 ") && text.contains("Pagina 1 di 1"))
            << kind << text.toStdString();
    }
    // An empty selection still prints.
    f.year = 2030;
    QFile::remove(pdf("ppDisciplinare"));
    // Unlike the yield check, which refuses a selection without data, this print returns true and
    // writes its file.
    EXPECT_TRUE(stampaDisciplinare(QStringLiteral("RIEPILOGO"), f));
    EXPECT_TRUE(QFile::exists(pdf("ppDisciplinare")));
}

TEST_F(YieldCheckTest, DocumentPrints) {
    HarvestRegisterFilter f;
    f.from = QDate(2024, 1, 1);
    f.to = QDate(2024, 12, 31);
    f.crop = HE::kVite;   // does not apply to the print
    QList<QVariantMap> rows;
    underTenantCheck([&] { rows = documentsPrintRows(f); });
    QStringList got;
    for (const QVariantMap& r : rows)
        got << r.value("NOME_BREVE").toString() + " " + r.value("NUMERO_DOC").toString() + " " +
                   Decimal::fromVariant(r.value("PESO_QLI")).toString(2) + " " +
                   Decimal::fromVariant(r.value("RESA_PERC")).toString(2) + " " + r.value("NOME_APZ").toString();
    // Document 1 of two harvest types is one line with the document's total;
    // the plot-less record of another crop type is there too.
    EXPECT_EQ(got, (QStringList{"Cantina 1 90.00 70.00 Vigna Vecchia", "Cantina 2 27.00 70.00 Vigna Merlot",
                                "Cantina 3 5.00 70.00 Vigna Senza Anno", "Enoteca 4 12.00 70.00 "}));

    // The place narrows the rows to the one delivery at Valle, which has a place but no plot.
    f.place = kValle;
    rows = documentsPrintRows(f);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("NUMERO_DOC").toString(), "4");

    // 0 stands for no place, so the prints below cover both recipients again.
    f.place = 0;
    for (const char* kind : {"SOLO DOC", "CON NOTE", "CON DISCIPLINARE"}) {
        QFile::remove(pdf("ppDocRaccolto"));
        ASSERT_TRUE(StampaDocRaccolto(QString::fromLatin1(kind), f)) << kind << prompter->lastMessage().toStdString();
        const QString text = pdfText(pdf("ppDocRaccolto")).simplified();
        // The grand total adds containers, litres and quintals of the five deliveries: 5 × 10 =
        // 50, 420 + 210 + 189 + 35 + 84 = 938 and 60 + 30 + 27 + 5 + 12 = 134.
        EXPECT_TRUE(text.contains("Destinatario: Cantina") && text.contains("Destinatario: Enoteca") &&
                    text.contains("TOTALE GENERALE 50 938 134 ") && text.contains("Pagina 1 di 1"))
            << kind << text.toStdString();
    }
    EXPECT_EQ(documentsTemplate("CON NOTE"), "DocRaccoltaConDisciplinareeNote.rtm");
    // An unknown kind falls back to the template of CON NOTE instead of failing.
    EXPECT_EQ(documentsTemplate("ALTRO"), "DocRaccoltaConDisciplinareeNote.rtm");
}

TEST_F(YieldCheckTest, ChartUnitTakesEffectAtActivationAndBarsStartFromOne) {
    HarvestStatsTab tab;
    // Has to run before the year is chosen: findText returns -1 for an entry that is not in the
    // list yet.
    tab.fillLookups();
    tab.cbAnnoCHART->setCurrentIndex(tab.cbAnnoCHART->findText("2024"));
    auto titles = [&] {
        QStringList out;
        // Reads the labels from the drawn chart and not from the tab's logic, so it tells what is
        // on screen. The cast relies on the chart holding bar series alone.
        for (QAbstractSeries* s : tab.chart()->series())
            for (QBarSet* set : static_cast<QBarSeries*>(s)->barSets())
                out << set->label();
        return out;
    };
    tab.imgAttiva->click();
    EXPECT_EQ(titles(), HarvestStatsLogic::seriesTitles(true));
    ASSERT_EQ(tab.logic().lines().size(), 4);
    EXPECT_EQ(tab.logic().lines().first().value("ID").toInt(), 1);
    // Sums of the four lines: 150 + 36 + 0 + 200 = 386 q allowed and 90 + 27 + 5 + 0 = 122 q
    // delivered.
    EXPECT_TRUE(tab.logic().subtitle().startsWith("QUINTALI --> Producibili 386,00  Prodotti 122,00"));
    // The position counts from 0, so 1 is the second line, the one of the group RIDOTTO.
    EXPECT_EQ(tab.logic().hintText(1), "RIDOTTO");

    // Unchecked means euro. Switching alone leaves the titles in quintals until the activation
    // button is clicked again.
    tab.tsQliEur->setChecked(false);
    EXPECT_EQ(titles(), HarvestStatsLogic::seriesTitles(true));
    tab.imgAttiva->click();
    EXPECT_EQ(titles(), HarvestStatsLogic::seriesTitles(false));
    EXPECT_EQ(tab.logic().lines().first().value("ID").toInt(), 1);

    // Reset: the current year (2024), "by plot" cleared, the unit kept;
    // a year without regulations leaves no bars.
    tab.cbAnnoCHART->setCurrentIndex(tab.cbAnnoCHART->findText("2023"));
    // Cleared before the reset, so the single message expected at the end also shows that the
    // reset itself had nothing to say.
    prompter->messages.clear();
    tab.rbAppezzamentiCHART->setChecked(true);
    tab.imgResetCHART->click();
    EXPECT_EQ(tab.cbAnnoCHART->currentText(), "2024");
    EXPECT_FALSE(tab.rbAppezzamentiCHART->isChecked());
    // The reset has loaded the chart again, without a click on the activation button.
    EXPECT_EQ(tab.logic().lines().size(), 4);
    EXPECT_FALSE(tab.tsQliEur->isChecked());

    tab.cbAnnoCHART->setCurrentIndex(tab.cbAnnoCHART->findText("2022"));
    tab.imgAttiva->click();
    EXPECT_FALSE(tab.logic().hasLines());
    EXPECT_TRUE(tab.chart()->series().isEmpty());
    EXPECT_EQ(prompter->messages, QStringList{yieldNoDataText()});
}

} } // namespace ORV_FILE_NS
