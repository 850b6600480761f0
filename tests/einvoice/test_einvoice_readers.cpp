// The readers of FatturaPA files: the shipped samples read back against their
// own values, the edge cases of the readers as one table, and hostile files.
#include "EInvoiceFixture.h"

#include "accounting/einvoice/EInvoiceListing.h"
#include "accounting/einvoice/EInvoiceReaders.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

namespace fe = orv::accounting::einvoice;
using namespace orv::test;

namespace {

QString sample(const char* name) { return dataPath(QStringLiteral("fatturapa/samples/") + QLatin1String(name)); }

// Gives an empty string when the expression matches nothing. A record's field is empty as well
// when its element is absent, so optional elements can be compared without a separate check for
// presence.
QString firstOf(const QString& file, const QString& expr) {
    const QStringList v = xpath(file, expr);
    return v.isEmpty() ? QString() : v.first();
}

// Pulls one field out of a list of records, keeping their order, so that a whole column can be
// compared with the list an XPath query returns. The getter is a lambda because the record type
// changes from list to list.
template <typename Rec, typename Get>
QStringList column(const std::vector<Rec>& recs, Get get) {
    QStringList out;
    for (const Rec& r : recs)
        out << get(r);
    return out;
}

// The local QFile is closed when the function returns, so the bytes are on disk before the caller
// opens the path. The directory object has to outlive the use of that path, since it removes its
// content when destroyed.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A small invoice whose one line and seller are given as XML fragments.
QByteArray invoice(const QByteArray& line, const QByteArray& seller = "<Denominazione>Cantina</Denominazione>") {
    // The fragments land inside DatiBeniServizi and, for the seller, right after IdFiscaleIVA in
    // DatiAnagrafici. The default seller has no Anagrafica around its name, so the reader must
    // find the name without that level. The second prefix, q, is declared for the case whose
    // elements are prefixed. There is no buyer, which the tests rely on.
    return "<?xml version=\"1.0\"?><p:FatturaElettronica xmlns:p=\"urn:x\" xmlns:q=\"urn:y\">"
           "<FatturaElettronicaHeader><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
           "<IdCodice>01234567890</IdCodice></IdFiscaleIVA>" +
           seller +
           "</DatiAnagrafici><Sede><Indirizzo>Via 1</Indirizzo><Provincia>SI</Provincia></Sede></CedentePrestatore>"
           "</FatturaElettronicaHeader><FatturaElettronicaBody><DatiBeniServizi>" +
           line + "</DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronica>";
}

} // namespace

// Every shipped sample reads back the values the file holds, first body only.
TEST(EInvoiceReaders, ShippedSamplesReadBack) {
    // The brackets around the path matter: they take the first body of the whole result, and the
    // queries built on it then match the readers, which return the lists of the first body even
    // when a file holds several.
    const QString body = QStringLiteral("(/p:FatturaElettronica/FatturaElettronicaBody)[1]");
    const QString head = QStringLiteral("/p:FatturaElettronica/FatturaElettronicaHeader");
    for (const char* name : {"IT01234567890_FPA01.xml", "IT01234567890_FPA02.xml", "IT01234567890_FPA03.xml",
                             "IT01234567890_FPR01.xml", "IT01234567890_FPR02.xml", "IT01234567890_FPR03.xml"}) {
        SCOPED_TRACE(name);
        const QString file = sample(name);
        fe::FatturaPAFile f(file);
        ASSERT_TRUE(f.ok()) << qPrintable(f.error());

        // One call fills both parties. Each is optional, so both are asserted before being
        // dereferenced in the comparisons that follow.
        std::optional<fe::PartyRecord> buyer, seller;
        f.getanaAZIeFOR(buyer, seller);
        ASSERT_TRUE(buyer && seller);
        const QString ced = head + QStringLiteral("/CedentePrestatore");
        // The expected values come from separate XPath queries on the same file, not from
        // constants, so a sample can be replaced without rewriting the test. The full paths keep
        // seller and buyer apart, since both blocks use the same element names.
        EXPECT_EQ(seller->idCodice, firstOf(file, ced + QStringLiteral("/DatiAnagrafici/IdFiscaleIVA/IdCodice")));
        EXPECT_EQ(seller->denominazione, firstOf(file, ced + QStringLiteral("/DatiAnagrafici/Anagrafica/Denominazione")));
        EXPECT_EQ(seller->regimeFiscale, firstOf(file, ced + QStringLiteral("/DatiAnagrafici/RegimeFiscale")));
        EXPECT_EQ(seller->comune, firstOf(file, ced + QStringLiteral("/Sede/Comune")));
        EXPECT_EQ(seller->provincia, firstOf(file, ced + QStringLiteral("/Sede/Provincia")));
        const QString ces = head + QStringLiteral("/CessionarioCommittente");
        EXPECT_EQ(buyer->codiceFiscale, firstOf(file, ces + QStringLiteral("/DatiAnagrafici/CodiceFiscale")));
        EXPECT_EQ(buyer->denominazione, firstOf(file, ces + QStringLiteral("/DatiAnagrafici/Anagrafica/Denominazione")));
        EXPECT_EQ(buyer->cap, firstOf(file, ces + QStringLiteral("/Sede/CAP")));
        // The number of fields is part of the record's format: one that has no value still takes
        // its place, as the rendered sellers in LineEdgeCases show with their eleven semicolons.
        EXPECT_EQ(buyer->fields().size(), 11);

        const auto lines = f.getDettaglioLineeFE();
        ASSERT_FALSE(lines.empty());
        const QString dl = body + QStringLiteral("/DatiBeniServizi/DettaglioLinee/");
        // Comparing whole lists checks count, order and values together. It works for elements
        // present in every line: the query skips an absent element, while the record would
        // contribute an empty string, and the lists would differ in length.
        EXPECT_EQ(column(lines, [](auto& r) { return r.numeroLinea; }), xpath(file, dl + QStringLiteral("NumeroLinea")));
        EXPECT_EQ(column(lines, [](auto& r) { return r.descrizione; }), xpath(file, dl + QStringLiteral("Descrizione")));
        EXPECT_EQ(column(lines, [](auto& r) { return r.prezzoTotale; }), xpath(file, dl + QStringLiteral("PrezzoTotale")));
        EXPECT_EQ(column(lines, [](auto& r) { return r.aliquotaIva; }), xpath(file, dl + QStringLiteral("AliquotaIVA")));

        const auto sums = f.getDatiRiepilogoFE();
        const QString dr = body + QStringLiteral("/DatiBeniServizi/DatiRiepilogo/");
        EXPECT_EQ(column(sums, [](auto& r) { return r.imponibile; }), xpath(file, dr + QStringLiteral("ImponibileImporto")));
        EXPECT_EQ(column(sums, [](auto& r) { return r.imposta; }), xpath(file, dr + QStringLiteral("Imposta")));

        const auto pays = f.getDettaglioPagamentiFE();
        const QString dp = body + QStringLiteral("/DatiPagamento/DettaglioPagamento/");
        EXPECT_EQ(column(pays, [](auto& r) { return r.importo; }), xpath(file, dp + QStringLiteral("ImportoPagamento")));
        EXPECT_EQ(column(pays, [](auto& r) { return r.modalita; }), xpath(file, dp + QStringLiteral("ModalitaPagamento")));
        // The payment terms stand once, on the parent of the payments, and the reader copies them
        // into each record. The expected value is the first one in the file, which suits samples
        // where the terms do not change from one block to the next.
        for (const auto& p : pays)
            EXPECT_EQ(p.condizioni, firstOf(file, QStringLiteral("//CondizioniPagamento")));

        const auto header = f.getDatiTestaFE();
        ASSERT_TRUE(header);
        const QString dg = body + QStringLiteral("/DatiGenerali/DatiGeneraliDocumento/");
        EXPECT_EQ(header->tipoDocumento, firstOf(file, dg + QStringLiteral("TipoDocumento")));
        EXPECT_EQ(header->data, firstOf(file, dg + QStringLiteral("Data")));
        EXPECT_EQ(header->numero, firstOf(file, dg + QStringLiteral("Numero")));
        EXPECT_EQ(header->importoTotale, firstOf(file, dg + QStringLiteral("ImportoTotaleDocumento")));
        // Unlike the lists, the count covers all the bodies, so a caller can tell that a file
        // holds more than what was read.
        EXPECT_EQ(f.bodyCount(), xpath(file, QStringLiteral("/p:FatturaElettronica/FatturaElettronicaBody")).size());
    }
}

// The official sample without a body still reads: its parties, and empty lists.
TEST(EInvoiceReaders, SampleWithoutBody) {
    fe::FatturaPAFile f(sample("bad_IT01234567890_FPA01.xml"));
    // A file without a body is still a readable one: ok() speaks of the XML, not of the invoice
    // being complete. The lists then come back empty and the header as an empty optional, so
    // callers must test the header before using it.
    ASSERT_TRUE(f.ok()) << qPrintable(f.error());
    std::optional<fe::PartyRecord> buyer, seller;
    f.getanaAZIeFOR(buyer, seller);
    EXPECT_TRUE(seller);
    EXPECT_EQ(f.bodyCount(), 0);
    EXPECT_TRUE(f.getDettaglioLineeFE().empty());
    EXPECT_TRUE(f.getDettaglioPagamentiFE().empty());
    EXPECT_TRUE(f.getDatiRiepilogoFE().empty());
    EXPECT_FALSE(f.getDatiTestaFE());
}

// The rendered lines of the readers' edge cases.
TEST(EInvoiceReaders, LineEdgeCases) {
    // Declared outside the loop because the file of the semicolon case is opened once more after
    // it.
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray line;
        QByteArray seller;
        // Nine fields, each closed by a semicolon: number, description, quantity, unit, unit
        // price, discount type, discount percentage, total and rate. Absent ones stay as empty
        // places, so a line with nothing but number 7 renders as 7 and nine semicolons.
        QString expectLine;    // the invoice line's rendering
        QString expectSeller;  // the seller's rendering
    };
    const QByteArray plainSeller = "<Denominazione>Cantina</Denominazione>";
    // Eleven fields in the same style. The code is followed by an empty tax code, the name, an
    // empty regime and the address; the province comes ninth. A seller given by first and last
    // name leaves the name place empty.
    const QString sellerLine = QStringLiteral("IT;01234567890;;Cantina;;Via 1;;;SI;;;");
    // The discount cases show that type and percentage are kept and the discount's own amount is
    // not: with an amount of 0.50 and no percentage, SC is followed by an empty place. One name
    // has an upper-case extension and several have a space, so opening must not depend on either.
    // The prefixed case has to give the same seller as the plain one.
    const QList<Case> cases = {
        {"no discount.xml",
         "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Vino</Descrizione><Quantita>2.00</Quantita>"
         "<UnitaMisura>BT</UnitaMisura><PrezzoUnitario>5.00</PrezzoUnitario><PrezzoTotale>10.00</PrezzoTotale>"
         "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>",
         plainSeller, QStringLiteral("1;Vino;2.00;BT;5.00;;;10.00;22.00;"), sellerLine},
        {"full discount.xml",
         "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Vino</Descrizione><PrezzoUnitario>5.00</PrezzoUnitario>"
         "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00</Percentuale><Importo>0.50</Importo>"
         "</ScontoMaggiorazione><PrezzoTotale>4.50</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>",
         plainSeller, QStringLiteral("1;Vino;;;5.00;SC;10.00;4.50;22.00;"), sellerLine},
        {"amount discount.XML",
         "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Vino</Descrizione><PrezzoUnitario>5.00</PrezzoUnitario>"
         "<ScontoMaggiorazione><Tipo>SC</Tipo><Importo>0.50</Importo></ScontoMaggiorazione>"
         "<PrezzoTotale>4.50</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>",
         plainSeller, QStringLiteral("1;Vino;;;5.00;SC;;4.50;22.00;"), sellerLine},
        {"person seller.xml", "<DettaglioLinee><NumeroLinea>7</NumeroLinea></DettaglioLinee>",
         "<Anagrafica><Nome>Mario</Nome><Cognome>Rossi</Cognome></Anagrafica><RegimeFiscale>RF01</RegimeFiscale>"
         "<Telefono>0577</Telefono>",
         QStringLiteral("7;;;;;;;;;"), QStringLiteral("IT;01234567890;;;RF01;Via 1;;;SI;0577;;")},
        {"prefixed.xml",
         "<q:DettaglioLinee><q:NumeroLinea>3</q:NumeroLinea><q:Descrizione>Olio</q:Descrizione>"
         "<q:PrezzoTotale>8.00</q:PrezzoTotale><q:AliquotaIVA>4.00</q:AliquotaIVA></q:DettaglioLinee>",
         "<q:Anagrafica><q:Denominazione>Cantina</q:Denominazione></q:Anagrafica>",
         QStringLiteral("3;Olio;;;;;;8.00;4.00;"), sellerLine},
        {"semicolon.xml",
         "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Rosso; annata 2024</Descrizione>"
         "<PrezzoTotale>9.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>",
         plainSeller, QStringLiteral("1;Rosso; annata 2024;;;;;;9.00;22.00;"), sellerLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fe::FatturaPAFile f(writeFile(dir, QString::fromLatin1(c.name), invoice(c.line, c.seller)));
        ASSERT_TRUE(f.ok()) << qPrintable(f.error());
        const auto lines = f.getDettaglioLineeFE();
        // An assertion and not an expectation, because lines[0] is read next and an empty list
        // would make that undefined.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].line(), c.expectLine);
        // The count is taken from fields() and not by splitting the rendering: with a semicolon in
        // the description the rendered text would split into ten parts for nine fields.
        EXPECT_EQ(lines[0].fields().size(), 9);
        std::optional<fe::PartyRecord> buyer, seller;
        f.getanaAZIeFOR(buyer, seller);
        // The invoice has no buyer block, and the reader must say so with an empty optional
        // instead of a record of blanks.
        EXPECT_FALSE(buyer);
        ASSERT_TRUE(seller);
        EXPECT_EQ(seller->line(), c.expectSeller);
    }
    // The description holding ";" stays one field of the record.
    fe::FatturaPAFile f(dir.filePath(QStringLiteral("semicolon.xml")));
    EXPECT_EQ(f.getDettaglioLineeFE().at(0).descrizione, QStringLiteral("Rosso; annata 2024"));
}

// Hostile and broken files are refused at once, and nothing is fetched.
TEST(EInvoiceReaders, HostileFilesRefused) {
    QTemporaryDir dir;
    // The entity points to an address from a range reserved for documentation, where no answer is
    // to be expected. A reader that tried to fetch it would risk running into the time limit
    // below.
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"http://192.0.2.1/x\">]><r>&x;</r>";
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity repeats the previous one ten times. The first, a, is ten characters; a1 is ten
    // times a, so 100, and a9 reaches ten to the tenth, from a file of about a kilobyte. The first
    // round refers to the entity without a number, hence the empty string for i equal to 1.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY a%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&a%1;").arg(i == 1 ? QString() : QString::number(i - 1)).repeated(10))
                      .toUtf8();
    laughs += "]><r>&a9;</r>";
    // The filling alone is as large as the limit, so with the tags around it the file is just
    // over. It is well formed, which leaves its size as the reason for refusal.
    QByteArray big = "<?xml version=\"1.0\"?><r>" + QByteArray(int(fe::kMaxInvoiceFileBytes), 'x') + "</r>";
    const QList<QPair<QByteArray, QString>> cases = {
        {external, QStringLiteral("DTD")},
        {laughs, QStringLiteral("DTD")},
        {big, QStringLiteral("supera")},
        {"<r><a></r>", QStringLiteral("riga 1: un elemento non è chiuso correttamente")},
        {"", QString()},
    };
    int i = 0;
    for (const auto& [bytes, reason] : cases) {
        // The index is copied into the trace here, before it is increased where the file name is
        // built, so trace and file name agree.
        SCOPED_TRACE(i);
        QElapsedTimer t;
        t.start();
        fe::FatturaPAFile f(writeFile(dir, QStringLiteral("h%1.xml").arg(i++), bytes));
        EXPECT_FALSE(f.ok());
        EXPECT_TRUE(f.error().startsWith(QStringLiteral("Il file non è un documento XML leggibile:"))) << qPrintable(f.error());
        EXPECT_TRUE(f.error().contains(reason)) << qPrintable(f.error());
        // The time includes writing the file. Refusal has to come before entities are expanded,
        // since ten thousand million characters could not be produced within two seconds.
        EXPECT_LT(t.elapsed(), 2000);
        // After a failed opening the lists stay usable and empty, so a caller that forgets ok()
        // gets no items and no crash.
        EXPECT_TRUE(f.getDettaglioLineeFE().empty());
    }
    fe::FatturaPAFile missing(dir.filePath(QStringLiteral("nessuno.xml")));
    EXPECT_FALSE(missing.ok());
}

// The tools menu's text of a file: header, item lines and summary, or the
// payments, in file order; an unreadable file gives its reason.
TEST(EInvoiceReaders, ItemsAndPaymentsText) {
    QTemporaryDir dir;
    // The amounts hang together: 40.00 and 10.00 make the taxable 50.00, its VAT is 11.00, the
    // total 61.00, paid in two halves of 30.50. The unknown element between the two lines must not
    // end the reading, and the second line lacks a quantity to show that its place remains.
    const QString file = writeFile(
        dir, QStringLiteral("fe.xml"),
        "<?xml version=\"1.0\"?><p:FatturaElettronica xmlns:p=\"urn:x\"><FatturaElettronicaBody>"
        "<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>"
        "<Data>2024-03-05</Data><Numero>12</Numero><ImportoTotaleDocumento>61.00</ImportoTotaleDocumento>"
        "</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>"
        "<DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Zolfo</Descrizione><Quantita>2.00</Quantita>"
        "<PrezzoUnitario>20.00</PrezzoUnitario><PrezzoTotale>40.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
        "</DettaglioLinee><Altro/>"
        "<DettaglioLinee><NumeroLinea>2</NumeroLinea><Descrizione>Rame</Descrizione>"
        "<PrezzoUnitario>10.00</PrezzoUnitario><PrezzoTotale>10.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
        "</DettaglioLinee>"
        "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>50.00</ImponibileImporto>"
        "<Imposta>11.00</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo></DatiBeniServizi>"
        "<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento>"
        "<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
        "<DataScadenzaPagamento>2024-04-30</DataScadenzaPagamento><ImportoPagamento>30.50</ImportoPagamento>"
        "<IBAN>IT60X0542811101000000123456</IBAN></DettaglioPagamento>"
        "<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
        "<DataScadenzaPagamento>2024-05-31</DataScadenzaPagamento><ImportoPagamento>30.50</ImportoPagamento>"
        "</DettaglioPagamento></DatiPagamento></FatturaElettronicaBody></p:FatturaElettronica>");
    EXPECT_EQ(fe::eInvoiceItemsText(file), QStringLiteral("TESTATA\nTD01;EUR;2024-03-05;12;61.00;;\n"
                                                         "RIGHE\n1;Zolfo;2.00;;20.00;;;40.00;22.00;\n"
                                                         "2;Rame;;;10.00;;;10.00;22.00;\n"
                                                         "RIEPILOGO\n22.00;50.00;11.00;I;\n"));
    // The terms TP01 appear on both rows although the file states them once for the block. The
    // second payment has no IBAN and keeps an empty place for it.
    EXPECT_EQ(fe::eInvoicePaymentsText(file),
              QStringLiteral("PAGAMENTI\nMP05;2024-04-30;30.50;IT60X0542811101000000123456;;;TP01;\n"
                             "MP05;2024-05-31;30.50;;;;TP01;\n"));
    // Both functions return text in either case, so the reason for a failure arrives through the
    // same string as the content and the caller can show it directly.
    const QString broken = writeFile(dir, QStringLiteral("rotto.xml"), "<r><a></r>");
    for (const QString& text : {fe::eInvoiceItemsText(broken), fe::eInvoicePaymentsText(broken)})
        EXPECT_TRUE(text.startsWith(QStringLiteral("Il file non è un documento XML leggibile:"))) << qPrintable(text);
}

} } // namespace ORV_FILE_NS
