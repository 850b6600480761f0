// A supplier's file whose VAT summary differs from its lines: within the
// exchange's tolerance the document keeps the file's figures, the last line
// of the rate carrying exactly the difference (its sign, once), and the user
// is told which line carries which difference before anything is stored;
// beyond it the question names both figures and the lines' figures are kept.
#include "EInvoiceFixture.h"

#include "accounting/einvoice/EInvoiceImport.h"
#include "estate/AccountingEstate.h"
#include "toolkit/editors/FormOpen.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

namespace fe = orv::accounting::einvoice;
using namespace orv;
using namespace orv::test;

namespace {

// Builds a complete FPR12 invoice around the parts the cases vary. The seller's code must stay
// equal to the number SetUp gives the fixture's supplier. Lines and summary are pasted in as XML,
// one after the other, and nothing is escaped, so the arguments have to be well-formed fragments.
QByteArray fattura(const QByteArray& tipo, const QByteArray& lines, const QByteArray& summary, const QByteArray& total) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:FatturaElettronica versione=\"FPR12\" "
           "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"><FatturaElettronicaHeader>"
           "<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>05550001234</IdCodice></IdTrasmittente>"
           "<ProgressivoInvio>00001</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>"
           "<CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>"
           "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>05550001234"
           "</IdCodice></IdFiscaleIVA><CodiceFiscale>05550001234</CodiceFiscale><Anagrafica><Denominazione>Agrifornitura"
           "</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede>"
           "<Indirizzo>Via del Mulino 2</Indirizzo><CAP>53041</CAP><Comune>Asciano</Comune><Provincia>SI</Provincia>"
           "<Nazione>IT</Nazione></Sede></CedentePrestatore>"
           "<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234560521"
           "</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Tenuta Le Crete</Denominazione></Anagrafica>"
           "</DatiAnagrafici><Sede><Indirizzo>Strada delle Crete 8</Indirizzo><CAP>53041</CAP><Comune>Asciano</Comune>"
           "<Nazione>IT</Nazione></Sede></CessionarioCommittente></FatturaElettronicaHeader>"
           "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>" + tipo +
           "</TipoDocumento><Divisa>EUR</Divisa><Data>2025-03-10</Data><Numero>77</Numero><ImportoTotaleDocumento>" + total +
           "</ImportoTotaleDocumento></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>" + lines + summary +
           "</DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronica>";
}
// Quantity is fixed at 1.00, so the unit price doubles as the line total unless tot is given. The
// price is pasted as text, which lets a case carry a third decimal such as 10.005 into the file.
// The description is the word the expected messages show in brackets.
QByteArray line(int n, const char* price, const char* tot = nullptr) {
    tot = tot ? tot : price;
    return QByteArray("<DettaglioLinee><NumeroLinea>") + QByteArray::number(n) +
           "</NumeroLinea><Descrizione>Legacci</Descrizione><Quantita>1.00</Quantita><PrezzoUnitario>" + price +
           "</PrezzoUnitario><PrezzoTotale>" + tot + "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>";
}
// The rate has to equal the one in line(), since the differences are worked out per rate. Taxable
// and tax are free, so a case can contradict its lines or its own taxable.
QByteArray summary(const char* taxable, const char* tax) {
    return QByteArray("<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>") + taxable +
           "</ImponibileImporto><Imposta>" + tax + "</Imposta></DatiRiepilogo>";
}
} // namespace

class SupplierDifferences : public EInvoiceTest {
protected:
    void SetUp() override {
        EInvoiceTest::SetUp();
        estate::Writer w(100);
        // The stored number has a lower-case country prefix, while the file holds country and
        // digits in separate elements.
        w.update(QStringLiteral("ANACLIFOR"), {{"PARTITA_IVA", "it05550001234"}, {"PAGAMENTO", kRB}},
                 QStringLiteral("ID"), supplier);
    }
};

TEST_F(SupplierDifferences, TheLineThatCarriesADifferenceIsToldBeforeTheDocumentIsStored) {
    // Worked figures: 10.005 against 11.00 differs by 0.995 and is absorbed, while 12.00 differs
    // by 1.995 and is asked about. Tax follows the corrected amount: 11.00 at 22% is 2.42. Beyond
    // the tolerance the line is merely rounded to 10.01, its tax to 2.20, and the message reports
    // that +0.005.
    const struct Case {
        const char* name;
        QByteArray lines, summary;
        const char* total;
        QString question;       // the figures the document cannot keep; empty: none asked
        QStringList amounts;    // IMPORTO_ART of the lines, in order
        // With two lines the first keeps 10.03 at 22%, which is 2.2066. The last has 10.04 at 22%,
        // 2.2088, plus the 0.0046 still lacking to the declared 4.42, hence 2.2134; the two add up
        // to 4.42 exactly.
        QStringList taxes;      // IMPOSTA_ART of the lines, in order
        QStringList told;       // what the message says; empty: no message
    } cases[] = {
        {"a line within the taxable's tolerance", line(1, "10.005"), summary("11.00", "2.42"), "13.42", {},
         {"11.00"}, {"2.42"},
         {QStringLiteral("Riga 1 (Legacci): importo 10,005 → 11,00 (+0,995): l'imponibile del file per l'aliquota 22% "
                         "è 11,00, le sue righe sommano 10,005")}},
        {"a negative line within it", line(1, "-20.01"), summary("-21.00", "-4.62"), "-25.62", {}, {"-21.00"}, {"-4.62"},
         {QStringLiteral("Riga 1 (Legacci): importo -20,01 → -21,00 (-0,99)")}},
        {"the file's VAT a cent above its taxable's", line(1, "10.00"), summary("10.00", "2.21"), "12.21", {}, {"10.00"},
         {"2.21"},
         {QStringLiteral("Riga 1 (Legacci): IVA +0,01, porta a 2,21: il file dichiara IVA 2,21 per l'aliquota 22%, "
                         "dall'imponibile 10,00 risulta 2,20")}},
        {"two lines, the last carries it", line(1, "10.03") + line(2, "10.03"), summary("20.07", "4.42"), "24.49", {},
         {"10.03", "10.04"}, {"2.2066", "2.2134"}, {QStringLiteral("Riga 2 (Legacci): importo 10,03 → 10,04 (+0,01)")}},
        {"figures that agree", line(1, "10.00"), summary("10.00", "2.20"), "12.20", {}, {"10.00"}, {"2.20"}, {}},
        {"beyond the tolerance", line(1, "10.005"), summary("12.00", "2.64"), "14.64",
         QStringLiteral("Il file dichiara imponibile 12,00; dalle righe risulta 10,01"), {"10.01"}, {"2.20"},
         {QStringLiteral("Riga 1 (Legacci): importo 10,005 → 10,01 (+0,005)")}},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("IT05550001234_%1.xml").arg(++n));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Numbers 501 to 506 replace the fixed 77, because this loop does not remove the rows of
        // earlier cases and one number from one supplier would otherwise come in six times.
        f.write(fattura("TD01", c.lines, c.summary, c.total).replace("<Numero>77</Numero>",
                                                                      "<Numero>" + QByteArray::number(500 + n) + "</Numero>"));
        // Closing flushes the buffered bytes before the import opens the file by its path.
        f.close();
        // The prompter gathers across cases, so both lists are emptied to judge this import alone.
        prompter->messages.clear();
        prompter->questions.clear();
        // The second yes is queued just where the question about the differing figures is
        // expected.
        prompter->answers = c.question.isEmpty() ? QList<bool>{true} : QList<bool>{true, true};
        QStringList toldBeforeStored;
        // Starts at -1 so that an import which skips the entry form fails the check for 0 rows.
        int rowsBeforeStored = -1;
        fe::EInvoiceImport imp;
        // Picks the first entry offered, in the form key plus semicolon, and leaves the article
        // list without a choice. With value(0) an empty list does not fail: the answer is then a
        // lone semicolon.
        imp.choose = [](const fe::Selection& s) {
            return s.caption == QStringLiteral("Articoli") ? QString() : s.items.value(0).first + QStringLiteral(";");
        };
        imp.editSupplier = [](qint64) { return true; };
        // Stands in for the entry form. The order matters: messages and row count are captured
        // first, then work() stores the document. Taken afterwards, they could not show that the
        // user was told beforehand.
        imp.openEntryForm = [&](const QString& nDoc, const std::function<void()>& work) {
            toldBeforeStored = prompter->messages;
            rowsBeforeStored = MDBData()
                                   .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                                        "AND NUMERO_DOC_INTERNO = :N"),
                                           {{QStringLiteral("N"), nDoc.toLongLong()}})
                                   .toInt();
            // The rows are written inside one unit of work, and the commit comes before run()
            // returns, so the query further down finds them.
            UnitOfWork unit;
            work();
            unit.commit();
        };
        ASSERT_TRUE(imp.run(path)) << qPrintable(prompter->messages.join(QLatin1Char('|')));
        const QStringList asked = prompter->questions.filter(QStringLiteral("Il file dichiara"));
        if (c.question.isEmpty())
            EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(QLatin1Char('|')));
        else
            EXPECT_TRUE(asked.value(0).contains(c.question)) << qPrintable(prompter->questions.join(QLatin1Char('|')));
        EXPECT_EQ(rowsBeforeStored, 0);
        const QStringList told = toldBeforeStored.filter(QStringLiteral("porta la differenza"));
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(QLatin1Char('|')));
        } else {
            ASSERT_EQ(told.size(), 1) << qPrintable(prompter->messages.join(QLatin1Char('|')));
            for (const QString& t : c.told)
                EXPECT_TRUE(told.first().contains(t)) << qPrintable(told.first());
            EXPECT_EQ(told.first().count(QStringLiteral("Riga ")), c.told.size()) << qPrintable(told.first());
        }
        QStringList amounts, taxes;
        // Ordering by ID fixes the sequence of the rows, which the expected lists rely on to tell
        // the last line from the one before it.
        for (const QVariantMap& r :
             MDBData().readRows(DbRole::Main,
                                QStringLiteral("SELECT IMPORTO_ART, IMPOSTA_ART FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND "
                                               "NUMERO_DOC_INTERNO = :N ORDER BY ID"),
                                {{QStringLiteral("N"), imp.nDocInterno.toLongLong()}})) {
            amounts << Decimal::fromVariant(r.value(QStringLiteral("IMPORTO_ART"))).toString(2);
            const Decimal tax = Decimal::fromVariant(r.value(QStringLiteral("IMPOSTA_ART")));
            // Two decimals when the tax is whole cents, as 2.42, otherwise four, so that the
            // fraction in 2.2066 is compared and not rounded away.
            taxes << tax.toString(tax.rounded(2) == tax ? 2 : 4);
        }
        EXPECT_EQ(amounts, c.amounts);
        EXPECT_EQ(taxes, c.taxes);
    }
}

} } // namespace ORV_FILE_NS
