// The sprayers' working sheets of a planned treatment: the FITO_APPO rows of
// the full-tank composition and of the tanks per surface, the place print,
// the PDFs uploaded to the storage and their names on the plan's rows.
#include "EngineWords.h"
#include "NotebookFixture.h"
#include "WebServicePeer.h"

#include "notebook/prints/DosagePrints.h"
#include "reports/ReportModule.h"
#include "toolkit/files/Files.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

// The tests write a plan's product rows and its sprayers' calibrations, build the sheets and read
// the outcome from FITO_APPO, from rendered reports or from the storage peer. Each pair of sprayer
// and product gives one scratch row, so the row count is the product of the two. A successful
// build replaces the account's scratch rows, while a refused one must leave them as they were.
// Uploads go one step further: the PDF is stored first, and only then is its name written on the
// plan's rows.
constexpr int kPlan = 8801;

class DosageTest : public NotebookTest {
protected:
    void SetUp() override {
        NotebookTest::SetUp();
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        // The two distances feed KM_TRASFERIMENTO: 7 + 10.5 = 17.5 km, doubled to the 35.00
        // expected in the sheet values.
        insertRow(QStringLiteral("LUOGO"), {{"ID", 9501}, {"ACCOUNT", 100}, {"NOME", "Colle"}, {"KM_DA_SEDE", "7"}});
        insertRow(QStringLiteral("LUOGO"), {{"ID", 9502}, {"ACCOUNT", 100}, {"NOME", "Valle"}, {"KM_DA_SEDE", "10.5"}});
    }
    void TearDown() override {
        reports::setReportsFolder(QString());
        // The report settings and queries are shared between tests, so they are dropped before the
        // base fixture is taken down.
        reports::ReportModule::reset();
        NotebookTest::TearDown();
    }
    // One plan row per product: name, dose max, percentage.
    static void planRow(int id, const char* product, const char* doseMax, const char* perc, const QString& luoghi = "9501,9502") {
        // LUOGHI_IDS is a comma-separated list that points at the LUOGO rows of SetUp. The 30000
        // m² are the plan's whole area: at 2 per hectare they give the QTA_TOT of 6.00. The
        // minimum dose is 1 for each product, which the last test looks for in print.
        insertRow(QStringLiteral("TRATTAMENTI_PROG"),
                  {{"ID", id}, {"ACCOUNT", 100}, {"ID_TRATTAMENTO", kPlan}, {"NOME", "Antiperonosporico"},
                   {"DATA", QDate(2024, 5, 20)}, {"FITOFARMACO", Register::kFito}, {"FITO_FERTI", "FITO"},
                   {"NOME_PRODOTTO", product}, {"UM", "KG"}, {"DOSE_HA_MAX", doseMax}, {"DOSE_HA_MIN", "1"},
                   {"PERC_FITO_EROGATA", perc}, {"SUPERFICIE", "30000"}, {"AZIENDA_ID", Register::kCompanyA},
                   {"LUOGHI_IDS", luoghi}, {"NOME_LUOGHI", "Colle"}, {"TIPO_SUPERFICIE", "BUFFER"}});
    }
    // Rate, correction, area and speed are variants so that a test can leave a column NULL; the
    // speed does so in one test. The area is the sprayer's own share in m², apart from the plan's
    // 30000.
    static void calibration(int id, int sprayer, const QVariant& erogazione, const QVariant& correzione,
                            const QVariant& area, const QVariant& speed = QStringLiteral("6")) {
        insertRow(QStringLiteral("TARATURA_ATR"),
                  {{"ID", id}, {"ACCOUNT", 100}, {"ID_ATR", sprayer}, {"ID_TRATTAMENTO", kPlan},
                   {"EROGAZIONE_LT_HA", erogazione}, {"PERC_CORREZIONE_FITO", correzione},
                   {"SUPERFICIE_PREVISTA", area}, {"VELOCITA", speed}, {"TIPO_UGELLI", "ROSSO (AL)"}});
    }
    // Updates a sprayer that must already exist, so the value stays until the next call. A null
    // variant clears the capacity; the 30 minutes come back as the preparation time "00:30".
    static void capacity(int sprayer, const QVariant& litres, int minutes = 30) {
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE ATTREZZATURE SET CAPACITA_LT = :C, MINUTI_PREPARAZIONE = :M WHERE ID = :ID"),
                        {{"C", litres}, {"M", minutes}, {"ID", sprayer}});
    }
    // Ordering by ID returns the rows in the sequence of their numbers, which the test with six
    // rows checks.
    static QList<QVariantMap> fitoAppo() {
        QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT * FROM FITO_APPO WHERE ACCOUNT = 100 ORDER BY ID"));
        QList<QVariantMap> out;
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
            out << m;
        }
        return out;
    }
    // A fixed number of decimals makes the comparison independent of how the database hands the
    // number back.
    static QString num(const QVariant& v, int decimals) { return Decimal::fromVariant(v).toString(decimals); }
};

// Each case builds the sheet for one sprayer and one product and checks only the columns it names.
// The expected figures can be worked out by hand from the case's inputs.
TEST_F(DosageTest, SheetValuesReadBackFromTheScratchTable) {
    struct Case {
        const char* name;
        // HaAtr tells what one full tank covers: 1000 L at 500 L/ha make 2 ha, so 20000 m² and 2 x
        // 2 = 4 of product. BottiPerSuperficie starts from the area and tells how many tanks it
        // takes.
        DosageKind kind;
        // A null capacity is taken as 1000 litres.
        QVariant capacity;        // the sprayer's CAPACITA_LT
        // A rate of 0 is taken as 100 L/ha, so the default tank of 1000 L covers 10 ha, or 100000
        // m².
        const char* erogazione;   // litres per hectare of the calibration
        // A percentage that acts twice: 10 turns 100 % into 90 %, and the dose becomes 2 x 0.9 x
        // 0.9 = 1.62. The percentage before correction stays readable in QTA_A_MAGAZZINO.
        const char* correzione;
        // 25000 m² at 400 L/ha need 2.5 x 400 = 1000 L, exactly one tank with nothing in the
        // partial one. 12500 m² need 500 L: no full tank, and the partial one holds 1.25 x 2 =
        // 2.50 of product. The HaAtr cases pass 0.
        const char* area;         // the sprayer's planned area, m²
        // The last case drives this to the limit: 100 L at 10 L/ha cover 10 ha, which at 1000 per
        // hectare is 10000 per 100 litres, cut to 99.999.
        const char* doseMax;
        const char* perc;
        QList<QPair<const char*, QString>> expect;   // column, value (numbers in machine form)
    };
    // Hectares still covered as the tank empties from 900 to 100 litres: 900 / 500 = 1,80 down to
    // 100 / 500 = 0,20. PODERI_IDS gives the product for the same levels, twice these figures at a
    // dose of 2.
    const QString filling = QStringLiteral("1,80\r\n1,60\r\n1,40\r\n1,20\r\n1,00\r\n0,80\r\n0,60\r\n0,40\r\n0,20\r\n");
    // The case of 59500 m² pins down the rounding: 5.95 x 350 = 2082.5 L are 2.08 tanks, and the
    // partial tank is taken from that rounded count, 0.08 x 1000 = 80 L and not 82.5. The full
    // tank holds 1000 / 350 x 1.62 = 4.63 of product, so 0.463 per 100 litres.
    const Case cases[] = {
        {"one full tank of 1000 L at 500 L/ha covers 2 ha", DosageKind::HaAtr, 1000, "500", "0", "0", "2", "100",
         {{"SUPERFICE", "20000.00"}, {"N_BOTTI", "1.00"}, {"QTA_PROD_BOTTE_PIENA", "4.00"}, {"APPEZZA_NOMI", filling},
          {"APPEZZAMENTI_IDS", "900\r\n800\r\n700\r\n600\r\n500\r\n400\r\n300\r\n200\r\n100\r\n"},
          {"PODERI_IDS", "03,60\r\n03,20\r\n02,80\r\n02,40\r\n02,00\r\n01,60\r\n01,20\r\n00,80\r\n00,40\r\n"},
          {"ORE_PREPARAZIONE", "00:30"}, {"AZIENDA_NOMI", "Azienda A"}}},
        {"the correction acts on the percentage and on the dose", DosageKind::HaAtr, 1000, "500", "10", "0", "2", "100",
         {{"PERC_FITO_EROGATA", "90.00"}, {"QTA_HA", "1.62"}, {"QTA_A_MAGAZZINO", "100.00"}, {"QTA_DA_ORDINARE", "10.00"}}},
        {"no capacity and no water rate take 1000 L and 100 L/ha", DosageKind::HaAtr, QVariant(), "0", "0", "0", "1",
         "100", {{"SUPERFICE", "100000.00"}, {"ACQUA_HA_EROGATA", "100.00"}, {"QTA_ACQUA_BOTTE_PIENA", "1000.00"}}},
        {"25000 m² at 400 L/ha fill one tank exactly", DosageKind::BottiPerSuperficie, 1000, "400", "0", "25000", "2",
         "100",
         {{"N_BOTTI", "1.00"}, {"QTA_ACQUA_BOTTE_PIENA", "1000.00"}, {"QTA_ACQUA_BOTTE_PARZ", "0.00"},
          {"QTA_PROD_BOTTE_PIENA", "5.00"}, {"QTA_PROD_BOTTE_PARZ", "0.00"}, {"QTA_PROD_X_100LT", "0.500"},
          {"SUPERFICE", "30000.00"}, {"QTA_TOT", "6.00"}, {"KM_TRASFERIMENTO", "35.00"}, {"ORE_TRASFERIMENTO", "00:30"},
          {"QTA_A_MAGAZZINO", "2.00"}}},
        {"12500 m² at 400 L/ha: half a tank, no full one", DosageKind::BottiPerSuperficie, 1000, "400", "0", "12500", "2",
         "100",
         {{"N_BOTTI", "0.50"}, {"QTA_ACQUA_BOTTE_PIENA", "0.00"}, {"QTA_ACQUA_BOTTE_PARZ", "500.00"},
          {"QTA_PROD_BOTTE_PIENA", "0.00"}, {"QTA_PROD_BOTTE_PARZ", "2.50"}}},
        {"a corrected dose per 100 litres keeps its three decimals", DosageKind::BottiPerSuperficie, 1000, "350", "10",
         "59500", "2", "100",
         {{"N_BOTTI", "2.08"}, {"QTA_ACQUA_BOTTE_PARZ", "80.00"}, {"QTA_PROD_BOTTE_PIENA", "4.63"},
          {"QTA_PROD_BOTTE_PARZ", "0.37"}, {"QTA_PROD_X_100LT", "0.463"}}},
        {"per 100 litres stops at the column's limit", DosageKind::BottiPerSuperficie, 100, "10", "0", "100000", "1000",
         "100", {{"QTA_PROD_X_100LT", "99.999"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same row ids, so the calibration and plan row of the previous case
        // must go first. The scratch table needs no clearing, as a build replaces its rows.
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TARATURA_ATR"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TRATTAMENTI_PROG WHERE ID_TRATTAMENTO = 8801"));
        planRow(9901, "RAMATO BLU", c.doseMax, c.perc);
        capacity(3, c.capacity);
        calibration(1, 3, QString::fromLatin1(c.erogazione), QString::fromLatin1(c.correzione),
                    QString::fromLatin1(c.area));
        ASSERT_TRUE(buildDosageRows(c.kind, kPlan));
        const QList<QVariantMap> rows = fitoAppo();
        // Stops here on a wrong count, because the loop below reads the first row.
        ASSERT_EQ(rows.size(), 1);
        for (const auto& [col, value] : c.expect) {
            const QVariant v = rows[0].value(QString::fromLatin1(col));
            const int dot = value.indexOf(QLatin1Char('.'));
            // An expected value with a comma, a colon or a line break, or one that does not begin
            // with a digit, is compared as text: "00:30", the filling lists, "Azienda A". The rest
            // are numbers, and the digits after the dot set the precision, so "0.500" is compared
            // to three decimals. An expected value must not be empty, since its first character is
            // read.
            const bool number = !value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char(':')) &&
                                !value.contains(QLatin1Char('\n')) && value.at(0).isDigit();
            EXPECT_EQ(number ? num(v, dot < 0 ? 0 : value.size() - dot - 1) : v.toString(), value) << col;
        }
    }
}

TEST_F(DosageTest, TwoSprayersAndThreeProductsGiveSixRowsAndNoSpeedNoWorkingTime) {
    planRow(9901, "RAMATO BLU", "2", "100");
    planRow(9902, "ZOLFO", "3", "80");
    planRow(9903, "ALGHE", "1", "50");
    capacity(3, 1000);
    capacity(12, 600);
    calibration(1, 3, "400", "0", "20000");
    // The null speed belongs to sprayer 12, whose first row is rows[3]; its working time must then
    // be "00:00".
    calibration(2, 12, "300", "0", "10000", QVariant());
    ASSERT_TRUE(buildDosageRows(DosageKind::BottiPerSuperficie, kPlan));
    const QList<QVariantMap> rows = fitoAppo();
    ASSERT_EQ(rows.size(), 6);
    QStringList seen;
    for (const QVariantMap& r : rows)
        seen << r.value("ATTREZZATURA").toString() + QLatin1Char('/') + r.value("FITO_NOME").toString();
    // Sprayers follow their number, 3 before 12, which sorting as text would reverse. Within each,
    // products go by name, although ALGHE was inserted last.
    EXPECT_EQ(seen, (QStringList{"3/ALGHE", "3/RAMATO BLU", "3/ZOLFO", "12/ALGHE", "12/RAMATO BLU", "12/ZOLFO"}));
    EXPECT_EQ(rows[3].value("ORE_LAVORO").toString(), QStringLiteral("00:00"));
    EXPECT_EQ(rows[3].value("TITOLO").toString(), QStringLiteral("TRATTAMENTO PR.  Antiperonosporico"));
    // Building again replaces the account's rows.
    ASSERT_TRUE(buildDosageRows(DosageKind::HaAtr, kPlan));
    // Both kinds of sheet share the scratch table, so a second build without clearing would leave
    // twelve rows.
    EXPECT_EQ(fitoAppo().size(), 6);
}

TEST_F(DosageTest, WithoutCalibrationNothingIsTouched) {
    planRow(9901, "RAMATO BLU", "2", "100");
    // A row left by an earlier print. It must survive, so the missing calibration has to be
    // noticed before the scratch table is cleared.
    insertRow(QStringLiteral("FITO_APPO"), {{"ID", 1}, {"ACCOUNT", 100}, {"TITOLO", "prima"}});
    EXPECT_FALSE(stampaDosaggiFITO2(QStringLiteral("HA_ATR"), kPlan, false, false));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Attrezzatura Selezionata/Presente"));
    EXPECT_EQ(fitoAppo().size(), 1);
}

// A figure the sheet computes with stored past what the program computes
// with: no sheet, the figure named whole, the scratch rows of before kept.
TEST_F(DosageTest, AFigurePastTheRangeRefusesTheSheetNamingIt) {
    // The first text names the figure as the user knows it, the second is its full value in
    // Italian notation, with no digit rounded away.
    struct Case {
        const char* name;
        const char* tank;
        const char* doseMax;
        const char* told;
        const char* whole;
    };
    // Each case makes a single figure too large and keeps the other ordinary, so the message can
    // only be about the one under test.
    const Case cases[] = {
        {"the sprayer's tank", "92233720368547758.07", "2", "«Capacita lt» dell'attrezzatura", "92.233.720.368.547.758,07"},
        {"a product's dose", "1000", "9223372036854775.807", "«Dose ha max» di «RAMATO BLU»", "9.223.372.036.854.775,807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM TARATURA_ATR WHERE ACCOUNT = 100"));
        MDBData().write(DbRole::Main, QStringLiteral("DELETE FROM FITO_APPO WHERE ACCOUNT = 100"));
        // This marker row is written afresh for each case; finding its title at the end shows that
        // the refused build neither cleared nor rewrote the table.
        insertRow(QStringLiteral("FITO_APPO"), {{"ID", 1}, {"ACCOUNT", 100}, {"TITOLO", "prima"}});
        planRow(9901, "RAMATO BLU", c.doseMax, "100");
        capacity(3, QString::fromLatin1(c.tank));
        calibration(1, 3, "400", "0", "20000");
        EXPECT_FALSE(buildDosageRows(DosageKind::HaAtr, kPlan));
        const QString told = prompter->lastMessage();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.whole))) << told.toStdString();
        EXPECT_TRUE(engineSpoken({told}).isEmpty());
        ASSERT_EQ(fitoAppo().size(), 1);
        EXPECT_EQ(fitoAppo().first().value("TITOLO").toString(), QStringLiteral("prima"));
    }
}

// Unlike the dosage sheets, this print works from the plan's rows alone: no calibration is written
// here, and one product row is enough.
TEST_F(DosageTest, ThePlacePrintNeedsRows) {
    EXPECT_FALSE(stampaQtaLuogo(QDate(2024, 5, 20), kPlan, false, false));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun recor trovato"));
    planRow(9901, "RAMATO BLU", "2", "100");
    EXPECT_TRUE(stampaQtaLuogo(QDate(2024, 5, 20), kPlan, false, false));
}

// A failed upload comes first, then successful ones on the same rows, so a name found in a column
// can only come from a success.
TEST_F(DosageTest, UploadWritesTheNameOnlyAfterSuccessAndNeverKeepsTheLocalFile) {
    WebServicePeer web;
    if (!web.running())
        GTEST_SKIP() << "no local HTTPS server";
    web.use();
    planRow(9901, "RAMATO BLU", "2", "100");
    planRow(9902, "ZOLFO", "3", "80");
    capacity(3, 1000);
    calibration(1, 3, "400", "0", "20000");
    // MAX skips NULLs, so a null result means that none of the plan's rows has a name in that
    // column.
    auto column = [](const char* c) {
        return MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(%1) FROM TRATTAMENTI_PROG WHERE ID_TRATTAMENTO = 8801")
                                                  .arg(QString::fromLatin1(c)));
    };
    // A storage answering 500: the failure is told, nothing is named.
    web.put(QStringLiteral("100/storage/8801_ha_atr.pdf.fail"), "x");
    EXPECT_FALSE(stampaDosaggiFITO2(QStringLiteral("HA_ATR"), kPlan, true, false));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("La Stampa HA_ATR  NON è stata caricata in CLOUD"));
    EXPECT_TRUE(column("PDF_HA_ATR").isNull());
    // The temporary PDF has to go after a failure as well, not only after a completed upload.
    EXPECT_FALSE(QFile::exists(QDir(tmpFolder()).filePath(QStringLiteral("8801_ha_atr.pdf"))));

    // While the marker file lies in the storage the peer keeps refusing this name, so it is
    // removed before the second attempt.
    QFile::remove(web.stored(100, QStringLiteral("8801_ha_atr.pdf.fail")));
    EXPECT_TRUE(stampaDosaggiFITO2(QStringLiteral("HA_ATR"), kPlan, true, false));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Caricamento HA_ATR in CLOUD Completato"));
    EXPECT_EQ(column("PDF_HA_ATR").toString(), QStringLiteral("8801_ha_atr.pdf"));
    EXPECT_FALSE(QFile::exists(QDir(tmpFolder()).filePath(QStringLiteral("8801_ha_atr.pdf"))));
    EXPECT_TRUE(stampaDosaggiFITO2(QStringLiteral("BOTTI PER SUPERFICIE"), kPlan, true, false));
    // The tanks per surface go to PDF_ATR_HA and a name in atr_ha, the full-tank sheet to
    // PDF_HA_ATR and ha_atr. The two differ only in word order and are easily swapped.
    EXPECT_EQ(column("PDF_ATR_HA").toString(), QStringLiteral("8801_atr_ha.pdf"));
    EXPECT_TRUE(stampaQtaLuogo(QDate(2024, 5, 20), kPlan, true, false));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Caricamento Prodotto Superficie in CLOUD Completato"));
    EXPECT_EQ(column("PDF_QTA_LUOGO").toString(), QStringLiteral("8801_qta_lu.pdf"));
    // Reads the bytes that reached the storage, so an empty or wrong file under the right name
    // would be noticed.
    const QByteArray pdf = WebServicePeer::read(web.stored(100, QStringLiteral("8801_atr_ha.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
}

} // namespace

// Prints both kinds of sheet for two sprayers and three products and looks for the names in the
// rendered text, then does the same for the place print.
TEST_F(DosageTest, TheSheetsPrintTheSprayersAndTheirProducts) {
    planRow(9901, "RAMATO BLU", "2", "100");
    planRow(9902, "ZOLFO BAGNABILE", "3", "80");
    planRow(9903, "ALGHE MARINE", "1", "50");
    capacity(3, 1000);
    capacity(12, 600);
    calibration(1, 3, "400", "10", "20000");
    calibration(2, 12, "300", "0", "10000");
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
    for (const char* kind : {"HA_ATR", "BOTTI PER SUPERFICIE"}) {
        SCOPED_TRACE(kind);
        // With upload off the call returns false although the sheet was built, so the result says
        // nothing about the print. The proof is the text rendered from the shared report below.
        EXPECT_FALSE(stampaDosaggiFITO2(QString::fromLatin1(kind), kPlan, false, false));
        const reports::RenderedReport r = rep.render();
        const QString text = r.allText();
        for (const char* s : {"Atomizzatore tre", "Botte dodici", "RAMATO BLU", "ZOLFO BAGNABILE", "ALGHE MARINE"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s;
        // The minimum dose (read as MIN_HA) in a quantity's form beside the
        // maximum: "1", never padded "1,000".
        EXPECT_FALSE(QRegularExpression(QStringLiteral(R"((^|\s)1,000($|\s))")).match(text).hasMatch()) << text.toStdString();
    }
    // The place print returns true for the same flags, so the two functions' results cannot be
    // read alike.
    EXPECT_TRUE(stampaQtaLuogo(QDate(2024, 5, 20), kPlan, false, false));
    const reports::RenderedReport places = reports::MDBReport().report(QStringLiteral("ppProdLuogo")).render();
    EXPECT_TRUE(places.allText().contains(QStringLiteral("Colle")));
}

} } // namespace ORV_FILE_NS
