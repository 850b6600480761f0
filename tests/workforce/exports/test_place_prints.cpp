// The hours distribution by place and the cost incidence per hectare: the
// rows from plain values, then both prints read back from the PDF.
#include "WorkforceFixture.h"

#include "estate/LandEstate.h"
#include "reports/ReportModule.h"
#include "workforce/exports/PlacePrints.h"
#include "workforce/records/WorkWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// The hours and the cost are independent inputs: nothing here derives one from the other, so a
// test must pass figures that agree. The same amount goes into both cost and pay. Place 1 is named
// Colle and every other id Valle, while the company is the same for all rows, which lets the
// company total span both places.
PlaceHours row(qint64 place, const char* work, QDate day, int minutes, const char* cost = "0", bool absence = false) {
    PlaceHours h;
    h.company = 1;
    h.companyShort = QStringLiteral("Rossi");
    h.companyName = QStringLiteral("Azienda Rossi");
    h.place = place;
    h.placeName = place == 1 ? QStringLiteral("Colle") : QStringLiteral("Valle");
    h.work = QString::fromUtf8(work);
    h.day = day;
    h.minutes = minutes;
    h.cost = Decimal::fromString(QString::fromLatin1(cost));
    h.pay = h.cost;
    h.absence = absence;
    return h;
}

Decimal dec(const QVariant& v) { return Decimal::fromVariant(v); }

// The minutes are added first and formatted afterwards. Colle's March pruning is 485 + 20 + 20 +
// 20 = 545 minutes, printed 9:05, and its cost is 80.5 + 2 + 2 + 2 = 86.5.
TEST(PlaceDistribution, OneLinePerMonthAndWorkTypeWithTotalsOverEveryRow) {
    const QList<PlaceHours> rows = {
        row(1, "POTATURA", QDate(2024, 3, 4), 485, "80.5"),
        row(1, "POTATURA", QDate(2024, 3, 5), 20, "2"),
        row(1, "POTATURA", QDate(2024, 3, 6), 20, "2"),
        row(1, "POTATURA", QDate(2024, 3, 7), 20, "2"),
        row(1, "LEGATURA", QDate(2024, 4, 2), 60, "10"),
        row(1, "FERIE", QDate(2024, 4, 3), 480, "0", true),   // counted in the totals only
        row(2, "POTATURA", QDate(2024, 3, 4), 30, "5"),
    };
    // The title is passed in mixed case with a double space: it must come back in capitals with
    // both spaces kept.
    const QList<QVariantMap> out = distributionRows(rows, QStringLiteral("az.che  rossi"));
    // Seven rows give three lines, since the four March prunings at Colle merge and the absence
    // gets no line. Stopping here on a wrong size keeps the loop below from indexing past the end.
    ASSERT_EQ(out.size(), 3);
    // The absence shows only in the totals: April at Colle is 60 + 480 = 540 minutes, so the line
    // says 1:00 beside a month total of 9:00. Colle's place total is 545 + 60 + 480 = 1085
    // minutes, or 18:05. The order matters too, with March before April by date and not by name.
    struct Case {
        const char *month, *work, *hours, *monthTotal, *placeTotal, *cost;
    } cases[] = {
        {"MAR 2024", "POTATURA", "9:05", "9:05", "18:05", "86.5"},
        {"APR 2024", "LEGATURA", "1:00", "9:00", "18:05", "10"},
        {"MAR 2024", "POTATURA", "0:30", "0:30", "0:30", "5"},
    };
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(out[i].value("ANNO_MESE").toString(), QLatin1String(c.month)) << i;
        EXPECT_EQ(out[i].value("LAVORAZIONE").toString(), QLatin1String(c.work)) << i;
        EXPECT_EQ(out[i].value("ORE_MINUTI").toString(), QLatin1String(c.hours)) << i;
        EXPECT_EQ(out[i].value("ORE_TOT_AZ_LUOGO_MESE").toString(), QLatin1String(c.monthTotal)) << i;
        EXPECT_EQ(out[i].value("ORE_TOT_AZ_LUOGO").toString(), QLatin1String(c.placeTotal)) << i;
        EXPECT_EQ(dec(out[i].value("COSTO_MESE")), Decimal::fromString(QString::fromLatin1(c.cost))) << i;
        // The company total adds Valle's 30 minutes to Colle's 1085, giving 1115, or 18:35. With a
        // single company the grand total is the same figure, and both repeat on each line.
        EXPECT_EQ(out[i].value("ORE_TOT_AZIENDA").toString(), QStringLiteral("18:35")) << i;
        EXPECT_EQ(out[i].value("ORE_TOTALI").toString(), QStringLiteral("18:35")) << i;
        EXPECT_EQ(out[i].value("TITOLO").toString(), QStringLiteral("AZ.CHE  ROSSI")) << i;
    }
    // The month has two forms, the short one with the year checked above and the full Italian name
    // here. The company is the short name in capitals, whereas the incidence rows carry the full
    // name unchanged.
    EXPECT_EQ(out[0].value("MESE").toString(), QStringLiteral("MARZO"));
    EXPECT_EQ(out[0].value("NOME_AZ").toString(), QStringLiteral("ROSSI"));
}

// A farm's share is the place's cost times its surface over the place's surface, and the hectare
// cost is the place's cost over its surface divided by 10000. With plots outside the farms, 1200
// over 12000 gives Poggio 6000 / 12000 of it, 600, and 1200 / 1.2 = 1000 per hectare. Dividing by
// the farms' own sum would give Poggio the whole 1200.
TEST(PlaceIncidence, ThePlacesCostIsSharedByVineSurface) {
    struct Case {
        const char* what;
        QList<std::pair<const char*, int>> farms;   // name and vine surface at place 1
        int placeSurface;
        const char* cost;
        QList<std::pair<const char*, const char*>> expected;   // farm and its cost
        const char* perHectare;
    } cases[] = {
        {"two farms", {{"Poggio", 6000}, {"Fonte", 4000}}, 10000, "1000", {{"Fonte", "400"}, {"Poggio", "600"}}, "1000"},
        {"a farm without vines is left out", {{"Poggio", 6000}, {"Nuda", 0}, {"Fonte", 4000}}, 10000, "1000",
         {{"Fonte", "400"}, {"Poggio", "600"}}, "1000"},
        {"plots outside the farms still count", {{"Poggio", 6000}}, 12000, "1200", {{"Poggio", "600"}}, "1000"},
        {"thirds", {{"A", 3000}, {"B", 3000}, {"C", 3000}}, 9000, "1000",
         {{"A", "333.3333"}, {"B", "333.3333"}, {"C", "333.3333"}}, "1111.1111"},
    };
    // The thirds are each rounded to four decimals and add up to 999.9999: the last farm is not
    // topped up to reach 1000. The farms are expected in name order, so Fonte precedes Poggio
    // although it is given after it.
    for (const Case& c : cases) {
        QList<FarmSurface> farms;
        qint64 id = 10;
        for (auto [name, s] : c.farms)
            farms << FarmSurface{id++, 1, QString::fromLatin1(name), Decimal(s)};
        // Place 2 has a farm and a surface but no hours, so it must add no line and take no share
        // of Colle's cost.
        farms << FarmSurface{99, 2, QStringLiteral("Altrove"), Decimal(5000)};   // another place
        // The absence costs 50 and must stay out of the sharing: counted, it would raise the first
        // case to 1050 and Poggio's part from 600 to 630.
        const QList<QVariantMap> out =
            incidenceRows({row(1, "POTATURA", QDate(2024, 3, 4), 480, c.cost), row(1, "FERIE", QDate(2024, 3, 5), 480, "50", true)},
                          farms, {{1, Decimal(c.placeSurface)}, {2, Decimal(5000)}}, QString());
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (int i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].value("NOME_LUOGHI").toString(), QLatin1String(c.expected[i].first)) << c.what;
            EXPECT_EQ(dec(out[i].value("COSTO_MESE")), Decimal::fromString(QLatin1String(c.expected[i].second))) << c.what;
            EXPECT_EQ(dec(out[i].value("RETRIBUZIONE_MESE")),
                      Decimal::fromString(QLatin1String(c.expected[i].second)))
                << c.what;
            EXPECT_EQ(dec(out[i].value("COSTO_ORA")), Decimal::fromString(QLatin1String(c.perHectare))) << c.what;
            EXPECT_EQ(out[i].value("NOME_AZ").toString(), QStringLiteral("Azienda Rossi"));
        }
    }
}

// ---- With the database ----------------------------------------------------------

class PlacePrintsTest : public WorkforceTest {
protected:
    // The base set-up comes first because the layouts go under its installation's path.
    // QFile::copy does not overwrite, so each old layout must be removed before the copy. Both
    // prints go out through the ppOre report, which is why one PDF path serves every test here.
    void SetUp() override {
        WorkforceTest::SetUp();
        layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        for (const char* f : {"OrePodere.rtm", "IncidenzaLavoHA.rtm"})
        {
            QFile::remove(QDir(layouts).filePath(f));   // the cached installation may hold an older layout
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + f, QDir(layouts).filePath(f));
        }
        reports::setReportsFolder(layouts);
        reports::Report& r = reports::MDBReport().report("ppOre");
        r.device = reports::Report::Device::Pdf;
        r.pdfFileName = QDir(layouts).filePath("ore.pdf");
        // Colle's vines: Poggio (Rossi) 6000, Fonte (Bianchi) 4000.
        MDBData().write(DbRole::MainAux, "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 0");
        // Alta and Bassa make up Poggio's 2500 + 3500 = 6000, and Oliveto is Fonte's 4000.
        // Vecchia's 8000 is at Valle, under the farm Piano. The other plots stay at zero, so the
        // expected shares depend on these four alone.
        for (auto [plot, s] : {std::pair{LandEstate::kAlta, 2500}, std::pair{LandEstate::kBassa, 3500},
                               std::pair{LandEstate::kOliveto, 4000}, std::pair{LandEstate::kVecchia, 8000}})
            MDBData().write(DbRole::MainAux, "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = :S WHERE ID = :ID",
                            {{"S", s}, {"ID", plot}});
        MDBData().commit(DbRole::MainAux);
    }
    // The reports folder is set through a free function and not held by the fixture, so it has to
    // be cleared here or it would carry over into the next test.
    void TearDown() override {
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        WorkforceTest::TearDown();
    }
    // The one rate fills both the hourly cost and the hourly pay, so the two amounts in a print
    // are equal. Rossi is both the company that does the work and the one it is done for, even at
    // Valle.
    static void hours(const QDate& day, QTime in, QTime out, int rate, qint64 place = LandEstate::kColle) {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = kMario;
        r.data = day;
        r.oraIn = in;
        r.oraOut = out;
        r.tipoLavo = 10;
        r.raggruppamento = QStringLiteral("L000001");
        r.luoghi = {place};
        r.costoOra = Decimal(rate);
        r.retribuzioneOra = Decimal(rate);
        insertHours(r);
    }
    // The -layout option keeps a table row on one text line, which the expressions matching
    // several columns rely on, and the final dash sends the text to standard output. If pdftotext
    // cannot start, the result is empty and the text expectations fail.
    QString pdfText() const {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(layouts).filePath("ore.pdf"),
                                              QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static HoursSelection march() {
        HoursSelection s;
        s.from = QDate(2024, 3, 1);
        s.to = QDate(2024, 3, 31);
        return s;
    }
    QString layouts;
};

// Eight hours at 125 make 1000 at Colle, split 600 and 400 over its 10000 of vines. Valle's single
// hour at 40 goes whole to Piano. If the April day slipped in, Colle would cost 2000 and Poggio
// would show 1.200,00.
TEST_F(PlacePrintsTest, IncidencePrintSharesColleAmongItsFarms) {
    hours(QDate(2024, 3, 4), QTime(8, 0), QTime(16, 0), 125);   // 1000 at Colle
    hours(QDate(2024, 3, 5), QTime(8, 0), QTime(9, 0), 40, LandEstate::kValle);
    hours(QDate(2024, 4, 5), QTime(8, 0), QTime(16, 0), 125);   // out of the range
    bool ok = false;
    underTenantCheck([&] { ok = StampaIncidenza(march(), QStringLiteral("AZIENDA DOVE")); });
    ASSERT_TRUE(ok) << prompter->lastMessage().toStdString();
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QRegularExpression("Poggio\\s+6\\.000\\s+600,00\\s+600,00\\s+1\\.000,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Fonte\\s+4\\.000\\s+400,00\\s+400,00\\s+1\\.000,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Piano\\s+8\\.000\\s+40,00"))) << text.toStdString();
    // Setting this variable to a folder also saves the print as one PNG there; without it the test
    // leaves no picture.
    const QString shots = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
    if (!shots.isEmpty())
        QProcess::execute("pdftoppm", {"-png", "-r", "80", "-singlefile", QDir(layouts).filePath("ore.pdf"),
                                       QDir(shots).filePath("workforce-incidence-print")});
}

// Each farm's and each place's vine surface, summed from one read of the
// plots, is what the engine's sums of those plots give (a farm without
// plots 0); a surface past what the program computes with refuses the
// print naming the farm, nothing printed.
TEST_F(PlacePrintsTest, FarmAndPlaceSurfacesAreTheirPlotsSums) {
    {
        // The new farm gets no plots, which provides the zero case. It borrows the company and
        // place of an existing farm so that both ids refer to real rows.
        estate::Writer w(100);
        const QVariantMap any = MDBData().readRows(DbRole::Main, QStringLiteral(
                                    "SELECT FIRST 1 AZIENDA, LUOGO FROM PODERE WHERE ACCOUNT = 100 ORDER BY ID")).value(0);
        estate::land::farm(w, any.value(QStringLiteral("AZIENDA")).toLongLong(), any.value(QStringLiteral("LUOGO")).toLongLong(),
                           "SV", "Senza Vigne", {{"ID", 9901}});
    }
    // The call returns the farms and fills this map with each place's surface by place id.
    QHash<qint64, Decimal> places;
    const QList<FarmSurface> farms = loadFarmSurfaces(places);
    ASSERT_GT(farms.size(), 2);
    for (const FarmSurface& f : farms) {
        SCOPED_TRACE(f.name.toStdString());
        // SUM over no rows is NULL, so COALESCE is what lets the plotless farm compare as 0.
        const Decimal own = Decimal::fromVariant(MDBData().scalar(
            DbRole::Main,
            QStringLiteral("SELECT COALESCE(SUM(SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND PODERE = :F"),
            {{QStringLiteral("F"), f.id}}));
        EXPECT_EQ(f.surface, own);
    }
    ASSERT_FALSE(places.isEmpty());
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        EXPECT_EQ(it.value(), Decimal::fromVariant(MDBData().scalar(
                                  DbRole::Main,
                                  QStringLiteral("SELECT COALESCE(SUM(SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO "
                                                 "WHERE ACCOUNT = 100 AND LUOGO = :L"),
                                  {{QStringLiteral("L"), it.key()}})))
            << it.key();
    // The figure is the largest signed 64-bit integer read with two decimals. The plot chosen must
    // belong to a farm, as the refusal has to name one.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 92233720368547758.07 "
                                                 "WHERE ACCOUNT = 100 AND ID = (SELECT MIN(ID) FROM APPEZZAMENTO "
                                                 "WHERE ACCOUNT = 100 AND PODERE IS NOT NULL)"));
    // There must be hours to print, or the refusal could come from an empty selection. The check
    // on the message tells the two apart.
    hours(QDate(2024, 3, 4), QTime(8, 0), QTime(16, 0), 125);
    EXPECT_FALSE(StampaIncidenza(march(), QStringLiteral("AZIENDA DOVE")));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("superficie vitata"))) << prompter->lastMessage().toStdString();
}

// The morning's 3:45 and the afternoon's 4:30 merge into one line of 8:15, and 8.25 hours at 10
// cost 82,50. The dot in the expression does not cross a line break, so month, hours and cost must
// stand on the same printed row.
TEST_F(PlacePrintsTest, DistributionPrintReadsTheHoursAndNothingToPrintTellsSo) {
    hours(QDate(2024, 3, 4), QTime(8, 0), QTime(11, 45), 10);
    hours(QDate(2024, 3, 4), QTime(13, 0), QTime(17, 30), 10);
    bool ok = false;
    underTenantCheck([&] { ok = StampaDistibuzionesuPodere(march(), QStringLiteral("AZIENDA DOVE")); });
    ASSERT_TRUE(ok) << prompter->lastMessage().toStdString();
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QRegularExpression("MAR 2024.*8:15\\s+8:15\\s+82,50"))) << text.toStdString();
    HoursSelection june = march();
    june.from = QDate(2024, 6, 1);
    june.to = QDate(2024, 6, 30);
    EXPECT_FALSE(StampaDistibuzionesuPodere(june, QStringLiteral("BOH")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato"));
}

} // namespace

} } // namespace ORV_FILE_NS
