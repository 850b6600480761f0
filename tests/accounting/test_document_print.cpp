// Document printing: the layout chosen for each document, the texts it is
// given (title, due dates, VAT summary, logos) and what a PDF shows.
#include "AccountingFixture.h"
#include "PrintChecks.h"

#include "../pictures/StorageServer.h"
#include "accounting/AccountingArea.h"
#include "accounting/DocumentPrint.h"
#include "reports/RowSource.h"
#include "reports/StorageTemplateFetcher.h"

#include <QFileInfo>
#include <QPrinter>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::accounting;
using namespace orv::test;

namespace {

// A value of the first row the last print read.
QString printed(const QString& field) {
    // Reads the row source that the shared MDBReport keeps under this name after a print, so call
    // it only after PrintDocGest. No row source, no rows and an empty field all give an empty
    // string, so an empty result alone does not prove that something was printed.
    auto rows = reports::MDBReport().query(QStringLiteral("SQLDocGest")).rows();
    return rows && rows->rowCount() > 0 ? rows->value(0, field).toString() : QString();
}

} // namespace

// Each case creates a document, prints it to its own PDF, then compares the layout left in
// MDBReport and the text read back from the file. PrintDocGest gets an empty layout name here, so
// the layout has to follow from the document and its party.
TEST_F(AccountingTest, EachDocumentPrintsOnItsLayoutWithItsTexts) {
    // 60 x 14.50 = 870.00, plus 22 % VAT of 191.40 = 1,061.40. These are the amounts the cases
    // look for, and the instalments add up to the same total: 2 x 530.70 and 3 x 353.80.
    const DocLine vino{QStringLiteral("ROSSO DI MONTALCINO DOC 2022"), "60", "14.50", "22"};
    // The exempt line adds 100.00 without VAT, so the mixed invoice comes to 1,061.40 + 100.00 =
    // 1,161.40.
    const DocLine esente{QStringLiteral("CONTRIBUTO CONSORZIO DI TUTELA"), "1", "100.00", "0", QStringLiteral("ESENTE")};
    struct Case {
        const char* name;
        // Called inside the loop, not while the list is built, so a document is made just before
        // it is printed. It returns the internal document number that PrintDocGest takes.
        std::function<QString()> make;
        bool check = false;
        QString layout;
        QStringList shows;         // in the PDF, blanks simplified
        QStringList hides;
        // The PDF's lines that hold the first and the second instalment
        // (empty: not checked); the third is elsewhere.
        QString first = {}, second = {}, third = {};
    };
    // The lambdas capture the local lines and the fixture by reference, which holds because they
    // run before this test returns. Rows that leave out the last members get empty strings there,
    // and so skip the instalment check. An empty QVariant in place of the payment term means the
    // document has none.
    const QList<Case> cases = {
        {"sales invoice, standard layout",
         [&] { return document(QStringLiteral("FATTURA"), 12, customer, {vino}); }, false,
         QStringLiteral("DocumentoContabile.rtm"),
         {QStringLiteral("FATTURA nr. 12 del 5.3.2025"), QStringLiteral("Enoteca Il Calice S.r.l."),
          QStringLiteral("Tenuta Le Crete Società Agricola"), QStringLiteral("ROSSO DI MONTALCINO DOC 2022"),
          QStringLiteral("870,00"), QStringLiteral("1.061,40"), QStringLiteral("BB 30 60 FM"),
          QStringLiteral("IBAN IT60X0542811101000000123456"), QStringLiteral("SDI M5UXCR1"), QStringLiteral("Pagina 1 di 1")},
         {QStringLiteral("STAMPA DI VERIFICA")}},
        {"supplier invoice",
         [&] { return document(QStringLiteral("FATTURA FOR"), 345, supplier, {vino}); }, false,
         QStringLiteral("DocumentoContabileFor.rtm"),
         {QStringLiteral("DOCUMENTO DEL FORNITORE"), QStringLiteral("Consorzio Agrario delle Crete"),
          QStringLiteral("FATTURA FOR nr. 345 del 5.3.2025")},
         {}},
        {"customer with a contractor-work price list",
         [&] { return document(QStringLiteral("FATTURA"), 13, terCustomer, {{QStringLiteral("VENDEMMIA MECCANICA"), "2.5", "450.00", "22"}}); },
         false, QStringLiteral("DocumentoContabileTER.rtm"),
         {QStringLiteral("Lavorazione"), QStringLiteral("Fattoria Poggio Basso"), QStringLiteral("1.125,00")}, {}},
        {"transport document",
         [&] { return document(QStringLiteral("DDT"), 4, customer, {vino}, QVariant()); }, false,
         QStringLiteral("DDT.rtm"),
         {QStringLiteral("DOCUMENTO DI TRASPORTO"), QStringLiteral("DDT nr. 4 del 5.3.2025"),
          QStringLiteral("Causale del trasporto: VENDITA")},
         {QStringLiteral("14,50")}},
        {"two instalments on one line",
         [&] { return document(QStringLiteral("FATTURA"), 14, customer, {vino}, 902,
                               {{QDate(2025, 4, 30), "530.70"}, {QDate(2025, 5, 31), "530.70"}}); }, false,
         QStringLiteral("DocumentoContabile.rtm"),
         {QStringLiteral("30/04/2025: € 530,70"), QStringLiteral("31/05/2025: € 530,70")}, {},
         QStringLiteral("30/04/2025"), QStringLiteral("31/05/2025")},
        {"three instalments",
         [&] { return document(QStringLiteral("FATTURA"), 15, customer, {vino}, 903,
                               {{QDate(2025, 4, 30), "353.80"}, {QDate(2025, 5, 31), "353.80"},
                                {QDate(2025, 6, 30), "353.80"}}); }, false,
         QStringLiteral("DocumentoContabile.rtm"),
         {QStringLiteral("30/06/2025: € 353,80")}, {}, QStringLiteral("30/04/2025"), QStringLiteral("31/05/2025"),
         QStringLiteral("30/06/2025")},
        {"22 % and exempt lines",
         [&] { return document(QStringLiteral("FATTURA"), 16, customer, {vino, esente}); }, false,
         QStringLiteral("DocumentoContabile.rtm"),
         {QStringLiteral("22% 870,00 191,40 1.061,40"), QStringLiteral("ESENTE 100,00 0,00 100,00"),
          QStringLiteral("1.161,40")}, {}},
        {"check print",
         [&] { return document(QStringLiteral("FATTURA"), 17, customer, {vino}); }, true,
         QStringLiteral("DocumentoContabile.rtm"),
         {QStringLiteral("*** STAMPA DI VERIFICA *** FATTURA nr. 17 del 5.3.2025")}, {}},
        {"sales invoice for a customer named in Gurmukhi (printed whatever fonts the machine has)",
         [&] {
             estate::Writer w(100);
             // This customer exists only for this case. The expected texts leave the name out,
             // because how its letters come back from the PDF depends on the fonts; the title, the
             // article and the total must be there in spite of it.
             const qint64 punjab = estate::registries::party(w, QStringLiteral("C9"), QStringLiteral("ਪੰਜਾਬ ਸਿੰਘ ਖੇਤੀ"),
                                                             QStringLiteral("PUNJAB"), QStringLiteral("CLIENTE"),
                                                             {{"LOCALITA", "Latina"}});
             return document(QStringLiteral("FATTURA"), 19, punjab, {vino});
         },
         false, QStringLiteral("DocumentoContabile.rtm"),
         {QStringLiteral("FATTURA nr. 19 del 5.3.2025"), QStringLiteral("ROSSO DI MONTALCINO DOC 2022"),
          QStringLiteral("1.061,40")},
         {}},
        {"no payment term",
         [&] { return document(QStringLiteral("FATTURA"), 18, customer, {vino}, QVariant()); }, false,
         QStringLiteral("DocumentoContabile.rtm"),
         {QStringLiteral("FATTURA nr. 18"), QStringLiteral("Nessun pagamento indicato")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ndoc = c.make();
        const QString pdf = pdfPath(QStringLiteral("%1.pdf").arg(ndoc));
        // Emptied for each case, so that the message shown when a print fails belongs to that
        // print and not to an earlier one.
        prompter->messages.clear();
        ASSERT_TRUE(PrintDocGest(ndoc, QString(), pdf, false, c.check)) << prompter->lastMessage().toStdString();
        // MDBReport is shared, and the name it holds is that of the last print: check it before
        // anything else is printed.
        EXPECT_EQ(reports::MDBReport().templateFilename, c.layout);
        // Both forms are needed: the raw text keeps the line breaks that the instalment check
        // splits on, while the flattened one lets an expected text match across the gaps between
        // columns, as in "22% 870,00 191,40 1.061,40".
        const QString raw = pdfText(pdf);
        const QString text = flat(raw);
        if (!c.first.isEmpty()) {
            const QStringList lines = raw.split(QLatin1Char('\n'));
            // If no line holds the first date, find_if gives the end and the index equals the
            // number of lines. The assertion below then stops the test before the list is read out
            // of range.
            const int line = int(std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(c.first); }) - lines.begin());
            ASSERT_LT(line, lines.size());
            EXPECT_TRUE(lines[line].contains(c.second));
            // This only proves that the third date is not on the line of the first two. That it is
            // printed at all comes from the expected texts, which include "30/06/2025: € 353,80".
            if (!c.third.isEmpty()) {
                EXPECT_FALSE(lines[line].contains(c.third));
            }
        }
        for (const QString& s : c.shows)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.hides)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
    }
}

// Compares the strings handed to the layout rather than the PDF, so tabs, empty lines and padding
// count exactly. VAT amounts are filled with dots on the left to ten characters: 220,00 has six
// and gets four dots, 1.000,00 has eight and gets two.
TEST_F(AccountingTest, TextsGivenToTheLayout) {
    // 10 x 100.00 = 1,000.00 plus 220.00 VAT = 1,220.00. With the exempt 1,500.00 the document
    // comes to 2,720.00, which the three instalments below split into 900.00, 900.00 and 920.00.
    const DocLine vino{QStringLiteral("VINO"), "10", "100.00", "22"};
    const DocLine esente{QStringLiteral("CONTRIBUTO"), "1", "1500.00", "0", QStringLiteral("ESENTE")};
    const QString three = document(QStringLiteral("FATTURA"), 20, customer, {vino, esente}, 903,
                                   {{QDate(2025, 4, 30), "900.00"}, {QDate(2025, 5, 31), "900.00"},
                                    {QDate(2025, 6, 30), "920.00"}});
    ASSERT_TRUE(PrintDocGest(three, QString(), pdfPath(), false, false));
    // Two instalments a line, a tab between them; the third after two empty lines.
    EXPECT_EQ(printed(QStringLiteral("DESCRIZIONE_SCADENZE")),
              QStringLiteral("30/04/2025:   € 900,00\t31/05/2025:   € 900,00\n\n\n30/06/2025:   € 920,00\t"));
    // Taxed lines (no exemption) first, then the exempt ones.
    EXPECT_EQ(printed(QStringLiteral("CAST_IVA")),
              QStringLiteral("22%   IMPONIBILE\t..1.000,00    IVA\t....220,00  TOT\t..1.220,00\n\n"
                             "ESENTE\t..1.500,00    IVA\t......0,00  TOT\t..1.500,00\n\n"));
    // The logos of a sales document: the program's picture for a company without one.
    EXPECT_TRUE(printed(QStringLiteral("AZ_NOME_IMG")).endsWith(QStringLiteral("ProgramImages/IconeProgramma/Orvantia.png")));
    EXPECT_TRUE(printed(QStringLiteral("FSC_IMG")).endsWith(QStringLiteral("FSCLogo.png")));   // account 100

    // Printed through the same shared report right after the sales invoice, so a logo or due date
    // text carried over from that print would show up here. The document is given no instalments.
    const QString supplierDoc = document(QStringLiteral("FATTURA FOR"), 21, supplier, {vino});
    ASSERT_TRUE(PrintDocGest(supplierDoc, QString(), pdfPath(), false, false));
    EXPECT_EQ(printed(QStringLiteral("AZ_NOME_IMG")), QString());
    EXPECT_EQ(printed(QStringLiteral("FSC_IMG")), QString());
    EXPECT_EQ(printed(QStringLiteral("DESCRIZIONE_SCADENZE")), QString());
}

// The discount text: the percentage, and its amount only when a euro
// discount was given.
TEST_F(AccountingTest, DiscountTextNamesTheAmountOnlyWhenGiven) {
    // The discount is not part of a DocLine. Each case writes it into the stored document after
    // creating it and before printing it.
    const DocLine vino{QStringLiteral("VINO"), "10", "9.00", "22"};
    // An empty QVariant stores no value. A euro discount of 0 counts as not given, the same as
    // none, while 12.5 is shown with two decimals as 12,50.
    const struct {
        QVariant perc, euro;
        const char* expected;
    } cases[] = {
        {QVariant(), QVariant(), ""},
        {QStringLiteral("10"), QVariant(), "SCONTO APPLICATO  10%"},
        {QStringLiteral("10"), QStringLiteral("0"), "SCONTO APPLICATO  10%"},
        {QStringLiteral("10"), QStringLiteral("12.5"), "SCONTO APPLICATO  10%   PER 12,50 €"},
        // Stored past what the program computes with: whole, never left out.
        {QStringLiteral("92233720368547758.07"), QVariant(), "SCONTO APPLICATO  92.233.720.368.547.758,07%"},
    };
    int n = 30;
    // The counter gives each case a document number of its own, and the update is keyed on the
    // internal number, so one case's discount does not reach another's document.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const QString doc = document(QStringLiteral("FATTURA"), n++, customer, {vino});
        estate::Writer w(100);
        w.update(QStringLiteral("DOCUMENTI_GEST"), {{"PERC_SCONTO", c.perc}, {"SCONTO_EURO", c.euro}},
                 QStringLiteral("NUMERO_DOC_INTERNO"), doc);
        ASSERT_TRUE(PrintDocGest(doc, QString(), pdfPath(), false, false));
        EXPECT_EQ(printed(QStringLiteral("SCONTO")), QString::fromUtf8(c.expected));
    }
}

// Every line prints whole: a description of 256 characters over its lines,
// a note with its own line breaks and the discount each on lines of their
// own, the row growing with them; a grown row that does not fit goes to the
// next page. Read on what is drawn, on every document layout.
TEST_F(AccountingTest, EveryLinePrintsWhole) {
    // The phrase is 60 characters long with its final blank, so five rounds make 300 and the cut
    // leaves 256. The cut falls inside a word, so the text does not end in a blank that drawing
    // could drop, which would spoil the exact match below.
    QString description;
    while (description.size() < 256)
        description += QStringLiteral("BARBATELLE INNESTATE SANGIOVESE CLONE VCR23 SU 1103 PAULSEN ");
    description.truncate(256);
    // Five lines in one note. The row must make room for all of them, and the search below expects
    // the text back with its line breaks in place.
    const QString castello = QStringLiteral("CASTELLO\nSOLO GLI APZ (3 di 7)\n- Vigna Alta\n- Vigna Bassa\n- Vigna Nuova");
    const struct {
        const char* type;
        qint64 party;
        QString layout;
        // How many identical lines the document gets. 38 tall rows force page breaks in the middle
        // of the list; 6 are enough to see the rows grow on the other layouts.
        int lines;
        QString note;
    } cases[] = {
        {"FATTURA", customer, QStringLiteral("DocumentoContabile.rtm"), 38, QStringLiteral("Consegna a magazzino")},
        {"FATTURA", terCustomer, QStringLiteral("DocumentoContabileTER.rtm"), 6, castello},
        {"FATTURA FOR", supplier, QStringLiteral("DocumentoContabileFor.rtm"), 6, castello},
        {"DDT", customer, QStringLiteral("DDT.rtm"), 6, castello},
    };
    int number = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        QList<DocLine> lines;
        for (int i = 0; i < c.lines; ++i)
            lines << DocLine{description, "10", "22.95", "22"};
        const QString doc = document(QString::fromLatin1(c.type), number++, c.party, lines);
        estate::Writer w(100);
        // All lines of the document carry the same internal number, so this one update gives each
        // of them the discount and the note; the counts below rely on it. The prices agree with
        // each other: 24.8108 less 7.5 % is 22.95 when rounded, the price stored on the line.
        w.update(QStringLiteral("DOCUMENTI_GEST"),
                 {{"PERC_SCONTO", "7.5"}, {"NOTE_ARTICOLO", c.note}, {"PREZZO_PIENO", "24.8108"}},
                 QStringLiteral("NUMERO_DOC_INTERNO"), doc);
        ASSERT_TRUE(PrintDocGest(doc, QString(), pdfPath(), false, false));
        // The report keeps its data and layout after the print, so it can be rendered again here
        // and examined as drawn pages, without going through the text of the PDF.
        reports::Report& report = reports::MDBReport().report(QStringLiteral("ppDocGest"));
        EXPECT_EQ(report.templateName(), c.layout);
        const reports::RenderedReport r = report.render();
        // Only the first ten faults go into the failure message, since one wrong row height can
        // repeat on all the lines.
        const QStringList faults = printFaults(r);
        EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 10).join(QLatin1Char('\n')).toStdString();
        keepPrintPictures(r, QStringLiteral("print-whole-") + QFileInfo(c.layout).baseName());
        const QString text = r.allText();
        // The counts must match exactly: a lower one means a text was cut or lost, a higher one
        // that a row was drawn again, for instance on both sides of a page break.
        EXPECT_EQ(text.count(description), c.lines);
        EXPECT_EQ(text.count(c.note), c.lines);
        EXPECT_EQ(text.count(QStringLiteral("SCONTO APPLICATO  7,5%")), c.lines);
        // Checks that the long case really ran over several pages; otherwise the move of a row to
        // the next page would go untested.
        if (c.lines == 38) {
            EXPECT_GE(r.pageCount(), 4);
        }
    }
}

// The price beside the discount is the agreed one: 10 x 25,50 less 10% =
// 229,50, not 10 x 22,95 less 10% again; a line stored before the agreed
// price was kept shows the undiscounted price that gives its amount.
TEST_F(AccountingTest, ADiscountedLinePrintsItsAgreedPrice) {
    // The line stores the discounted price, 22.95. With no full price stored, the print has to
    // work it back: 22.95 / (1 - 0.10) = 25.50, so both cases show the same figure.
    const struct {
        QVariant full;
        const char* shown;
    } cases[] = {{QStringLiteral("25.50"), "25,50"}, {QVariant(), "25,50"}};
    int number = 70;
    for (const auto& c : cases) {
        const QString doc = document(QStringLiteral("FATTURA"), number++, customer, {{QStringLiteral("VINO"), "10", "22.95", "22"}});
        estate::Writer w(100);
        w.update(QStringLiteral("DOCUMENTI_GEST"), {{"PERC_SCONTO", "10"}, {"PREZZO_PIENO", c.full}},
                 QStringLiteral("NUMERO_DOC_INTERNO"), doc);
        ASSERT_TRUE(PrintDocGest(doc, QString(), pdfPath(), false, false));
        // pdfPath() without a name gives the same file each time, so the second case overwrites
        // the PDF of the first and must read it after its own print.
        const QString text = flat(pdfText(pdfPath()));
        // Unit, quantity, full price, discount and amount in print order: 10 x 25.50 = 255.00,
        // less 10 % = 229.50.
        EXPECT_TRUE(text.contains(QStringLiteral("PZ 10 %1 10,00 229,50").arg(QString::fromLatin1(c.shown))))
            << text.toStdString();
        // The stored price must not appear anywhere: beside the 10 % it would suggest 10 x 22.95
        // less 10 % = 206.55, which is not the amount of the line.
        EXPECT_FALSE(text.contains(QStringLiteral("22,95")));
    }
}

// Covers both ways in: asking for the other account's document by its number, and asking for all
// documents with an empty number.
TEST_F(AccountingTest, AnotherAccountsDocumentNeverPrints) {
    const DocLine vino{QStringLiteral("VINO DI UN ALTRO"), "1", "10.00", "22"};
    // A document of account 200 complete with its own company, customer and reason.
    estate::Writer other(200);
    const qint64 az = other.insert(QStringLiteral("AZIENDA"), {{"CODICE", "X"}, {"NOME", "Azienda Altrui"}});
    const qint64 cf = estate::registries::party(other, QStringLiteral("CX"), QStringLiteral("Cliente Altrui"),
                                                QStringLiteral("ALTRUI"), QStringLiteral("CLIENTE"));
    const qint64 reason = other.insert(QStringLiteral("CAUSALI"), {{"DESCRIZIONE", "VENDITA"}});
    const QString foreign = QString::number(other.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
    // The line refers to a company, customer and reason that all exist in account 200, so a
    // refused print cannot be put down to a missing related row.
    estate::accounting::documentLine(other, az, QStringLiteral("FATTURA"), 1, kDay, cf,
                                     {{"NUMERO_DOC_INTERNO", foreign}, {"CAUSALE", reason},
                                      {"DESCRIZIONE_ART", vino.description}, {"IMPORTO_ART", "10.00"}});
    const QString pdf = pdfPath();
    EXPECT_FALSE(PrintDocGest(foreign, QString(), pdf, false, false));
    // The same message as for a number that does not exist, so the user is not told that another
    // account has such a document.
    EXPECT_EQ(prompter->lastMessage(), kNessunRecordTrovato);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // Every document of the account: its own only.
    document(QStringLiteral("FATTURA"), 2, customer, {{QStringLiteral("VINO NOSTRO"), "1", "10.00", "22"}});
    // An empty document number selects all documents of the current account. The layout is passed
    // by name here, where the other tests mostly leave it to be chosen.
    ASSERT_TRUE(PrintDocGest(QString(), QStringLiteral("DocumentoContabile.rtm"), pdf, false, false));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("VINO NOSTRO")));
    EXPECT_FALSE(text.contains(QStringLiteral("VINO DI UN ALTRO")));
}

// One valid document is printed against three obstacles in turn: layout missing, layout damaged,
// target folder missing. Each time the print must return false, name the file concerned and leave
// no output.
TEST_F(AccountingTest, FailuresLeaveNoPdf) {
    const QString ndoc = document(QStringLiteral("FATTURA"), 30, customer, {{QStringLiteral("VINO"), "1", "10.00", "22"}});
    // An unreadable layout: the engine's message names it.
    QFile::remove(QDir(layouts).filePath(QStringLiteral("DocumentoContabile.rtm")));
    const QString pdf = pdfPath();
    EXPECT_FALSE(PrintDocGest(ndoc, QString(), pdf, false, false));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("DocumentoContabile.rtm")));
    EXPECT_FALSE(QFileInfo::exists(pdf));
    QFile broken(QDir(layouts).filePath(QStringLiteral("DocumentoContabile.rtm")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The JSON stops after a key, so the file exists and opens but cannot be parsed. This is a
    // different failure from the missing file above.
    broken.write("{ \"format\": \"orvantia-report\", \"bands\": ");
    // Closing writes the buffered text to disk; the print must find the damaged layout there and
    // not an empty file.
    broken.close();
    EXPECT_FALSE(PrintDocGest(ndoc, QString(), pdf, false, false));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("DocumentoContabile.rtm")));
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // A PDF that cannot be written: told with its name, nothing left behind.
    QFile::remove(broken.fileName());
    // QFile::copy does not overwrite, hence the removal just before. The layout has to be whole
    // again, or the next print would fail on it and not on the PDF path.
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/DocumentoContabile.rtm"), broken.fileName());
    // The folder does not exist, so the file cannot be created. The last check makes sure the
    // print did not create the folder either.
    const QString nowhere = inst->path(QStringLiteral("manca/documento.pdf"));
    EXPECT_FALSE(PrintDocGest(ndoc, QString(), nowhere, false, false));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("documento.pdf")));
    EXPECT_FALSE(QFileInfo::exists(inst->path(QStringLiteral("manca"))));
}

TEST_F(AccountingTest, ALongDocumentContinuesWithItsHeaderOnEveryPage) {
    QList<DocLine> lines;
    // The articles are numbered so that the last one can be looked for: finding number 70 shows
    // that the list was printed to its end.
    for (int i = 1; i <= 70; ++i)
        lines << DocLine{QStringLiteral("ARTICOLO NUMERO %1").arg(i), "1", "10.00", "22"};
    const QString ndoc = document(QStringLiteral("FATTURA"), 40, customer, lines);
    const QString pdf = pdfPath();
    ASSERT_TRUE(PrintDocGest(ndoc, QString(), pdf, false, false));
    // The extracted text has a form feed between pages. Empty parts are skipped so that a feed
    // after the last page does not count as a page, because the size of this list is compared with
    // the printed "Pagina 1 di 3" style numbering.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Three pages at least, so that there is one in the middle that is neither the first nor the
    // last.
    ASSERT_GE(pages.size(), 3);
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QString page = flat(pages[p]);
        EXPECT_TRUE(page.contains(QStringLiteral("FATTURA nr. 40 del 5.3.2025")));
        EXPECT_TRUE(page.contains(QStringLiteral("Enoteca Il Calice S.r.l.")));
        EXPECT_TRUE(page.contains(QStringLiteral("Descrizione")));
        EXPECT_TRUE(page.contains(QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pages.size())));
    }
    EXPECT_TRUE(flat(pages.join(QString())).contains(QStringLiteral("ARTICOLO NUMERO 70")));
    // The totals belong to the end of the document only: they must be on the last page and must
    // not be on the first, although the header is repeated on both.
    EXPECT_TRUE(flat(pages.last()).contains(QStringLiteral("TOTALE DOCUMENTO")));
    EXPECT_FALSE(flat(pages.first()).contains(QStringLiteral("TOTALE DOCUMENTO")));
}

TEST_F(AccountingTest, TheAreaOffersDocumentPrinting) {
    AreaRegistry areas;
    registerAccountingArea(areas);
    // The opener is known to the registry only after registerAccountingArea has run; the open call
    // below depends on it too.
    EXPECT_TRUE(areas.hasOpener(QString::fromLatin1(kPrintDocumentOpener)));
    // Nothing to print: the opener says so and shows nothing.
    EXPECT_EQ(areas.open(QString::fromLatin1(kPrintDocumentOpener), OpenRequest{nullptr, 999999}), 0);
    EXPECT_EQ(prompter->lastMessage(), kNessunRecordTrovato);
}

TEST_F(AccountingTest, TheCompanysOwnLayoutComesFromTheStorageAndStays) {
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    reports::installStorageTemplateFetcher();
    // The fixed text serves as a marker: finding it in a PDF proves that this layout was used, and
    // its absence that another one was. The field shows that the custom layout still takes the
    // document's data.
    const QByteArray custom = R"({"format": "orvantia-report", "version": 1, "pipeline": "dbpDocGest",
        "bands": {"detail": {"height": 6, "elements": [
          {"type": "text", "x": 0, "y": 0, "w": 60, "h": 5, "text": "MODELLO DELLE CRETE"},
          {"type": "field", "x": 60, "y": 0, "w": 120, "h": 5, "field": "AZ_NR_DATA_DOC"}]}}})";
    // The name in the storage is all lower case, while the name reported after printing keeps the
    // capitals of the standard layout. Both end in the account and the company.
    const QString stored = QStringLiteral("100/storage/documentocontabile_100_%1.rtm").arg(kCompany);
    server.put(stored, custom, QDateTime::currentDateTime().addSecs(-3600));
    const QString ndoc = document(QStringLiteral("FATTURA"), 50, customer, {{QStringLiteral("VINO"), "1", "10.00", "22"}});
    const QString ddt = document(QStringLiteral("DDT"), 51, customer, {{QStringLiteral("VINO"), "1", "10.00", "22"}});
    const QString pdf = pdfPath();
    const QString customName = QStringLiteral("DocumentoContabile_100_%1.rtm").arg(kCompany);

    struct Step {
        const char* name;
        std::function<void()> before;
        QString ndoc, layout;
    };
    // The order matters. The first step brings the custom layout in from the storage; the last two
    // take the storage away bit by bit and pass only if a local copy was kept. The change of the
    // session's address comes last because nothing sets it back for a later step.
    const QList<Step> steps = {
        {"present in the storage", [] {}, ndoc, customName},
        {"a document type without a custom layout", [] {}, ddt, QStringLiteral("DDT.rtm")},
        {"removed from the storage later", [&] { QFile::remove(server.file(stored)); }, ndoc, customName},
        {"storage unreachable", [&] { Session::current().urlNome = QStringLiteral("127.0.0.1:1"); }, ndoc, customName},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.before();
        ASSERT_TRUE(PrintDocGest(s.ndoc, QString(), pdf, false, false)) << prompter->lastMessage().toStdString();
        EXPECT_EQ(reports::MDBReport().templateFilename, s.layout);
        // Compared both ways: the marker must be present with the custom layout and absent with
        // the DDT one, so a custom layout used for the wrong document type fails as well.
        EXPECT_EQ(flat(pdfText(pdf)).contains(QStringLiteral("MODELLO DELLE CRETE")), s.layout == customName);
    }
}

TEST_F(AccountingTest, APreviewGoesToTheReportsDeviceAndThePdfBeside) {
    const QString ndoc = document(QStringLiteral("FATTURA"), 60, customer, {{QStringLiteral("VINO"), "1", "10.00", "22"}});
    // The report's device stands in for the screen: a printer writing a file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath(QStringLiteral("anteprima.pdf")));
    // This is the report object that PrintDocGest uses, reached by its name in the shared
    // MDBReport, so the device and printer must be set before the call.
    reports::Report& r = reports::MDBReport().report(QStringLiteral("ppDocGest"));
    r.device = reports::Report::Device::Printer;
    r.printer = &printer;
    // With the fourth argument true the document goes to the report's device as well as to the PDF
    // named here; the other tests pass false and get only the PDF.
    ASSERT_TRUE(PrintDocGest(ndoc, QString(), pdfPath(QStringLiteral("posta.pdf")), true, false));
    // The report lives in the shared MDBReport and outlasts this test, while the printer is a
    // local variable: the pointer must not stay behind.
    r.printer = nullptr;
    for (const QString& f : {QStringLiteral("anteprima.pdf"), QStringLiteral("posta.pdf")}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(flat(pdfText(pdfPath(f))).contains(QStringLiteral("FATTURA nr. 60 del 5.3.2025")));
    }
    // Hidden files are listed too, so a partly written file left in the folder is found even if
    // its name begins with a dot.
    EXPECT_TRUE(QDir(inst->folder()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
}

} } // namespace ORV_FILE_NS
