// The import of a supplier's e-invoice on small files made here: the cases of
// the header, the lines and the payments as one table, and the refusals.
#include "EInvoiceFixture.h"
#include "TenantCheck.h"

#include "accounting/AccountingArea.h"
#include "accounting/DocumentPrint.h"
#include "accounting/DocumentReads.h"
#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/einvoice/EInvoiceImport.h"
#include "accounting/einvoice/EInvoiceImportDialogs.h"
#include "toolkit/AreaRegistry.h"
#include "estate/AccountingEstate.h"
#include "toolkit/editors/FormOpen.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

namespace fe = orv::accounting::einvoice;
using namespace orv;
using namespace orv::test;

namespace {

struct FileShape {
    QString tipo = QStringLiteral("TD01");
    QString numero = QStringLiteral("123");
    QString buyerVat = QStringLiteral("01234560521");
    QString total = QStringLiteral("134.20");
    QByteArray line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Concime; sacchi</Descrizione>"
                      "<Quantita>2.00</Quantita><UnitaMisura>KG</UnitaMisura><PrezzoUnitario>55.00</PrezzoUnitario>"
                      "<PrezzoTotale>110.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    QByteArray summary = "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>110.00</ImponibileImporto>"
                         "<Imposta>24.20</Imposta></DatiRiepilogo>";
    QByteArray payment = "<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
                         "<ModalitaPagamento>MP12</ModalitaPagamento><DataScadenzaPagamento>2025-04-30"
                         "</DataScadenzaPagamento><ImportoPagamento>134.20</ImportoPagamento></DettaglioPagamento>"
                         "</DatiPagamento>";
    // How many times the same body is repeated in the file; more than one makes it a file of
    // several invoices.
    int bodies = 1;
    // Goes into IdFiscaleIVA alone: the seller's CodiceFiscale in the file stays 05550001234
    // whatever is set here.
    QString sellerVat = QStringLiteral("05550001234");
    QString sellerEmail = QStringLiteral("info@agrifornitura.example");
    // When false the lines are left out while the summary stays, so DatiBeniServizi is incomplete.
    bool withLines = true;
};

// Puts the shape's values between fixed header and body texts. They are inserted as they are,
// without escaping, so a value holding an ampersand or an angle bracket would have to be written
// as XML by the case itself.
QByteArray fattura(const FileShape& s) {
    QByteArray body = "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>" + s.tipo.toUtf8() +
                      "</TipoDocumento><Divisa>EUR</Divisa><Data>2025-03-10</Data><Numero>" + s.numero.toUtf8() +
                      "</Numero><ImportoTotaleDocumento>" + s.total.toUtf8() +
                      "</ImportoTotaleDocumento></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>" +
                      (s.withLines ? s.line : QByteArray()) + s.summary + "</DatiBeniServizi>" + s.payment +
                      "</FatturaElettronicaBody>";
    // A file the shipped schema accepts, unless a case breaks it on purpose.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:FatturaElettronica versione=\"FPR12\" "
           "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"><FatturaElettronicaHeader>"
           "<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>05550001234</IdCodice></IdTrasmittente>"
           "<ProgressivoInvio>00001</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>"
           "<CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>"
           "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>" + s.sellerVat.toUtf8() +
           "</IdCodice></IdFiscaleIVA><CodiceFiscale>05550001234</CodiceFiscale><Anagrafica><Denominazione>Agrifornitura Val "
           "d'Arbia S.r.l.</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede>"
           "<Indirizzo>Via del Mulino 2</Indirizzo><CAP>53041</CAP><Comune>Asciano</Comune><Provincia>SI</Provincia>"
           "<Nazione>IT</Nazione></Sede><Contatti><Email>" + s.sellerEmail.toUtf8() + "</Email></Contatti></CedentePrestatore>"
           "<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>" +
           s.buyerVat.toUtf8() +
           "</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Tenuta Le Crete</Denominazione></Anagrafica>"
           "</DatiAnagrafici><Sede><Indirizzo>Strada delle Crete 8</Indirizzo><CAP>53041</CAP><Comune>Asciano</Comune>"
           "<Nazione>IT</Nazione></Sede></CessionarioCommittente></FatturaElettronicaHeader>" +
           body.repeated(s.bodies) + "</p:FatturaElettronica>";
}

} // namespace

// Runs the real import against the test database with its dialogs replaced: the choices are
// answered from a list, the supplier editor by a flag, and the entry form by a unit of work that
// is committed or rolled back. What was shown and how often is recorded for the checks. Tests that
// need the real form replace openEntryForm after calling importer().
class EInvoiceImportTest : public EInvoiceTest {
protected:
    QTemporaryDir dir;
    qint64 concime = 0;
    QStringList choices;          // values answered to the choices, in order
    QList<fe::Selection> asked;   // the choices shown
    // What the replaced entry form and supplier editor answer: true confirms, false cancels.
    bool confirmEntry = true, confirmSupplier = true;
    // How often each was opened. They are not reset between the cases of one test, so a count of
    // zero covers the cases run so far as well.
    int supplierEdits = 0, entryOpened = 0;

    // The supplier's usual terms are set to kRB, which the payment choice is expected to
    // preselect; the item is there for the line choice to pick.
    void SetUp() override {
        EInvoiceTest::SetUp();
        estate::Writer w(100);
        concime = estate::accounting::item(w, QStringLiteral("CONC"), QStringLiteral("CONCIME ORGANICO"));
        // The known supplier has the file's VAT number with its country prefix.
        w.update(QStringLiteral("ANACLIFOR"), {{"PARTITA_IVA", "it05550001234"}, {"PAGAMENTO", kRB}},
                 QStringLiteral("ID"), supplier);
    }

    // The callbacks capture the fixture and not the importer, so the importer can be returned by
    // value. The fixture must outlive it.
    fe::EInvoiceImport importer() {
        fe::EInvoiceImport imp;
        // Each choice takes the next answer off the list, so a test must fill choices in the order
        // the import asks, item first and then payment terms. An exhausted list answers with an
        // empty string, which means nothing chosen.
        imp.choose = [this](const fe::Selection& s) {
            asked << s;
            return choices.isEmpty() ? QString() : choices.takeFirst();
        };
        imp.editSupplier = [this](qint64) {
            ++supplierEdits;
            return confirmSupplier;
        };
        // Stands for the entry form. The unit of work is opened before work() runs, so a rollback
        // takes back the rows written in it; what the import wrote earlier, such as a new
        // supplier, is outside it and stays.
        imp.openEntryForm = [this](const QString&, const std::function<void()>& work) {
            ++entryOpened;
            UnitOfWork unit;
            work();
            if (confirmEntry)
                unit.commit();
            else
                unit.rollback();
        };
        return imp;
    }

    // The name is the same unless one is given, so a second call in a test writes over the first
    // file. The path returned is ready to read, as the file is closed on return.
    QString file(const FileShape& s, const QString& name = QStringLiteral("IT05550001234_00001.xml")) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(fattura(s));
        return path;
    }

    // The stored lines of one document in the order they were inserted, so index 0 is the first
    // line of the file.
    QList<QVariantMap> rows(const QString& nDocInterno) {
        return MDBData().readRows(DbRole::Main,
                                  QStringLiteral("SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND "
                                                 "NUMERO_DOC_INTERNO = :N ORDER BY ID"),
                                  {{QStringLiteral("N"), nDocInterno.toLongLong()}});
    }
    // Counts just the rows marked DA_XML, whatever their account, so documents the fixture may
    // hold from elsewhere do not disturb a check for zero.
    int documentRows() {
        return MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NOTE_ARTICOLO = 'DA_XML'"))
            .toInt();
    }
};

// The accepted files and what their rows hold.
TEST_F(EInvoiceImportTest, RowsByCase) {
    // One accepted file with the answers given to it. Just the columns listed in expect are
    // compared, so a case names what it is about and leaves the rest to the common checks in the
    // loop.
    struct Case {
        const char* name;
        FileShape shape;
        std::optional<QString> typed;   // the number box's answer
        bool chooseItem = true;
        QVariantMap expect;             // columns of the first row
    };
    FileShape td04;
    td04.tipo = QStringLiteral("TD04");
    FileShape td06;
    td06.tipo = QStringLiteral("TD06");
    FileShape series;
    // Not a whole number, so the import asks for one. The typed 12 is stored in NUMERO_DOC, while
    // NR_DOC_FINALE keeps the file's own text.
    series.numero = QStringLiteral("FPR 12/2024");
    FileShape bare;
    // Without Quantita and UnitaMisura the row is expected to hold quantity 1 and unit NR.
    bare.line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Trasporto</Descrizione>"
                "<PrezzoUnitario>110.00</PrezzoUnitario><PrezzoTotale>110.00</PrezzoTotale>"
                "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    // A line as long as the exchange allows: 1000 characters of description
    // (counted as characters, not bytes), a quantity of 12 digits and 8 decimals.
    const QString longDescription = QString(999, QChar(0x00E8)) + QLatin1Char('.');
    FileShape longTexts;
    longTexts.numero = QStringLiteral("777");
    // The description is 1000 characters but 1999 bytes in UTF-8 (999 letters of two bytes and a
    // full stop), so a limit counted in bytes would refuse it. The line total is not quantity
    // times price here, and the import accepts that: it takes PrezzoTotale from the file.
    longTexts.line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>" + longDescription.toUtf8() +
                     "</Descrizione><Quantita>123456789012.12345678</Quantita><UnitaMisura>KG</UnitaMisura>"
                     "<PrezzoUnitario>55.00</PrezzoUnitario><PrezzoTotale>110.00</PrezzoTotale>"
                     "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    // A quantity of eight decimals: rounded once, from the file's text to the
    // column's three (1,123, not 1,1235 and then 1,124).
    FileShape eightDecimals;
    eightDecimals.line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Concime</Descrizione>"
                         "<Quantita>1.12345678</Quantita><UnitaMisura>KG</UnitaMisura>"
                         "<PrezzoUnitario>100.00</PrezzoUnitario><PrezzoTotale>112.35</PrezzoTotale>"
                         "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    // The amounts follow from the line: 1.12345678 x 100.00 is 112.35 to the cent, 22% of that is
    // 24.717, so 24.72, and together 137.07. They have to agree, or the import would ask about a
    // different total.
    eightDecimals.total = QStringLiteral("137.07");
    eightDecimals.summary = "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>112.35"
                            "</ImponibileImporto><Imposta>24.72</Imposta></DatiRiepilogo>";
    eightDecimals.payment = "<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>"
                            "<ModalitaPagamento>MP12</ModalitaPagamento><DataScadenzaPagamento>2025-04-30"
                            "</DataScadenzaPagamento><ImportoPagamento>137.07</ImportoPagamento></DettaglioPagamento>"
                            "</DatiPagamento>";
    // Expected amounts are written with four decimals and a dot, which makes the loop below
    // compare them as decimals; the other values are compared as text. Article 914 is what a line
    // gets when no item is chosen.
    const QList<Case> cases = {
        {"TD01", {}, {}, true,
         {{"TIPO_DOC", "FATTURA FOR"}, {"NUMERO_DOC", 123}, {"NR_DOC_FINALE", "123"}, {"UM", "KG"},
          {"QTA_STR", "2"}, {"PREZZO_PIENO", "55.0000"}, {"DESCRIZIONE_ART", "Concime; sacchi"}, {"IMPORTO_ART", "110.0000"},
          {"IMPOSTA_ART", "24.2000"}, {"TOTALE_DOCUMENTO", "134.2000"}, {"CAUSALE", 900}, {"AZIONE", "NON MOVIMENTA"},
          {"PERIODO_RIF", "MAR 2025"}, {"AZIENDA", kCompany}}},
        {"TD04", td04, {}, true, {{"TIPO_DOC", "NOTA CREDITO FOR"}}},
        {"TD06", td06, {}, true, {{"TIPO_DOC", "FATTURA FOR"}}},
        {"number with series", series, QStringLiteral("12"), true,
         {{"NUMERO_DOC", 12}, {"NR_DOC_FINALE", "FPR 12/2024"}}},
        {"no quantity nor unit", bare, {}, true, {{"QTA_STR", "1"}, {"UM", "NR"}, {"QUANTITA_ART", "1.0000"}}},
        {"no item chosen", {}, {}, false, {{"ARTICOLO", 914}}},
        {"a quantity of eight decimals", eightDecimals, {}, true,
         {{"QUANTITA_ART", "1.1230"}, {"QTA_STR", "1,12345678"}, {"IMPORTO_ART", "112.3500"}}},
        {"texts as long as the exchange allows", longTexts, {}, true,
         {{"DESCRIZIONE_ART", longDescription}, {"QTA_STR", "123456789012,12345678"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileShape shape = c.shape;
        // The default number 123 becomes 200 plus the position of the case, for example 201 for
        // TD04 and 205 for the case without an item. The rows of earlier cases are still stored,
        // and the same supplier and number again would be refused as a duplicate. The first case
        // gets its 123 back because it checks that number.
        shape.numero = shape.numero == QStringLiteral("123") ? QString::number(200 + n) : shape.numero;
        if (QLatin1String(c.name) == QLatin1String("TD01"))
            shape.numero = QStringLiteral("123");
        ++n;
        prompter->answers = {true};
        if (c.typed)
            prompter->texts = {c.typed};
        asked.clear();
        // The item's answer is its ID followed by a semicolon and false; an empty answer chooses
        // no item. The second answer is for the payment terms.
        choices = {c.chooseItem ? QString::number(concime) + QStringLiteral(";false") : QString(), QString::number(kRB)};
        fe::EInvoiceImport imp = importer();
        // On a failure the messages of the prompter tell which refusal stopped the import.
        ASSERT_TRUE(imp.run(file(shape))) << qPrintable(prompter->messages.join(QLatin1Char('|')));
        // The supplier is stored as it05550001234 and the file says 05550001234, so finding it
        // shows that prefix and letter case do not count. No new supplier is made.
        EXPECT_EQ(imp.supplier, supplier);
        ASSERT_EQ(asked.size(), 2);   // item and terms, no equipment
        const auto r = rows(imp.nDocInterno);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].value(QStringLiteral("ARTICOLO")).toLongLong(), c.chooseItem ? concime : 914);
        EXPECT_EQ(r[0].value(QStringLiteral("PAGAMENTO")).toLongLong(), kRB);
        EXPECT_EQ(r[0].value(QStringLiteral("CLI_FOR")).toLongLong(), supplier);
        for (auto it = c.expect.cbegin(); it != c.expect.cend(); ++it) {
            const QVariant got = r[0].value(it.key());
            // Amounts compare as exact decimals, whatever type the driver gives.
            static const QRegularExpression exact(QStringLiteral("\\.\\d{4}$"));
            // An expected value such as 110.0000 ends in a dot and four digits and is compared as
            // a decimal; 2 or 1,12345678 does not and is compared as trimmed text.
            const bool amount = exact.match(it.value().toString()).hasMatch();
            EXPECT_EQ(amount ? Decimal::fromVariant(got).toString() : got.toString().trimmed(), it.value().toString())
                << qPrintable(it.key());
        }
        // The closing text quotes the file's own number, series included, and not the one typed.
        EXPECT_EQ(imp.info, QStringLiteral("ULTIMO INSERIMENTO:  Fattura da XML n. ") + shape.numero);
    }
}

// The payment choice shows the file's instalments and the supplier's usual terms first.
TEST_F(EInvoiceImportTest, PaymentChoice) {
    prompter->answers = {true};
    // No item is chosen, and kAB is answered although kRB is preselected, so the preselection is
    // seen to be an offer that the user may change.
    choices = {QString(), QString::number(kAB)};
    fe::EInvoiceImport imp = importer();
    ASSERT_TRUE(imp.run(file({})));
    // The terms are asked after the item, so they are the last choice shown. The reference points
    // into asked and must not be used after asked is cleared below.
    const fe::Selection& t = asked.last();
    EXPECT_EQ(t.caption, QStringLiteral("Pagamenti Disponibili"));
    // The file's method code MP12 is shown as a word, and its date 2025-04-30 as 30.04.2025.
    EXPECT_TRUE(t.text.contains(QStringLiteral("RIBA"))) << qPrintable(t.text);
    EXPECT_TRUE(t.text.contains(QStringLiteral("Scad 1\t30.04.2025\t € 134.20"))) << qPrintable(t.text);
    ASSERT_GE(t.preselected, 0);
    // The preselected entry comes from the supplier's record (kRB, set in SetUp), not from the
    // file's payment data.
    EXPECT_EQ(t.items.at(t.preselected).second, QStringLiteral("RB 60 FM"));

    FileShape none;
    none.payment.clear();
    // A new number, because 123 is already stored by the first import and would be refused as a
    // duplicate.
    none.numero = QStringLiteral("124");
    prompter->answers = {true};
    choices = {QString(), QString::number(kAB)};
    asked.clear();
    ASSERT_TRUE(imp.run(file(none)));
    // Without payment data the text falls back to BONIFICO and lists no instalment.
    EXPECT_TRUE(asked.last().text.contains(QStringLiteral("BONIFICO")));
    EXPECT_FALSE(asked.last().text.contains(QStringLiteral("Scad ")));
}

// Every refusal: its message, no document row.
TEST_F(EInvoiceImportTest, Refusals) {
    // One refused file with the answers that lead up to the refusal. Nothing is stored by any of
    // them, so the cases can share the number 123 without meeting the duplicate check.
    struct Case {
        const char* name;
        FileShape shape;
        QList<bool> answers;
        QStringList choices;
        // For the number box an empty text and no value are different answers: empty is a
        // confirmed box without a number and is told, no value is a cancelled box and stops
        // without a message.
        std::optional<QString> typed;
        QString message;   // expected last message (empty: stops silently)
    };
    FileShape foreign;
    // Differs from the own company's number in its last digit alone.
    foreign.buyerVat = QStringLiteral("01234560522");
    FileShape several;
    several.bodies = 2;
    FileShape series;
    series.numero = QStringLiteral("FPR 12/2024");
    FileShape offTotal;
    // The lines and the tax give 134.20, so this total makes the import ask; the case answers no.
    offTotal.total = QStringLiteral("136.20");
    // Amounts the schema refuses: never read as zero, named with their line.
    auto amountLine = [](const char* prezzoTotale) {
        // Builds a line that is sound but for its total, so the message expected must name
        // PrezzoTotale. Quantity and unit are absent, which the import accepts.
        FileShape s;
        s.line = QByteArray("<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Concime</Descrizione>"
                            "<PrezzoUnitario>110.00</PrezzoUnitario><PrezzoTotale>") +
                 prezzoTotale + "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
        return s;
    };
    FileShape noLines;
    noLines.withLines = false;
    FileShape pathVat;
    // Holds dots and slashes, which no VAT number has; the import must stop at the number itself,
    // before it looks for or writes a supplier.
    pathVat.sellerVat = QStringLiteral("../../tmp/x");
    FileShape longVat;
    // Fourteen digits after the country prefix, where an Italian number has eleven.
    longVat.sellerVat = QStringLiteral("IT05550001234567");
    FileShape longDescription;
    // One character more than the 1000 the exchange allows, the longest accepted being covered in
    // RowsByCase.
    longDescription.line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>" + QByteArray(1001, 'D') +
                           "</Descrizione><Quantita>2.00</Quantita><PrezzoUnitario>55.00</PrezzoUnitario>"
                           "<PrezzoTotale>110.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    FileShape longUnit;
    // Ten letters: the schema accepts them, but the document's unit column is shorter, so this
    // refusal is the import's own.
    longUnit.line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Concime</Descrizione><Quantita>2.00"
                    "</Quantita><UnitaMisura>CONFEZIONE</UnitaMisura><PrezzoUnitario>55.00</PrezzoUnitario>"
                    "<PrezzoTotale>110.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    const QString terms = QString::number(kRB);
    // Cases refused on the file's content give no choices, as they end before the item is asked;
    // those that fail later, on the buyer, the number, the terms or the total, carry answers for
    // the item and the terms. Where several yes or no answers are given, the first is for
    // importing the file at all.
    const QList<Case> cases = {
        {"not imported", {}, {false}, {}, {}, {}},
        {"buyer not an own company", foreign, {true}, {QString(), terms}, {}, QStringLiteral("NON ESISTE nella tua anagrafica P.IVA 01234560522")},
        {"several invoices", several, {true}, {}, {}, fe::kSeveralInvoices},
        {"number not whole", series, {true}, {QString(), terms}, QStringLiteral("12/B"),
         QStringLiteral("Numero non valido in «NUMERO del DOCUMENTO»: \"12/B\"")},
        {"number negative", series, {true}, {QString(), terms}, QStringLiteral("-7"),
         QStringLiteral("Numero non valido in «NUMERO del DOCUMENTO»: \"-7\" è negativo")},
        {"number left empty", series, {true}, {QString(), terms}, QString(), fe::kBadNumber},
        {"number box cancelled", series, {true}, {QString(), terms}, std::nullopt, {}},
        {"no terms chosen", {}, {true}, {QString(), QString()}, {}, fe::kNoTermsChosen},
        {"total differs, refused", offTotal, {true, false}, {QString(), terms}, {}, {}},
        {"amount with a comma", amountLine("110,00"), {true}, {}, {},
         QStringLiteral("Importo non valido in DettaglioLinee 1 (PrezzoTotale): 110,00")},
        {"amount in exponent form", amountLine("1.1e2"), {true}, {}, {},
         QStringLiteral("Importo non valido in DettaglioLinee 1 (PrezzoTotale): 1.1e2")},
        {"amount of 14 integer digits", amountLine("12345678901234.00"), {true}, {}, {},
         QStringLiteral("Importo non valido in DettaglioLinee 1 (PrezzoTotale): 12345678901234.00")},
        {"no lines", noLines, {true}, {}, {}, QStringLiteral("DatiBeniServizi")},
        {"seller VAT with other characters", pathVat, {true}, {}, {},
         QStringLiteral("Partita IVA del fornitore non valida")},
        {"seller VAT longer than the register keeps", longVat, {true}, {}, {},
         QStringLiteral("Partita IVA del fornitore non valida")},
        {"unit longer than its column", longUnit, {true}, {}, {},
         QStringLiteral("Unità di misura troppo lunga in DettaglioLinee 1")},
        {"description longer than the exchange allows", longDescription, {true}, {}, {},
         QStringLiteral("(Descrizione)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that lastMessage() cannot be a message left by the case before
        // and a silent stop can be told from a reported one.
        prompter->messages.clear();
        prompter->answers = c.answers;
        prompter->texts = {c.typed};
        choices = c.choices;
        fe::EInvoiceImport imp = importer();
        EXPECT_FALSE(imp.run(file(c.shape)));
        // Each refusal has to come before the entry form opens. Since neither the counter nor the
        // table is reset, a case that let something through would make the following ones fail
        // too.
        EXPECT_EQ(entryOpened, 0);
        EXPECT_EQ(documentRows(), 0);
        EXPECT_TRUE(imp.info.isEmpty()) << "nothing is told as imported";
        // A stop chosen by the user says nothing; a refusal by the import must give its reason.
        // The check is for a part of the message, because the schema's own errors add text around
        // it.
        if (c.message.isEmpty())
            EXPECT_TRUE(prompter->messages.isEmpty()) << qPrintable(prompter->lastMessage());
        else
            EXPECT_TRUE(prompter->lastMessage().contains(c.message)) << qPrintable(prompter->lastMessage());
    }
    // The sample without a body is refused before anything is asked.
    fe::EInvoiceImport imp = importer();
    // A shipped sample rather than one made by fattura(), which writes a body unless bodies is
    // zero.
    EXPECT_FALSE(imp.run(dataPath(QStringLiteral("fatturapa/samples/bad_IT01234567890_FPA01.xml"))));
    EXPECT_EQ(prompter->lastMessage(), fe::kNoInvoiceBody);
}

// A refused value is quoted in about sixty characters, however long it is
// in the file (a megabyte of digits makes no message of a megabyte).
TEST_F(EInvoiceImportTest, ARefusedValueIsQuotedShort) {
    // Each quoted text is the first 60 characters, an ellipsis and the full length with dots
    // between the thousands, as in 1.000.000.
    const QString digits(1000000, QLatin1Char('1'));
    FileShape amount;
    amount.line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Concime</Descrizione>"
                  "<PrezzoUnitario>110.00</PrezzoUnitario><PrezzoTotale>" + digits.toLatin1() +
                  "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    FileShape vat;
    // Letters throughout, so it fails as a VAT number by its characters as well as by its length.
    vat.sellerVat = QString(5000, QLatin1Char('A'));
    FileShape unit;
    unit.line = "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Concime</Descrizione><Quantita>2.00"
                "</Quantita><UnitaMisura>" + QByteArray(100000, 'K') + "</UnitaMisura><PrezzoUnitario>55.00"
                "</PrezzoUnitario><PrezzoTotale>110.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    const struct {
        const char* name;
        FileShape shape;
        QString quoted;
    } cases[] = {
        {"amount of a million digits", amount, digits.left(60) + QStringLiteral("… (1.000.000 caratteri)")},
        {"seller VAT of 5000 letters", vat, QString(60, QLatin1Char('A')) + QStringLiteral("… (5.000 caratteri)")},
        {"unit of 100000 letters", unit, QString(60, QLatin1Char('K')) + QStringLiteral("… (100.000 caratteri)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        prompter->answers = {true};
        choices = {QString(), QString::number(kRB)};
        fe::EInvoiceImport imp = importer();
        EXPECT_FALSE(imp.run(file(c.shape)));
        EXPECT_EQ(documentRows(), 0);
        // One message for the whole refusal. Its length is bounded too, as the value could
        // otherwise appear a second time in full next to the shortened quote.
        ASSERT_EQ(prompter->messages.size(), 1);
        // The output of a failed check is cut as well, or a regression would print the million
        // digits into the test log.
        EXPECT_TRUE(prompter->lastMessage().contains(c.quoted)) << qPrintable(prompter->lastMessage().left(400));
        EXPECT_LT(prompter->lastMessage().size(), 400);
    }
}

// A schema-valid file of 9,999 lines, each refused, lists about twenty of
// them and says how many more: a message of a few lines, not a megabyte.
TEST_F(EInvoiceImportTest, ManyRefusedLinesMakeAShortMessage) {
    FileShape many;
    // The default line is removed first, so the numbering starts at 1 and the count is exactly
    // 9,999.
    many.line.clear();
    for (int n = 1; n <= 9999; ++n)
        many.line += "<DettaglioLinee><NumeroLinea>" + QByteArray::number(n) +
                     "</NumeroLinea><Descrizione>Concime</Descrizione><Quantita>1.00</Quantita><UnitaMisura>CONFEZIONE"
                     "</UnitaMisura><PrezzoUnitario>0.01</PrezzoUnitario><PrezzoTotale>0.01</PrezzoTotale>"
                     "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    prompter->messages.clear();
    prompter->answers = {true};
    choices = {QString(), QString::number(kRB)};
    fe::EInvoiceImport imp = importer();
    EXPECT_FALSE(imp.run(file(many)));
    EXPECT_EQ(documentRows(), 0);
    ASSERT_EQ(prompter->messages.size(), 1);
    const QString m = prompter->lastMessage();
    EXPECT_TRUE(m.contains(QStringLiteral("Unità di misura troppo lunga in DettaglioLinee 1 "))) << qPrintable(m.left(300));
    EXPECT_FALSE(m.contains(QStringLiteral("DettaglioLinee 21 ")));
    // Twenty lines are listed, so 9,999 - 20 = 9,979 remain to be counted.
    EXPECT_TRUE(m.contains(QStringLiteral("e altri 9.979 errori."))) << qPrintable(m.right(200));
    // Room for the twenty listed lines and a few more for the heading and the closing count.
    EXPECT_LE(m.count(QLatin1Char('\n')), 25);
    EXPECT_LT(m.size(), 4000);
}

// A total that differs from taxable plus tax is shown and may be accepted.
TEST_F(EInvoiceImportTest, DifferentTotalAccepted) {
    FileShape s;
    s.total = QStringLiteral("136.20");
    // The second yes accepts the differing total; Refusals has the same file with a no in that
    // place.
    prompter->answers = {true, true};
    choices = {QString(), QString::number(kRB)};
    fe::EInvoiceImport imp = importer();
    ASSERT_TRUE(imp.run(file(s)));
    // The question names the file's total and the one computed from it, 110.00 + 24.20, both in
    // Italian format with a comma.
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("136,20")));
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("134,20")));
    EXPECT_EQ(rows(imp.nDocInterno).size(), 1);
}

// A re-import of the same file is refused by the duplicate check.
TEST_F(EInvoiceImportTest, ReimportRefused) {
    prompter->answers = {true};
    choices = {QString(), QString::number(kRB)};
    ASSERT_TRUE(importer().run(file({})));
    // Asserted before the second run, as a count of 1 at the end proves nothing unless the first
    // import has stored its row.
    ASSERT_EQ(documentRows(), 1);
    prompter->answers = {true};
    // The first run took its answers off the list, so they are given again; the second run must
    // not fail for lack of terms instead of being a duplicate.
    choices = {QString(), QString::number(kRB)};
    fe::EInvoiceImport again = importer();
    EXPECT_FALSE(again.run(file({})));
    EXPECT_EQ(documentRows(), 1);
    // The refusal is told to the user, not made silently.
    EXPECT_FALSE(prompter->lastMessage().isEmpty());
}

// A new supplier is written through the editor and stays when the document is cancelled.
TEST_F(EInvoiceImportTest, NewSupplierStaysWhenEntryCancelled) {
    estate::Writer w(100);
    // With another VAT number the fixture's supplier no longer matches the file, so the import has
    // to create one.
    w.update(QStringLiteral("ANACLIFOR"), {{"PARTITA_IVA", "99999999999"}}, QStringLiteral("ID"), supplier);
    // The shipped archive carries no postcodes; a ceased namesake elsewhere must not win.
    MDBData().write(DbRole::Reference,
                    QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV) VALUES "
                                   "(1, 'A468', 'ASCIANO', 'SI')"));
    // A second ASCIANO with a cessation date and another province. Taking the first hit by name
    // alone could give the new supplier this one.
    MDBData().write(DbRole::Reference,
                    QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, DATA_CESSAZIONE) "
                                   "VALUES (2, 'Z999', 'ASCIANO', 'PI', '1928-01-01')"));
    // The entry form will roll back its unit of work, which must leave the supplier in place.
    confirmEntry = false;
    prompter->answers = {true, true};
    choices = {QString(), QString::number(kRB)};
    fe::EInvoiceImport imp = importer();
    {
        // Every statement of the import, the new supplier's included, stays in the account.
        TenantCheck tenants;
        // run() returns true even though the entry was cancelled, so its result does not tell
        // whether a document was stored; that is read from the rows below. The check of the
        // accounts lives in its own block, so it watches just this import.
        ASSERT_TRUE(imp.run(file({})));
        EXPECT_TRUE(tenants.findings().isEmpty()) << qPrintable(tenants.report());
    }
    // The editor opens once, for the new supplier; a known one is imported without it.
    EXPECT_EQ(supplierEdits, 1);
    EXPECT_EQ(documentRows(), 0);
    const auto party = MDBData().readRows(
        DbRole::Main, QStringLiteral("SELECT * FROM ANACLIFOR WHERE ACCOUNT = 100 AND ID = :ID"), {{QStringLiteral("ID"), imp.supplier}});
    // Read by the ID the import reports, which must be valid after the entry form has been rolled
    // back.
    ASSERT_EQ(party.size(), 1);
    EXPECT_EQ(party[0].value(QStringLiteral("PARTITA_IVA")).toString().trimmed(), QStringLiteral("05550001234"));
    EXPECT_EQ(party[0].value(QStringLiteral("EMAIL")).toString().trimmed(), QStringLiteral("info@agrifornitura.example"));
    EXPECT_EQ(party[0].value(QStringLiteral("TIPO")).toString().trimmed(), QStringLiteral("FOR"));
    EXPECT_EQ(party[0].value(QStringLiteral("CODICE_SDI")).toString().trimmed(), QStringLiteral("0000000"));
    // The archive has no postcodes: the town is found by the file's Comune
    // and Provincia.
    EXPECT_EQ(party[0].value(QStringLiteral("LOCALITA")).toString().trimmed(), QStringLiteral("ASCIANO"));
    EXPECT_EQ(party[0].value(QStringLiteral("PROVINCIA")).toString().trimmed(), QStringLiteral("SI"));

    // The editor cancelled: no supplier, no document.
    w.update(QStringLiteral("ANACLIFOR"), {{"PARTITA_IVA", "88888888888"}, {"CODICE_FISCALE", "88888888888"}},
             QStringLiteral("ID"), imp.supplier);
    // The supplier created above has just had both its VAT number and its tax code changed, so
    // neither value of the file finds it and the import has to create a supplier again. This time
    // the editor is cancelled.
    confirmSupplier = false;
    prompter->answers = {true, true};
    choices = {QString(), QString::number(kRB)};
    const int before = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR")).toInt();
    fe::EInvoiceImport again = importer();
    EXPECT_FALSE(again.run(file({})));
    EXPECT_EQ(prompter->lastMessage(), fe::kSupplierCancelled);
    // Compared as a count of the whole table, so a half-made supplier left behind under any name
    // would show.
    EXPECT_EQ(MDBData().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR")).toInt(), before);
}

// A supplier's invoice stays the supplier's: two lines of 10,005 are
// imported at 20,01 / 4,40 / 24,41, as the file says, and confirmed
// unchanged in the document form they keep those figures, their due date
// is 24,41, and so is the print.
TEST_F(EInvoiceImportTest, ConfirmedUnchangedItKeepsTheFilesMoney) {
    AreaRegistry areas;
    accounting::registerAccountingArea(areas);
    // Terms with a single instalment of 100% at 60 days, so the due dates hold one amount that
    // must equal the document's total.
    insertRow(QStringLiteral("PAGAMENTI"),
              {{"ACCOUNT", 100}, {"ID", 9103}, {"DESCRIZIONE", "RB 60 GG DF"}, {"NRATE", 1}, {"PERC_60GG", 100}});
    FileShape s;
    s.numero = QStringLiteral("301");
    s.total = QStringLiteral("24.41");
    // A template whose %1 is the line number. replace() changes the array it is called on, so each
    // line is made from a copy.
    const QByteArray line = "<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Legacci</Descrizione>"
                            "<Quantita>1.00</Quantita><PrezzoUnitario>10.005</PrezzoUnitario>"
                            "<PrezzoTotale>10.005</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
    s.line = QByteArray(line).replace("%1", "1") + QByteArray(line).replace("%1", "2");
    // 10.005 + 10.005 = 20.01, and 22% of it is 4.4022, so 4.40 and 24.41 in all. Rounding each
    // line first would give 10.01 twice, 20.02 and a total of 24.42, the figure the print must not
    // show.
    s.summary = "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>20.01</ImponibileImporto>"
                "<Imposta>4.40</Imposta></DatiRiepilogo>";
    s.payment.replace("134.20", "24.41");
    // The real document form, confirmed as it opens.
    QWidget owner;
    // Wired to the real dialogs just to lend its openEntryForm. The choices and the supplier
    // editor stay the fixture's, so no other dialog waits for a user. The fixture's confirmEntry
    // and entryOpened play no part here.
    fe::EInvoiceImport wired;
    fe::wireImportDialogs(wired, &owner);
    fe::EInvoiceImport imp = importer();
    imp.openEntryForm = wired.openEntryForm;
    Decimal shown;
    QTimer timer;
    timer.setSingleShot(true);
    // run() blocks while the form is modal, so the form has to be operated from a timer that fires
    // in its event loop. The timer is single-shot and does nothing when the active modal window is
    // not the entry form.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* f = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
        if (!f)
            return;
        // Read before the click, while the form still shows the imported document.
        shown = f->logic().totalDocumento();
        f->btConferma->click();
        // If the confirmation did not close the form, it is closed here as cancelled. Otherwise
        // the modal loop would go on and the test would hang instead of failing.
        if (f->isVisible())
            f->done(QDialog::Rejected);
    });
    // Started before run(), as nothing after that call is executed until the form has closed.
    timer.start(0);
    prompter->answers = {true, false};   // import it; no further document
    choices = {QString(), QStringLiteral("9103")};
    ASSERT_TRUE(imp.run(file(s))) << qPrintable(prompter->messages.join(QLatin1Char('|')));
    // Exactly one confirmation message, so the document was posted once and the form did not end
    // by the rejection above.
    EXPECT_EQ(prompter->messages.filter(QStringLiteral("Documento Contabilizzato.")).size(), 1)
        << qPrintable(prompter->messages.join(QLatin1Char('|')));
    EXPECT_EQ(shown, Decimal::fromString(QStringLiteral("24.41")));
    const auto r = rows(imp.nDocInterno);
    ASSERT_EQ(r.size(), 2);
    // The document's totals are repeated on each of its rows, so both rows have to carry the same
    // figures.
    for (const QVariantMap& row : r) {
        EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("TOTALE_IMPONIBILE_DOC"))).toString(2), QStringLiteral("20.01"));
        EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("TOTALE_IMPOSTA_DOC"))).toString(2), QStringLiteral("4.40"));
        EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("TOTALE_DOCUMENTO"))).toString(2), QStringLiteral("24.41"));
    }
    // The due amounts are read in order of ID and compared as a list, so a surplus instalment
    // fails the test as well as a wrong amount.
    QStringList due;
    for (const QVariantMap& d : MDBData().readRows(
             DbRole::MainAux,
             QStringLiteral("SELECT IMPORTO_RATA FROM SCADENZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N ORDER BY ID"),
             {{QStringLiteral("N"), imp.nDocInterno}}))
        due << Decimal::fromVariant(d.value(QStringLiteral("IMPORTO_RATA"))).toString(2);
    EXPECT_EQ(due, QStringList{QStringLiteral("24.41")});
    // On paper.
    const QString pdf = dir.filePath(QStringLiteral("fornitore.pdf"));
    ASSERT_TRUE(accounting::PrintDocGest(imp.nDocInterno, QString(), pdf, false, false));
    QProcess p;
    // The -layout option keeps a label and its amount on one line, and the dash sends the text to
    // standard output. simplified() then reduces the gaps to single spaces, so that label and
    // amount can be searched as one text.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString paper = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(paper.contains(QStringLiteral("TOTALE DOCUMENTO € 24,41"))) << qPrintable(paper);
    EXPECT_TRUE(paper.contains(QStringLiteral(": € 24,41"))) << qPrintable(paper);
    // 24,42 is the total that lines rounded one by one would give.
    EXPECT_FALSE(paper.contains(QStringLiteral("24,42"))) << qPrintable(paper);
}

// A supplier's figures through the real document form: kept where the
// exchange accepts them (each rate's VAT within 0,01 of its taxable x rate),
// the lines of each rate carrying the file's VAT so that the form's summary,
// the print and the totals agree; beyond that, or a total of the file's own,
// the import names both figures before anything is written, and the
// document stores the lines' figures.
TEST_F(EInvoiceImportTest, TheSuppliersFiguresAreKeptOrToldThroughTheForm) {
    AreaRegistry areas;
    accounting::registerAccountingArea(areas);
    insertRow(QStringLiteral("PAGAMENTI"),
              {{"ACCOUNT", 100}, {"ID", 9103}, {"DESCRIZIONE", "RB 60 GG DF"}, {"NRATE", 1}, {"PERC_60GG", 100}});
    // Quantity 1 and no discount, so unit price and line total are the same text; the check of
    // PREZZO_PIENO against IMPORTO_ART below relies on it.
    auto line = [](int n, const char* price, const char* rate) {
        return QByteArray("<DettaglioLinee><NumeroLinea>") + QByteArray::number(n) +
               "</NumeroLinea><Descrizione>Legacci</Descrizione><Quantita>1.00</Quantita><PrezzoUnitario>" + price +
               "</PrezzoUnitario><PrezzoTotale>" + price + "</PrezzoTotale><AliquotaIVA>" + rate +
               "</AliquotaIVA></DettaglioLinee>";
    };
    auto summary = [](const char* rate, const char* taxable, const char* tax) {
        return QByteArray("<DatiRiepilogo><AliquotaIVA>") + rate + "</AliquotaIVA><ImponibileImporto>" + taxable +
               "</ImponibileImporto><Imposta>" + tax + "</Imposta></DatiRiepilogo>";
    };
    // Case one: 22% of 20.01 is 4.4022 and the file says 4.42, more than a cent away, so it is
    // told and 4.40 stored. Case two: the VAT fits but the total of 30.00 does not. Case three:
    // 22% of 20.06 is 4.4132, the file's 4.42 is within the cent and is kept, though the plain
    // rounding would be 4.41; with 0.22 on 5.55 the total is 25.61 + 4.64 = 30.25.
    const struct Case {
        const char* name;
        QByteArray lines, summaries;
        const char* fileTotal;
        QString told;                       // the question naming both figures; empty: none
        const char *taxable, *vat, *total;  // stored after the confirm
        QStringList ratesVat;               // the lines' VAT by rate (22 %, 4 %)
    } cases[] = {
        {"VAT beyond the exchange's cent", line(1, "10.005", "22.00") + line(2, "10.005", "22.00"),
         summary("22.00", "20.01", "4.42"), "24.43", QStringLiteral("Il file dichiara IVA 4,42; dalle righe risulta 4,40"),
         "20.01", "4.40", "24.41", {QStringLiteral("4.40")}},
        {"a total of its own", line(1, "10.005", "22.00") + line(2, "10.005", "22.00"), summary("22.00", "20.01", "4.40"),
         "30.00", QStringLiteral("Il file dichiara totale documento 30,00; dalle righe risulta 24,41"), "20.01", "4.40",
         "24.41", {QStringLiteral("4.40")}},
        {"the supplier's rounding, two rates", line(1, "10.03", "22.00") + line(2, "10.03", "22.00") + line(3, "5.55", "4.00"),
         summary("22.00", "20.06", "4.42") + summary("4.00", "5.55", "0.22"), "30.25", QString(), "25.61", "4.64",
         "30.25", {QStringLiteral("4.42"), QStringLiteral("0.22")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileShape s;
        // A number of its own for each case, against the duplicate check. n is already raised
        // afterwards, so the first case is number 400 and its print is fornitore-1.pdf.
        s.numero = QString::number(400 + n++);
        s.total = QString::fromLatin1(c.fileTotal);
        s.line = c.lines;
        s.summary = c.summaries;
        // The instalment is set to the total expected in the document, not to the one the file
        // declares, which differs in the first two cases.
        s.payment.replace("134.20", c.total);
        prompter->messages.clear();
        // The questions are cleared along with the messages, because those about the file's
        // figures are filtered out of the list below.
        prompter->questions.clear();
        QWidget owner;
        fe::EInvoiceImport wired;
        fe::wireImportDialogs(wired, &owner);
        fe::EInvoiceImport imp = importer();
        imp.openEntryForm = wired.openEntryForm;
        QString shownVat, shownTotal;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* f = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
            if (!f)
                return;
            // Both texts are taken before the confirmation, so they show what the user would see
            // on opening the form.
            shownVat = f->logic().vatSummary();
            shownTotal = f->logic().totalDocumento().toString(2);
            f->btConferma->click();
            if (f->isVisible())
                f->done(QDialog::Rejected);
        });
        timer.start(0);
        // Import it, keep the lines' figures when told, no further document.
        prompter->answers = c.told.isEmpty() ? QList<bool>{true, false} : QList<bool>{true, true, false};
        // The item is left open and the terms are the ones inserted above, with one instalment.
        choices = {QString(), QStringLiteral("9103")};
        ASSERT_TRUE(imp.run(file(s))) << qPrintable(prompter->messages.join(QLatin1Char('|')));
        // Filtered by the common beginning of the question, so in the third case a question about
        // either figure, VAT or total, would be noticed.
        const QStringList told = prompter->questions.filter(QStringLiteral("Il file dichiara"));
        if (c.told.isEmpty())
            EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(QLatin1Char('|')));
        else
            EXPECT_TRUE(told.value(0).contains(c.told)) << qPrintable(prompter->questions.join(QLatin1Char('|')));
        EXPECT_EQ(prompter->messages.filter(QStringLiteral("Documento Contabilizzato.")).size(), 1)
            << qPrintable(prompter->messages.join(QLatin1Char('|')));
        // The form must already show the stored total when it opens, not the file's.
        EXPECT_EQ(shownTotal, QString::fromLatin1(c.total));
        const auto r = rows(imp.nDocInterno);
        ASSERT_FALSE(r.isEmpty());
        // The VAT of the lines added up by rate. The key is the rate without decimals, so 22.0000
        // from the table becomes 22.
        QMap<QString, Decimal> vatByRate;
        for (const QVariantMap& row : r) {
            EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("TOTALE_IMPONIBILE_DOC"))).toString(2),
                      QLatin1String(c.taxable));
            EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("TOTALE_IMPOSTA_DOC"))).toString(2), QLatin1String(c.vat));
            EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("TOTALE_DOCUMENTO"))).toString(2), QLatin1String(c.total));
            vatByRate[Decimal::fromVariant(row.value(QStringLiteral("ALIQUOTA_IVA_ART"))).toString(0)] +=
                Decimal::fromVariant(row.value(QStringLiteral("IMPOSTA_ART")));
            // The line keeps the supplier's unit price as its agreed price.
            EXPECT_EQ(Decimal::fromVariant(row.value(QStringLiteral("PREZZO_PIENO"))),
                      Decimal::fromVariant(row.value(QStringLiteral("IMPORTO_ART"))));
        }
        // Built in the order of the table, 22% first. A missing 22% would come out as 0.00 and
        // fail the comparison; the 4% is added just when a line has it.
        QStringList ratesVat{vatByRate.value(QStringLiteral("22")).toString(2)};
        if (vatByRate.contains(QStringLiteral("4")))
            ratesVat << vatByRate.value(QStringLiteral("4")).toString(2);
        // In the third case the two 22% lines must add up to the file's 4.42 and not to 4.41, or
        // the summary by rate would disagree with the document's VAT. The amounts are then looked
        // for in the form's text, padded with dots to ten characters: 4,42 becomes six dots and
        // 4,42.
        EXPECT_EQ(ratesVat, c.ratesVat);
        // The form's summary shows each rate's VAT as the document keeps it.
        for (const QString& v : c.ratesVat)
            EXPECT_TRUE(shownVat.contains(QStringLiteral("Iva € ") + Decimal::fromString(v).toItalian(2).rightJustified(10, QLatin1Char('.'))))
                << qPrintable(shownVat);
        // On paper: the VAT table adds up to the document's VAT and total.
        const QString pdf = dir.filePath(QStringLiteral("fornitore-%1.pdf").arg(n));
        ASSERT_TRUE(accounting::PrintDocGest(imp.nDocInterno, QString(), pdf, false, false));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString paper = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        EXPECT_TRUE(paper.contains(QStringLiteral("TOTALE DOCUMENTO € ") + Decimal::fromString(QLatin1String(c.total)).toItalian(2)))
            << qPrintable(paper);
        // The rows of the VAT table are added up from the same document that was printed, so rates
        // whose shares were rounded apart from the stored VAT would show as a cent of difference.
        Decimal printed;
        for (const accounting::VatSummaryRow& v : accounting::vatSummary(imp.nDocInterno))
            printed += v.tax;
        EXPECT_EQ(printed.toString(2), QLatin1String(c.vat));
    }
}

// Rules that need no database, so they run without the fixture.
TEST(EInvoiceImportRules, AmountsVatAndWords) {
    // The dot is the decimal sign, as in the file format, and never a thousands separator: 1.234
    // is a little over one. Without a number of decimals the result is rounded to four.
    EXPECT_EQ(fe::fileAmount(QStringLiteral("1.234"))->toString(), QStringLiteral("1.2340"));
    EXPECT_EQ(fe::fileAmount(QStringLiteral("-12.345678"))->toString(), QStringLiteral("-12.3457"));
    // Rounded once to the decimals asked: never through four first.
    EXPECT_EQ(fe::fileAmount(QStringLiteral("1.12345"), 3)->toString(), QStringLiteral("1.1230"));
    // A half is rounded away from zero, also below zero: -2.0005 to three decimals is -2.001. The
    // text still shows four decimals.
    EXPECT_EQ(fe::fileAmount(QStringLiteral("-2.0005"), 3)->toString(), QStringLiteral("-2.0010"));
    // What cannot be read is nothing, never zero.
    for (const char* bad : {"1,50", "1.1e2", "12345678901234.00", "", "EUR 5"})
        EXPECT_FALSE(fe::fileAmount(QString::fromLatin1(bad)).has_value()) << bad;
    // A plain number passes, one with a slash among its digits does not.
    EXPECT_TRUE(fe::plainSupplierVat(QStringLiteral("05550001234")));
    EXPECT_FALSE(fe::plainSupplierVat(QStringLiteral("0555/0001234")));
    // Blanks, the country prefix and its letter case are dropped before numbers are compared.
    EXPECT_EQ(fe::normalVat(QStringLiteral(" it 0123 4560521")), QStringLiteral("01234560521"));
    // A leading zero is part of the number: it is neither stripped from one side nor added to the
    // other, so these stay two different suppliers.
    EXPECT_NE(fe::normalVat(QStringLiteral("01234560521")), fe::normalVat(QStringLiteral("1234560521")));
    EXPECT_EQ(fe::paymentMethodWord(QStringLiteral("MP05")), QStringLiteral("bonifico"));
    EXPECT_EQ(fe::paymentMethodWord(QStringLiteral("MP17")), QStringLiteral("domiciliazione postale"));
    // A code without a word gives an empty text, not the code itself.
    EXPECT_EQ(fe::paymentMethodWord(QStringLiteral("MP18")), QString());
}

// A line's texts as the document keeps them, and the refusal of one its
// column cannot hold, naming the line and the element.
TEST(EInvoiceImportRules, LineTextsWholeOrRefused) {
    // An empty quantity counts as 1. Blanks and leading zeros go, the dot becomes a comma, and
    // decimals are dropped when they are all zeros: 007.00 gives 7 while 2.50 keeps its zero. Long
    // quantities come through digit for digit.
    const struct {
        const char *file, *kept;
    } quantities[] = {{"", "1"}, {" 2.50 ", "2,50"}, {"007.00", "7"}, {"123456789012.12345678", "123456789012,12345678"}};
    for (const auto& q : quantities)
        EXPECT_EQ(fe::lineQuantityText(QString::fromLatin1(q.file)), QString::fromLatin1(q.kept)) << q.file;
    const QString where = QStringLiteral("DettaglioLinee 2");
    // Exactly at both limits: 256 letters of two bytes each are 512 bytes, so the limit is seen to
    // count characters.
    EXPECT_TRUE(fe::overlongLineTexts(where, QString(256, QChar(0x00E8)), QString(16, QLatin1Char('9')), 256, 16).isEmpty());
    // A limit of -1 or 0 means that none is known, and then nothing is refused.
    EXPECT_TRUE(fe::overlongLineTexts(where, QString(5000, QLatin1Char('d')), QStringLiteral("1"), -1, 0).isEmpty());
    // One character beyond each limit. Both texts are reported, description first, so the user
    // learns of the two problems in one go.
    EXPECT_EQ(fe::overlongLineTexts(where, QString(257, QLatin1Char('d')), QString(17, QLatin1Char('9')), 256, 16),
              (QStringList{QStringLiteral("DettaglioLinee 2: Testo troppo lungo in «Descrizione»: al massimo 256 caratteri "
                                          "(ne ha 257)."),
                           QStringLiteral("DettaglioLinee 2: Testo troppo lungo in «Quantita»: al massimo 16 caratteri "
                                          "(ne ha 17).")}));
}

// Pictures of an import, written when ORV_ACCOUNTING_SCREENSHOTS names a
// folder: the payment choice with the file's instalments, and the entry form
// labelled "Fattura da XML" holding the imported line.
TEST_F(EInvoiceImportTest, Screenshots) {
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_ACCOUNTING_SCREENSHOTS not set";
    QDir().mkpath(out);
    AreaRegistry areas;
    accounting::registerAccountingArea(areas);
    QWidget owner;
    owner.resize(1366, 768);
    // Wired as it is, without the fixture's answers: the real windows open, and the timer below
    // has to close each of them or run() would not return.
    fe::EInvoiceImport imp;
    fe::wireImportDialogs(imp, &owner);
    // Each window that opens is pictured when it is one of the two, then closed.
    QStringList seen;
    QTimer poll;
    // Runs again and again in the event loop of whichever window is modal. The payment window is
    // accepted so that the import goes on to the entry form; the others, the entry form included,
    // are closed as cancelled.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->property("pictured").toBool())
            return;
        // Marked before processEvents(), which may let the timer fire again: a nested call then
        // finds the window marked and leaves it alone.
        w->setProperty("pictured", true);
        QApplication::processEvents();
        // The titles are kept for the message of the last check, which shows how far the import
        // came if the picture is missing.
        seen << w->windowTitle();
        auto* d = qobject_cast<QDialog*>(w);
        if (w->windowTitle() == QLatin1String("Pagamenti Disponibili")) {
            EXPECT_TRUE(w->grab().save(QDir(out).filePath(QStringLiteral("accounting-einvoice-import-payment.png"))));
            d->accept();   // the supplier's usual terms, preselected
            return;
        }
        // The entry form is recognised by this label and not by its title.
        if (w->findChild<QLabel*>(QStringLiteral("lbInsMod"))) {
            w->resize(1366, 740);
            // Lets the new size be laid out before the picture is taken.
            QApplication::processEvents();
            EXPECT_TRUE(w->grab().save(QDir(out).filePath(QStringLiteral("accounting-einvoice-import-entry.png"))));
        }
        if (d)
            d->reject();
    });
    poll.start(300);
    // A yes for each question that may come up, so none stops the import before the entry form.
    prompter->answers = {true, true, true, true};
    // The result is not checked, as the entry form is cancelled on purpose; what counts is the
    // picture, looked for below.
    imp.run(file({}));
    poll.stop();
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("accounting-einvoice-import-entry.png"))))
        << qPrintable(seen.join(QLatin1Char('|')) + QLatin1Char('|') + prompter->messages.join(QLatin1Char('|')));
}

} } // namespace ORV_FILE_NS
