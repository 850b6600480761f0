#include "EInvoiceFixture.h"
#include "accounting/einvoice/EInvoiceReaders.h"
#include "base/LineMoney.h"

#include "TenantCheck.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
namespace fe = orv::accounting::einvoice;

namespace {

const QString kHead = QStringLiteral("/p:FatturaElettronica/FatturaElettronicaHeader/");
const QString kBody = QStringLiteral("/p:FatturaElettronica/FatturaElettronicaBody/");

QString one(const QString& file, const QString& expr) {
    const QStringList v = xpath(file, expr);
    return v.size() == 1 ? v.first() : QStringLiteral("<%1 nodi>").arg(v.size());
}

} // namespace

TEST(EInvoiceNames, FileNameAndNullText) {
    EXPECT_EQ(fe::getNomeFileSDI(QStringLiteral("01234560521"), 42), QStringLiteral("IT01234560521_00042.xml"));
    // The exchange takes five letters or digits at most: past 99999 a capital
    // and four base-36 characters, never one of the all-digit names.
    const struct {
        qint64 n;
        const char* part;
    } cases[] = {{0, "00000"},          {99999, "99999"},         {100000, "A0000"},      {100035, "A000Z"},
                 {100036, "A0010"},     {123456, "A0I3K"},        {1779615, "AZZZZ"},     {1779616, "B0000"},
                 {43770015, "ZZZZZ"},   {2147483647, "EHVTR"}};
    QSet<QString> seen;
    for (const auto& c : cases) {
        const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), c.n);
        EXPECT_EQ(name, QStringLiteral("IT01234560521_") + QLatin1String(c.part) + QStringLiteral(".xml")) << c.n;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^IT01234560521_[0-9A-Z]{5}\\.xml$")).match(name).hasMatch());
        seen << name;
    }
    EXPECT_EQ(seen.size(), int(std::size(cases)));
    EXPECT_EQ(fe::valueTOStrCheckNull(QVariant()), QString());
    EXPECT_EQ(fe::valueTOStrCheckNull(QVariant(12)), QStringLiteral("12"));
}

// A line is stored only when its description and note fit one Descrizione
// of the file: the widest description with no note, and the two together
// up to the exchange's 1000 characters.
TEST(EInvoiceTexts, ADescriptionAndItsNoteFitOneDescrizione) {
    struct Case { int description; int note; bool refused; };
    const Case cases[] = {{1000, 0, false}, {1001, 0, true}, {549, 448, false}, {550, 448, true}, {997, 1, true}};
    for (const Case& c : cases) {
        const QString no = fe::descriptionWithNoteRefusal(QString(c.description, QChar(0xE8)),
                                                          c.note ? QString(c.note, QLatin1Char('n')) : QString());
        EXPECT_EQ(!no.isEmpty(), c.refused) << c.description << "+" << c.note;
        if (c.refused) {
            EXPECT_TRUE(no.contains(QStringLiteral("«Descrizione»")) && no.contains(QStringLiteral("«Note Articolo»")))
                << no.toStdString();
        }
    }
}

TEST(EInvoiceTexts, DescriptionNumbersAndMeans) {
    EXPECT_EQ(fe::lineDescription(QStringLiteral("red wine, 0.75 l"), QVariant()), QStringLiteral("red wine  0 75 l"));
    EXPECT_EQ(fe::lineDescription(QStringLiteral("Chianti d'annata"), QStringLiteral("  lotto 3, cassa.  ")),
              QStringLiteral("Chianti d annata (lotto 3, cassa.)"));
    EXPECT_EQ(fe::lineDescription(QStringLiteral("Olio"), QStringLiteral("   ")), QStringLiteral("Olio"));
    EXPECT_EQ(fe::preciseText(QStringLiteral("0.1234")), QStringLiteral("0.1234"));
    EXPECT_EQ(fe::preciseText(QStringLiteral("12.500")), QStringLiteral("12.50"));
    EXPECT_EQ(fe::preciseText(QStringLiteral("3")), QStringLiteral("3.00"));
    EXPECT_EQ(fe::amountText(QStringLiteral("-120.5")), QStringLiteral("-120.50"));
    for (const auto& [d, m] : QList<QPair<const char*, const char*>>{{"RIMESSA AB 30", "MP02"},
                                                                      {"BB 30 FM", "MP05"},
                                                                      {"RB 60", "MP12"},
                                                                      {"Contanti 100% alla Consegna", "MP01"},
                                                                      {"a vista", "MP05"},
                                                                      {"ab 30", "MP05"}})
        EXPECT_EQ(fe::modalitaFor(QString::fromUtf8(d)), QString::fromUtf8(m)) << d;
    EXPECT_EQ(fe::latinText(QStringLiteral("“Riserva” l’anno – 5 €")), QStringLiteral("\"Riserva\" l'anno - 5 EUR"));
}

// The shipped official samples prove the validation itself.
TEST(EInvoiceValidation, ShippedSamples) {
    for (const char* ok : {"IT01234567890_FPA01.xml", "IT01234567890_FPA02.xml", "IT01234567890_FPA03.xml",
                           "IT01234567890_FPR01.xml", "IT01234567890_FPR03.xml"}) {
        const fe::Validation v = fe::validateFatturaPA(dataPath(QStringLiteral("fatturapa/samples/") + QLatin1String(ok)),
                                                       dataPath(QStringLiteral("fatturapa/Schema_del_file_xml_FatturaPA_v1.2.2.local.xsd")));
        EXPECT_TRUE(v.valid) << ok << ": " << qPrintable(v.errors);
    }
    const QList<QPair<const char*, const char*>> bad = {{"IT01234567890_FPR02.xml", "ContattiTrasmittente"},
                                                        {"bad_IT01234567890_FPA01.xml", "FatturaElettronicaBody"}};
    for (const auto& [file, element] : bad) {
        const fe::Validation v = fe::validateFatturaPA(dataPath(QStringLiteral("fatturapa/samples/") + QLatin1String(file)));
        EXPECT_FALSE(v.valid) << file;
        EXPECT_TRUE(v.errors.contains(QLatin1String(element))) << file << ": " << qPrintable(v.errors);
    }
}

// What the schema refuses is told in Italian, naming the field and its value.
TEST(EInvoiceValidation, RefusalsAreToldInItalian) {
    QFile sample(dataPath(QStringLiteral("fatturapa/samples/IT01234567890_FPA01.xml")));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray good = sample.readAll();
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray from, to;
        const char* says;
    } cases[] = {
        {"an amount of twelve digits", "<ImponibileImporto>5.00</ImponibileImporto>",
         "<ImponibileImporto>121999999998.78</ImponibileImporto>",
         "il campo ImponibileImporto non ammette il valore '121999999998.78' (formato non previsto)"},
        {"an element out of place", "<ImponibileImporto>5.00</ImponibileImporto>",
         "<Fantasma>1</Fantasma><ImponibileImporto>5.00</ImponibileImporto>",
         "l'elemento Fantasma non è al posto previsto dallo schema FatturaPA"},
        {"an element not closed", "</DatiGenerali>", "", "un elemento non è chiuso correttamente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(c.from, c.to);
        const QString path = dir.filePath(QStringLiteral("f.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const fe::Validation v = fe::validateFatturaPA(path);
        EXPECT_FALSE(v.valid);
        EXPECT_TRUE(v.errors.contains(QString::fromUtf8(c.says))) << qPrintable(v.errors);
        for (const char* english : {"Element", "facet", "accepted", "expected", "error"})
            EXPECT_FALSE(v.errors.contains(QLatin1String(english))) << qPrintable(v.errors);
    }
}

// The readers give back what the writer wrote.
void readBack(const QString& path) {
    fe::FatturaPAFile f(path);
    ASSERT_TRUE(f.ok()) << qPrintable(f.error());
    const QString body = QStringLiteral("/p:FatturaElettronica/FatturaElettronicaBody/");
    std::optional<fe::PartyRecord> buyer, seller;
    f.getanaAZIeFOR(buyer, seller);
    ASSERT_TRUE(buyer && seller);
    EXPECT_EQ(QStringList{seller->idCodice}, xpath(path, QStringLiteral("//CedentePrestatore/DatiAnagrafici/IdFiscaleIVA/IdCodice")));
    EXPECT_EQ(QStringList{buyer->denominazione + buyer->codiceFiscale},
              QStringList{xpath(path, QStringLiteral("//CessionarioCommittente/DatiAnagrafici/Anagrafica/Denominazione")).join(QString()) +
                          xpath(path, QStringLiteral("//CessionarioCommittente/DatiAnagrafici/CodiceFiscale")).join(QString())});
    QStringList descr, totals, rates, taxable;
    for (const auto& l : f.getDettaglioLineeFE()) {
        descr << l.descrizione;
        totals << l.prezzoTotale;
        rates << l.aliquotaIva;
    }
    EXPECT_EQ(descr, xpath(path, body + QStringLiteral("DatiBeniServizi/DettaglioLinee/Descrizione")));
    EXPECT_EQ(totals, xpath(path, body + QStringLiteral("DatiBeniServizi/DettaglioLinee/PrezzoTotale")));
    EXPECT_EQ(rates, xpath(path, body + QStringLiteral("DatiBeniServizi/DettaglioLinee/AliquotaIVA")));
    for (const auto& r : f.getDatiRiepilogoFE())
        taxable << r.imponibile;
    EXPECT_EQ(taxable, xpath(path, body + QStringLiteral("DatiBeniServizi/DatiRiepilogo/ImponibileImporto")));
    QStringList due;
    for (const auto& p : f.getDettaglioPagamentiFE())
        due << p.scadenza + QLatin1Char(' ') + p.importo;
    QStringList dueWritten;
    const QStringList dates = xpath(path, body + QStringLiteral("DatiPagamento/DettaglioPagamento/DataScadenzaPagamento"));
    const QStringList amounts = xpath(path, body + QStringLiteral("DatiPagamento/DettaglioPagamento/ImportoPagamento"));
    for (int i = 0; i < amounts.size(); ++i)
        dueWritten << dates.value(i) + QLatin1Char(' ') + amounts.at(i);
    EXPECT_EQ(due, dueWritten);
    const auto h = f.getDatiTestaFE();
    ASSERT_TRUE(h);
    EXPECT_EQ(QStringList{h->numero}, xpath(path, body + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/Numero")));
    EXPECT_EQ(QStringList{h->tipoDocumento}, xpath(path, body + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/TipoDocumento")));
    EXPECT_EQ(QStringList{h->importoTotale},
              xpath(path, body + QStringLiteral("DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento")));
}

// Named variants of one small estate: every file is valid, and holds what its case expects.
TEST_F(EInvoiceTest, WrittenFilesByVariant) {
    struct Case {
        const char* name;
        std::function<QString()> make;
        QList<QPair<QString, QStringList>> expect;   // XPath, values in document order
    };
    const QList<DocLine> mixed = {
        {QStringLiteral("Rosso di Montalcino, 0.75 l"), "12", "9.50", "22"},
        {QStringLiteral("Olio nuovo"), "3", "10.00", "10"},
        {QStringLiteral("Pane"), "2", "1.50", "4"},
        {QStringLiteral("Visita"), "1", "20.00", "0", QStringLiteral("NON SOGGETTO")},
        {QStringLiteral("Corso"), "1", "30.00", "0", QStringLiteral("ESENTE ART 15")},
        {QStringLiteral("Agriturismo"), "1", "40.00", "0", QStringLiteral("ESENTE ART 74")},
        {QStringLiteral("Omaggio"), "1", "5.00", "0"}};
    const QList<DocLine> wine = {{QStringLiteral("Vino"), "1", "100.00", "22"}};
    const QList<Case> cases = {
        {"company customer with recipient code",
         [&] { return document(QStringLiteral("FATTURA"), 11, customer, wine, kBB, {{kDay.addDays(30), "122.00"}}); },
         {{kHead + "DatiTrasmissione/CodiceDestinatario", {"KRRH6B9"}},
          {kHead + "DatiTrasmissione/PECDestinatario", {}},
          {kHead + "CessionarioCommittente/DatiAnagrafici/IdFiscaleIVA/IdCodice", {"09876540527"}},
          {kHead + "CessionarioCommittente/Sede/CAP", {"53100"}},
          {kBody + "DatiGenerali/DatiGeneraliDocumento/TipoDocumento", {"TD01"}},
          {kBody + "DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento", {"122.00"}},
          {kBody + "DatiPagamento/CondizioniPagamento", {"TP02"}},
          {kBody + "DatiPagamento/DettaglioPagamento/ModalitaPagamento", {"MP05"}},
          {kBody + "DatiPagamento/DettaglioPagamento/IBAN", {"IT60X0542811101000000123456"}}}},
        {"private customer by PEC, two instalments of AB",
         [&] {
             return document(QStringLiteral("FATTURA"), 12, privateCustomer, wine, kAB,
                             {{kDay.addDays(30), "61.00"}, {kDay.addDays(60), "61.00"}});
         },
         {{kHead + "DatiTrasmissione/CodiceDestinatario", {"0000000"}},
          {kHead + "DatiTrasmissione/PECDestinatario", {"mario.rossi@pec.example"}},
          {kHead + "CessionarioCommittente/DatiAnagrafici/IdFiscaleIVA", {}},
          {kHead + "CessionarioCommittente/DatiAnagrafici/CodiceFiscale", {"RSSMRA80A01I726X"}},
          {kHead + "CessionarioCommittente/Sede/Provincia", {"SI"}},
          {kBody + "DatiPagamento/CondizioniPagamento", {"TP01"}},
          {kBody + "DatiPagamento/DettaglioPagamento/ModalitaPagamento", {"MP02", "MP02"}},
          {kBody + "DatiPagamento/DettaglioPagamento/DataScadenzaPagamento", {"2025-04-04", "2025-05-04"}}}},
        {"cash and bank receipt",
         [&] { return document(QStringLiteral("FATTURA"), 13, customer, wine, kContanti, {{kDay, "122.00"}}); },
         {{kBody + "DatiPagamento/DettaglioPagamento/ModalitaPagamento", {"MP01"}}}},
        {"bank receipt", [&] { return document(QStringLiteral("FATTURA"), 14, customer, wine, kRB, {{kDay, "122.00"}}); },
         {{kBody + "DatiPagamento/DettaglioPagamento/ModalitaPagamento", {"MP12"}}}},
        {"credit note with a negative instalment",
         [&] { return document(QStringLiteral("NOTA CREDITO"), 3, customer, wine, kBB, {{kDay, "-120.5"}}); },
         {{kBody + "DatiGenerali/DatiGeneraliDocumento/TipoDocumento", {"TD04"}},
          {kBody + "DatiPagamento/DettaglioPagamento/ImportoPagamento", {"120.50"}}}},
        {"no instalment, no payment block",
         [&] { return document(QStringLiteral("FATTURA"), 15, customer, wine, kBB); },
         {{kBody + "DatiPagamento", {}}}},
        {"three rates and four exemptions",
         [&] { return document(QStringLiteral("FATTURA"), 16, customer, mixed, kBB, {{kDay, "300.00"}}); },
         {{kBody + "DatiBeniServizi/DettaglioLinee/NumeroLinea", {"1", "2", "3", "4", "5", "6", "7"}},
          {kBody + "DatiBeniServizi/DettaglioLinee/Descrizione",
           {"Rosso di Montalcino  0 75 l", "Olio nuovo", "Pane", "Visita", "Corso", "Agriturismo", "Omaggio"}},
          {kBody + "DatiBeniServizi/DettaglioLinee/Natura", {"N2.2", "N1", "N6.1", "N4"}},
          // The summary by exemption, none first, then by rate.
          {kBody + "DatiBeniServizi/DatiRiepilogo/AliquotaIVA", {"0.00", "4.00", "10.00", "22.00", "0.00", "0.00", "0.00"}},
          {kBody + "DatiBeniServizi/DatiRiepilogo/Natura", {"N4", "N1", "N6.1", "N2.2"}},
          {kBody + "DatiBeniServizi/DatiRiepilogo/ImponibileImporto",
           {"5.00", "3.00", "30.00", "114.00", "30.00", "40.00", "20.00"}},
          {kBody + "DatiBeniServizi/DatiRiepilogo/Imposta", {"0.00", "0.12", "3.00", "25.08", "0.00", "0.00", "0.00"}}}},
        {"three instalments stored unrounded",
         [&] {
             return document(QStringLiteral("FATTURA"), 18, customer,
                             {{QStringLiteral("Consulenza"), "1", "211.59", "0", QStringLiteral("ESENTE ART 15")}}, kAB,
                             {{kDay.addDays(30), "70.524"}, {kDay.addDays(60), "70.524"}, {kDay.addDays(90), "70.542"}});
         },
         {{kBody + "DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento", {"211.59"}},
          {kBody + "DatiPagamento/DettaglioPagamento/ImportoPagamento", {"70.52", "70.52", "70.55"}}}},
        {"series, note and a four-decimal unit price, written whole",
         [&] {
             const QString n = document(QStringLiteral("FATTURA"), 17, customer,
                                        {{QStringLiteral("Tappi"), "1000", "0.1234", "22"}}, kBB);
             estate::Writer w(100);
             w.update(QStringLiteral("DOCUMENTI_GEST"), {{"NR_DOC_FINALE", "17/A"}, {"NOTE_ARTICOLO", " sacco da 1000 "}},
                      QStringLiteral("NUMERO_DOC_INTERNO"), n);
             return n;
         },
         {{kBody + "DatiGenerali/DatiGeneraliDocumento/Numero", {"17/A"}},
          {kBody + "DatiBeniServizi/DettaglioLinee/Descrizione", {"Tappi (sacco da 1000)"}},
          {kBody + "DatiBeniServizi/DettaglioLinee/Quantita", {"1000.00"}},
          {kBody + "DatiBeniServizi/DettaglioLinee/UnitaMisura", {"PZ"}},
          {kBody + "DatiBeniServizi/DettaglioLinee/PrezzoUnitario", {"0.1234"}},
          {kBody + "DatiBeniServizi/DettaglioLinee/PrezzoTotale", {"123.40"}}}},
    };
    TenantCheck tenants;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString internal = c.make();
        const QString path = write(internal);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(fe::validateFatturaPA(path).valid);
        EXPECT_EQ(one(path, kHead + "DatiTrasmissione/ProgressivoInvio"), internal);
        for (const auto& [expr, values] : c.expect)
            EXPECT_EQ(xpath(path, expr), values) << qPrintable(expr);
        readBack(path);
    }
    EXPECT_TRUE(tenants.findings().isEmpty()) << qPrintable(tenants.report());
}

// The file's frame: prolog, stylesheet instruction, root, namespaces, the REA block.
TEST_F(EInvoiceTest, PrologRootAndRegistration) {
    const QString path = write(document(QStringLiteral("FATTURA"), 21, customer, {{QStringLiteral("Vino"), "1", "10", "22"}}));
    ASSERT_FALSE(path.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<?xml-stylesheet type=\"text/xsl\" href=\"fatturapa_v1.2.xsl\"?>\n"
                                 "<p:FatturaElettronica xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
                                 "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" "
                                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" versione=\"FPR12\">\n"
                                 "  <FatturaElettronicaHeader>\n"))
        << bytes.left(400).constData();
    EXPECT_EQ(one(path, kHead + "CedentePrestatore/DatiAnagrafici/RegimeFiscale"), QStringLiteral("RF01"));
    EXPECT_EQ(one(path, kHead + "CedentePrestatore/IscrizioneREA/Ufficio"), QStringLiteral("SI"));
    EXPECT_EQ(one(path, kHead + "CedentePrestatore/IscrizioneREA/NumeroREA"), QStringLiteral("123456"));
    EXPECT_EQ(one(path, kHead + "CedentePrestatore/IscrizioneREA/StatoLiquidazione"), QStringLiteral("LN"));
}

TEST_F(EInvoiceTest, RegistrationCapitalAndSoleShareholder) {
    struct Case {
        const char* name;
        QString companyName, capital, unipersonale;
        QStringList capitalOut, socioOut;
    };
    const QList<Case> cases = {
        {"Srl with ten thousand", QStringLiteral("Le Crete Srl"), QStringLiteral("10.000"), QStringLiteral("TRUE"),
         {"10000.00"}, {"SU"}},
        {"S.r.l. with several partners", QStringLiteral("Le Crete S.r.l."), QStringLiteral("10000,50"),
         QStringLiteral("FALSE"), {"10000.50"}, {"SM"}},
        {"Spa without capital", QStringLiteral("Crete SPA"), QString(), QStringLiteral("TRUE"), {}, {"SU"}},
        {"Snc", QStringLiteral("Fratelli Neri Snc"), QStringLiteral("5000"), QStringLiteral("TRUE"), {"5000.00"}, {}},
        {"spa inside a word", QStringLiteral("Cantina Caspari"), QStringLiteral("5000"), QStringLiteral("TRUE"),
         {"5000.00"}, {}},
        {"unreadable capital", QStringLiteral("Le Crete Srl"), QStringLiteral("diecimila"), QStringLiteral("TRUE"),
         {}, {"SU"}},
    };
    const QString internal = document(QStringLiteral("FATTURA"), 22, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        estate::Writer w(100);
        w.update(QStringLiteral("AZIENDA"),
                 {{"NOME", c.companyName}, {"CAPITALE_SOCIALE", c.capital.isEmpty() ? QVariant() : QVariant(c.capital)},
                  {"UNIPERSONALE", c.unipersonale}},
                 QStringLiteral("ID"), kCompany);
        const QString path = write(internal);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(xpath(path, kHead + "CedentePrestatore/IscrizioneREA/CapitaleSociale"), c.capitalOut);
        EXPECT_EQ(xpath(path, kHead + "CedentePrestatore/IscrizioneREA/SocioUnico"), c.socioOut);
    }
    estate::Writer w(100);
    w.update(QStringLiteral("AZIENDA"), {{"REA_PROVINCIA", QVariant()}}, QStringLiteral("ID"), kCompany);
    EXPECT_TRUE(xpath(write(internal), kHead + "CedentePrestatore/IscrizioneREA").isEmpty());
}

TEST_F(EInvoiceTest, WritingTwiceReplacesTheFileAndKeepsTheStylesheet) {
    const QString internal = document(QStringLiteral("FATTURA"), 31, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    const QString path = write(internal);
    ASSERT_FALSE(path.isEmpty());
    const QString sheet = clientiFolder() + fe::kStylesheetName;
    QFile shipped(fe::shippedStylesheetPath());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QFile copied(sheet);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), shipped.readAll());
    copied.close();
    ASSERT_TRUE(copied.open(QIODevice::Append));
    copied.write("<!-- copia dell'utente -->");
    copied.close();
    const qint64 sheetSize = QFileInfo(sheet).size();

    estate::Writer w(100);
    w.update(QStringLiteral("DOCUMENTI_GEST"), {{"DESCRIZIONE_ART", "Vino rosso"}}, QStringLiteral("NUMERO_DOC_INTERNO"),
             internal);
    EXPECT_EQ(write(internal), path);
    EXPECT_EQ(xpath(path, kBody + "DatiBeniServizi/DettaglioLinee/Descrizione"), QStringList{"Vino rosso"});
    EXPECT_EQ(QFileInfo(sheet).size(), sheetSize);
    QStringList files = QDir(clientiFolder()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{QFileInfo(path).fileName(), fe::kStylesheetName}));
    // the company part of the folder is a safe name
    EXPECT_TRUE(clientiFolder().endsWith(QStringLiteral("/FattureElettroniche/2025/IT01234560521_LE CRETE/CLIENTI/")))
        << qPrintable(clientiFolder());
    EXPECT_TRUE(QDir(clientiFolder() + QStringLiteral("../FORNITORI")).exists());
}

TEST_F(EInvoiceTest, MissingCompanyWritesNothingSilently) {
    const QString internal = document(QStringLiteral("FATTURA"), 32, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
    EXPECT_FALSE(fe::creaFatturaElettronica(internal.toLongLong(), 987654, QStringLiteral("x.xml")));
    EXPECT_TRUE(prompter->messages.isEmpty()) << qPrintable(prompter->messages.join(QLatin1Char('|')));
    EXPECT_EQ(fe::getCreateFolderFE(QStringLiteral("987654"), fe::kClienti, kDay), QString());
}

// Data the schema would refuse: a message naming record and field, and no file.
TEST_F(EInvoiceTest, RefusedDataNamesRecordAndFieldAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::function<void(estate::Writer&, qint64 party)> spoil;
        QString expected;
    };
    const QList<Case> cases = {
        {"neither VAT number nor tax code",
         [](estate::Writer& w, qint64 p) {
             w.update(QStringLiteral("ANACLIFOR"), {{"PARTITA_IVA", QVariant()}, {"CODICE_FISCALE", QVariant()}},
                      QStringLiteral("ID"), p);
         },
         QStringLiteral("Cliente «Enoteca Il Calice S.r.l.»: Partita IVA / Codice Fiscale mancanti")},
        {"province of more letters",
         [](estate::Writer& w, qint64 p) {
             w.update(QStringLiteral("ANACLIFOR"), {{"PROVINCIA", "SIE"}}, QStringLiteral("ID"), p);
         },
         QStringLiteral("Cliente «Enoteca Il Calice S.r.l.»: Provincia «SIE» non è una sigla di due lettere")},
        {"postcode of four digits",
         [](estate::Writer& w, qint64 p) { w.update(QStringLiteral("ANACLIFOR"), {{"CAP", "5310"}}, QStringLiteral("ID"), p); },
         QStringLiteral("Cliente «Enoteca Il Calice S.r.l.»: CAP «5310» non è di cinque cifre")},
        {"name too long",
         [](estate::Writer& w, qint64) {
             w.update(QStringLiteral("AZIENDA"), {{"NOME", QString(81, QLatin1Char('A'))}}, QStringLiteral("ID"), kCompany);
         },
         QStringLiteral("Denominazione «") + QString(81, QLatin1Char('A')) + QStringLiteral("» supera 80 caratteri")},
        {"character outside the range",
         [](estate::Writer& w, qint64) {
             w.update(QStringLiteral("DOCUMENTI_GEST"), {{"DESCRIZIONE_ART", QStringLiteral("Vino ☀ “sole” €")}},
                      QStringLiteral("AZIENDA"), kCompany);
         },
         QStringLiteral(", riga 1: Descrizione «Vino ☀ \"sole\" EUR» contiene il carattere non ammesso «☀»")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QString internal = document(QStringLiteral("FATTURA"), 41, customer, {{QStringLiteral("Vino"), "1", "10", "22"}});
        estate::Writer w(100);
        c.spoil(w, customer);
        const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), internal.toLongLong());
        EXPECT_FALSE(fe::creaFatturaElettronica(internal.toLongLong(), kCompany, name));
        ASSERT_EQ(prompter->messages.size(), 1);
        EXPECT_TRUE(prompter->messages.first().contains(c.expected)) << qPrintable(prompter->messages.first());
        EXPECT_FALSE(QFile::exists(clientiFolder() + name));
        EXPECT_FALSE(QFile::exists(clientiFolder() + name + QStringLiteral(".part")));
    }
}

namespace {

// A number of the file in hundred-millionths (the schema allows eight decimals).
__int128 units(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    __int128 v = 0;
    for (QChar c : parts.value(0).remove(QLatin1Char('-')) + parts.value(1).leftJustified(8, QLatin1Char('0')))
        v = v * 10 + c.digitValue();
    return text.startsWith(QLatin1Char('-')) ? -v : v;
}

// The exchange's rule on a written line: PrezzoTotale = PrezzoUnitario x
// Quantita within one cent.
bool exchangeAccepts(const QString& qty, const QString& price, const QString& total) {
    const __int128 diff = units(total) * 100000000 - units(qty) * units(price);
    const __int128 cent = __int128(1000000) * 100000000;
    return diff <= cent && diff >= -cent;
}

} // namespace

// Lines whose quantity or unit price has more than two decimals: written with
// the decimals they carry, every line passes the exchange's arithmetic.
TEST_F(EInvoiceTest, EveryLinePassesTheExchangeArithmetic) {
    struct Case {
        const char* name;
        DocLine line;
        const char *qty, *price, *total;
    };
    const QList<Case> cases = {
        {"billed hours 0:20 at 22,50", {QStringLiteral("Potatura"), "0.333", "22.50", "22"}, "0.333", "22.50", "7.49"},
        {"1000 items at 0,1234", {QStringLiteral("Tappi"), "1000", "0.1234", "22"}, "1000.00", "0.1234", "123.40"},
        {"pack of 12 at 10,00", {QStringLiteral("Bottiglie"), "12", "0.8333", "22"}, "12.00", "0.8333", "10.00"},
        {"whole cents", {QStringLiteral("Vino"), "10", "2.50", "22"}, "10.00", "2.50", "25.00"},
        {"an amount given back", {QStringLiteral("Reso"), "1.5", "-3.3333", "22"}, "1.50", "-3.3333", "-5.00"},
    };
    QList<DocLine> lines;
    for (const Case& c : cases)
        lines << c.line;
    const QString path = write(document(QStringLiteral("FATTURA"), 51, customer, lines, kBB));
    ASSERT_FALSE(path.isEmpty());
    const fe::Validation v = fe::validateFatturaPA(path);
    EXPECT_TRUE(v.valid) << qPrintable(v.errors);
    const QString line = kBody + QStringLiteral("DatiBeniServizi/DettaglioLinee/");
    const QStringList qty = xpath(path, line + QStringLiteral("Quantita"));
    const QStringList price = xpath(path, line + QStringLiteral("PrezzoUnitario"));
    const QStringList total = xpath(path, line + QStringLiteral("PrezzoTotale"));
    ASSERT_EQ(total.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(qty.value(i), QLatin1String(cases[i].qty));
        EXPECT_EQ(price.value(i), QLatin1String(cases[i].price));
        EXPECT_EQ(total.value(i), QLatin1String(cases[i].total));
        EXPECT_TRUE(exchangeAccepts(qty.value(i), price.value(i), total.value(i)));
    }
}

// A line whose stored amount is not its quantity times its price (a unit
// price cut to two decimals, 315,00 for 10.000 at 0,03) would be discarded by
// the exchange: no file, and the message names the document's line.
TEST_F(EInvoiceTest, ALineTheExchangeWouldDiscardWritesNoFile) {
    const QString internal = document(QStringLiteral("FATTURA"), 52, customer,
                                      {{QStringLiteral("Vino"), "1", "10", "22"},
                                       {QStringLiteral("Tappi scontati"), "10000", "0.03", "22"}});
    estate::Writer w(100);
    w.update(QStringLiteral("DOCUMENTI_GEST"), {{"IMPORTO_ART", "315.00"}}, QStringLiteral("DESCRIZIONE_ART"),
             QStringLiteral("Tappi scontati"));
    const QString name = fe::getNomeFileSDI(QStringLiteral("01234560521"), internal.toLongLong());
    EXPECT_FALSE(fe::creaFatturaElettronica(internal.toLongLong(), kCompany, name));
    ASSERT_EQ(prompter->messages.size(), 1);
    EXPECT_TRUE(prompter->messages.first().contains(
        QStringLiteral("Documento 52, riga 2: Importo «315.00» diverso da Quantità × Prezzo (10000.00 × 0.03)")))
        << qPrintable(prompter->messages.first());
    EXPECT_FALSE(QFile::exists(clientiFolder() + name));
    for (const auto& [q, p, t, ok] : QList<std::tuple<const char*, const char*, const char*, bool>>{
             {"0.33", "22.50", "7.49", false}, {"0.333", "22.50", "7.49", true}, {"", "7.50", "7.49", true},
             {"3.00", "0.3333", "1.00", true}, {"3.00", "0.3333", "1.01", false}, {"2.00", "-5.005", "-10.00", true}})
        EXPECT_EQ(exchangeLineMatches(QString::fromLatin1(q), QString::fromLatin1(p), QString(), QString::fromLatin1(t)), ok)
            << q << " x " << p << " = " << t;
}

} } // namespace ORV_FILE_NS
