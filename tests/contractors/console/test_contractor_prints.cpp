// The contractors console's prints and works file over a small estate: two
// contractors and the own company working at Murlo (15000 m² unsold) and at a
// place whose plots are all sold, by the hour and by the hectare.
#include "ContractorsFixture.h"
#include "TenantCheck.h"

#include "base/CodePage.h"
#include "contractors/console/ContractorPrints.h"
#include "estate/ContractorsEstate.h"
#include "toolkit/files/Files.h"
#include "reports/ReportEngine.h"
#include "reports/ReportModule.h"

#include <QLabel>
#include <QProcess>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::contractors;

// Builds a small set of works for May 2024 and checks the prints, the row functions behind them
// and the exported works file against it. SetUp sends the shared report to a PDF in the test's own
// folder; a test then calls a print with the may() filter and reads the text back through
// printed(). Other tests call workRows and pass its rows to the grouping or export functions, with
// no PDF. Expected counts, sums and orders all derive from the seven works stored in SetUp, so
// adding or changing one there shifts results in several tests.
class ContractorPrintsTest : public ContractorsTest {
protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        // The layouts are copied into the test's layout folder from the source tree, so the prints
        // are tested with the real ones.
        for (const QString& f : src.entryList({QStringLiteral("*Terzi*.rtm")}, QDir::Files))
            QFile::copy(src.filePath(f), QDir(layouts).filePath(f));
        // One report object serves every print here: its device and file name, set once, hold for
        // all of a test's prints, and each print writes to the same terzi.pdf.
        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppOreTerzi"));
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = inst->path(QStringLiteral("terzi.pdf"));
        // Replaces the document opener with one that does nothing and reports success, so a test
        // run opens no viewer. TearDown takes it out again.
        setDocumentOpener([](const QString&) { return true; });
        build();
        namespace el = estate::land;
        estate::Writer w(100);
        rossi = el::company(w, QStringLiteral("T1"), QStringLiteral("Rossi Meccanizzazioni"), QStringLiteral("Rossi"),
                            {{"TIPO_AZIENDA", "TERZISTA"}});
        verdi = el::company(w, QStringLiteral("T2"), QStringLiteral("Verdi Servizi"), QStringLiteral("Verdi"),
                            {{"TIPO_AZIENDA", "TERZISTA"}});
        // The company and the place below come from the base estate, so their IDs are looked up by
        // code and short name. first() needs a row to exist: both must be there once build() has
        // run.
        poggio = MDBData().readRows(DbRole::Main, QStringLiteral("SELECT ID FROM AZIENDA WHERE ACCOUNT = 100 AND CODICE = 'C2'"))
                     .first().value(QStringLiteral("ID")).toLongLong();
        murlo = MDBData().readRows(DbRole::Main, QStringLiteral("SELECT ID FROM LUOGO WHERE ACCOUNT = 100 AND NOME_BREVE = 'MURLO'"))
                    .first().value(QStringLiteral("ID")).toLongLong();
        // A place whose only plot is sold.
        const qint64 crop = el::cropType(w, QStringLiteral("VITE2"));
        const qint64 variety = el::variety(w, crop, QStringLiteral("MERLOT"));
        sold = el::place(w, QStringLiteral("LU2"), QStringLiteral("Venduto di Sotto"), QStringLiteral("VENDUTO"));
        const qint64 farm = el::farm(w, poggio, sold, QStringLiteral("PO2"), QStringLiteral("Sotto"));
        // Its only plot, 8000 m², was sold on 1 January 2023, well before the works of May 2024,
        // so the place has no unsold surface left to divide a cost by.
        el::plot(w, poggio, sold, farm, QStringLiteral("B1"), QStringLiteral("B1"),
                 {{"TIPO_COLTURA", crop}, {"VARIETA_COLTURA", variety}, {"VARIETA_SPECIFICA", variety},
                  {"SUPERFICIE_VITATA", "8000"}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}, {"DATA_VENDITA", QDate(2023, 1, 1)}});
        namespace ec = estate::contractors;
        // The total is passed in apart from quantity and price: 1.5 at 100 would make 150, yet
        // some works carry 80, 999 or 60. Results that add up totals must therefore use the stored
        // figure.
        auto perUnit = [&](qint64 che, qint64 place, const QDate& d, const char* total, QVariant charged, const char* note) {
            ec::work(w, poggio, vendemmia, d,
                     {{"AZIENDA_CHE_ESEGUE", che}, {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(place)}, {"UM", "HA"},
                      {"QUANTITA", "1.5"}, {"COSTO", "100"}, {"COSTO_TOTALE", total}, {"AZIENDA_DA_ADDEBITARE", charged},
                      {"NOTE", QString::fromUtf8(note)}});
        };
        // From 8:00 to 12:30 is 4:30, or 4.5 hours, and at 20 an hour that costs 90. Only the
        // date, the contractor and the time for all persons vary between calls.
        auto hourly = [&](qint64 che, const QDate& d, const char* all) {
            ec::work(w, poggio, potatura, d,
                     {{"AZIENDA_CHE_ESEGUE", che}, {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(murlo)}, {"UM", "ORA"},
                      {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 30)}, {"ORE_GIORNO_TOT", QTime(4, 30)},
                      {"ORE_GIORNO_ALL_TOT_S", all}, {"OPERATORI", 2}, {"QUANTITA", "4.5"}, {"COSTO", "20"},
                      {"COSTO_TOTALE", "90"}, {"AZIENDA_DA_ADDEBITARE", poggio}});
        };
        // The note holds a semicolon and an accented letter on purpose: the works file has to
        // quote the one and encode the other.
        perUnit(rossi, murlo, QDate(2024, 5, 2), "150", poggio, "prima passata; lato à nord");
        perUnit(rossi, sold, QDate(2024, 5, 3), "80", poggio, "");
        perUnit(verdi, murlo, QDate(2024, 5, 4), "150", poggio, "");
        // An invalid QVariant leaves the company to charge empty. This work still counts in the
        // incidence but is left out of the works file.
        perUnit(verdi, murlo, QDate(2024, 5, 5), "999", QVariant(), "senza addebito");
        perUnit(own, murlo, QDate(2024, 5, 6), "60", poggio, "");
        // The two hourly works are alike in contractor, day and hours and differ only in the time
        // for all persons, which is what the day totals test relies on.
        hourly(rossi, QDate(2024, 5, 7), "9:00");
        hourly(rossi, QDate(2024, 5, 7), "13:30");
    }
    void TearDown() override {
        setDocumentOpener({});
        ContractorsTest::TearDown();
    }
    TerziFilter may() const {
        TerziFilter f;
        f.from = QDate(2024, 5, 1);
        f.to = QDate(2024, 5, 31);
        return f;
    }
    // simplified() turns each run of spaces and line breaks into one space, so an expected phrase
    // is found even where the PDF text breaks it.
    QString printed() const { return pdfText(inst->path(QStringLiteral("terzi.pdf"))).simplified(); }

    qint64 rossi = 0, verdi = 0, poggio = 0, murlo = 0, sold = 0;
};

TEST_F(ContractorPrintsTest, EachModeTakesItsKindOfWorks) {
    struct Case {
        const char* mode;
        QStringList kinds;
    } cases[] = {{"ESTESO HA", {"HA"}}, {"INCIDENZA HA", {"HA"}}, {"SINTETICO ORA", {"ORE"}},
                 {"PODERE ORA", {"ORE"}}, {"ESTESO TOTALE", {"HA", "ORE"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        QStringList kinds;
        // Collects each kind once, in the order met; the sort below makes the comparison
        // independent of row order, so the expected lists must be in alphabetical order.
        for (const QVariantMap& r : workRows(may(), workKindOfMode(QString::fromLatin1(k.mode))))
            if (!kinds.contains(r.value(QStringLiteral("TIPO_COSTO")).toString()))
                kinds << r.value(QStringLiteral("TIPO_COSTO")).toString();
        kinds.sort();
        EXPECT_EQ(kinds, k.kinds);
    }
}

TEST_F(ContractorPrintsTest, PerUnitDetailPrintListsOnlyPerUnitWorks) {
    const TerziOutcome out = StampaOre(may(), QStringLiteral("ESTESO HA"));
    ASSERT_TRUE(out.printed) << out.message.toStdString();
    EXPECT_EQ(out.status(), QStringLiteral("..."));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("VENDEMMIA MECCANICA"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("POTATURA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Terzista ROSSI")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1 di 1")));
}

// The detail prints draw a work's quantity as quantityText writes it: "4"
// for four hectares, "1,50", never "4,00" or "4.000".
TEST_F(ContractorPrintsTest, TheDetailPrintsDrawTheirQuantitiesInItalianForm) {
    // Adds a whole quantity to the works of SetUp, which have only 1.5 and 4.5, so that a needless
    // ",00" would show. The "4,50" expected from the total print comes from the hourly works.
    estate::Writer w(100);
    estate::contractors::work(w, poggio, vendemmia, QDate(2024, 5, 8),
                              {{"AZIENDA_CHE_ESEGUE", rossi}, {"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(murlo)},
                               {"UM", "HA"}, {"QUANTITA", "4"}, {"COSTO", "100"}, {"COSTO_TOTALE", "400"},
                               {"AZIENDA_DA_ADDEBITARE", poggio}});
    const struct {
        const char* mode;
        QStringList quantities;
    } cases[] = {{"ESTESO HA", {QStringLiteral("4"), QStringLiteral("1,50")}},
                 {"ESTESO TOTALE", {QStringLiteral("4"), QStringLiteral("1,50"), QStringLiteral("4,50")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(StampaOre(may(), QString::fromLatin1(c.mode)).printed);
        // Renders the report again as the print left it and looks at single text items. Searching
        // the PDF text would not do: "4" would also be found inside "4,50", whereas contains() on
        // the list needs a whole item to match.
        const reports::RenderedReport r = reports::MDBReport().report(QStringLiteral("ppOreTerzi")).render();
        QStringList drawn;
        for (const reports::RenderedPage& page : r.pages)
            for (const reports::DrawItem& it : page.items)
                if (it.kind == reports::DrawItem::Kind::Text)
                    drawn << it.text.trimmed();
        for (const QString& q : c.quantities)
            EXPECT_TRUE(drawn.contains(q)) << q.toStdString() << " in " << drawn.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(drawn.contains(QStringLiteral("4,00")));
    }
}

TEST_F(ContractorPrintsTest, EveryPrintReadsBackFromItsPdf) {
    // The prints are stored as functions and not run while the table is built, so that each one
    // runs in the loop, after the previous PDF is gone.
    struct Case {
        std::function<TerziOutcome()> print;
        const char* expected;
    } cases[] = {
        {[&] { return StampaOre(may(), QStringLiteral("ESTESO TOTALE")); }, "LAVORAZIONI TERZISTI - TOTALE"},
        {[&] { return StampaOre(may(), QStringLiteral("SINTETICO ORA")); }, "LAVORAZIONI TERZISTI A ORA - SINTETICO"},
        {[&] { return StampaOre(may(), QStringLiteral("ESTESO ORA")); }, "08:00"},
        {[&] { return StampaOreAziende(may(), QStringLiteral("CHE ESEGUONO")); }, "LAVORAZIONE C/TERZI SINTETICO"},
        {[&] { return OreTotaliORA(may()); }, "13:30"},
        {[&] { return StampaDistibuzionesuPodere(may(), QStringLiteral("PODERE TOTALE")); },
         "DISTRIBUZIONE COSTI TERZISTI PER LOCALITA TOTALE"},
        {[&] { return StampaIncidenza(may(), QStringLiteral("INCIDENZA HA")); },
         "INCIDENZA COSTI TERZISTI PER LAVORAZIONE HA"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        // All prints share one file name. Without the removal, a print that wrote nothing could
        // pass on the text of the one before it.
        QFile::remove(inst->path(QStringLiteral("terzi.pdf")));
        ASSERT_TRUE(k.print().printed);
        const QString text = printed();
        EXPECT_TRUE(text.contains(QString::fromUtf8(k.expected))) << text.toStdString();
        // The number of pages is left open, as only the footer's presence matters here.
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1 di")));
    }
}

TEST_F(ContractorPrintsTest, DayTotalsKeepDifferentAllPersonsTimesApart) {
    const QList<QVariantMap> rows = dayTotalRows(workRows(may(), WorkKind::Hourly), QString());
    ASSERT_EQ(rows.size(), 2);
    // The longer time comes first, which is the order of the texts and not of the times: "1" sorts
    // before "9".
    EXPECT_EQ(rows[0].value(QStringLiteral("ORE_GIORNO_ALL_TOT_S")).toString(), QStringLiteral("13:30"));
    EXPECT_EQ(rows[1].value(QStringLiteral("ORE_GIORNO_ALL_TOT_S")).toString(), QStringLiteral("9:00"));
}

TEST_F(ContractorPrintsTest, PlaceWithAllPlotsSoldIsAbsentFromTheIncidence) {
    // The work of 80 at the sold place is among the rows passed in, but yields no line. The work
    // without a company to charge is counted, because workRows is called here without its third
    // argument.
    const QList<QVariantMap> rows =
        incidenceRows(workRows(may(), WorkKind::PerUnit), unsoldSurfaceOfPlaces(), QStringLiteral("T"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("NOME_LUOGHI")).toString(), QStringLiteral("Murlo"));
    // 150 + 150 + 999 + 60 over 1.5 hectares.
    EXPECT_EQ(rows[0].value(QStringLiteral("COSTO_MEDIO_HA")).toString(), QStringLiteral("906.00"));
}

TEST_F(ContractorPrintsTest, WorksFileSeparatesContractorsWithTwoEmptyLines) {
    TerziFilter f = may();
    // Queued before the export, so that an answer is ready when the prompter is asked.
    prompter->answers << false;
    QLabel lbInfoExc;
    const TerziOutcome out = EsportaLavoTER(f, QStringLiteral("DETTAGLIO"), &lbInfoExc);
    ASSERT_FALSE(out.path.isEmpty()) << out.message.toStdString();
    EXPECT_EQ(lbInfoExc.text(), QStringLiteral("...."));
    QStringList progress;
    // Runs the same rows through exportLines directly to watch its progress calls. Six of the
    // seven works remain, as the third argument of workRows leaves out the one without a company
    // to charge; the count starts at 1 and ends at the number of rows.
    exportLines(workRows(f, WorkKind::All, true), QString(),
                [&](int row, int rows) { progress << QStringLiteral("%1 di %2").arg(row).arg(rows); });
    EXPECT_EQ(progress.value(0), QStringLiteral("1 di 6"));
    EXPECT_EQ(progress.value(5), QStringLiteral("6 di 6"));
    // The name carries the year and the Italian short month of the filter's period, here May 2024.
    EXPECT_TRUE(QFileInfo(out.path).fileName().startsWith(QStringLiteral("Prospetto_Lavorazioni_2024 mag ")));
    EXPECT_EQ(QFileInfo(out.path).absolutePath(), QFileInfo(tmpFolder()).absoluteFilePath());
    QFile file(out.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_TRUE(raw.contains("lato \xE0 nord"));   // Windows-1252
    const QStringList lines = fromWindows1252(raw).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("PROSPETTO LAVORAZIONI ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("    -    POGGIO BASSO")));
    EXPECT_EQ(lines[3], QStringLiteral("Data;Terzista;Azienda Dove;Luogo;Lavorazione; Note;UM;Q.TA;Prezzo;Importo"));
    // The data lines by contractor, "" for an empty line; the work without a
    // company to charge is not there.
    QStringList shape;
    // The first four lines are the heading, so the data starts at index 4. Splitting a text that
    // ends in a line break gives one last empty piece; the condition stops there, while empty
    // lines between contractors are kept. Field 1, counted from 0, is the contractor.
    for (int i = 4; i < lines.size() && !(lines[i].isEmpty() && i == lines.size() - 1); ++i)
        shape << (lines[i].isEmpty() ? QString() : lines[i].section(QLatin1Char(';'), 1, 1));
    // The own company has its work of 60, ROSSI two by the hectare and two by the hour, VERDI only
    // the one of 150. No empty lines follow the last contractor.
    EXPECT_EQ(shape, (QStringList{QStringLiteral("LE CRETE"), QString(), QString(), QStringLiteral("ROSSI"),
                                  QStringLiteral("ROSSI"), QStringLiteral("ROSSI"), QStringLiteral("ROSSI"), QString(),
                                  QString(), QStringLiteral("VERDI")}))
        << shape.join(QLatin1Char('|')).toStdString();
    // Unquoted, the semicolon in the note would split it into two fields and shift the unit,
    // quantity and amounts after it.
    EXPECT_TRUE(raw.contains("\"prima passata; lato \xE0 nord\""));
}

// A work's quantity in the file keeps every decimal it has and no money
// padding; its cost stays money.
TEST_F(ContractorPrintsTest, WorksFileWritesQuantitiesWithTheirDecimals) {
    // The same figure 1250 shows both rules: as a quantity it stays "1250", as a price it becomes
    // "1.250,00". The total 2.5 is filled up to "2,50", while the quantity 1.235 keeps its third
    // decimal.
    const struct {
        const char *stored, *written;
    } cases[] = {{"1.235", "1,235"}, {"0.075", "0,075"}, {"0.125", "0,125"}, {"10.125", "10,125"}, {"1250", "1250"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        const QVariantMap row{{QStringLiteral("DATA_LAVORAZIONE"), QDate(2024, 5, 2)},
                              {QStringLiteral("UM"), QStringLiteral("NR")},
                              {QStringLiteral("QUANTITA"), QString::fromLatin1(k.stored)},
                              {QStringLiteral("COSTO"), QStringLiteral("1250")},
                              {QStringLiteral("COSTO_TOTALE"), QStringLiteral("2.5")}};
        // An empty function is passed for the progress, so exportLines has to work without one.
        // Four heading lines and one work make five, with no empty lines added for a single
        // contractor.
        const QStringList lines = exportLines({row}, QString(), {});
        ASSERT_EQ(lines.size(), 5);
        EXPECT_TRUE(lines[4].endsWith(QStringLiteral(";NR;") + QString::fromLatin1(k.written) +
                                      QStringLiteral(";1.250,00;2,50")))
            << lines[4].toStdString();
    }
}

TEST_F(ContractorPrintsTest, WorksFileNameStaysInsideTmp) {
    TerziFilter f = may();
    f.aziendaChe = rossi;
    // The contractor's text holds parent folder steps and both kinds of slash. Only the folder of
    // the resulting path is compared, so the test does not fix how the name itself is written.
    f.aziendaCheText = QStringLiteral("../../Rossi/..\\x");
    prompter->answers << false;
    const TerziOutcome out = EsportaLavoTER(f, QStringLiteral("DETTAGLIO"));
    ASSERT_FALSE(out.path.isEmpty()) << out.message.toStdString();
    EXPECT_EQ(QFileInfo(out.path).absolutePath(), QFileInfo(tmpFolder()).absoluteFilePath());
}

TEST_F(ContractorPrintsTest, NothingFoundIsToldAndNothingPrinted) {
    TerziFilter f = may();
    // A single day more than a year before the first work, so the filter is valid but matches
    // nothing.
    f.from = f.to = QDate(2023, 1, 1);
    const TerziOutcome out = StampaIncidenza(f, QStringLiteral("INCIDENZA TOTALE"));
    EXPECT_FALSE(out.printed);
    // The status text and the message shown to the user are worded differently, and each is
    // checked on its own.
    EXPECT_EQ(out.status(), QStringLiteral("Nessun record Trovato."));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato"));
    EXPECT_TRUE(EsportaLavoTER(f, QStringLiteral("DETTAGLIO")).path.isEmpty());
}

TEST_F(ContractorPrintsTest, EveryStatementStaysInTheAccount) {
    // Created before the first print, so that it is in place while the statements run.
    TenantCheck check;
    TerziFilter f = may();
    // Every optional filter is set, so the conditions they add are covered too. Rossi still has a
    // harvest work at Murlo in May, so the prints find rows and the incidence is not empty.
    f.aziendaDove = poggio;
    f.aziendaChe = rossi;
    f.tipoLavo = vendemmia;
    EXPECT_TRUE(StampaOre(f, QStringLiteral("ESTESO TOTALE")).printed);
    EXPECT_TRUE(StampaIncidenza(f, QStringLiteral("INCIDENZA HA")).printed);
    prompter->answers << false;
    EXPECT_FALSE(EsportaLavoTER(f, QStringLiteral("DETTAGLIO")).path.isEmpty());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// A picture of the first page of the per-unit detail print, written when
// ORV_CONTRACTORS_SCREENSHOTS names a folder.
TEST_F(ContractorPrintsTest, Screenshot) {
    const QString out = qEnvironmentVariable("ORV_CONTRACTORS_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_CONTRACTORS_SCREENSHOTS not set";
    QDir().mkpath(out);
    // The picture is made from the PDF, so the print has to succeed before the converter starts.
    ASSERT_TRUE(StampaOre(may(), QStringLiteral("ESTESO HA")).printed);
    QProcess p;
    // With -singlefile the page number is not added to the output name, and pdftoppm appends
    // ".png" itself, so the name is given without it.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), inst->path(QStringLiteral("terzi.pdf")),
                                         QDir(out).filePath(QStringLiteral("contractors-esteso-terzi-ha"))});
    // Waits for at most 60000 ms. The result is also false when the program could not be started,
    // so with the folder set this test needs pdftoppm on the path.
    ASSERT_TRUE(p.waitForFinished(60000));
}

} // namespace

} } // namespace ORV_FILE_NS
