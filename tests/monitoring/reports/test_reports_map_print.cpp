// The map tab (its address and the browser), the six prints and the chart.
#include "ReportsFixture.h"

#include "base/Installation.h"
#include "reports/ReportModule.h"
#include "toolkit/net/MapView.h"

#include <QProcess>
#include <QRegularExpression>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::monitoring;

TEST(ReportMapAddress, TypeAndStateChoices) {
    struct Case {
        const char* name;
        std::optional<qint64> type;
        ReportState state;
        const char* path;
    } cases[] = {
        {"aperte", std::nullopt, ReportState::Open, "/account/1234/maps/luoghi/57?events=true&event_status=open"},
        {"risolte", std::nullopt, ReportState::Closed, "/account/1234/maps/luoghi/57?events=true&event_status=closed"},
        {"tutte", std::nullopt, ReportState::All, "/account/1234/maps/luoghi/57?events=true&event_status=all"},
        {"tipo e aperte", 1005, ReportState::Open,
         "/account/1234/maps/luoghi/57?events=true&event_type=1005&event_status=open"},
        {"tipo e tutte", 991, ReportState::All, "/account/1234/maps/luoghi/57?events=true&event_type=991&event_status=all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapPath(1234, 57, c.type, c.state), QString::fromLatin1(c.path));
    }
}

class ReportMapPrintTest : public ReportsMapTest {
protected:
    void SetUp() override {
        ReportsMapTest::SetUp();
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    }
    void TearDown() override {
        reports::setReportsFolder({});
        ReportsMapTest::TearDown();
    }
    // The text of the print of a mode, empty when nothing was printed.
    QString printed(SegnalazioniLogic& l, PrintMode mode, bool summary = false) {
        if (!l.preparePrint(mode, summary))
            return {};
        return reports::MDBReport().report(QStringLiteral("ppStampaES")).render().allText();
    }
};

TEST_F(ReportMapPrintTest, MapAddressOnlyWithPositions) {
    report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10),
           {{QStringLiteral("LAT"), QVariant()}, {QStringLiteral("LNG"), QVariant()}});
    report(Field::kOidio, Field::kPlaceB, 3, Field::at(10));
    SegnalazioniLogic l;
    l.show(Field::today());
    l.ls.place = Field::kPlaceA;
    l.refreshMapCounts();
    EXPECT_FALSE(l.VisualizzaMappa());
    // The fixed message, and the filter that left the report out: its position.
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Nessuna SEGNALAZIONE per il filtro Impostato\r\nIl Luogo ")));
    EXPECT_TRUE(prompter->lastMessage().endsWith(
        QStringLiteral(": 1 segnalazione APERTA senza posizione (LAT/LNG): la mappa non può mostrarla.")))
        << prompter->lastMessage().toStdString();
    // A type the place has none of: the type filter is named.
    l.ls.type = Field::kOidio;
    l.refreshMapCounts();
    EXPECT_FALSE(l.VisualizzaMappa());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral(" (ne ha 1 di altri tipi): filtro sul tipo.")))
        << prompter->lastMessage().toStdString();
    l.ls.type.reset();
    EXPECT_TRUE(l.ed.isEmpty());

    l.ls.place = Field::kPlaceB;
    l.ls.type = Field::kOidio;
    l.refreshMapCounts();
    ASSERT_EQ(l.mapCounts().count(), 1);
    EXPECT_EQ(Decimal::fromVariant(l.mapCounts().value(0, QStringLiteral("N_EVENTI"))), Decimal(3));
    EXPECT_TRUE(l.VisualizzaMappa());
    EXPECT_EQ(l.ed,
              QStringLiteral("https://app.orvantia.example/account/100/maps/luoghi/2002?events=true&event_type=1012&event_status=open"));
    // The reset keeps the place: open reports of every type.
    l.resetMap();
    EXPECT_EQ(l.ls.place, std::optional<qint64>(Field::kPlaceB));
    EXPECT_FALSE(l.ls.type.has_value());
    // The place's own picture, or its vine-row map's.
    ASSERT_TRUE(l.placePicture().has_value());
    EXPECT_EQ(l.placePicture()->table, QStringLiteral("LUOGO"));
}

TEST_F(ReportMapPrintTest, EveryPrintModeOnTheReports) {
    report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(10),
           {{QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("12")}, {QStringLiteral("NOTE"), QStringLiteral("macchie gialle")}});
    report(Field::kOidio, Field::kPlaceB, QVariant(), Field::at(11), {{QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("112")}});
    app.trap(Field::kUser, Field::kPlaceA, QStringLiteral("T-1"), Field::at(12));
    report(992, Field::kPlaceA, 40, Field::at(12));
    SegnalazioniLogic l;
    l.show(Field::today());

    const QString link = printMapLink(100, Field::kPlaceA);
    EXPECT_EQ(link, QStringLiteral("https://aggiornamenti.orvantia.example/account/100/maps/luoghi/2001?events=true&event_status=open"));
    struct Case {
        PrintMode mode;
        QStringList contains;
    } cases[] = {
        {PrintMode::Luogo, {QStringLiteral("VIGNA ALTA Apz Filari Nord"), QStringLiteral("Trappole per Insetti"), link}},
        {PrintMode::Filare, {QStringLiteral("macchie gialle"), QStringLiteral("VIGNA BASSA Apz Filari Sud")}},
        {PrintMode::Segnalazione, {QStringLiteral("OIDIO"), QStringLiteral("VIGNA BASSA Apz Filari Sud")}},
        {PrintMode::Sintetico, {QStringLiteral("RIEPILOGO SEGNALAZIONI"), QStringLiteral("PERONOSPORA")}},
        {PrintMode::RapportoAzienda, {QStringLiteral("AZIENDA: AZ A"), QStringLiteral("Utente 12"), QStringLiteral("10/05/2024")}},
        {PrintMode::Varieta, {QStringLiteral("APZ NON DICHIARATO"), QStringLiteral("NON DICHIARATA"), QStringLiteral("Filari Nord")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printTemplate(c.mode).toStdString());
        const QString text = printed(l, c.mode);
        ASSERT_FALSE(text.isEmpty());
        for (const QString& part : c.contains)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Cattura Insetti")));
    }
    // The whole count: 2 + 1 + the trap, the capture's 40 insects left out.
    std::shared_ptr<reports::MemoryRows> rows = l.printRows(PrintMode::Sintetico, l.printFilter(false));
    Decimal total;
    for (int i = 0; i < rows->rowCount(); ++i)
        total += Decimal::fromVariant(rows->value(i, QStringLiteral("N_EVENTI")));
    EXPECT_EQ(total, Decimal(4));

    // The plot filter takes whole ids: 12 is not 112.
    l.es.plot = Field::kPlot12;
    rows = l.printRows(PrintMode::Luogo, l.printFilter(false));
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->value(0, QStringLiteral("EVENTO_DESC")).toString(), QStringLiteral("PERONOSPORA"));
    // From the summary tab the company of the analytic tab still applies.
    l.es.plot.reset();
    l.es.company = Field::kCompanyB;
    rows = l.printRows(PrintMode::Luogo, l.printFilter(true));
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->value(0, QStringLiteral("EVENTO_DESC")).toString(), QStringLiteral("OIDIO"));

    // An empty period: told, nothing printed.
    l.es.company.reset();
    l.es.byDate = true;
    l.es.from = l.es.to = QDate(2023, 1, 1);
    EXPECT_TRUE(printed(l, PrintMode::Luogo).isEmpty());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Evento nel Periodo"));
}

// The map address is printed whole, wrapped on as many lines as it needs,
// in the three layouts that print it beside a place: cut, it cannot be used.
TEST_F(ReportMapPrintTest, TheMapAddressPrintsWhole) {
    Installation::current().setValue(QStringLiteral("Web/UpdateServer"),
                                     QStringLiteral("https://servizi-aggiornamenti.vigneti.orvantia.example"));
    report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(10), {{QStringLiteral("NOTE"), QStringLiteral("foglie")}});
    report(Field::kOidio, Field::kPlaceB, 1, Field::at(11));
    SegnalazioniLogic l;
    l.show(Field::today());
    const QString links[] = {printMapLink(100, Field::kPlaceA), printMapLink(100, Field::kPlaceB)};
    ASSERT_GT(links[0].size(), 100);
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppStampaES"));
    for (PrintMode mode : {PrintMode::Luogo, PrintMode::Filare, PrintMode::Segnalazione}) {
        SCOPED_TRACE(printTemplate(mode).toStdString());
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = inst->path(QStringLiteral("segnalazioni.pdf"));
        ASSERT_TRUE(l.Stampa(mode, false, nullptr)) << prompter->lastMessage().toStdString();
        // The page's texts in the order they are drawn, without the breaks
        // of the wrapping.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), rep.pdfFileName, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& link : links)
            EXPECT_TRUE(text.contains(link)) << link.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ReportMapPrintTest, ChartByTypeOrPlaceAndYear) {
    report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(10));
    report(Field::kPeronospora, Field::kPlaceB, 3, Field::at(11));
    report(Field::kOidio, Field::kPlaceB, QVariant(), Field::at(11));
    report(Field::kOidio, Field::kPlaceB, QVariant(), QDateTime(QDate(2023, 5, 2), QTime(9, 0)));
    SegnalazioniLogic l;
    l.show(Field::today());
    EXPECT_EQ(l.chart.from, QDate(2024, 5, 1));
    EXPECT_EQ(l.chart.to, QDate(2024, 5, 31));
    ASSERT_TRUE(l.attivaChart(Field::today()));
    ASSERT_EQ(l.chartBars.size(), 2);
    EXPECT_EQ(l.chartBars[0].prog, 1);
    EXPECT_EQ(l.chartBars[0].name, QStringLiteral("Oidio 24"));
    EXPECT_EQ(l.chartBars[1].name, QStringLiteral("Perono 24"));
    EXPECT_EQ(l.chartBars[1].count, Decimal(5));
    EXPECT_EQ(l.chartSubtitle, QStringLiteral("01/05/2024 <---> 31/05/2024     -    TUTTI GLI EVENTI     -    EVENTI NON RISOLTI"
                                              "     - MQ. 7.000"));

    l.chart.byPlace = true;
    l.chart.from = QDate(2023, 1, 1);
    l.chart.type = Field::kOidio;
    l.chart.typeText = QStringLiteral("Oidio");
    ASSERT_TRUE(l.attivaChart(Field::today()));
    ASSERT_EQ(l.chartBars.size(), 2);
    EXPECT_EQ(l.chartBars[0].name, QStringLiteral("VBASSA 23"));
    EXPECT_EQ(l.chartBars[1].name, QStringLiteral("VBASSA 24"));
    EXPECT_TRUE(l.chartSubtitle.contains(QStringLiteral("     -        OIDIO")));

    l.chart.from = l.chart.to = QDate(2022, 1, 1);
    EXPECT_FALSE(l.attivaChart(Field::today()));
    EXPECT_FALSE(l.chartVisible);
    EXPECT_EQ(l.lbStatus, QStringLiteral("Nessun record Trovato."));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Trovato."));

    l.resetChart(Field::today());
    EXPECT_EQ(l.chart.from, QDate(2024, 1, 1));
    EXPECT_EQ(l.chart.to, Field::today());
    EXPECT_TRUE(l.chartVisible);
}

} // namespace

} } // namespace ORV_FILE_NS
