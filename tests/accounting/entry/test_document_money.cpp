// The money of documents made in the document form: each line's amount is
// rounded once, its VAT comes from that amount, the document's total is
// taxable plus VAT, the due dates add up to it, and the e-invoice written
// from the document passes the schema and the exchange's arithmetic.
#include "EntryFixture.h"

#include "../einvoice/InvoiceChecks.h"
#include "../einvoice/MoneyCases.h"

#include "accounting/DocumentPrint.h"
#include "accounting/einvoice/EInvoiceFiles.h"
#include "accounting/einvoice/EInvoiceWriter.h"
#include "base/LineMoney.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
namespace fe = orv::accounting::einvoice;

// A line as typed: quantity, price, discount, VAT.
struct Typed {
    const char *qty, *price, *discount, *iva;
};

class DocumentMoney : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        estate::Writer w(100);
        w.update(QStringLiteral("ANACLIFOR"), {{"CAP", "53100"}}, QStringLiteral("ID"), customer);
        for (int i = 0; i < 4; ++i)
            items << estate::accounting::item(w, QStringLiteral("SRV%1").arg(i), QStringLiteral("Servizio %1").arg(i),
                                              {{"UM", "NR"}, {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "FALSE"}});
    }

    // Types the lines into a new document of the type, one item each, and
    // confirms it (under the payment term, when given); its internal number.
    QString make(const QString& tipo, const QList<Typed>& lines, qint64 term = 0) {
        DocumentEntryLogic& l = start(tipo, customer);
        if (term > 0)
            l.setPagamento(term);
        for (int i = 0; i < lines.size(); ++i) {
            const Typed& t = lines[i];
            EXPECT_TRUE(add(LineKind::Articolo, items[i % items.size()], QString::fromLatin1(t.qty),
                            QString::fromLatin1(t.price), QString::fromLatin1(t.iva), QString::fromLatin1(t.discount)))
                << prompter->lastMessage().toStdString();
        }
        const QString nDoc = l.nDocInterno;
        EXPECT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
        return nDoc;
    }

    // What the stored document holds: the amounts of its lines, each line's
    // VAT from its amount, the totals, the due dates and the e-invoice.
    void expectMoney(const QString& nDoc, const QStringList& amounts, const char* vat, const char* total) {
        const QList<QVariantMap> stored = docLines(nDoc);
        ASSERT_EQ(stored.size(), amounts.size());
        for (int i = 0; i < stored.size(); ++i) {
            const QVariantMap& r = stored[i];
            const Decimal amount = dec(r.value(QStringLiteral("IMPORTO_ART")));
            EXPECT_EQ(amount, Decimal::fromString(amounts[i])) << "riga " << i + 1;
            const LineMoney::Tax t = LineMoney::tax(amount, dec(r.value(QStringLiteral("ALIQUOTA_IVA_ART"))));
            EXPECT_EQ(dec(r.value(QStringLiteral("IMPOSTA_ART"))), t.imposta) << "riga " << i + 1;
            EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_E_IMPOSTA_ART"))), t.totale) << "riga " << i + 1;
        }
        const QVariantMap& h = stored.first();
        const Decimal taxable = dec(h.value(QStringLiteral("TOTALE_IMPONIBILE_DOC")));
        const Decimal tax = dec(h.value(QStringLiteral("TOTALE_IMPOSTA_DOC")));
        const Decimal sum = dec(h.value(QStringLiteral("TOTALE_DOCUMENTO")));
        EXPECT_EQ(tax, dec(vat));
        EXPECT_EQ(sum, dec(total));
        EXPECT_EQ(sum, taxable + tax);
        // The due dates come from that total and add up to it.
        const QVariant due = MDBData().scalar(
            DbRole::Main,
            QStringLiteral("SELECT SUM(IMPORTO_RATA) FROM SCADENZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
            {{QStringLiteral("N"), nDoc}});
        EXPECT_EQ(dec(due).abs(), sum.abs()) << "scadenze";
        // The e-invoice carries the same money and passes the exchange.
        const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), nDoc.toLongLong());
        const fe::WriteResult w = fe::writeFatturaElettronica(nDoc.toLongLong(), kCompany, name);
        ASSERT_TRUE(w.written) << w.message().toStdString();
        lastFile = w.path;
        expectExchangeRules(w.path);
        EXPECT_EQ(xpath(w.path, QStringLiteral("//ImportoTotaleDocumento")), QStringList{sum.toString(2)});
        Decimal fileTax;
        for (const QString& t : xpath(w.path, QStringLiteral("//DatiRiepilogo/Imposta")))
            fileTax += Decimal::fromString(t);
        EXPECT_EQ(fileTax, tax) << "IVA del file";
    }

    // What the document shows on paper (its PDF as text, blanks simplified),
    // in its schedule (SCADENZIARIO, in order) and in its e-invoice (the path).
    struct Shown {
        QString paper;
        QStringList schedule;
        QString file;
    };
    Shown shown(const QString& nDoc) {
        Shown out;
        // A folder of its own: test programs run side by side number their documents alike.
        const QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orv-money-%1.pdf").arg(nDoc));
        EXPECT_TRUE(accounting::PrintDocGest(nDoc, QString(), pdf, false, false))
            << prompter->lastMessage().toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        out.paper = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        QFile::remove(pdf);
        for (const QVariantMap& r : rows(QStringLiteral("SELECT IMPORTO_RATA FROM SCADENZIARIO WHERE ACCOUNT = :ACCOUNT "
                                                        "AND NUMERO_DOC_INTERNO = :N ORDER BY ID"),
                                         {{QStringLiteral("N"), nDoc}}))
            out.schedule << dec(r.value(QStringLiteral("IMPORTO_RATA"))).toString(2);
        const fe::WriteResult w =
            fe::writeFatturaElettronica(nDoc.toLongLong(), kCompany, fe::getNomeFileSDI(QStringLiteral("01234560521"), nDoc.toLongLong()));
        EXPECT_TRUE(w.written) << w.message().toStdString();
        out.file = w.path;
        return out;
    }

    QList<qint64> items;
    QString lastFile;   // the e-invoice expectMoney wrote last
};

// The table of lines, each typed with its discount in a sales invoice.
TEST_F(DocumentMoney, EachLineOfTheTable) {
    for (const MoneyCase& c : moneyCases()) {
        SCOPED_TRACE(c.name);
        const QString nDoc = make(QStringLiteral("FATTURA"), {{c.qty, c.price, c.discount, c.iva}});
        expectMoney(nDoc, {QString::fromLatin1(c.amount)}, c.vat, c.total);
        // The e-invoice writes the price as typed.
        EXPECT_EQ(xpath(lastFile, QStringLiteral("//DettaglioLinee/PrezzoUnitario")),
                  QStringList{QString::fromLatin1(c.prezzoUnitario)});
    }
}

// The instalments of a document are the same on paper, in its schedule and
// in its e-invoice: each to the cent, the last taking what rounding left.
TEST_F(DocumentMoney, InstalmentsAgreeOnPaperInTheScheduleAndInTheFile) {
    estate::Writer w(100);
    const qint64 halves = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "BB 30 60 GG DF"}, {"NRATE", 2},
                                                                 {"FINE_MESE", "N"}, {"PERC_30GG", 50}, {"PERC_60GG", 50}});
    const struct {
        const char* name;
        qint64 term;
        Typed line;
        const char* total;
        QStringList amounts;   // machine form
    } cases[] = {
        {"1,05 at 30% and 70%", termine, {"1", "1,05", "0", "ESENTE"}, "1,05", {"0.32", "0.73"}},
        {"5.942,19 at 30 and 60 days", halves, {"1", "4870,65", "0", "22"}, "5.942,19", {"2971.10", "2971.09"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString nDoc = make(QStringLiteral("FATTURA"), {c.line}, c.term);
        const Shown s = shown(nDoc);
        EXPECT_EQ(s.schedule, c.amounts);
        EXPECT_TRUE(s.paper.contains(QStringLiteral("TOTALE DOCUMENTO € ") + QLatin1String(c.total))) << s.paper.toStdString();
        for (const QString& a : c.amounts)
            EXPECT_TRUE(s.paper.contains(QStringLiteral(": € ") + Decimal::fromString(a).toItalian(2)))
                << a.toStdString() << " in " << s.paper.toStdString();
        EXPECT_EQ(xpath(s.file, QStringLiteral("//ImportoPagamento")), c.amounts);
        expectExchangeRules(s.file);
    }
}

// A document whose total is negative (an allowance larger than the goods)
// is negative throughout: its due dates, its print and its e-invoice's
// payments carry the total's sign.
TEST_F(DocumentMoney, ANegativeDocumentIsNegativeThroughout) {
    const QString nDoc = make(QStringLiteral("FATTURA"), {{"1", "10", "0", "22"}, {"1", "-20", "0", "22"}}, termine);
    const Shown s = shown(nDoc);
    EXPECT_EQ(s.schedule, (QStringList{QStringLiteral("-3.66"), QStringLiteral("-8.54")}));
    EXPECT_TRUE(s.paper.contains(QStringLiteral(": € -3,66"))) << s.paper.toStdString();
    EXPECT_TRUE(s.paper.contains(QStringLiteral(": € -8,54"))) << s.paper.toStdString();
    EXPECT_EQ(xpath(s.file, QStringLiteral("//ImportoTotaleDocumento")), QStringList{QStringLiteral("-12.20")});
    EXPECT_EQ(xpath(s.file, QStringLiteral("//ImportoPagamento")),
              (QStringList{QStringLiteral("-3.66"), QStringLiteral("-8.54")}));
    expectExchangeRules(s.file);
}

// A line keeps the price the user agreed: a copied discounted line shows
// the price typed and, once its quantity changes, is made again from it;
// packs make their amount from the pack price. The e-invoice starts from
// the price typed, and only the pack's unit price, which four decimals
// cannot give, is rebuilt (to eight).
TEST_F(DocumentMoney, ALineKeepsThePriceTheUserAgreed) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    ASSERT_TRUE(add(LineKind::Articolo, items[0], QStringLiteral("600"), QStringLiteral("4,95"), QStringLiteral("22"),
                    QStringLiteral("12,5")));
    const qint64 id = l.lines().first().id;
    l.copyLine(id);
    EXPECT_EQ(l.line.prezzo, QStringLiteral("4,95"));
    l.line.qta = QStringLiteral("700");
    l.recomputeAmount();
    ASSERT_TRUE(l.storeLine(accounting::kModifica, id)) << prompter->lastMessage().toStdString();
    l.chooseProduct(LineKind::Articolo, items[1]);
    l.line.prezzoConf = QStringLiteral("10,00");
    l.line.confDa = QStringLiteral("12");
    l.line.nConf = QStringLiteral("100");
    l.recomputePacks();
    EXPECT_EQ(l.line.importo, QStringLiteral("1.000,00"));
    ASSERT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
    const QList<QVariantMap> stored = docLines(l.nDocInterno);
    ASSERT_EQ(stored.size(), 2);
    const struct {
        const char *amount, *quantity, *pieno, *prezzoUnitario;
    } want[] = {{"3031.88", "700", "4.95", "4.95"}, {"1000.00", "1200", "0.8333", "0.83333333"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(dec(stored[i].value(QStringLiteral("IMPORTO_ART"))), dec(want[i].amount));
        EXPECT_EQ(dec(stored[i].value(QStringLiteral("QUANTITA_ART"))), dec(want[i].quantity));
        EXPECT_EQ(dec(stored[i].value(QStringLiteral("PREZZO_PIENO"))), dec(want[i].pieno));
    }
    const QString nDoc = l.nDocInterno;
    ASSERT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
    const fe::WriteResult w =
        fe::writeFatturaElettronica(nDoc.toLongLong(), kCompany, fe::getNomeFileSDI(QStringLiteral("01234560521"), nDoc.toLongLong()));
    ASSERT_TRUE(w.written) << w.message().toStdString();
    expectExchangeRules(w.path);
    EXPECT_EQ(xpath(w.path, QStringLiteral("//DettaglioLinee/PrezzoUnitario")),
              (QStringList{QString::fromLatin1(want[0].prezzoUnitario), QString::fromLatin1(want[1].prezzoUnitario)}));
    EXPECT_EQ(xpath(w.path, QStringLiteral("//DettaglioLinee/PrezzoTotale")),
              (QStringList{QStringLiteral("3031.88"), QStringLiteral("1000.00")}));
}

// Documents of several lines: rates side by side, a credit note, a line at
// a negative price (an allowance) and goods taken back (quantity -2).
TEST_F(DocumentMoney, DocumentsOfSeveralLines) {
    const struct {
        const char* name;
        const char* tipo;
        QList<Typed> lines;
        QStringList amounts;
        const char *vat, *total;
    } cases[] = {
        {"several rates",
         "FATTURA",
         {{"1", "100", "0", "04"}, {"3", "33,33", "5", "10"}, {"7", "0,33", "0", "22"}, {"2", "25", "0", "ESENTE"}},
         {"100.00", "94.99", "2.31", "50.00"},
         "4.00+9.50+0.51",
         "261.31"},
        {"rates rounded one by one", "FATTURA", {{"1", "0,05", "0", "22"}, {"1", "0,05", "0", "10"}, {"1", "0,05", "0", "22"}},
         {"0.05", "0.05", "0.05"}, "0.02+0.01", "0.18"},
        {"credit note", "NOTA CREDITO", {{"10", "15", "5", "10"}}, {"142.50"}, "14.25", "156.75"},
        {"allowance at a negative price", "FATTURA", {{"2", "50", "0", "22"}, {"1", "-20", "0", "22"}},
         {"100.00", "-20.00"}, "17.60", "97.60"},
        {"goods taken back", "FATTURA", {{"5", "10", "10", "22"}, {"-2", "10", "10", "22"}}, {"45.00", "-18.00"},
         "5.94", "32.94"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decimal vat;
        for (const QString& part : QString::fromLatin1(c.vat).split(QLatin1Char('+')))
            vat += Decimal::fromString(part);
        const QString nDoc = make(QString::fromLatin1(c.tipo), c.lines);
        const QString vatText = vat.toString(2);
        expectMoney(nDoc, c.amounts, vatText.toLatin1().constData(), c.total);
    }
    // The credit note is written as one, its lines as positive amounts.
    EXPECT_EQ(QStringLiteral("TD04"),
              xpath(fe::folderFE(QString::number(kCompany), fe::kClienti, Clock::today()) +
                        fe::getNomeFileSDI(QStringLiteral("01234560521"),
                                           MDBData()
                                               .scalar(DbRole::Main, QStringLiteral("SELECT MAX(NUMERO_DOC_INTERNO) FROM "
                                                                                    "DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                                                    "AND TIPO_DOC = 'NOTA CREDITO'"))
                                               .toLongLong()),
                    QStringLiteral("//TipoDocumento"))
                  .value(0));
}

// Goods taken back are written as the schema wants them: a positive
// quantity at a negative price, the discount kept.
TEST_F(DocumentMoney, AReturnIsWrittenAtANegativePrice) {
    const QString nDoc = make(QStringLiteral("FATTURA"), {{"5", "10", "10", "22"}, {"-2", "10", "10", "22"}});
    const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), nDoc.toLongLong());
    const fe::WriteResult w = fe::writeFatturaElettronica(nDoc.toLongLong(), kCompany, name);
    ASSERT_TRUE(w.written) << w.message().toStdString();
    EXPECT_EQ(xpath(w.path, QStringLiteral("(//DettaglioLinee)[2]/Quantita")), QStringList{QStringLiteral("2.00")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("(//DettaglioLinee)[2]/PrezzoUnitario")), QStringList{QStringLiteral("-10.00")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("(//DettaglioLinee)[2]/ScontoMaggiorazione/Percentuale")),
              QStringList{QStringLiteral("10.00")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("(//DettaglioLinee)[2]/PrezzoTotale")), QStringList{QStringLiteral("-18.00")});
}

// A discounted line is written with its undiscounted unit price and the
// percentage, PrezzoTotale the stored amount.
TEST_F(DocumentMoney, ADiscountedLineCarriesItsDiscount) {
    const QString nDoc = make(QStringLiteral("FATTURA"), {{"1000", "0,1234", "7", "22"}});
    const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), nDoc.toLongLong());
    const fe::WriteResult w = fe::writeFatturaElettronica(nDoc.toLongLong(), kCompany, name);
    ASSERT_TRUE(w.written) << w.message().toStdString();
    EXPECT_EQ(xpath(w.path, QStringLiteral("//DettaglioLinee/PrezzoUnitario")), QStringList{QStringLiteral("0.1234")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("//DettaglioLinee/ScontoMaggiorazione/Tipo")), QStringList{QStringLiteral("SC")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("//DettaglioLinee/ScontoMaggiorazione/Percentuale")),
              QStringList{QStringLiteral("7.00")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("//DettaglioLinee/PrezzoTotale")), QStringList{QStringLiteral("114.76")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("//DatiRiepilogo/Imposta")), QStringList{QStringLiteral("25.25")});
    EXPECT_EQ(xpath(w.path, QStringLiteral("//ImportoPagamento")).size(), 1);
}

// A document stored with the old arithmetic (the VAT of the unit price cut
// to four decimals) is not written as it is: its total disagrees with its
// lines. Confirmed again in the form, it takes the right total and due
// dates, and is written.
TEST_F(DocumentMoney, AnOldTotalIsMendedByConfirmingAgain) {
    const QString nDoc = make(QStringLiteral("FATTURA"), {{"1000", "0,1234", "7", "22"}});
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET TOTALE_IMPOSTA_DOC = 25.26, TOTALE_DOCUMENTO = 140.06 "
                                   "WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("N"), nDoc}});
    const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), nDoc.toLongLong());
    const fe::WriteResult refused = fe::writeFatturaElettronica(nDoc.toLongLong(), kCompany, name);
    EXPECT_FALSE(refused.written);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("Totale «140.06» diverso da imponibile più IVA delle righe (140.01)")))
        << refused.message().toStdString();
    DocumentEntryLogic again;
    ASSERT_TRUE(again.open(accounting::kModifica, nDoc));
    EXPECT_EQ(again.totalDocumento(), dec("140.01"));
    ASSERT_TRUE(again.confirm()) << prompter->lastMessage().toStdString();
    expectMoney(nDoc, {QStringLiteral("114.76")}, "25.25", "140.01");
}

// A line copied back into the panel and stored again with its price,
// quantity and discount as they were keeps the money it was stored with
// (an imported supplier line keeps what its file said); a changed
// quantity makes it again.
TEST_F(DocumentMoney, ACopiedLineKeepsItsMoneyUntilItsFiguresChange) {
    DocumentEntryLogic& l = start(QStringLiteral("FATTURA FOR"), supplier);
    ASSERT_TRUE(add(LineKind::Articolo, items[0], QStringLiteral("3"), QStringLiteral("3,3333"), QStringLiteral("22"),
                    QStringLiteral("0")));
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET IMPORTO_ART = 10.01 WHERE ACCOUNT = 100 "
                                   "AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("N"), l.nDocInterno}});
    l.reload();
    const qint64 id = l.lines().first().id;
    l.copyLine(id);
    l.line.descrArticolo = QStringLiteral("Servizio da fattura");
    ASSERT_TRUE(l.storeLine(accounting::kModifica, id)) << prompter->lastMessage().toStdString();
    QVariantMap r = docLines(l.nDocInterno).first();
    EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_ART"))), dec("10.01"));
    EXPECT_EQ(dec(r.value(QStringLiteral("IMPOSTA_ART"))), dec("2.2022"));
    EXPECT_EQ(dec(r.value(QStringLiteral("TOTALE_DOCUMENTO"))), dec("12.21"));
    l.copyLine(id);
    l.line.qta = QStringLiteral("6");
    l.recomputeAmount();
    ASSERT_TRUE(l.storeLine(accounting::kModifica, id)) << prompter->lastMessage().toStdString();
    r = docLines(l.nDocInterno).first();
    EXPECT_EQ(dec(r.value(QStringLiteral("IMPORTO_ART"))), dec("20.00"));
    l.discard();
}

// A line given away (a discount of 100 %) is a discount: stored at 0,00
// with its agreed price and its discount, printed and e-invoiced as such;
// a line of 0,00 without a discount is still refused.
TEST_F(DocumentMoney, ALineGivenAwayIsStoredPrintedAndEInvoiced) {
    const QString nDoc = make(QStringLiteral("FATTURA"), {{"2", "10", "100", "22"}, {"1", "5", "0", "22"}});
    const QVariantMap given = docLines(nDoc).value(0);
    EXPECT_EQ(dec(given.value(QStringLiteral("IMPORTO_ART"))), Decimal());
    EXPECT_EQ(dec(given.value(QStringLiteral("PERC_SCONTO"))), dec("100"));
    EXPECT_EQ(dec(given.value(QStringLiteral("PREZZO_PIENO"))), dec("10"));
    expectMoney(nDoc, {QStringLiteral("0.00"), QStringLiteral("5.00")}, "1.10", "6.10");
    EXPECT_EQ(xpath(lastFile, QStringLiteral("(//DettaglioLinee)[1]/PrezzoUnitario")), QStringList{QStringLiteral("10.00")});
    EXPECT_EQ(xpath(lastFile, QStringLiteral("(//DettaglioLinee)[1]/ScontoMaggiorazione/Percentuale")),
              QStringList{QStringLiteral("100.00")});
    EXPECT_EQ(xpath(lastFile, QStringLiteral("(//DettaglioLinee)[1]/PrezzoTotale")), QStringList{QStringLiteral("0.00")});
    const Shown s = shown(nDoc);
    EXPECT_TRUE(s.paper.contains(QStringLiteral("SCONTO APPLICATO 100%"))) << s.paper.toStdString();

    DocumentEntryLogic& l = start(QStringLiteral("FATTURA"), customer);
    EXPECT_FALSE(add(LineKind::Articolo, items[0], QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("22"),
                     QStringLiteral("0")));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Importo NON Valido"))) << prompter->lastMessage().toStdString();
    l.discard();
}

// Shares that round to nothing are not made: their share goes to the next
// instalment, in the schedule, on paper and in the e-invoice's payments.
TEST_F(DocumentMoney, SharesThatRoundToNothingAreNotMade) {
    estate::Writer w(100);
    const qint64 sixths = w.insert(QStringLiteral("PAGAMENTI"),
                                   {{"DESCRIZIONE", "SEI RATE"}, {"NRATE", 6}, {"FINE_MESE", "N"}, {"PERC_ACCONTO", "16.66"},
                                    {"PERC_CONSEGNA", "16.66"}, {"PERC_30GG", "16.67"}, {"PERC_60GG", "16.67"},
                                    {"PERC_90GG", "16.67"}, {"PERC_120GG", "16.67"}});
    const qint64 thirds = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "TRE RATE"}, {"NRATE", 3}, {"FINE_MESE", "N"},
                                                                 {"PERC_30GG", "33.33"}, {"PERC_60GG", "33.33"},
                                                                 {"PERC_90GG", "33.34"}});
    const struct {
        const char* name;
        qint64 term;
        Typed line;
        QStringList amounts;
    } cases[] = {
        {"0,05 in six", sixths, {"1", "0,05", "0", "ESENTE"}, QStringList(5, QStringLiteral("0.01"))},
        {"0,01 in three", thirds, {"1", "0,01", "0", "ESENTE"}, {QStringLiteral("0.01")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString nDoc = make(QStringLiteral("FATTURA"), {c.line}, c.term);
        const Shown s = shown(nDoc);
        EXPECT_EQ(s.schedule, c.amounts);
        EXPECT_EQ(xpath(s.file, QStringLiteral("//ImportoPagamento")), c.amounts);
        EXPECT_FALSE(s.paper.contains(QStringLiteral(": € 0,00"))) << s.paper.toStdString();
        expectExchangeRules(s.file);
    }
}

} } // namespace ORV_FILE_NS
