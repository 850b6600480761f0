// The notebook print and its file: the three variants' lines in order, the
// rows the notebook keeps and leaves out, the harvest questions, the file
// put in place whole inside Tmp, and the cost reports' title and rows.
#include "PrintChecks.h"
#include "PrintEstate.h"
#include "ReportPictures.h"
#include "TenantCheck.h"

#include "base/CodePage.h"
#include "notebook/checks/Copertura.h"
#include "notebook/prints/NotebookPrint.h"
#include "notebook/checks/RegisterChecks.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/files/Files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::notebook;

// Gives each test a fresh estate with its treatments and the real report layouts. The tests share
// the estate's fixed ids, so a figure changed in PrintEstate changes the lines expected here.
class PrintTest : public NotebookTest {
protected:
    void SetUp() override {
        NotebookTest::SetUp();
        PrintEstate::build();
        PrintEstate::treatments();
        // The layouts come from the source tree, so the PDF tests exercise the files that are kept
        // with the code and not a copy made for the test.
        reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    }
    void TearDown() override {
        // The report settings are undone before the base fixture closes down. Reports are fetched
        // by name from a shared module, so a device or a PDF name set by one test would otherwise
        // reach the next.
        reports::setReportsFolder(QString());
        reports::ReportModule::reset();
        NotebookTest::TearDown();
    }
    // The whole of 2024 for one company and one crop. The ids choose the rows, while the two texts
    // only label the export; the tests change a copy of this filter to reach the other cases.
    static QdcFilter filter() {
        QdcFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 12, 31);
        f.company = PrintEstate::kCompany;
        f.crop = PrintEstate::kCrop;
        f.companyText = QStringLiteral("ROSSI");
        f.cropText = QStringLiteral("VITE DA VINO");
        return f;
    }
    // Reads an export back strictly: decoded as Windows-1252, with CRLF between lines and after
    // the last one. That final CRLF is taken off before the split, which would otherwise add an
    // empty line at the end. The checks are EXPECT because an ASSERT cannot stand in a function
    // that returns a value.
    static QStringList fileLines(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QString text = fromWindows1252(f.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // Both harvest questions answered.
    void answerHarvest(const char* start = "01/09/2024", const char* end = "30/09/2024") {
        // The prompter hands out queued texts in order, so the start must come before the end. One
        // call serves one print; a test that prints twice has to queue two pairs.
        prompter->texts << QString::fromLatin1(start) << QString::fromLatin1(end);
    }
};

// The lines that the three exports share, between the period and the table of treatments. The
// harvest days are typed as 01/09/2024 and written as 01.09.2024. The empty strings are real blank
// lines of the file and count in the comparison.
const QStringList kHead = {
    QStringLiteral(""),
    QStringLiteral("Inizio Raccolta ;01.09.2024;     Fine Raccolta ;30.09.2024"),
    QStringLiteral(""),
    QStringLiteral("Cantina Rossi"),
    QStringLiteral("Via del Poggio 3"),
    QStringLiteral("53024   Montalcino   SI   "),
    QStringLiteral(""),
    QStringLiteral("Legale Rappresentante ;Mario Rossi;Tel.;0577 123456   "),
    QStringLiteral("Partita Iva ;01234567890;Codice Fiscale;RSSMRA60A01F402X;"),
    QStringLiteral("Pec ;rossi@pec.it;Mail;info@rossi.it;"),
    QStringLiteral(""),
    QStringLiteral(""),
    QStringLiteral("SEDI ATTIVITA' (Indicare la località in cui viene effettuato il Trattamento)"),
    QStringLiteral("DENOMINAZIONE;SUP.COLTIVATA MQ;COLTURA;COMUNE;PROVINCIA"),
    QStringLiteral("Poggio Basso;4000;VITE DA VINO;Castelnuovo;SI;"),
    QStringLiteral("Vigna Alta;8000;VITE DA VINO;Montalcino;SI;"),
    QStringLiteral(""),
    QStringLiteral(""),
    QStringLiteral("Personale in possesso del patentino operanti nell'Azienda che esegue il trattamento (DPR n. "
                   "290/01 art. 25)"),
    QStringLiteral("COGNOME;NOME;N.PATENTINO;DATA RILASCIO/RINNOVO;DATA SCADENZA"),
    QStringLiteral("BIANCHI;LUCA;PT-123;01/03/2021;01/03/2026;"),
    QStringLiteral(""),
    QStringLiteral(""),
};

// Puts the variant's title and the period before the shared lines and the variant's own lines
// after them, so each test spells out only what differs.
QStringList withHead(const QString& title, const QStringList& rest) {
    return QStringList{title, QStringLiteral("Periodo dal ;01.01.2024; al ;31.12.2024")} + kHead + rest;
}

TEST_F(PrintTest, FitoFileLineByLine) {
    answerHarvest();
    ASSERT_EQ(stampaQDC(QStringLiteral("FITO;EXCEL"), filter()), QdcOutcome::Written) << prompter->lastMessage().toStdString();
    // The quantity per hectare follows from the other two figures: 6 over 12000 square metres, or
    // 1.2 hectares, gives 5; 1,50 over half a hectare gives 3. The two lines add up to 7,50 while
    // the total is 16,50, so the totals take in 9 more from rows that the table leaves out.
    const QStringList expected = withHead(
        QStringLiteral("TRATTAMENTO CON PRODOTTI FITOSANITARI"),
        {QStringLiteral("DATA;TIPO SUPERFICIE;NOME COMMERCIALE PRODOTTO;PRINCIPIO ATTIVO;Q.TA USATA TOTALE;Q.TA MAX HA; "
                        "Q.TA USATA HA;PODERI;APPEZZAMENTI;SUPERFICIE TRATTATA MQ;AVVERSITA;OPERATORI;CONDIZIONI "
                        "CLIMATICHE;FASE FENOLIGICA;NOTE"),
         // Treatment 10: both places in one line, every plot of them.
         QStringLiteral("10/04/2024;BUFFER;CUPROXAT;RAME SOLFATO;6;5;5;PBASSO, VALTA;TUTTI APZ;12000,00;PERONOSPORA;"
                        "BIANCHI LUCA;SERENO;;;"),
         // Treatment 11, same day and product: its own line.
         QStringLiteral("10/04/2024;BUFFER;CUPROXAT;RAME SOLFATO;1,50;5;3;VALTA;A1;5000,00;PERONOSPORA;BIANCHI LUCA;"
                        "SERENO;;;"),
         QStringLiteral(""), QStringLiteral(""), QStringLiteral("QUANTITA' TOTALE DI PRODOTTO USATA NEL PERIODO"),
         QStringLiteral("PRODOTTO;UM;QUANTITA'"),
         // Every row of the company with the product (also the one without operators), no other company's.
         QStringLiteral("CUPROXAT;KG;16,50;")});
    const QStringList got = fileLines(qdcFilePath(QdcVariant::Fito, filter()));
    // The loop runs to the longer of the two lists, and value() gives an empty string past the
    // end. A missing line or an extra line with text thus shows up as a difference with its own
    // number, which a check of the sizes alone would not give.
    for (int i = 0; i < qMax(got.size(), expected.size()); ++i)
        EXPECT_EQ(got.value(i), expected.value(i)) << "riga " << i + 1;
    // The offer to open the file is the last question asked, after the harvest ones, and names the
    // folder in the form of the platform.
    EXPECT_EQ(prompter->questions.last(),
              QStringLiteral("Il file creato si trova \n") + QDir::toNativeSeparators(tmpFolder()) +
                  QStringLiteral("\nVuoi Aprirlo?"));
}

// A quantity or a dose in the file keeps every decimal it has and no money
// padding, in the treatment lines and in the product totals.
TEST(QdcFile, QuantitiesAndDosesKeepTheirDecimals) {
    // Each pair is a stored figure and its written form: the point becomes a comma, three decimals
    // are not rounded to two, and 1250 gets neither a thousands point nor two zeros.
    const struct {
        const char *stored, *written;
    } cases[] = {{"1.235", "1,235"}, {"0.075", "0,075"}, {"0.125", "0,125"}, {"10.125", "10,125"}, {"1250", "1250"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        QdcData d;
        // Sites and operators are given as empty row sets rather than left null, so the lines can
        // be composed without a database and the test needs no fixture.
        d.sites = std::make_shared<reports::MemoryRows>(QStringList{});
        d.operators = std::make_shared<reports::MemoryRows>(QStringList{});
        d.rows = std::make_shared<reports::MemoryRows>(
            QStringList{"DATA_QDC", "NOME_PRODOTTO", "QTA_IMPIEGATA", "DOSE_HA_MAX", "QTA_IMPIEGATA_HA", "SUPERFICIE"});
        // The same figure goes into total, maximum dose and dose per hectare, so one case covers
        // all three. The area stays at 1250 and must come out as 1250,00: areas keep two fixed
        // decimals where quantities do not.
        d.rows->addRow(QVariantList{QDate(2024, 4, 10), "CUPROXAT", k.stored, k.stored, k.stored, "1250"});
        reports::MemoryRows totals(QStringList{"DESCRIZIONE", "UM", "QTA_TOT"});
        totals.addRow(QVariantList{"CUPROXAT", "KG", k.stored});
        const QStringList lines = qdcFileLines(QdcVariant::Fito, {}, d, {}, &totals);
        const QString w = QString::fromLatin1(k.written);
        // A single arg() fills the three %1 marks, since Qt replaces every occurrence of the
        // lowest-numbered one. Columns that the row set does not have come out as empty fields,
        // which keeps the count of semicolons.
        EXPECT_TRUE(lines.contains(QStringLiteral("10/04/2024;;CUPROXAT;;%1;%1;%1;;;1250,00;;;;;;").arg(w)))
            << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("CUPROXAT;KG;%1;").arg(w));
    }
}

TEST_F(PrintTest, FertiFileLineByLine) {
    answerHarvest();
    ASSERT_EQ(stampaQDC(QStringLiteral("FERTI;EXCEL"), filter()), QdcOutcome::Written) << prompter->lastMessage().toStdString();
    // The nutrient weights are worked out from the quantity: 50 kg at 20 per cent give 10 kg of
    // nitrogen, and 50 over 4000 square metres, or 0.4 hectares, gives 125 per hectare. A nutrient
    // at 0 is written as 0, while the missing maximum dose stays empty.
    const QStringList expected = withHead(
        QStringLiteral("CONCIMAZIONI"),
        {QStringLiteral("DATA;TIPO SUPERFICIE;NOME COMMERCIALE PRODOTTO;AZOTO %;AZOTO KG;FOSFORO %;FOSFORO KG;POTASSIO "
                        "%;POTASSIO KG;MICROELEMENTI;Q.TA USATA TOTALE;Q.TA MAX HA; Q.TA USATA HA;PODERI;APPEZZAMENTI;"
                        "SUPERFICIE TRATTATA MQ;AVVERSITA;OPERATORI;CONDIZIONI CLIMATICHE;FASE FENOLIGICA;NOTE"),
         QStringLiteral("02/05/2024;BUFFER;NITRO 20;20;10;0;0;0;0;;50;;125;PBASSO;TUTTI APZ;4000,00;FERTILIZZANTE;"
                        "BIANCHI LUCA;;;;"),
         QStringLiteral(""), QStringLiteral(""), QStringLiteral("QUANTITA' TOTALE DI PRODOTTO USATA NEL PERIODO"),
         QStringLiteral("PRODOTTO;UM;QUANTITA'"), QStringLiteral("NITRO 20;KG;50;")});
    const QStringList got = fileLines(qdcFilePath(QdcVariant::Ferti, filter()));
    for (int i = 0; i < qMax(got.size(), expected.size()); ++i)
        EXPECT_EQ(got.value(i), expected.value(i)) << "riga " << i + 1;
}

TEST_F(PrintTest, CopperFileEndsEachFarmWithItsOwnTotals) {
    answerHarvest();
    ASSERT_EQ(stampaQDC(QStringLiteral("RAME;EXCEL"), filter()), QdcOutcome::Written) << prompter->lastMessage().toStdString();
    // Copper follows from 200 grams per kg: 6 kg hold 1,20 kg, or 1 per hectare over 1.2 hectares.
    // The summary splits that treatment by area, 0,80 to the 0.8 hectares of VALTA and 0,40 to the
    // 0.4 of PBASSO. VALTA's totals add both treatments: 1 and 0,60 per hectare give 1,60, and
    // 0,80 and 0,30 give 1,10.
    const QStringList expected = withHead(
        QStringLiteral("ACCUMULO RAME"),
        {QStringLiteral("DATA;TIPO SUPERFICIE;NOME COMMERCIALE PRODOTTO;Q.TA USATA TOTALE;Q.TA MAX HA;Q.TA USATA HA;KG "
                        "RAME TOT.;KG RAME HA;GR RAME PER KG;GR RAME PER LT; PODERI;APPEZZAMENTI;SUPERFICIE TRATTATA MQ;"
                        "AVVERSITA;OPERATORI;CONDIZIONI CLIMATICHE;FASE FENOLIGICA;NOTE"),
         QStringLiteral("10/04/2024;BUFFER;CUPROXAT;6;5;5;1,20;1;200;;PBASSO, VALTA;TUTTI APZ;12000,00;PERONOSPORA;"
                        "BIANCHI LUCA;SERENO;;;"),
         QStringLiteral("10/04/2024;BUFFER;CUPROXAT;1,50;5;3;0,30;0,60;200;;VALTA;A1;5000,00;PERONOSPORA;BIANCHI LUCA;"
                        "SERENO;;;"),
         QStringLiteral(""), QStringLiteral(""), QStringLiteral("ACCUMULO RAME - RIEPILOGO PER LUOGO"),
         QStringLiteral(""), QStringLiteral("VALTA  Superficie Totale HA  0,8;"),
         QStringLiteral("DATA;APPEZZAMENTI;SUPERFICIE TRATTATA;RAME KG ETTARO;RAME KG USATI TOTALI"),
         QStringLiteral("10/04/2024;A1 - A2;0,8;1;0,80;"), QStringLiteral("10/04/2024;A1;0,5;0,60;0,30;"),
         QStringLiteral("TOTALI;;;1,60 ;1,10"),
         QStringLiteral(""), QStringLiteral("PBASSO  Superficie Totale HA  0,4;"),
         QStringLiteral("DATA;APPEZZAMENTI;SUPERFICIE TRATTATA;RAME KG ETTARO;RAME KG USATI TOTALI"),
         QStringLiteral("10/04/2024;A3;0,4;1;0,40;"), QStringLiteral("TOTALI;;;1 ;0,40")});
    const QStringList got = fileLines(qdcFilePath(QdcVariant::Rame, filter()));
    for (int i = 0; i < qMax(got.size(), expected.size()); ++i)
        EXPECT_EQ(got.value(i), expected.value(i)) << "riga " << i + 1;
}

TEST_F(PrintTest, ASecondExportReplacesTheFirstAndASlashStaysInTmp) {
    // Two pairs of answers are queued, one for each export below.
    answerHarvest();
    answerHarvest();
    QdcFilter f = filter();
    ASSERT_EQ(stampaQDC(QStringLiteral("FITO;EXCEL"), f), QdcOutcome::Written);
    const QString path = qdcFilePath(QdcVariant::Fito, f);
    const QStringList first = fileLines(path);
    ASSERT_EQ(stampaQDC(QStringLiteral("FITO;EXCEL"), f), QdcOutcome::Written);
    EXPECT_EQ(fileLines(path), first);
    // The file name depends on the filter, so the same filter must lead to the same file. A second
    // csv here would mean that the export had picked a new name or left a working copy behind.
    EXPECT_EQ(QDir(tmpFolder()).entryList({QStringLiteral("*.csv")}).size(), 1);

    // The company's name goes into the file name, so one with slashes, a backslash and double dots
    // could lead out of the folder. The path is compared after it is made absolute, which shows
    // where the file would really land.
    f.companyText = QStringLiteral("ROSSI/../..\\ECO");
    const QString slash = qdcFilePath(QdcVariant::Fito, f);
    EXPECT_EQ(QFileInfo(slash).absolutePath(), QFileInfo(tmpFolder()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo(slash).fileName().contains(QLatin1Char('/')));
}

TEST_F(PrintTest, AFailedWriteIsToldAndLeavesNoHalfFile) {
    // The file's place is taken by a folder: the file cannot be put there.
    const QString path = qdcFilePath(QdcVariant::Fito, filter());
    // Creates a folder, with any parents it needs, at the very path of the export. Everything
    // before the last step can then succeed, and only putting the file in place fails.
    ASSERT_TRUE(QDir().mkpath(path));
    answerHarvest();
    EXPECT_EQ(stampaQDC(QStringLiteral("FITO;EXCEL"), filter()), QdcOutcome::Failed);
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore nel record "))) << prompter->lastMessage().toStdString();
    EXPECT_FALSE(prompter->questions.join(QLatin1Char('|')).contains(QStringLiteral("Vuoi Aprirlo?")))
        << prompter->questions.join(QLatin1Char('|')).toStdString();   // no open question
    // Only plain files are listed, so the folder that blocks the place does not count, while a
    // working file left behind by the failed export would.
    EXPECT_TRUE(QDir(tmpFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintTest, MissingChoicesAWrongHarvestDayOrNoRowWriteNothing) {
    QdcFilter f = filter();
    // Company and crop are both taken away so that the message has to list both, not just the
    // first one found missing. No harvest answers are queued for this call.
    f.company.reset();
    f.crop.reset();
    EXPECT_EQ(stampaQDC(QStringLiteral("FITO;EXCEL"), f), QdcOutcome::Stopped);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, per Stampare il QDC è necessario: \n - Selezionare "
                                                      "l'Azienda \nInformazioni mancanti: \n - Azienda\n - Coltura\n"));
    // The day does not exist in any year. Only the start is queued, since the print must stop at
    // the first wrong answer and repeat it as it was typed.
    prompter->texts << QStringLiteral("31/02/2024");
    EXPECT_EQ(stampaQDC(QStringLiteral("FITO;EXCEL"), filter()), QdcOutcome::Stopped);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Data NON VALIDA 31/02/2024"));
    // A year without treatments, with both harvest questions answered properly. The outcome is
    // NoRows and not Stopped, so a caller can tell an empty period from a refused choice.
    f = filter();
    f.from = QDate(2023, 1, 1);
    f.to = QDate(2023, 12, 31);
    answerHarvest();
    EXPECT_EQ(stampaQDC(QStringLiteral("FITO;EXCEL"), f), QdcOutcome::NoRows);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Trattamento rilevato nel Periodo."));
    EXPECT_TRUE(QDir(tmpFolder()).entryList({QStringLiteral("*.csv")}).isEmpty());
}

TEST_F(PrintTest, HarvestOfTheYearSkipsTheQuestionsAndAnEmptyStartLeavesBothEmpty) {
    // An empty start: no second question, both days empty.
    prompter->texts << QString();
    // An empty text in the queue is an answer, unlike an empty queue. The prompter's list is empty
    // afterwards, which the next call relies on to count as cancelled.
    auto days = qdcHarvestDays(2024);
    ASSERT_TRUE(days);
    EXPECT_TRUE(days->start.isNull());
    EXPECT_TRUE(days->end.isNull());
    EXPECT_TRUE(prompter->texts.isEmpty());
    // Cancelled questions keep the proposal.
    days = qdcHarvestDays(2024);
    // With nothing queued the questions are cancelled, and the proposal for the year stands: the
    // first and the last day of September.
    ASSERT_TRUE(days);
    EXPECT_EQ(days->start, QDate(2024, 9, 1));
    EXPECT_EQ(days->end, QDate(2024, 9, 30));

    estate::Writer w(100);
    // The later delivery is stored first. The start must therefore be the earliest day and the end
    // the latest, not the first and the last row stored.
    estate::harvest::delivery(w, PrintEstate::kCompany, PrintEstate::kCompany, 1, 2024,
                              {{"DATA_RACCOLTO", QDate(2024, 9, 20)}});
    estate::harvest::delivery(w, PrintEstate::kCompany, PrintEstate::kCompany, 1, 2024,
                              {{"DATA_RACCOLTO", QDate(2024, 9, 5)}});
    prompter->texts << QStringLiteral("01/01/2000");   // never asked
    days = qdcHarvestDays(2024);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->start, QDate(2024, 9, 5));
    EXPECT_EQ(days->end, QDate(2024, 9, 20));
    // The text queued above is still there, which proves that no question was asked once the year
    // had deliveries.
    EXPECT_EQ(prompter->texts.size(), 1);
}

TEST_F(PrintTest, ChosenOperatorIsAWholeIdAndRowsWithoutOperatorsStayOut) {
    QdcFilter f = filter();
    // The lambda holds the filter by reference, so each call reads with the operator set just
    // before it. It returns the treatment ids in the order of the rows.
    auto lines = [&] {
        const QdcData d = readQdc(QdcVariant::Fito, f, {});
        QStringList out;
        for (int r = 0; r < d.rows->rowCount(); ++r)
            out << d.rows->value(r, QStringLiteral("ID_TRATTAMENTO")).toString();
        return out;
    };
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    // The digits of 140 open the real id 1401, so a search by part of the text would bring back
    // both treatments. The read has to compare whole ids, and finds none.
    f.operatorId = 140;   // a part of 1401, not 1401
    EXPECT_TRUE(lines().isEmpty());
    f.operatorId = PrintEstate::kOperator;
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(PrintTest, ThePrintReadsItsPipelines) {
    QTemporaryDir dir;
    // Each pair is a variant and words that come from different parts of the print: title, plots,
    // operators' licences, sites and company. A part whose data did not arrive leaves its word
    // out.
    for (const auto& [modo, words] :
         {std::pair{"FITO;PDF", QStringList{QStringLiteral("Registro dei trattamenti con prodotti fitosanitari"),
                                            QStringLiteral("TUTTI APZ"), QStringLiteral("PT-123"),
                                            QStringLiteral("Vigna Alta"), QStringLiteral("Cantina Rossi")}},
          {"RAME;PDF", QStringList{QStringLiteral("Accumulo di rame per ettaro"),
                                   QStringLiteral("ACCUMULO RAME - RIEPILOGO PER LUOGO"), QStringLiteral("PBASSO"),
                                   // each farm's totals: kg/ha and kg
                                   QStringLiteral("TOTALI\n1,60\n1,10"), QStringLiteral("TOTALI\n1\n0,40")}},
          {"FERTI;PDF", QStringList{QStringLiteral("Registro delle concimazioni"), QStringLiteral("NITRO 20")}}}) {
        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppQDC"));
        // Device and file name are set on the shared report before the print is called, because
        // the print sends its pages where the report points.
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = dir.filePath(QStringLiteral("qdc.pdf"));
        answerHarvest();
        ASSERT_EQ(stampaQDC(QString::fromLatin1(modo), filter()), QdcOutcome::Printed) << prompter->lastMessage().toStdString();
        // The report is rendered once more to read its text. Neighbouring cells are parted by a
        // line break there, so the totals of a farm are looked for as three lines in a row.
        const QString text = rep.render().allText();
        for (const QString& w : words)
            EXPECT_TRUE(text.contains(w)) << modo << " " << w.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina 1 di ")));
        EXPECT_TRUE(QFileInfo(rep.pdfFileName).size() > 1000);
    }
}

// A row on ten of the eleven plots of a place: the printed notebook shows
// every name (the cell grows with them), the copper file keeps them apart.
TEST_F(PrintTest, ARowOfTenPlotsPrintsEveryName) {
    estate::Writer w(100);
    namespace el = estate::land;
    el::place(w, "FL", "Filari Lunghi", "FLUNGHI", {{"ID", 1303}, {"LOCALITA", "Montalcino"}, {"PROVINCIA", "SI"}});
    el::farm(w, PrintEstate::kCompany, 1303, "P3", "Podere Lungo", {{"ID", 1313}});
    QStringList ids, names;
    // Eleven plots are stored and only ten go into the treatment. With all of them the row would
    // read TUTTI APZ, as the export tests show, and no name would be printed.
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("Filare Lungo %1").arg(i, 2, 10, QLatin1Char('0'));
        el::plot(w, PrintEstate::kCompany, 1303, 1313, name, name,
                 {{"ID", 1330 + i}, {"TIPO_COLTURA", PrintEstate::kCrop}, {"SUPERFICIE_VITATA", "1000"},
                  {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
        if (i <= 10) {
            ids << QString::number(1330 + i);
            names << name;
        }
    }
    // The arrays are named variables because constData() points into them; they have to live until
    // the row has been built. Ids are joined with commas and names with CRLF, the form in which
    // the row holds several plots.
    const QByteArray plots = ids.join(QLatin1Char(',')).toLatin1(), label = names.join(QStringLiteral("\r\n")).toLatin1();
    PrintEstate::row(20, QDate(2024, 6, 5),
                     PrintEstate::fito("1303", "1313", plots.constData(), label.constData(), "FLUNGHI", "5", "10000", "1000"));

    QTemporaryDir dir;
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppQDC"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = dir.filePath(QStringLiteral("qdc.pdf"));
    answerHarvest();
    ASSERT_EQ(stampaQDC(QStringLiteral("FITO;PDF"), filter()), QdcOutcome::Printed) << prompter->lastMessage().toStdString();
    QProcess p;
    // The names are read from the PDF on disk by an outside program, not from the report's own
    // text, so a name lost while the file is written is found too. Without pdftotext on the path
    // the wait below fails and the test stops.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), rep.pdfFileName, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& n : names)
        EXPECT_TRUE(text.contains(n)) << n.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Filare Lungo 11")));
    // The cell is as tall as its ten lines of 6.5 points.
    const reports::RenderedReport r = rep.render();
    double height = 0;
    for (const auto& page : r.pages)
        for (const auto& it : page.items)
            if (it.text.startsWith(names.first()))
                height = it.mm.height();
    // A point is 1/72 inch and an inch 25.4 mm, so ten lines of 6.5 points take about 22.9 mm. A
    // cell that kept the height of one line would fall far short of that.
    EXPECT_GT(height, 10 * 6.5 * 25.4 / 72);

    // The same row is exported again as copper, and this second print asks its harvest questions
    // anew. Here the names are parted by a spaced dash instead of line breaks.
    answerHarvest();
    ASSERT_EQ(stampaQDC(QStringLiteral("RAME;EXCEL"), filter()), QdcOutcome::Written) << prompter->lastMessage().toStdString();
    const QStringList lines = fileLines(qdcFilePath(QdcVariant::Rame, filter()));
    EXPECT_TRUE(lines.join(QLatin1Char('|')).contains(names.join(QStringLiteral(" - "))));
}

// The printed notebook shows every treatment whole: a phase and weather of
// long words, a note as long as its column, long lists of plots and
// operators, in the plant-protection and the fertiliser variants; read on
// what is drawn (no text cut by its box, none drawn over another, ink at
// the edges of every text).
TEST_F(PrintTest, EveryTreatmentPrintsWhole) {
    estate::Writer w(100);
    // The phase runs from 1 March to 30 June, so it covers both treatments added below, on 20 and
    // 21 April, and its long name has to appear on them.
    estate::land::phase(w, PrintEstate::kCrop, 1, QStringLiteral("GERMOGLIAMENTO"), QStringLiteral("01/03"),
                        QStringLiteral("30/06"));
    QString note;
    while (note.size() < 230)
        note += QStringLiteral("Trattamento eseguito dopo la pioggia sui filari bassi ");
    // The sentence is 54 characters long, so the loop stops at 270 and the cut leaves 230, in the
    // middle of a word. The end of the note is then easy to tell from a cut made by the print.
    note.truncate(230);
    QStringList operators;
    for (int i = 1; i <= 6; ++i)
        operators << QStringLiteral("OPERATORE NUMERO %1").arg(i);
    // Starts from an ordinary treatment of the estate and replaces only the fields that are to be
    // long, so the row still passes the filter as the others do.
    estate::Row fito = PrintEstate::fito("1301", "1311", "1321", "A1", "VALTA", "4", "8000", "800");
    fito["CONDIZIONI_CLIMA"] = QStringLiteral("SOLEGGIATO");
    fito["NOTE2"] = note;
    fito["NOME_OPERATORE"] = operators.join(QStringLiteral(", "));
    PrintEstate::row(30, QDate(2024, 4, 20), fito);
    // The fertiliser variant takes only its own kind of row, so it needs a second row with the
    // same weather and note. Id and day differ from the row above.
    PrintEstate::row(31, QDate(2024, 4, 21),
                     {{"FITO_FERTI", "FERTI"}, {"FERTILIZZANTE", PrintEstate::kFerti}, {"NOME_PRODOTTO", "NITRO 20"},
                      {"UM", "KG"}, {"AVVERSITA", "FERTILIZZANTE"}, {"LUOGHI_IDS", "1302"}, {"PODERI_IDS", "1312"},
                      {"APPEZZAMENTI_IDS", "1323"}, {"NOME_APPEZZAMENTI", "A3"}, {"NOME_LUOGHI", "PBASSO"},
                      {"QTA_TOT", "50"}, {"SUPERFICIE", "4000"}, {"QTA_HA", "125"}, {"COSTO_FITO_UM", "1"},
                      {"CONDIZIONI_CLIMA", "SOLEGGIATO"}, {"NOTE2", note}});
    QTemporaryDir dir;
    for (const char* modo : {"FITO;PDF", "FERTI;PDF", "RAME;PDF"}) {
        SCOPED_TRACE(modo);
        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppQDC"));
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = dir.filePath(QStringLiteral("qdc.pdf"));
        answerHarvest();
        ASSERT_EQ(stampaQDC(QString::fromLatin1(modo), filter()), QdcOutcome::Printed) << prompter->lastMessage().toStdString();
        const reports::RenderedReport r = rep.render();
        // The faults are looked for on the rendered pages, since text that is merely present in
        // the report could still be cut or covered where it is drawn.
        const QStringList faults = printFaults(r);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        keepPrintPictures(r, QStringLiteral("print-whole-qdc-") + QString::fromLatin1(modo).section(QLatin1Char(';'), 0, 0).toLower(), 2);
        const QString text = r.allText();
        EXPECT_TRUE(text.contains(note));
        // The copper variant is checked for the note only; the phase and the weather are looked
        // for in the other two. The operators are narrowed further, to the plant-protection print,
        // because only that row was given the long list.
        if (!QByteArray(modo).startsWith("RAME")) {
            EXPECT_TRUE(text.contains(QStringLiteral("GERMOGLIAMENTO")));
            EXPECT_TRUE(text.contains(QStringLiteral("SOLEGGIATO")));
        }
        if (QByteArray(modo).startsWith("FITO")) {
            EXPECT_TRUE(text.contains(operators.join(QStringLiteral(", "))));
        }
    }
}

// A note with a tab in the notebook's narrow "Note" column: read off the
// page, the tab parts its words as a space does, on every row, wherever the
// tab's stop falls.
TEST_F(PrintTest, ATabInANoteReadsAsASpaceOnEveryRow) {
    // The words before the tabs differ in length, so the tabs fall at different points of the
    // line. One note has two tabs side by side and another has two apart, for the cases where a
    // tab could vanish or leave a wrong gap.
    const QStringList notes = {QStringLiteral("Trattamento eseguito\tcittà"), QStringLiteral("Eseguito\tcittà bassa"),
                               QStringLiteral("Rame\t\tfilari 1-12"), QStringLiteral("Trattamento\teseguito\tcittà")};
    for (int i = 0; i < notes.size(); ++i) {
        estate::Row fito = PrintEstate::fito("1301", "1311", "1321", "A1", "VALTA", "4", "8000", "800");
        fito["NOTE2"] = notes[i];
        // Each note gets its own id and its own day, so the four stay separate rows of the print.
        PrintEstate::row(40 + i, QDate(2024, 4, 10 + i), fito);
    }
    QTemporaryDir dir;
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppQDC"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = dir.filePath(QStringLiteral("qdc.pdf"));
    answerHarvest();
    ASSERT_EQ(stampaQDC(QStringLiteral("FITO;PDF"), filter()), QdcOutcome::Printed) << prompter->lastMessage().toStdString();
    const reports::RenderedReport r = rep.render();
    // Only the drawn texts that belong to the NOTE2 field are read. The element is tested before
    // its field because a drawn item may have none, and the estate's rows without a note are
    // passed over.
    QStringList read;
    for (int pg = 0; pg < r.pageCount(); ++pg)
        for (const reports::DrawItem& it : r.pages[pg].items)
            if (it.kind == reports::DrawItem::Kind::Text && it.el && it.el->field == QLatin1String("NOTE2") &&
                !it.text.isEmpty())
                read << readOffThePage(r, pg, it).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    // The expected notes go through the same steps as those read off the page, so the two tabs
    // side by side count as one space. Sorting both lists leaves the order of the rows out of the
    // test.
    QStringList expected;
    for (const QString& note : notes)
        expected << QString(note).replace(QLatin1Char('\t'), QLatin1Char(' ')).simplified();
    read.sort();
    expected.sort();
    EXPECT_EQ(read.join(QStringLiteral(" | ")).toStdString(), expected.join(QStringLiteral(" | ")).toStdString());
    const QStringList faults = printFaults(r, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrintTest, CostReports) {
    // Without a company or a place the title says so in words, and with one it names it. The
    // spaces are compared too, and the company's apostrophe must come out as it is.
    EXPECT_EQ(costTitle(QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}),
              QStringLiteral("Da Data 01.01.2024 a Data 31.12.2024    TUTTE LE AZIENDE    TUTTI I LUOGHI"));
    EXPECT_EQ(costTitle(QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("L'ALTRA"), QStringLiteral("VALTA")),
              QStringLiteral("Da Data 01.01.2024 a Data 31.12.2024     Azienda L'ALTRA    Luogo VALTA"));
    const QString title = costTitle(QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("L'ALTRA"), {});
    // By company and place: one line per place and kind; the row naming
    // one place only.
    auto rows = costRows(CostKind::Sintetico, QDate(2024, 1, 1), QDate(2024, 12, 31), PrintEstate::kCompany, {}, title);
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->value(0, QStringLiteral("TITOLO")).toString(), title);
    EXPECT_EQ(rows->value(0, QStringLiteral("NOME_LUOGHI")).toString(), QStringLiteral("PBASSO"));
    EXPECT_EQ(rows->value(1, QStringLiteral("FITO_FERTI")).toString(), QStringLiteral("FITO"));
    EXPECT_EQ(rows->value(2, QStringLiteral("NOME_LUOGHI")).toString(), QStringLiteral("VALTA"));
    // Costs are compared as Decimal and not as text, so the number of decimals the database
    // returns does not matter.
    EXPECT_EQ(Decimal::fromVariant(rows->value(2, QStringLiteral("COSTO_TOTALE"))), Decimal(30));
    // The company is left empty and only the place is given, so rows of more than one company can
    // come back; the count shows that they are not merged into one.
    rows = costRows(CostKind::ConDettaglio, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, PrintEstate::kPlace1, title);
    ASSERT_EQ(rows->rowCount(), 2);   // both companies' product at VALTA
    EXPECT_EQ(rows->value(0, QStringLiteral("PRODOTTO")).toString(), QStringLiteral("CUPROXAT"));
    rows = costRows(CostKind::Totali, QDate(2024, 1, 1), QDate(2024, 12, 31), PrintEstate::kCompany, {}, title);
    ASSERT_EQ(rows->rowCount(), 2);
    // In the totals the kind is a word for the reader, FERTILIZZANTI, where the shorter report
    // keeps the stored code, as in FITO above.
    EXPECT_EQ(rows->value(0, QStringLiteral("FITO_FERTI")).toString(), QStringLiteral("FERTILIZZANTI"));
    EXPECT_EQ(Decimal::fromVariant(rows->value(0, QStringLiteral("SUPERFICIE"))), Decimal(12000));

    QTemporaryDir dir;
    for (CostKind k : {CostKind::Sintetico, CostKind::ConDettaglio, CostKind::Totali}) {
        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = dir.filePath(QStringLiteral("costi.pdf"));
        // With the filters and their texts left empty, each of the three reports must carry the
        // title for all companies and all places. The render follows the print because the three
        // share one report.
        ASSERT_TRUE(stampaCosti(k, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, {}, {})) << prompter->lastMessage().toStdString();
        EXPECT_TRUE(rep.render().allText().contains(QStringLiteral("TUTTE LE AZIENDE    TUTTI I LUOGHI")));
    }
}

// A cost past what the program computes with (a Decimal) is never printed
// in machine form nor totalled as 0: the print stops with a word naming the
// figure and writes no file; the control row prints.
TEST_F(PrintTest, ACostPastWhatTheProgramComputesStopsThePrintWithAWord) {
    // The first cost is the control: it shows that the print works on this very row, so the
    // refusal of the second can only come from the size of its figure.
    const struct {
        const char* cost;
        bool printed;
    } cases[] = {{"30", true}, {"1000000002100000.001", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        // Changes a single treatment, the one with the lowest id on place 1302. The cost is bound
        // as text so that all its digits reach the database; a double would round them. The second
        // case overwrites the cost of the first.
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE TRATTAMENTI SET COSTO_TOTALE = :C WHERE ACCOUNT = 100 AND ID = "
                                       "(SELECT MIN(ID) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND LUOGHI_IDS = '1302')"),
                        {{QStringLiteral("C"), QString::fromLatin1(c.cost)}});
        QTemporaryDir dir;
        reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppFitoAppo"));
        rep.device = reports::Report::Device::Pdf;
        rep.pdfFileName = dir.filePath(QStringLiteral("costi.pdf"));
        EXPECT_EQ(stampaCosti(CostKind::ConDettaglio, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, {}, {}), c.printed)
            << prompter->lastMessage().toStdString();
        // The folder is new for each case, so a file found here can only come from this print, and
        // none may exist after the refusal.
        EXPECT_EQ(QFile::exists(rep.pdfFileName), c.printed);
        if (!c.printed) {
            // The message shows the figure with thousands points, as a user would read it. Only
            // its beginning is compared, which leaves the way it ends open.
            EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Stampa non eseguita: ")) &&
                        prompter->lastMessage().contains(QStringLiteral("1.000.000.002.100.0")))
                << prompter->lastMessage().toStdString();
        }
    }
}

TEST_F(PrintTest, EveryStatementKeepsToTheAccount) {
    // Has to be made before the first read, since it judges the statements that run while it is
    // there.
    TenantCheck check;
    // Operator, place, pest and product are all filled in because an optional condition enters a
    // statement only when it is set. A condition added to the filter later should be set here too.
    QdcFilter f = filter();
    f.operatorId = PrintEstate::kOperator;
    f.place = PrintEstate::kPlace1;
    f.pest = QStringLiteral("PERONOSPORA");
    f.product = ProductKey::fito(PrintEstate::kFito);
    for (const char* modo : {"FITO;EXCEL", "FERTI;EXCEL", "RAME;EXCEL"}) {
        answerHarvest();
        // The outcome is not looked at: with so narrow a filter a variant may well find no rows,
        // and only the statements it ran matter here.
        stampaQDC(QString::fromLatin1(modo), f);
    }
    for (CostKind k : {CostKind::Sintetico, CostKind::ConDettaglio, CostKind::Totali})
        costRows(k, f.from, f.to, f.company, f.place, QStringLiteral("x"));
    // The stock check has a filter of its own, filled from the same choices so that its optional
    // conditions are in force as well.
    StockCheckFilter sf;
    sf.from = f.from;
    sf.to = f.to;
    sf.company = f.company;
    sf.crop = f.crop;
    sf.operatorId = f.operatorId;
    sf.place = f.place;
    sf.fito = PrintEstate::kFito;
    CheckLists lists;
    verificaMagazzino(lists, sf);
    checkreads::authorisationFor(PrintEstate::kFito, PrintEstate::kCrop);
    checkreads::companyFlags(PrintEstate::kCompany);
    checkreads::cropHasPhases(PrintEstate::kCrop);
    coverageBars(f.from, f.to, f.place);
    coverreads::latestTreatment();
    coverreads::places();
    // A check that saw no statements would also have no findings. The lower bound makes sure that
    // the reads above really passed through it.
    EXPECT_GT(check.statements(), 20);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

} // namespace

} } // namespace ORV_FILE_NS
