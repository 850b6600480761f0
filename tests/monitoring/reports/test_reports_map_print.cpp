// The map tab (its address and the browser), the six prints and the chart.
#include "ReportsFixture.h"

#include "base/Installation.h"
#include "reports/ReportModule.h"
#include "toolkit/net/MapView.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/ListMatch.h"
#include "events/Events.h"
#include "monitoring/reports/ReportQueries.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::monitoring;

// Checks what leaves the report browser: the address opened by the map tab, the text of the prints
// and the bars and subtitle of the chart. The address builder is tested alone; the other tests
// store reports, call show() and then set one of three filters: `ls` for the map, `es` for the
// prints, `chart` for the chart. The map needs refreshMapCounts() before VisualizzaMappa(), while
// attivaChart() reads its filter when called. Prints go through one shared report object, filled
// by the logic object and then rendered or written to a PDF.
TEST(ReportMapAddress, TypeAndStateChoices) {
    // The event_type part appears only when a type is given, and the state is written out in every
    // case, All included.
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
        // The base fixture is set up first and torn down last, so the reports folder is changed
        // only while the rest of the fixture stands.
        ReportsMapTest::SetUp();
        // The folder is set through a free function and not on an object of the test, so
        // TearDown() puts it back to empty; otherwise it would carry over to the tests that run
        // next in the process.
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    }
    void TearDown() override {
        reports::setReportsFolder({});
        ReportsMapTest::TearDown();
    }
    // The text of the print of a mode, empty when nothing was printed.
    QString printed(SegnalazioniLogic& l, PrintMode mode, bool summary = false) {
        // Has to come before the rendering: it fills the shared report, which is then fetched by
        // name. When it returns false there is nothing to print, and rendering anyway could not be
        // told apart from a real print.
        if (!l.preparePrint(mode, summary))
            return {};
        return reports::MDBReport().report(QStringLiteral("ppStampaES")).render().allText();
    }
};

// Place A has one report without a position and place B one that can be shown, so the same calls
// are refused for the first and accepted for the second.
TEST_F(ReportMapPrintTest, MapAddressOnlyWithPositions) {
    report(Field::kPeronospora, Field::kPlaceA, QVariant(), Field::at(10),
           {{QStringLiteral("LAT"), QVariant()}, {QStringLiteral("LNG"), QVariant()}});
    report(Field::kOidio, Field::kPlaceB, 3, Field::at(10));
    SegnalazioniLogic l;
    l.show(Field::today());
    l.ls.place = Field::kPlaceA;
    // Loads the counts for the filter just set. It is called again after each change of place or
    // type, before VisualizzaMappa().
    l.refreshMapCounts();
    EXPECT_FALSE(l.VisualizzaMappa());
    // The fixed message, and the filter that left the report out: its position.
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Nessuna SEGNALAZIONE per il filtro Impostato\r\nIl Luogo ")));
    EXPECT_TRUE(prompter->lastMessage().endsWith(
        QStringLiteral(": 1 segnalazione APERTA senza posizione (LAT/LNG): la mappa non può mostrarla.")))
        << prompter->lastMessage().toStdString();
    // A type the place has none of: the type filter is named.
    l.ls.type = Field::kOidio;
    // Place A has no report of this type, and the 1 in the message is its report of the other
    // type.
    l.refreshMapCounts();
    EXPECT_FALSE(l.VisualizzaMappa());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral(" (ne ha 1 di altri tipi): filtro sul tipo.")))
        << prompter->lastMessage().toStdString();
    l.ls.type.reset();
    // Neither refusal may leave an address behind in the field.
    EXPECT_TRUE(l.ed.isEmpty());

    l.ls.place = Field::kPlaceB;
    l.ls.type = Field::kOidio;
    l.refreshMapCounts();
    ASSERT_EQ(l.mapCounts().count(), 1);
    // N_EVENTI adds up quantities: the single report stored with quantity 3 gives one row with 3,
    // not 1.
    EXPECT_EQ(Decimal::fromVariant(l.mapCounts().value(0, QStringLiteral("N_EVENTI"))), Decimal(3));
    EXPECT_TRUE(l.VisualizzaMappa());
    // With a type chosen, the address carries it between the events flag and the state, as in the
    // address test above.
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
    // A capture with a large quantity, which no print may show: one that slipped in would turn the
    // expected total of 4 into 44.
    report(992, Field::kPlaceA, 40, Field::at(12));
    SegnalazioniLogic l;
    l.show(Field::today());

    const QString link = printMapLink(100, Field::kPlaceA);
    // The link in the prints starts from another server than the map tab's address and carries no
    // type, only the open state.
    EXPECT_EQ(link, QStringLiteral("https://aggiornamenti.orvantia.example/account/100/maps/luoghi/2001?events=true&event_status=open"));
    // Each mode is checked for texts that depend on its own layout. A report with a plot prints
    // the place in capitals, "Apz" and the plot's name; the trap, stored without a plot, gives the
    // two "not declared" texts of the variety print.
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
        // Stops at an empty text, because the check that captures are absent would pass on it
        // without proving anything.
        ASSERT_FALSE(text.isEmpty());
        for (const QString& part : c.contains)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Cattura Insetti")));
    }
    // The whole count: 2 + 1 + the trap, the capture's 40 insects left out.
    std::shared_ptr<reports::MemoryRows> rows = l.printRows(PrintMode::Sintetico, l.printFilter(false));
    Decimal total;
    // 2 for the first report, 1 for the one without a quantity, 1 for the trap.
    for (int i = 0; i < rows->rowCount(); ++i)
        total += Decimal::fromVariant(rows->value(i, QStringLiteral("N_EVENTI")));
    EXPECT_EQ(total, Decimal(4));

    // The plot filter takes whole ids: 12 is not 112.
    l.es.plot = Field::kPlot12;
    rows = l.printRows(PrintMode::Luogo, l.printFilter(false));
    // The report on plot 112 and the trap without a plot both drop out, leaving one group.
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->value(0, QStringLiteral("EVENTO_DESC")).toString(), QStringLiteral("PERONOSPORA"));
    // From the summary tab the company of the analytic tab still applies.
    l.es.plot.reset();
    l.es.company = Field::kCompanyB;
    // printFilter() is called again after each change to `es`, since the filter it returned
    // earlier was built from the old values.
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

// The plot, its variety and the company of the place's first farm in the
// prints come from the plots and farms joined by their keys: the same rows
// as the sub-selects each group ran before, on plot texts that name plot 12,
// none ("012", "12,112") or 112, and places with no farm or two.
TEST_F(ReportMapPrintTest, PrintColumnsAreThoseOfTheSubSelectsOfEachGroup) {
    // Gives place B a further farm, owned by company A. The old sub-selects take the farm with the
    // lowest ID; a join that matched both farms would repeat each report and double its N_EVENTI.
    insertRow(QStringLiteral("PODERE"), {{"ID", Field::kFarmA - 5}, {"ACCOUNT", 100}, {"AZIENDA", Field::kCompanyA},
                                         {"LUOGO", Field::kPlaceB}, {"CODICE", "PB0"}, {"NOME", "Podere Primo"}});
    int hour = 6;
    // Seven plot texts at three places make 21 reports. Despite its name, `hour` does not set the
    // time, which is the same for all: it goes into FILARE and, by being odd or even, picks the
    // type. "12" thus gets row 6 and the second type, " 12" row 7 and the first. The empty text is
    // stored as NULL, which the prints treat differently from a text that names no plot.
    for (const char* plots : {"12", " 12", "12 ", "012", "12,112", "112", ""}) {
        for (int place : {Field::kPlaceA, Field::kPlaceB, Field::kPlaceQuiet})
            report(hour % 2 ? Field::kPeronospora : Field::kOidio, place, QVariant(), Field::at(10),
                   {{QStringLiteral("APPEZZAMENTI_IDS"), *plots ? QVariant(QString::fromLatin1(plots)) : QVariant()},
                    {QStringLiteral("FILARE"), hour}});
        ++hour;
    }
    // The same matching rule goes into the sub-select for the plot's name below, so both sides of
    // the comparison agree on when a text names a plot.
    const QString plotIs = db::listIsId(QStringLiteral("a.APPEZZAMENTI_IDS"), QStringLiteral("apn.ID"), true);
    const QString plot =
        QStringLiteral("(SELECT FIRST 1 apn.NOME FROM APPEZZAMENTO apn WHERE apn.ACCOUNT = :ACCOUNT AND %1)").arg(plotIs);
    // The COALESCE keeps the place's name: in SQL, joining a NULL to a text gives NULL, so "012",
    // which matches no plot, would blank the whole column. With it the text ends in "Apz" and
    // nothing after.
    const QString placeWithPlot = QStringLiteral("UPPER(lu.NOME) || CASE WHEN a.APPEZZAMENTI_IDS IS NULL THEN '' ELSE "
                                                 "' Apz ' || COALESCE(%1, '') END")
                                      .arg(plot);
    const QString count = QStringLiteral("SUM(COALESCE(a.QUANTITA, 1)) AS N_EVENTI");
    // `before` holds only the columns and the FROM part; the test adds the rest from the current
    // statement. The aliases a, lu, te and ut therefore have to stay the same as in that
    // statement.
    struct Case {
        PrintMode mode;
        QString before;
    } cases[] = {
        {PrintMode::Luogo, QStringLiteral("SELECT a.LUOGO, %1 AS NOME_LUOGO, a.TIPO_EVENTO, te.NOME AS EVENTO_DESC, %2 "
                                          "FROM EVENTO a, LUOGO lu, TIPO_EVENTO te")
                               .arg(placeWithPlot, count)},
        {PrintMode::Filare, QStringLiteral("SELECT a.LUOGO, %1 AS NOME_LUOGO, a.FILARE, a.NOTE, te.NOME AS EVENTO_DESC, "
                                           "%2 FROM EVENTO a, LUOGO lu, TIPO_EVENTO te")
                                .arg(placeWithPlot, count)},
        {PrintMode::RapportoAzienda,
         QStringLiteral("SELECT CAST(a.DATA_EVENTO AS DATE) AS DATA_EVENTO, %1 AS ORA_EVENTO, a.LUOGO, %2 AS NOME_LUOGO, "
                        "te.NOME AS EVENTO_DESC, %3, a.UTENTE, ut.NOME AS UTENTE_NOME, a.FILARE, a.NOTE, "
                        "(SELECT FIRST 1 pd.AZIENDA FROM PODERE pd WHERE pd.ACCOUNT = :ACCOUNT AND pd.LUOGO = a.LUOGO "
                        "ORDER BY pd.ID) AS ID_AZ_DOVE, (SELECT FIRST 1 azd.NOME_BREVE FROM PODERE pd JOIN AZIENDA azd "
                        "ON azd.ID = pd.AZIENDA AND azd.ACCOUNT = :ACCOUNT WHERE pd.ACCOUNT = :ACCOUNT AND "
                        "pd.LUOGO = a.LUOGO ORDER BY pd.ID) AS NOME_AZ_DOVE FROM EVENTO a, LUOGO lu, TIPO_EVENTO te, UTENTE ut")
             .arg(events::sql::timeHm(QStringLiteral("a")), placeWithPlot, count)},
        {PrintMode::Varieta,
         QStringLiteral("SELECT UPPER(lu.NOME) AS NOME_LUOGO, CASE WHEN a.APPEZZAMENTI_IDS IS NULL THEN 'NON DICHIARATA' "
                        "ELSE (SELECT FIRST 1 vc.NOME_VARIETA FROM APPEZZAMENTO apv JOIN VARIETA_COLTURA vc ON vc.ID = "
                        "apv.VARIETA_COLTURA AND vc.ACCOUNT = :ACCOUNT WHERE apv.ACCOUNT = :ACCOUNT AND %1) END AS "
                        "NOME_VARIETA, CASE WHEN a.APPEZZAMENTI_IDS IS NULL THEN 'APZ NON DICHIARATO' ELSE %2 END AS "
                        "NOME_APZ, a.TIPO_EVENTO, te.NOME AS EVENTO_DESC, %3 FROM EVENTO a, LUOGO lu, TIPO_EVENTO te")
             .arg(db::listIsId(QStringLiteral("a.APPEZZAMENTI_IDS"), QStringLiteral("apv.ID"), true), plot, count)},
    };
    // Turns each row into one line of text, by column position, so a renamed column goes unnoticed
    // but a moved one does not. NULL becomes "-" to keep it distinct from an empty text.
    const auto rowsOf = [](const QString& sql, const QVariantMap& binds) {
        QStringList out;
        QSqlQuery q = MDBData().read(DbRole::Main, sql, binds);
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out << r.join(QLatin1Char('|'));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printTemplate(c.mode).toStdString());
        // An empty filter, so that no plot, company or date condition hides a difference between
        // the two forms.
        const Statement now = sql::printRows(c.mode, PrintFilter{});
        // The old columns over the same conditions, groups and order.
        const qsizetype where = now.sql.indexOf(QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT AND te.ACCOUNT"));
        // indexOf() gives -1 when the text is not found, and mid(-1) would then append the whole
        // statement to the old columns. The joins of the current statement stand before this point
        // and are cut away, so what follows may name only tables of the old FROM.
        ASSERT_GT(where, 0);
        // Rows the print's order leaves tied come in either order.
        QStringList before = rowsOf(c.before + now.sql.mid(where), now.binds), after = rowsOf(now.sql, now.binds);
        // Two empty results would compare as equal, so a minimum number of rows is required first.
        EXPECT_GE(before.size(), 5);
        before.sort();
        after.sort();
        EXPECT_EQ(after.join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
    }
}

// The map address is printed whole, wrapped on as many lines as it needs,
// in the three layouts that print it beside a place: cut, it cannot be used.
TEST_F(ReportMapPrintTest, TheMapAddressPrintsWhole) {
    // A long server name pushes the address past the 100 characters checked below, so that it has
    // to wrap. It must be set before the links are built and before the prints run.
    Installation::current().setValue(QStringLiteral("Web/UpdateServer"),
                                     QStringLiteral("https://servizi-aggiornamenti.vigneti.orvantia.example"));
    report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(10), {{QStringLiteral("NOTE"), QStringLiteral("foglie")}});
    report(Field::kOidio, Field::kPlaceB, 1, Field::at(11));
    SegnalazioniLogic l;
    l.show(Field::today());
    const QString links[] = {printMapLink(100, Field::kPlaceA), printMapLink(100, Field::kPlaceB)};
    ASSERT_GT(links[0].size(), 100);
    // A reference to the object that Stampa() prints with, so the device and file name set in the
    // loop decide where its output goes.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppStampaES"));
    for (PrintMode mode : {PrintMode::Luogo, PrintMode::Filare, PrintMode::Segnalazione}) {
        SCOPED_TRACE(printTemplate(mode).toStdString());
        rep.device = reports::Report::Device::Pdf;
        // Every mode writes to the same file name, which is why the text is read back within the
        // same pass of the loop.
        rep.pdfFileName = inst->path(QStringLiteral("segnalazioni.pdf"));
        ASSERT_TRUE(l.Stampa(mode, false, nullptr)) << prompter->lastMessage().toStdString();
        // The page's texts in the order they are drawn, without the breaks
        // of the wrapping.
        QProcess p;
        // Needs the pdftotext program on the machine. "-raw" keeps the order of drawing, so the
        // wrapped pieces of an address stay together instead of mixing with the column beside it,
        // and the final "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), rep.pdfFileName, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // U+2026 is the ellipsis, the mark of a text cut to fit.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        // Removes every space and line break, so a wrapped address becomes one piece again and can
        // be found with a plain search.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& link : links)
            EXPECT_TRUE(text.contains(link)) << link.toStdString() << "\n" << text.toStdString();
    }
}

// A cultivated surface past what the program computes with is named whole
// in the chart's subtitle, never left out as if there were none.
TEST_F(ReportMapPrintTest, TheChartNamesASurfacePastTheRangeWhole) {
    report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(10));
    // Clears the surface of all the account's plots, so the total is exactly the one value written
    // next.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = NULL WHERE ACCOUNT = 100"));
    // Picks a plot that is in use on the test's date, already activated and not yet sold, so that
    // its surface belongs in the totals for that day.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 9000000000000000 WHERE ACCOUNT = 100 AND ID = "
                                   "(SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND DATA_ATTIVAZIONE <= :OGGI "
                                   "AND (DATA_VENDITA IS NULL OR DATA_VENDITA > :OGGI))"),
                    {{QStringLiteral("OGGI"), Field::today()}});
    SegnalazioniLogic l;
    // Called after both writes, since it loads the totals checked below.
    l.show(Field::today());
    // The lists' totals show it whole too.
    EXPECT_EQ(db::figure(l.sintTot().value(0, QStringLiteral("AREA_HA"))).shown(4), QStringLiteral("900.000.000.000,0000"));
    ASSERT_TRUE(l.attivaChart(Field::today()));
    EXPECT_TRUE(l.chartSubtitle.endsWith(QStringLiteral("     - MQ. 9.000.000.000.000.000"))) << l.chartSubtitle.toStdString();
}

TEST_F(ReportMapPrintTest, ChartByTypeOrPlaceAndYear) {
    // The first type has 2 + 3 = 5 events over two places. The second has one report in May 2024
    // and one in May 2023, which only a longer period brings in.
    report(Field::kPeronospora, Field::kPlaceA, 2, Field::at(10));
    report(Field::kPeronospora, Field::kPlaceB, 3, Field::at(11));
    report(Field::kOidio, Field::kPlaceB, QVariant(), Field::at(11));
    report(Field::kOidio, Field::kPlaceB, QVariant(), QDateTime(QDate(2023, 5, 2), QTime(9, 0)));
    SegnalazioniLogic l;
    l.show(Field::today());
    // show() sets the chart's period to the whole month of the date it is given, including days
    // still to come.
    EXPECT_EQ(l.chart.from, QDate(2024, 5, 1));
    EXPECT_EQ(l.chart.to, QDate(2024, 5, 31));
    ASSERT_TRUE(l.attivaChart(Field::today()));
    // Two bars, because the report of 2023 is outside the month. They come in order of name, and
    // each name ends with the two digits of the year.
    ASSERT_EQ(l.chartBars.size(), 2);
    EXPECT_EQ(l.chartBars[0].prog, 1);
    EXPECT_EQ(l.chartBars[0].name, QStringLiteral("Oidio 24"));
    EXPECT_EQ(l.chartBars[1].name, QStringLiteral("Perono 24"));
    EXPECT_EQ(l.chartBars[1].count, Decimal(5));
    EXPECT_EQ(l.chartSubtitle, QStringLiteral("01/05/2024 <---> 31/05/2024     -    TUTTI GLI EVENTI     -    EVENTI NON RISOLTI"
                                              "     - MQ. 7.000"));

    // By place, with the start moved back to 2023 and the end still 31 May 2024, the one place
    // with this type gets a bar for each year.
    l.chart.byPlace = true;
    l.chart.from = QDate(2023, 1, 1);
    l.chart.type = Field::kOidio;
    // The subtitle takes the type's name from this text and prints it in capitals; `type` alone
    // only filters.
    l.chart.typeText = QStringLiteral("Oidio");
    ASSERT_TRUE(l.attivaChart(Field::today()));
    ASSERT_EQ(l.chartBars.size(), 2);
    EXPECT_EQ(l.chartBars[0].name, QStringLiteral("VBASSA 23"));
    EXPECT_EQ(l.chartBars[1].name, QStringLiteral("VBASSA 24"));
    EXPECT_TRUE(l.chartSubtitle.contains(QStringLiteral("     -        OIDIO")));

    l.chart.from = l.chart.to = QDate(2022, 1, 1);
    // With no events in the period the chart is hidden, and the same sentence goes to the status
    // label and to the user.
    EXPECT_FALSE(l.attivaChart(Field::today()));
    EXPECT_FALSE(l.chartVisible);
    EXPECT_EQ(l.lbStatus, QStringLiteral("Nessun record Trovato."));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Trovato."));

    // The reset makes the chart visible again after the empty result. Its period runs from 1
    // January to the given date, unlike the whole month set by show().
    l.resetChart(Field::today());
    EXPECT_EQ(l.chart.from, QDate(2024, 1, 1));
    EXPECT_EQ(l.chart.to, Field::today());
    EXPECT_TRUE(l.chartVisible);
}

} // namespace

} } // namespace ORV_FILE_NS
