/*
 * Turns a stored sales document into a FatturaPA XML file, or into the list of reasons why it
 * cannot be one. readInvoice loads company, customer, payment terms and lines into an Invoice
 * while Checks gathers the problems; buildDocument makes the libxml2 tree from that Invoice alone;
 * writeFatturaElettronica saves it under a temporary name, validates it and only then gives it its
 * final name. Reading goes on after most problems, so that the user can mend them in one round.
 * The tree is built only when no problem was recorded, so the building code relies on the checks
 * and does not repeat them.
 */
#include "EInvoiceWriter.h"
#include "EInvoiceFiles.h"
#include "EInvoiceXml.h"

#include "accounting/DocumentReads.h"
#include "base/Decimal.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <libxml/tree.h>

#include <algorithm>

namespace orv::accounting::einvoice {

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }
QString text(const QVariantMap& r, const char* column) { return valueTOStrCheckNull(r.value(L(column))); }

// These are names compared character by character, not addresses that are opened. kNsFatturaPA
// must equal the namespace of the schema, or the root element is unknown to it.
const char* const kNsSignature = "http://www.w3.org/2000/09/xmldsig#";
const char* const kNsFatturaPA = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
const char* const kNsInstance = "http://www.w3.org/2001/XMLSchema-instance";

// ---- the checks of the data against what the schema accepts ---------------

class Checks {
public:
    // In the order found, which is also the order shown. An empty list is the condition for
    // building the file.
    QStringList problems;

    // A text of at most maxLen characters; latin: the Latin-1 range, else
    // plain ASCII.
    void text(const QString& record, const QString& field, const QString& value, int maxLen, bool required,
              bool latin = true) {
        // An empty optional value passes, while an empty required one is reported once, without
        // the tests below.
        if (value.isEmpty()) {
            if (required)
                add(record, field, L("mancante"));
            return;
        }
        if (value.size() > maxLen)
            add(record, field, L("«%1» supera %2 caratteri").arg(value).arg(maxLen));
        // Runs even after a length problem, so one value can be reported for both. It stops at the
        // first character refused, to give one message for a field and not one for each character.
        for (QChar c : value) {
            const ushort u = c.unicode();
            // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
            // accepts.
            const bool control = u < 0x20 && u != '\t' && u != '\n' && u != '\r';
            // "è" is 0xE8: it passes where latin is true and fails where it is false. "€" is
            // 0x20AC and fails in both, so it has to be replaced before the check.
            if (control || u > (latin ? 0xFF : 0x7F)) {
                add(record, field, L("«%1» contiene il carattere non ammesso «%2»").arg(value, QString(c)));
                break;
            }
        }
    }
    void pattern(const QString& record, const QString& field, const QString& value, const char* re, const char* hint,
                 bool required = true) {
        if (value.isEmpty()) {
            if (required)
                add(record, field, L("mancante"));
            return;
        }
        // The whole value must match: "123456" fails "[0-9]{5}" although it contains five digits.
        const QRegularExpression rx(QRegularExpression::anchoredPattern(QString::fromLatin1(re)));
        if (!rx.match(value).hasMatch())
            add(record, field, L("«%1» %2").arg(value, QString::fromUtf8(hint)));
    }
    void add(const QString& record, const QString& field, const QString& what) {
        problems << record + L(": ") + field + L(" ") + what;
    }
    // A stored figure the file is made with: one past what the program
    // computes with is told whole (no file is written), never taken as 0.
    Decimal figure(const QString& record, const QString& field, const QVariant& stored) {
        // A value is returned even for an unreadable figure so that reading can go on; the
        // recorded problem keeps that value out of any file.
        const db::StoredFigure f = db::figure(stored);
        if (!f.isRead())
            add(record, field, L("«%1» oltre quanto il programma può calcolare").arg(f.shown(-1)));
        return f.value();
    }
};

// ---- what the file holds ---------------------------------------------------

struct Party {
    QString vat, cf, name, address, cap, town, province;
};

// The values are text exactly as the file carries them. An empty code, qty, um, discount or natura
// means that its element is left out.
struct Line {
    QString code, description, qty, um, price, discount, total, rate, natura;
};

struct Summary {
    QString rate, natura, taxable, tax;
};

struct Instalment {
    QString due, amount;
};

// Filled by readInvoice and only read by buildDocument, which formats and calculates nothing
// except the line numbers. When rea is false the whole IscrizioneREA block is left out, whatever
// the fields beside it hold.
struct Invoice {
    QString progressivo, codiceDestinatario, pec;
    Party company, customer;
    QString regime, reaUfficio, reaNumero, capitale, socioUnico;
    bool rea = false;
    QString banca, iban;
    QString tipoDocumento, data, numero, totale;
    QList<Line> lines;
    QList<Summary> summaries;
    QString condizioni, modalita;
    QList<Instalment> instalments;
};

QString upper(const QString& s) { return s.trimmed().toUpper(); }

// A null or invalid date gives empty text.
QString isoDate(const QVariant& v) {
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// A share capital written by hand: "10000", "10.000", "10.000,00", "10000.50", "€ 10.000".
std::optional<Decimal> capitalAmount(const QString& raw) {
    QString t = raw;
    t.remove(QChar(0x20AC));
    t.remove(QStringLiteral("EUR"), Qt::CaseInsensitive);
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    // A dot followed by exactly three digits separates thousands, so "10.000" is ten thousand and
    // not ten. "10000.50" does not match, having five digits before its dot, and keeps the dot as
    // its decimal mark.
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
    if (grouped.match(t).hasMatch()) {
        // The dots must go before the comma turns into one: "10.000,00" becomes "10000,00" and
        // then "10000.00". The other way round the decimal mark would be removed too.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    const auto d = detail::DigitText::parseAny(t);
    if (!d)
        return std::nullopt;
    bool ok = false;
    const Decimal v = Decimal::fromString(d->format(4, QLatin1Char('.')), &ok);
    return ok ? std::optional<Decimal>(v) : std::nullopt;
}

bool isCapitalCompany(const QString& name) {
    // The form must stand apart from other letters and digits, so "spa" is not found inside
    // "spazio".
    static const QRegularExpression form(QStringLiteral("(^|[^a-z0-9])(srl|s\\.r\\.l\\.?|spa|s\\.p\\.a\\.?)($|[^a-z0-9])"));
    return form.match(name.toLower()).hasMatch();
}

QVariantMap oneRow(const QString& sql, const QVariantMap& binds) {
    const QList<QVariantMap> rows = DBData::instance().readRows(DbRole::Main, sql, binds);
    // No row gives an empty map, which callers recognise with isEmpty(); rows after the first are
    // ignored.
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// Only the name column differs between the two tables, NOME for the company and DENOMINAZIONE for
// the customer; both queries must select the other columns under the names used here. Names and
// places go through latinText before checkParty measures them, because the conversion can change
// their length.
Party partyFrom(const QVariantMap& r, const char* nameColumn) {
    Party p;
    p.vat = text(r, "PARTITA_IVA").trimmed();
    p.cf = upper(text(r, "CODICE_FISCALE"));
    p.name = latinText(text(r, nameColumn).trimmed());
    p.address = latinText(text(r, "INDIRIZZO").trimmed());
    p.cap = text(r, "CAP").trimmed();
    p.town = latinText(text(r, "LOCALITA").trimmed());
    p.province = upper(text(r, "PROVINCIA"));
    return p;
}

void checkParty(Checks& c, const QString& record, const Party& p, bool own) {
    // The own company needs both VAT number and tax code, since the tax code also identifies the
    // sender in the file. A customer may have just one of them.
    if (own) {
        c.text(record, L("Partita IVA"), p.vat, 28, true, false);
        c.pattern(record, L("Codice Fiscale"), p.cf, "[A-Z0-9]{11,16}", "non è un codice fiscale valido");
    } else {
        if (p.vat.isEmpty() && p.cf.isEmpty())
            c.add(record, L("Partita IVA / Codice Fiscale"), L("mancanti: serve almeno uno dei due"));
        c.text(record, L("Partita IVA"), p.vat, 28, false, false);
        c.pattern(record, L("Codice Fiscale"), p.cf, "[A-Z0-9]{11,16}", "non è un codice fiscale valido", false);
    }
    c.text(record, L("Denominazione"), p.name, 80, true);
    c.text(record, L("Indirizzo"), p.address, 60, true);
    c.pattern(record, L("CAP"), p.cap, "[0-9]{5}", "non è di cinque cifre");
    c.text(record, L("Comune"), p.town, 60, true);
    c.pattern(record, L("Provincia"), p.province, "[A-Z]{2}", "non è una sigla di due lettere", false);
}

// ---- reading the document ----------------------------------------------------

// False when the company is not one of the account's.
bool readInvoice(qint64 nDocInterno, qint64 companyId, Invoice& inv, Checks& c) {
    const QVariantMap az = oneRow(
        L("SELECT NOME, PARTITA_IVA, CODICE_FISCALE, INDIRIZZO, CAP, LOCALITA, PROVINCIA, REA_PROVINCIA, REA_NUMERO, "
          "UNIPERSONALE, CAPITALE_SOCIALE, BANCA, IBAN, REGIME_FISCALE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{L("ACCOUNT"), accountUtente()}, {L("ID"), companyId}});
    // The only false result. Everything else that is lacking is recorded as a problem and the
    // function returns true.
    if (az.isEmpty())
        return false;
    const QString n = QString::number(nDocInterno);
    const QVariantMap key{{L("ACCOUNT"), accountUtente()}, {L("N"), n}};
    // One row for each line of the document. The left joins keep a line whose product record is
    // gone, and the order by ID gives the lines the same numbers at every writing. Values of the
    // document as a whole are taken from the first row.
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        L("SELECT a.ID, a.TIPO_DOC, a.DATA_DOC, a.NUMERO_DOC, a.NR_DOC_FINALE, a.TOTALE_DOCUMENTO, a.CLI_FOR, "
          "a.PAGAMENTO, a.QUANTITA_ART, a.UM, a.PREZZO_ART, a.PREZZO_PIENO, a.PERC_SCONTO, a.IMPORTO_ART, "
          "a.ALIQUOTA_IVA_ART, "
          "a.TIPO_ESENZIONE_IVA, "
          "a.NOTE_ARTICOLO, COALESCE(a.FITO, a.FERTI, a.TIPOLAVO, a.ARTICOLO) AS CODICE_ART, "
          "CASE WHEN a.FITO IS NOT NULL THEN f.DESCRIZIONE WHEN a.FERTI IS NOT NULL THEN fe.DESCRIZIONE "
          "WHEN a.DESCRIZIONE_ART IS NOT NULL THEN a.DESCRIZIONE_ART ELSE ar.DESCRIZIONE END AS DESCRIZIONE_ART "
          "FROM DOCUMENTI_GEST a "
          "LEFT JOIN FITOFARMACI f ON f.ID = a.FITO AND f.ACCOUNT = a.ACCOUNT "
          "LEFT JOIN FERTILIZZANTI fe ON fe.ID = a.FERTI AND fe.ACCOUNT = a.ACCOUNT "
          "LEFT JOIN ARTICOLI ar ON ar.ID = a.ARTICOLO AND ar.ACCOUNT = a.ACCOUNT "
          "WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :N ORDER BY a.ID"),
        key);

    const QString azRecord = L("Azienda «") + text(az, "NOME").trimmed() + L("»");
    inv.company = partyFrom(az, "NOME");
    checkParty(c, azRecord, inv.company, true);
    // A null regime becomes RF04, while a blank one stays empty and is reported as missing. creaFE
    // refuses both before it calls the writer.
    inv.regime = az.value(L("REGIME_FISCALE")).isNull() ? L("RF04") : upper(text(az, "REGIME_FISCALE"));
    // "[1-24-9]" means 1 to 2 and 4 to 9: RF02 and RF04 pass, RF03 does not, and the second half
    // takes RF10 to RF19.
    c.pattern(azRecord, L("Regime Fiscale"), inv.regime, "RF(0[1-24-9]|1[0-9])", "non è un regime fiscale valido");
    inv.banca = latinText(text(az, "BANCA").trimmed());
    // Blanks are removed throughout, so an IBAN typed in groups of four passes the check.
    inv.iban = text(az, "IBAN").remove(QLatin1Char(' ')).toUpper();
    c.text(azRecord, L("Banca"), inv.banca, 80, false);
    c.pattern(azRecord, L("IBAN"), inv.iban, "[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}", "non è un IBAN valido", false);
    const QString reaProv = upper(text(az, "REA_PROVINCIA"));
    // The REA province decides for the whole block: without it the REA number, the capital and the
    // single-member mark are not looked at.
    inv.rea = !reaProv.isEmpty();
    if (inv.rea) {
        inv.reaUfficio = reaProv;
        inv.reaNumero = text(az, "REA_NUMERO").trimmed();
        c.pattern(azRecord, L("Provincia REA"), inv.reaUfficio, "[A-Z]{2}", "non è una sigla di due lettere");
        c.text(azRecord, L("Numero REA"), inv.reaNumero, 20, true, false);
        // A capital that cannot be read is no problem: the field stays empty and its optional
        // element is left out.
        if (const auto cap = capitalAmount(text(az, "CAPITALE_SOCIALE").trimmed()))
            inv.capitale = cap->toString(2);
        // Other kinds of company get no SocioUnico element. Anything but the text "TRUE" in
        // UNIPERSONALE counts as several members.
        if (isCapitalCompany(text(az, "NOME")))
            inv.socioUnico = text(az, "UNIPERSONALE") == L("TRUE") ? L("SU") : L("SM");
    }

    // Has to stop here, because everything below reads the first row.
    if (rows.isEmpty()) {
        c.add(L("Documento ") + n, L("Righe"), L("mancanti: il documento non ha righe"));
        return true;
    }
    const QVariantMap& first = rows.first();
    const QString docRecord = L("Documento ") +
                              (first.value(L("NR_DOC_FINALE")).isNull() ? text(first, "NUMERO_DOC")
                                                                        : text(first, "NR_DOC_FINALE").trimmed());
    inv.progressivo = n;
    // Any type other than a credit note gives TD01. creaFE has already turned away the types that
    // do not belong in the sales folder.
    inv.tipoDocumento = text(first, "TIPO_DOC").trimmed() == L("NOTA CREDITO") ? L("TD04") : L("TD01");
    inv.data = isoDate(first.value(L("DATA_DOC")));
    inv.numero = first.value(L("NR_DOC_FINALE")).isNull() ? text(first, "NUMERO_DOC")
                                                           : text(first, "NR_DOC_FINALE").trimmed();
    c.text(docRecord, L("Numero"), inv.numero, 20, true, false);
    inv.totale = c.figure(docRecord, L("Totale"), first.value(L("TOTALE_DOCUMENTO"))).toString(2);

    // The customer is the one named on the document's first line, looked up within the account.
    const QVariantMap cf = oneRow(L("SELECT DENOMINAZIONE, PARTITA_IVA, CODICE_FISCALE, INDIRIZZO, CAP, LOCALITA, "
                                    "PROVINCIA, CODICE_SDI, PEC FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                  {{L("ACCOUNT"), accountUtente()}, {L("ID"), first.value(L("CLI_FOR"))}});
    if (cf.isEmpty()) {
        // The customer stays empty and reading goes on, so that problems in the lines are reported
        // as well.
        c.add(docRecord, L("Cliente"), L("non trovato in anagrafica"));
    } else {
        const QString cfRecord = L("Cliente «") + text(cf, "DENOMINAZIONE").trimmed() + L("»");
        inv.customer = partyFrom(cf, "DENOMINAZIONE");
        checkParty(c, cfRecord, inv.customer, false);
        const QString sdi = upper(text(cf, "CODICE_SDI"));
        // A blank code becomes seven zeros, and only then is the PEC address read. A customer with
        // code "abc1234" is written as "ABC1234", and any PEC on record is left out of the file.
        inv.codiceDestinatario = sdi.isEmpty() ? L("0000000") : sdi;
        c.pattern(cfRecord, L("Codice SDI"), inv.codiceDestinatario, "[A-Z0-9]{7}", "non è un codice di sette caratteri");
        if (inv.codiceDestinatario == L("0000000")) {
            inv.pec = text(cf, "PEC").trimmed();
            if (!inv.pec.isEmpty() && (inv.pec.size() < 7 || inv.pec.size() > 256 || !inv.pec.contains(QLatin1Char('@'))))
                c.add(cfRecord, L("PEC"), L("«%1» non è un indirizzo valido").arg(inv.pec));
            c.text(cfRecord, L("PEC"), inv.pec, 256, false, false);
        }
    }

    const QVariantMap pag = oneRow(L("SELECT NRATE, DESCRIZIONE FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                   {{L("ACCOUNT"), accountUtente()}, {L("ID"), first.value(L("PAGAMENTO"))}});
    // The condition covers both tests: one instalment, or no payment record at all, gives TP02; a
    // record with NRATE 3 gives TP01.
    inv.condizioni = pag.value(L("NRATE")).toInt() == 1 || pag.isEmpty() ? L("TP02") : L("TP01");
    inv.modalita = modalitaFor(text(pag, "DESCRIZIONE"));

    // Lines, and the VAT summary by exemption and rate from their stored
    // amounts (the document's money), in the order the database sorts them:
    // no exemption first, then the exemptions by name, each by rate.
    DocumentMoney money;
    // Counts from 1 in row order. buildDocument numbers the lines in the same order, so "riga 3"
    // in a message is NumeroLinea 3 in the file.
    int k = 0;
    for (const QVariantMap& r : rows) {
        Line l;
        ++k;
        const QString lineRecord = docRecord + L(", riga ") + QString::number(k);
        l.code = text(r, "CODICE_ART").trimmed();
        l.description = latinText(lineDescription(text(r, "DESCRIZIONE_ART"), r.value(L("NOTE_ARTICOLO"))));
        c.text(lineRecord, L("Descrizione"), l.description, kLineDescriptionMax, true);
        // PrezzoTotale is the stored amount; quantity, unit price and
        // discount are written so that the exchange's arithmetic gives it,
        // from the price the line was agreed at when it keeps one.
        const Decimal importo = c.figure(lineRecord, L("Importo"), r.value(L("IMPORTO_ART")));
        // Null means that the line keeps no full price; it is passed on as absent, which is not
        // the same as a price of 0.
        const QVariant pieno = r.value(L("PREZZO_PIENO"));
        const InvoiceLine figures = InvoiceLine::of(
            c.figure(lineRecord, L("Quantità"), r.value(L("QUANTITA_ART"))),
            c.figure(lineRecord, L("Prezzo"), r.value(L("PREZZO_ART"))),
            c.figure(lineRecord, L("Sconto %"), r.value(L("PERC_SCONTO"))), importo,
            pieno.isNull() ? std::nullopt : std::optional<Decimal>(c.figure(lineRecord, L("Prezzo pieno"), pieno)));
        l.qty = figures.quantita;
        l.price = figures.prezzoUnitario;
        l.discount = figures.sconto;
        l.total = figures.prezzoTotale;
        l.um = text(r, "UM").trimmed();
        c.text(lineRecord, L("Unità di misura"), l.um, 10, false, false);
        // Both tests must hold. The message shows the stored quantity and price rather than the
        // figures worked out for the file, so that the user recognises them in the document.
        if (!figures.consistent || !figures.exchangeAccepts())
            c.add(lineRecord, L("Importo"),
                  L("«%1» diverso da Quantità × Prezzo (%2 × %3) per più di un centesimo: "
                    "il Sistema di Interscambio scarterebbe la fattura")
                      .arg(l.total, preciseText(r.value(L("QUANTITA_ART"))), preciseText(r.value(L("PREZZO_ART")))));
        const Decimal rate = c.figure(lineRecord, L("Aliquota IVA"), r.value(L("ALIQUOTA_IVA_ART")));
        l.rate = rate.toString(2);
        // Only a line at rate 0 carries a Natura code; at any other rate the field stays empty and
        // the element is left out.
        if (rate == Decimal())
            l.natura = naturaFor(r.value(L("TIPO_ESENZIONE_IVA")));
        inv.lines << l;
        money.add(importo, rate, valueTOStrCheckNull(r.value(L("TIPO_ESENZIONE_IVA"))));
    }
    for (const DocumentMoney::Rate& g : money.rates()) {
        Summary s;
        s.rate = g.rate.toString(2);
        // A group without an exemption is passed as null and gets N4, the code its lines get when
        // they name no exemption, so lines and summary agree.
        if (g.rate == Decimal())
            s.natura = naturaFor(g.exemption.isEmpty() ? QVariant() : QVariant(g.exemption));
        s.taxable = g.taxable.toString(2);
        s.tax = g.tax.toString(2);
        inv.summaries << s;
    }
    // The document's total is its taxable plus its VAT as summed here; a
    // total stored otherwise (a document stored before its money was made
    // in one place) is to be confirmed again, so that its due dates follow.
    if (!rows.isEmpty() && Decimal::fromString(inv.totale) != money.total())
        c.add(docRecord, L("Totale"),
              L("«%1» diverso da imponibile più IVA delle righe (%2): riaprire il documento e confermarlo")
                  .arg(inv.totale, money.total().toString(2)));

    // The instalments as the print gives them: to the cent, the last taking
    // what rounding left of the total, each with the total's sign (a
    // negative document pays back).
    try {
        // The qualified name is needed, because the plain one means the struct above that holds
        // the texts for the file.
        for (const accounting::Instalment& i : documentInstalments(n))
            inv.instalments << Instalment{i.due.isValid() ? i.due.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                                          i.amount.toString(2)};
    } catch (const db::FigureNotRead& e) {
        // A figure that cannot be read joins the other problems instead of leaving as an
        // exception.
        c.problems << e.text();
    }
    return true;
}

// ---- the XML document ------------------------------------------------------------

// Children belong to no namespace (only the root is prefixed), so they are
// made apart and added, never with xmlNewChild, which would give them the
// parent's namespace.
xmlNodePtr child(xmlNodePtr parent, const char* name) {
    // Once added, the node belongs to the tree and is freed with the document.
    return xmlAddChild(parent, xmlNewDocNode(parent->doc, nullptr, BAD_CAST name, nullptr));
}

void value(xmlNodePtr parent, const char* name, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    xmlNodePtr n = child(parent, name);
    // The text is added as a node of its own because xmlNewDocNode reads entity references in its
    // content argument. This way "A & B" is taken literally and escaped on saving. libxml2 copies
    // the bytes, so the local array may end here.
    xmlAddChild(n, xmlNewDocTextLen(parent->doc, BAD_CAST utf8.constData(), static_cast<int>(utf8.size())));
}

// For optional elements: leaving one out is valid where an empty one can break the schema's
// minimum length or pattern.
void valueIf(xmlNodePtr parent, const char* name, const QString& v) {
    if (!v.isEmpty())
        value(parent, name, v);
}

void partyData(xmlNodePtr parent, const Party& p, bool own, const QString& regime) {
    xmlNodePtr da = child(parent, "DatiAnagrafici");
    // A customer without a VAT number is identified by tax code alone; checkParty has made sure
    // that one of the two is there.
    if (!p.vat.isEmpty()) {
        xmlNodePtr id = child(da, "IdFiscaleIVA");
        value(id, "IdPaese", L("IT"));
        value(id, "IdCodice", p.vat);
    }
    valueIf(da, "CodiceFiscale", p.cf);
    value(child(da, "Anagrafica"), "Denominazione", p.name);
    if (own)
        value(da, "RegimeFiscale", regime);
}

void seat(xmlNodePtr parent, const Party& p) {
    xmlNodePtr s = child(parent, "Sede");
    value(s, "Indirizzo", p.address);
    value(s, "CAP", p.cap);
    value(s, "Comune", p.town);
    valueIf(s, "Provincia", p.province);
    value(s, "Nazione", L("IT"));
}

// The calls follow the order of the schema, which is made of sequences: an element moved up or
// down makes the file invalid even when its content is right. The caller owns the returned
// document and frees it with xmlFreeDoc.
xmlDocPtr buildDocument(const Invoice& inv) {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    // Added before the root so that it stands above it in the file. The href is relative, so the
    // stylesheet is looked for beside the XML.
    xmlAddChild(reinterpret_cast<xmlNodePtr>(doc),
                xmlNewDocPI(doc, BAD_CAST "xml-stylesheet", BAD_CAST "type=\"text/xsl\" href=\"fatturapa_v1.2.xsl\""));
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, BAD_CAST "FatturaElettronica", nullptr);
    xmlDocSetRootElement(doc, root);
    xmlNewNs(root, BAD_CAST kNsSignature, BAD_CAST "ds");
    xmlNsPtr p = xmlNewNs(root, BAD_CAST kNsFatturaPA, BAD_CAST "p");
    xmlNewNs(root, BAD_CAST kNsInstance, BAD_CAST "xsi");
    // Declaring a namespace does not apply it; this call is what gives the root its "p:" prefix.
    xmlSetNs(root, p);
    // The same code is written again as FormatoTrasmissione below; the two have to change
    // together.
    xmlNewProp(root, BAD_CAST "versione", BAD_CAST "FPR12");

    xmlNodePtr header = child(root, "FatturaElettronicaHeader");
    xmlNodePtr dt = child(header, "DatiTrasmissione");
    xmlNodePtr idt = child(dt, "IdTrasmittente");
    value(idt, "IdPaese", L("IT"));
    // The company sends its own invoices, so the transmitter carries its tax code, which the
    // checks require.
    value(idt, "IdCodice", inv.company.cf);
    value(dt, "ProgressivoInvio", inv.progressivo);
    value(dt, "FormatoTrasmissione", L("FPR12"));
    value(dt, "CodiceDestinatario", inv.codiceDestinatario);
    valueIf(dt, "PECDestinatario", inv.pec);

    xmlNodePtr ced = child(header, "CedentePrestatore");
    partyData(ced, inv.company, true, inv.regime);
    seat(ced, inv.company);
    if (inv.rea) {
        xmlNodePtr rea = child(ced, "IscrizioneREA");
        value(rea, "Ufficio", inv.reaUfficio);
        value(rea, "NumeroREA", inv.reaNumero);
        valueIf(rea, "CapitaleSociale", inv.capitale);
        valueIf(rea, "SocioUnico", inv.socioUnico);
        value(rea, "StatoLiquidazione", L("LN"));
    }
    xmlNodePtr ces = child(header, "CessionarioCommittente");
    partyData(ces, inv.customer, false, {});
    seat(ces, inv.customer);

    xmlNodePtr body = child(root, "FatturaElettronicaBody");
    xmlNodePtr dgd = child(child(body, "DatiGenerali"), "DatiGeneraliDocumento");
    value(dgd, "TipoDocumento", inv.tipoDocumento);
    value(dgd, "Divisa", L("EUR"));
    value(dgd, "Data", inv.data);
    value(dgd, "Numero", inv.numero);
    value(dgd, "ImportoTotaleDocumento", inv.totale);

    xmlNodePtr dbs = child(body, "DatiBeniServizi");
    int n = 0;
    for (const Line& l : inv.lines) {
        xmlNodePtr dl = child(dbs, "DettaglioLinee");
        value(dl, "NumeroLinea", QString::number(++n));
        // Type and value of the code go together: without a code neither is written.
        if (!l.code.isEmpty()) {
            xmlNodePtr ca = child(dl, "CodiceArticolo");
            value(ca, "CodiceTipo", L("UNICODE"));
            value(ca, "CodiceValore", l.code);
        }
        value(dl, "Descrizione", l.description);
        valueIf(dl, "Quantita", l.qty);
        valueIf(dl, "UnitaMisura", l.um);
        value(dl, "PrezzoUnitario", l.price);
        // An empty discount means that price and quantity alone give the line total.
        if (!l.discount.isEmpty()) {
            xmlNodePtr sm = child(dl, "ScontoMaggiorazione");
            value(sm, "Tipo", L("SC"));
            value(sm, "Percentuale", l.discount);
        }
        value(dl, "PrezzoTotale", l.total);
        value(dl, "AliquotaIVA", l.rate);
        valueIf(dl, "Natura", l.natura);
    }
    // A second loop, since the schema wants all lines before the first summary.
    for (const Summary& s : inv.summaries) {
        xmlNodePtr dr = child(dbs, "DatiRiepilogo");
        value(dr, "AliquotaIVA", s.rate);
        valueIf(dr, "Natura", s.natura);
        value(dr, "ImponibileImporto", s.taxable);
        value(dr, "Imposta", s.tax);
        value(dr, "EsigibilitaIVA", L("I"));
    }
    // DatiPagamento needs at least one DettaglioPagamento, so without instalments the whole block
    // is left out.
    if (!inv.instalments.isEmpty()) {
        xmlNodePtr dp = child(body, "DatiPagamento");
        value(dp, "CondizioniPagamento", inv.condizioni);
        for (const Instalment& i : inv.instalments) {
            xmlNodePtr d = child(dp, "DettaglioPagamento");
            value(d, "ModalitaPagamento", inv.modalita);
            value(d, "DataScadenzaPagamento", i.due);
            value(d, "ImportoPagamento", i.amount);
            valueIf(d, "IstitutoFinanziario", inv.banca);
            // Bank and IBAN are repeated in each instalment, because the format keeps them there
            // and not once for the invoice.
            valueIf(d, "IBAN", inv.iban);
        }
    }
    return doc;
}

} // namespace

QString WriteResult::message() const {
    // Also empty when the company was not found: creaFatturaElettronica then returns false without
    // showing anything.
    if (written || !companyFound)
        return {};
    // Problems in the data come first; invalid is filled only on the later road, once a file was
    // attempted.
    if (!problems.isEmpty())
        return L("Fattura elettronica NON creata: dati non accettati dal formato FatturaPA.\n\n") +
               problems.join(QLatin1Char('\n'));
    return L("Fattura elettronica NON creata: il file non è conforme allo schema FatturaPA.\n\n") + invalid;
}

QString amountText(const QVariant& v) {
    const db::StoredFigure f = db::figure(v);
    // A figure the program cannot compute with is returned in its stored form rather than as a
    // rounded or zero amount.
    return f.isRead() ? f.value().toString(2) : f.machine();
}

QString preciseText(const QVariant& v) {
    // Null counts as 0, and text that is not a number gives "0.00".
    const auto d = detail::DigitText::parse(v.isNull() ? QStringLiteral("0") : v.toString());
    QString s = d ? d->format(8, QLatin1Char('.')) : QStringLiteral("0.00");
    // Drops closing zeros but keeps two decimals: "1.50000000" ends as "1.50", where the dot and
    // what follows it are three characters, and "0.12345000" ends as "0.12345".
    while (s.endsWith(QLatin1Char('0')) && s.size() - s.indexOf(QLatin1Char('.')) > 3)
        s.chop(1);
    return s;
}

QString lineDescription(const QString& description, const QVariant& note) {
    QString d = description;
    // Only the description loses these marks; the note keeps its own. "Conc. N,P" with the note
    // "1.5 kg" gives "Conc  N P (1.5 kg)". Each mark becomes one blank, so the length does not
    // change.
    for (QChar c : {QLatin1Char('\''), QLatin1Char(','), QLatin1Char('.')})
        d.replace(c, QLatin1Char(' '));
    const QString n = valueTOStrCheckNull(note).trimmed();
    return n.isEmpty() ? d : d + L(" (") + n + L(")");
}

QString descriptionWithNoteRefusal(const QString& description, const QString& note) {
    // Counted as the file carries it ("€" as "EUR").
    const int n = invoiceLineLength(description, note);
    // Exactly the maximum is still accepted. Empty text means no refusal, and the limit is the one
    // readInvoice applies when the file is made.
    if (n <= kLineDescriptionMax)
        return {};
    return L("«Descrizione» e «Note Articolo» insieme hanno %1 caratteri: la fattura elettronica ne ammette al "
             "massimo %2 nella descrizione della riga. Accorciare l'una o le altre.")
        .arg(n)
        .arg(kLineDescriptionMax);
}

// The stored text must match exactly, capitals included. Any other text, and an empty one, gives
// N4.
QString naturaFor(const QVariant& tipoEsenzione) {
    const QString t = valueTOStrCheckNull(tipoEsenzione);
    if (t == L("NON SOGGETTO"))
        return L("N2.2");
    if (t == L("ESENTE ART 15"))
        return L("N1");
    if (t == L("ESENTE ART 74"))
        return L("N6.1");
    return L("N4");
}

// The first match wins, so the order of the tests matters: a description with both "AB" and
// "contanti" gives MP02. The short marks are matched in capitals only, "contanti" in any case.
// With no match, or no description, the result is MP05.
QString modalitaFor(const QString& d) {
    if (d.contains(L("AB")))
        return L("MP02");
    if (d.contains(L("BB")))
        return L("MP05");
    if (d.contains(L("RB")))
        return L("MP12");
    if (d.contains(L("contanti"), Qt::CaseInsensitive))
        return L("MP01");
    return L("MP05");
}

QString latinText(const QString& text) {
    return invoiceText(text);
}

WriteResult writeFatturaElettronica(qint64 nDocInterno, qint64 companyId, const QString& fileName) {
    WriteResult res;
    Invoice inv;
    Checks checks;
    // companyFound stays false, and no folder or file has been touched yet.
    if (!readInvoice(nDocInterno, companyId, inv, checks))
        return res;
    res.companyFound = true;
    const QList<QVariantMap> day = DBData::instance().readRows(
        DbRole::Main,
        L("SELECT FIRST 1 DATA_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N"),
        {{L("ACCOUNT"), accountUtente()}, {L("N"), QString::number(nDocInterno)}});
    // Read apart from the Invoice, which holds the date only as text. Without rows the date is
    // null, but the missing lines are then already among the problems.
    const QDate date = day.isEmpty() ? QDate() : day.first().value(L("DATA_DOC")).toDate();
    // Company, kind and date are the values ownFilePath also starts from, so that sending looks
    // for the file where it is written here.
    const QString folder = getCreateFolderFE(QString::number(companyId), kClienti, date);
    if (folder.isEmpty())
        checks.add(L("Azienda «") + inv.company.name + L("»"), L("Tipo Azienda"),
                   L("non è un'azienda propria: nessuna cartella delle fatture elettroniche"));
    const QString target = folder + fileName;
    res.problems = checks.problems;
    if (!res.problems.isEmpty()) {
        // An older file of this document is removed too, so that data now refused cannot be sent
        // in their former state. Without a folder, target is a bare name in the current directory
        // and must not be touched.
        if (!folder.isEmpty())
            QFile::remove(target);
        return res;
    }
    // An unfinished or invalid file never bears the final name, which is what the register takes
    // as the sign of a written invoice.
    const QString part = target + QStringLiteral(".part");
    xmlDocPtr doc = buildDocument(inv);
    const QByteArray partName = QFile::encodeName(part);
    const int saved = xmlSaveFormatFileEnc(partName.constData(), doc, "utf-8", 1);
    // Frees the whole tree, whether or not saving succeeded; validation works on the saved file,
    // not on the tree.
    xmlFreeDoc(doc);
    // Comes before the result is tested, so that no failure below leaves the former file in place.
    // It is also needed for the renaming, since QFile::rename does not replace an existing file.
    QFile::remove(target);
    if (saved < 0) {
        QFile::remove(part);
        res.invalid = L("Impossibile scrivere il file ") + target;
        return res;
    }
    // Catches what the checks do not cover, and runs on the very bytes that will be sent.
    const Validation v = validateFatturaPA(part);
    if (!v.valid) {
        QFile::remove(part);
        res.invalid = v.errors;
        return res;
    }
    // The last step that can fail; only after it are written and path set.
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        res.invalid = L("Impossibile scrivere il file ") + target;
        return res;
    }
    res.written = true;
    res.path = target;
    return res;
}

// The form for the user interface: it shows the reason for a refusal, while
// writeFatturaElettronica only returns it.
bool creaFatturaElettronica(qint64 nDocInterno, qint64 companyId, const QString& fileName) {
    const WriteResult r = writeFatturaElettronica(nDocInterno, companyId, fileName);
    const QString m = r.message();
    if (!m.isEmpty())
        Prompter::instance().message(m, Prompter::Kind::Error);
    return r.written;
}

} // namespace orv::accounting::einvoice
