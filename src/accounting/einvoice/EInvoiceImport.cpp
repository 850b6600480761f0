#include "EInvoiceImport.h"
#include "EInvoiceEnvelope.h"
#include "EInvoiceReaders.h"
#include "EInvoiceXml.h"

#include "accounting/DocumentNumbers.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "accounting/records/DocumentChecks.h"
#include "base/LineMoney.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/Checks.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSet>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <map>
#include <tuple>

namespace orv::accounting::einvoice {

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

QVariantMap account() { return {{L("ACCOUNT"), accountUtente()}}; }

QList<QVariantMap> rows(const QString& sql, QVariantMap binds = {}) {
    binds.insert(L("ACCOUNT"), accountUtente());
    return MDBData().readRows(DbRole::Main, sql, binds);
}

QString taxCode(const QString& s) {
    QString out = s;
    out.remove(QRegularExpression(QStringLiteral("\\s")));
    return out.toUpper();
}

// The own company whose VAT number is the buyer's; 0 when none or several.
qint64 ownCompanyFor(const QString& vat) {
    qint64 found = 0;
    for (const QVariantMap& r : rows(L("SELECT ID, PARTITA_IVA FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY ID"))) {
        if (normalVat(r.value(L("PARTITA_IVA")).toString()) != normalVat(vat))
            continue;
        if (found)
            return 0;
        found = r.value(L("ID")).toLongLong();
    }
    return found;
}

// The account's party with the seller's VAT number, else its tax code.
qint64 partyFor(const QString& vat, const QString& cf) {
    const auto all = rows(L("SELECT ID, PARTITA_IVA, CODICE_FISCALE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY ID"));
    if (!normalVat(vat).isEmpty())
        for (const QVariantMap& r : all)
            if (normalVat(r.value(L("PARTITA_IVA")).toString()) == normalVat(vat))
                return r.value(L("ID")).toLongLong();
    if (!taxCode(cf).isEmpty())
        for (const QVariantMap& r : all)
            if (taxCode(r.value(L("CODICE_FISCALE")).toString()) == taxCode(cf))
                return r.value(L("ID")).toLongLong();
    return 0;
}

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The elements of the schema that hold amounts, rates and quantities.
bool amountElement(const QString& name) {
    static const QStringList names = {
        L("PrezzoUnitario"), L("PrezzoTotale"), L("Quantita"), L("AliquotaIVA"), L("ImponibileImporto"),
        L("Imposta"), L("ImportoPagamento"), L("ImportoTotaleDocumento"), L("Importo"), L("Percentuale"),
        L("Arrotondamento"), L("SpeseAccessorie"), L("ImportoBollo"), L("ImportoRitenuta"), L("AliquotaRitenuta"),
        L("ImportoContributoCassa"), L("ImponibileCassa"), L("AlCassa"), L("CapitaleSociale"),
        L("ScontoPagamentoAnticipato"), L("PenalitaPagamentiRitardati")};
    return names.contains(name);
}

// A value of the file quoted in a refusal: on one line, at most 60
// characters; a longer one is cut and says how long it was.
QString quoted(const QString& value) {
    constexpr int kMax = 60;
    QString v = value;
    v.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]+")), QStringLiteral(" "));
    if (v.size() <= kMax)
        return v;
    return v.left(kMax) + L("… (") + QLocale(QLocale::Italian).toString(qlonglong(value.size())) + L(" caratteri)");
}

// The same for the values the schema checker's own messages quote ('...').
QString quotedInErrors(const QString& errors) {
    static const QRegularExpression long_(QStringLiteral("'([^']{61,})'"));
    QString out;
    qsizetype at = 0;
    for (auto it = long_.globalMatch(errors); it.hasNext();) {
        const auto m = it.next();
        out += errors.mid(at, m.capturedStart() - at) + QLatin1Char('\'') + quoted(m.captured(1)) + QLatin1Char('\'');
        at = m.capturedEnd();
    }
    return out + errors.mid(at);
}

// A list of refusals, one a line: at most about twenty, then how many more,
// so that a file of thousands of faulty lines makes a message one can read.
constexpr int kListedRefusals = 20;
QString boundedList(const QStringList& lines) {
    if (lines.size() <= kListedRefusals)
        return lines.join(QLatin1Char('\n'));
    return lines.mid(0, kListedRefusals).join(QLatin1Char('\n')) +
           L("\n… e altri %1 errori.").arg(QLocale(QLocale::Italian).toString(qlonglong(lines.size() - kListedRefusals)));
}

QString fileLine(int line) { return line > 0 ? L(" (riga %1 del file)").arg(line) : QString(); }

// The refusal of a file the schema does not accept: each refused element
// with its record and its line, an amount named as such.
QString schemaRefusal(const Validation& v) {
    QStringList out;
    QSet<QString> seen;
    for (const SchemaFault& f : v.faults) {
        const QString key = QString::number(f.line) + f.element + f.record;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const QString where = f.record.isEmpty() ? f.element : f.record + L(" (") + f.element + L(")");
        if (!f.textOnly)
            out << L("Contenuto non valido in ") + where + L(": elemento inatteso o mancante") + fileLine(f.line);
        else
            out << (amountElement(f.element) ? L("Importo non valido in ") : L("Valore non valido in ")) + where +
                       L(": ") + quoted(f.value) + fileLine(f.line);
    }
    if (seen.isEmpty())
        out << quotedInErrors(v.errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return L("Fattura non importata: il file non rispetta lo schema FatturaPA.\n") + boundedList(out);
}

QString amountRefusal(const QString& where, const char* element, const QString& value) {
    return L("Importo non valido in ") + where + L(" (") + QString::fromLatin1(element) + L("): ") + quoted(value);
}

// The seller's values that do not fit the party register: one line each.
QStringList overlongSupplierValues(const PartyRecord& s) {
    struct Field {
        const char* element;
        const QString& value;
        int max;
    };
    const Field fields[] = {{"Denominazione", s.denominazione, 128}, {"CodiceFiscale", s.codiceFiscale, 16},
                            {"Indirizzo", s.indirizzo, 80},         {"CAP", s.cap, 5},
                            {"Provincia", s.provincia, 4},          {"Telefono", s.telefono, 25},
                            {"Email", s.email, 80}};
    QStringList out;
    for (const Field& f : fields)
        if (f.value.size() > f.max)
            out << L("- ") + QString::fromLatin1(f.element) + L(": al massimo %1 caratteri (").arg(f.max) +
                       quoted(f.value) + L(")");
    return out;
}


// A rate's figures in the file's VAT summary.
struct SummaryFigures {
    Decimal taxable, tax;
};

// What the exchange accepts in a summary (its checks of DatiRiepilogo): a
// rate's ImponibileImporto within 1,00 of the sum of its lines' totals, its
// Imposta within 0,01 of ImponibileImporto x AliquotaIVA / 100. Figures the
// exchange accepts are kept; beyond, the lines' figures are stored.
const Decimal kTaxableTolerance = Decimal(1);
const Decimal kTaxTolerance = Decimal::fromRaw(Decimal::kFactor / 100);

// The money of an imported document: each line's amount and VAT as stored,
// and the document's taxable and VAT. The lines of each rate carry the
// rate's kept figures, the difference on its last line, so that the
// summary, the print and the totals agree.
struct SupplierFigures {
    std::vector<Decimal> amounts, taxes;
    Decimal taxable, tax;
    // What the last line of a rate carries beyond its own figures: the
    // rate's kept taxable less the sum of its lines as the file gives them,
    // and the rate's kept VAT less the VAT the program makes of that
    // taxable (to the cent).
    struct Carried {
        size_t line = 0;
        Decimal rate, taxable, linesSum, tax, ownTax;
        Decimal amountDifference() const { return taxable - linesSum; }
        Decimal taxDifference() const { return tax - ownTax; }
    };
    std::vector<Carried> carried;

    // The file's declared figures that the document does not keep, naming both.
    QStringList differences(const Decimal& fileTaxable, const Decimal& fileTax) const {
        QStringList out;
        if (fileTaxable != taxable)
            out << QStringLiteral("Il file dichiara imponibile ") + fileTaxable.toItalian() +
                       QStringLiteral("; dalle righe risulta ") + taxable.toItalian();
        if (fileTax != tax)
            out << QStringLiteral("Il file dichiara IVA ") + fileTax.toItalian() + QStringLiteral("; dalle righe risulta ") +
                       tax.toItalian();
        return out;
    }
};

SupplierFigures supplierFigures(const std::vector<Decimal>& amounts, const std::vector<Decimal>& rates,
                                const std::map<std::int64_t, SummaryFigures>& summary) {
    SupplierFigures f;
    f.amounts = amounts;
    f.taxes.assign(amounts.size(), Decimal());
    std::map<std::int64_t, std::vector<size_t>> byRate;
    for (size_t k = 0; k < amounts.size(); ++k)
        byRate[rates[k].raw()].push_back(k);
    for (const auto& [raw, lines] : byRate) {
        const Decimal rate = Decimal::fromRaw(raw);
        Decimal sum;
        for (size_t k : lines)
            sum += amounts[k];
        const auto declared = summary.find(raw);
        const bool inFile = declared != summary.end();
        const Decimal taxable =
            inFile && (declared->second.taxable - sum).abs() <= kTaxableTolerance ? declared->second.taxable : sum.rounded(2);
        const Decimal exact = Decimal::mulDiv(taxable, rate, Decimal(1), Decimal(100), Decimal::kScale);
        const Decimal tax = inFile && (declared->second.tax - exact).abs() <= kTaxTolerance
                                ? declared->second.tax
                                : DocumentMoney::rateTax(taxable, rate);
        // The rate's lines carry its figures: the last one the difference.
        f.amounts[lines.back()] += taxable - sum;
        f.carried.push_back({lines.back(), rate, taxable, sum, tax, DocumentMoney::rateTax(taxable, rate)});
        Decimal taxes;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            f.taxes[lines[i]] = LineMoney::tax(f.amounts[lines[i]], rate).imposta;
            taxes += f.taxes[lines[i]];
        }
        f.taxes[lines.back()] = tax - taxes;
        f.taxable += taxable;
        f.tax += tax;
    }
    return f;
}
// A figure with the decimals it has (at least two), in Italian form.
QString figureText(const Decimal& d) {
    for (int decimals = 2; decimals < Decimal::kScale; ++decimals)
        if (d.rounded(decimals) == d)
            return d.toItalian(decimals);
    return d.toItalian(Decimal::kScale);
}

QString signedText(const Decimal& d) { return (d.sign() > 0 ? L("+") : QString()) + figureText(d); }

// The differences the last line of each rate carries, one text each, named
// by the line: its amount moved to the rate's taxable, its VAT moved by the
// rate's VAT that the file declared beyond the one of its taxable.
QStringList carriedDifferences(const SupplierFigures& f, const std::vector<Decimal>& fileAmounts,
                               const std::function<QString(size_t)>& lineName) {
    QStringList out;
    for (const SupplierFigures::Carried& c : f.carried) {
        const QString rate = L("aliquota ") + figureText(c.rate).replace(L(",00"), QString()) + L("%");
        if (!c.amountDifference().isZero())
            out << lineName(c.line) + L(": importo ") + figureText(fileAmounts[c.line]) + L(" → ") +
                       figureText(f.amounts[c.line]) + L(" (") + signedText(c.amountDifference()) +
                       L("): l'imponibile del file per l'") + rate + L(" è ") + figureText(c.taxable) +
                       L(", le sue righe sommano ") + figureText(c.linesSum);
        if (!c.taxDifference().isZero())
            out << lineName(c.line) + L(": IVA ") + signedText(c.taxDifference()) + L(", porta a ") +
                       figureText(f.taxes[c.line]) + L(": il file dichiara IVA ") + figureText(c.tax) + L(" per l'") +
                       rate + L(", dall'imponibile ") + figureText(c.taxable) + L(" risulta ") + figureText(c.ownTax);
    }
    return out;
}

} // namespace

QString paymentMethodWord(const QString& code) {
    static const QStringList words = {
        L("contanti"), L("assegno"), L("assegno circolare"), L("contanti presso Tesoreria"), L("bonifico"),
        L("vaglia cambiario"), L("bollettino bancario"), L("carta di credito"), L("RID"), L("RID utenze"),
        L("RID veloce"), L("RIBA"), L("MAV"), L("quietanza erario"), L("giroconto su conti di contabilità speciale"),
        L("domiciliazione bancaria"), L("domiciliazione postale")};
    static const QRegularExpression re(QStringLiteral("^MP(\\d\\d)$"));
    const auto m = re.match(code.trimmed());
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    return n >= 1 && n <= words.size() ? words.at(n - 1) : QString();
}

std::optional<Decimal> fileAmount(const QString& text, int decimals) {
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d{1,13})(?:\\.(\\d+))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int keep = std::clamp(decimals, 0, Decimal::kScale);
    std::int64_t raw = m.captured(2).toLongLong() * Decimal::kFactor;
    const QString frac = m.captured(3);
    const QString kept = (frac.left(keep) + L("0000")).left(Decimal::kScale);
    raw += kept.toLongLong();
    if (frac.size() > keep && frac.at(keep) >= QLatin1Char('5')) {
        std::int64_t unit = 1;
        for (int i = keep; i < Decimal::kScale; ++i)
            unit *= 10;
        raw += unit;
    }
    return Decimal::fromRaw(m.captured(1) == L("-") ? -raw : raw);
}

static_assert(kMaxSupplierVat == kMaxPartyVat);
bool plainSupplierVat(const QString& idCodice) { return PlainVat(idCodice); }

QString normalVat(const QString& vat) {
    QString v = vat;
    v.remove(QRegularExpression(QStringLiteral("\\s")));
    v = v.toUpper();
    static const QRegularExpression prefix(QStringLiteral("^[A-Z]{2}(?=\\d)"));
    v.remove(prefix);
    return v;
}

bool EInvoiceImport::run(const QString& chosenFile) {
    Prompter& p = Prompter::instance();
    nDocInterno.clear();
    azienda = supplier = item = equipment = terms = 0;
    info.clear();

    // The file: unwrapped, checked and read before anything is asked.
    const ExtractedXml x = p7m_to_xml(chosenFile);
    if (x.error == kBrokenSignature) {
        p.message(kBrokenSignature, Prompter::Kind::Error);
        return false;
    }
    if (x.path.isEmpty()) {
        p.message(x.error.isEmpty() ? kNotConverted : kNotConverted + L("\n") + x.error, Prompter::Kind::Error);
        return false;
    }
    if (x.envelope && !x.vouched &&
        !p.question(L("Il documento è firmato da:\n\t") + x.signer +
                    L("\n\nNessuna autorità fidata garantisce questa firma.\nVuoi proseguire con l'importazione?")))
        return false;
    FatturaPAFile file(x.path);
    if (!file.ok()) {
        p.message(file.error(), Prompter::Kind::Error);
        return false;
    }
    if (file.bodyCount() > 1) {
        p.message(kSeveralInvoices, Prompter::Kind::Warning);
        return false;
    }
    const auto header = file.getDatiTestaFE();
    if (file.bodyCount() == 0 || !header) {
        p.message(kNoInvoiceBody, Prompter::Kind::Warning);
        return false;
    }
    // The shipped schema first: an amount it refuses is never read as zero.
    const Validation schema = validateFatturaPA(x.path);
    if (!schema.valid) {
        p.message(schemaRefusal(schema), Prompter::Kind::Warning);
        return false;
    }
    const auto lines = file.getDettaglioLineeFE();
    if (lines.empty()) {
        p.message(kNoLines, Prompter::Kind::Warning);
        return false;
    }
    // Every amount as it will be written, read once; one that cannot be read stops here.
    struct LineAmounts {
        Decimal quantita, prezzo, importo, sconto, aliquota;
    };
    std::vector<LineAmounts> amounts;
    // Each line's quantity as the document keeps it.
    QStringList quantityTexts;
    const ColumnRef descrColumn{DbRole::Main, L("DOCUMENTI_GEST"), L("DESCRIZIONE_ART")};
    const ColumnRef qtaColumn{DbRole::Main, L("DOCUMENTI_GEST"), L("QTA_STR")};
    Decimal imponibile, imposta;
    // The file's summary by VAT rate (blocks of one rate with different
    // natures added up).
    std::map<std::int64_t, SummaryFigures> summaryByRate;
    {
        QStringList bad;
        auto read = [&bad](const QString& text, const QString& where, const char* element, const char* empty,
                           int decimals = Decimal::kScale) {
            const QString t = text.trimmed().isEmpty() && empty ? QString::fromLatin1(empty) : text;
            const std::optional<Decimal> v = fileAmount(t, decimals);
            if (!v)
                bad << amountRefusal(where, element, text);
            return v.value_or(Decimal());
        };
        // The line's texts are kept whole: one longer than the document's
        // column (a file outside the exchange's rules) stops here too.
        const int descrLimit = columnTextLength(descrColumn);
        const int qtaLimit = columnTextLength(qtaColumn);
        const int qtaColumnDecimals =
            columnDecimals(ColumnRef{DbRole::Main, L("DOCUMENTI_GEST"), L("QUANTITA_ART")});
        const int qtaDecimals = qtaColumnDecimals >= 0 ? qtaColumnDecimals : LineMoney::kQuantityDecimals;
        int n = 0;
        for (const LineRecord& l : lines) {
            const QString where = L("DettaglioLinee ") + (l.numeroLinea.trimmed().isEmpty() ? QString::number(n + 1)
                                                                                           : l.numeroLinea.trimmed());
            ++n;
            quantityTexts << lineQuantityText(l.quantita);
            bad << overlongLineTexts(where, l.descrizione, quantityTexts.last(), descrLimit, qtaLimit);
            // The quantity rounded once, from the file's text to what its
            // column keeps.
            amounts.push_back({read(l.quantita, where, "Quantita", "1", qtaDecimals), read(l.prezzoUnitario, where, "PrezzoUnitario", nullptr),
                               read(l.prezzoTotale, where, "PrezzoTotale", nullptr),
                               read(l.scontoPercentuale, where, "Percentuale", "0"),
                               read(l.aliquotaIva, where, "AliquotaIVA", nullptr)});
            if (l.unitaMisura.trimmed().size() > 8)
                bad << L("Unità di misura troppo lunga in ") + where + L(" (UnitaMisura, al massimo 8 caratteri): ") +
                           quoted(l.unitaMisura.trimmed());
        }
        n = 0;
        for (const SummaryRecord& r : file.getDatiRiepilogoFE()) {
            const QString where = L("DatiRiepilogo ") + QString::number(++n);
            const Decimal rate = read(r.aliquotaIva, where, "AliquotaIVA", nullptr);
            const Decimal taxable = read(r.imponibile, where, "ImponibileImporto", nullptr);
            const Decimal tax = read(r.imposta, where, "Imposta", nullptr);
            imponibile = imponibile + taxable;
            imposta = imposta + tax;
            SummaryFigures& f = summaryByRate[rate.raw()];
            f.taxable += taxable;
            f.tax += tax;
        }
        if (!header->importoTotale.trimmed().isEmpty())
            read(header->importoTotale, L("DatiGeneraliDocumento"), "ImportoTotaleDocumento", nullptr);
        if (!bad.isEmpty()) {
            p.message(L("Fattura non importata:\n") + boundedList(bad), Prompter::Kind::Warning);
            return false;
        }
    }
    // The seller's VAT number becomes part of the party register and of file names.
    std::optional<PartyRecord> buyer, seller;
    file.getanaAZIeFOR(buyer, seller);
    if (seller && !seller->idCodice.trimmed().isEmpty() && !plainSupplierVat(seller->idCodice.trimmed())) {
        p.message(L("Partita IVA del fornitore non valida (IdCodice: solo lettere e cifre, al massimo %1): ")
                          .arg(kMaxSupplierVat) +
                      quoted(seller->idCodice),
                  Prompter::Kind::Warning);
        return false;
    }

    if (!p.question(L("VUOI IMPORTARE LA FATTURA NEL TUO GESTIONALE?") + blanks(40) +
                    L("\n\n\tNome file da Importare \n\n\t-") + QFileInfo(chosenFile).fileName()))
        return false;

    // The item, and the equipment for an item used with machines.
    Selection items{L("Articoli"), L("Seleziona l'ARTICOLO a cui vuoi imputare TUTTA l'Importazione"), {}, -1};
    for (const QVariantMap& r : rows(L("SELECT DISTINCT ID, DESCRIZIONE, ABILITA_ATR FROM ARTICOLI "
                                       "WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE"))) {
        const QString text = r.value(L("DESCRIZIONE")).toString();
        const bool atr = r.value(L("ABILITA_ATR")).toString().trimmed().toLower() == L("true") ||
                         r.value(L("ABILITA_ATR")).toString().trimmed().toUpper() == L("T");
        if (items.preselected < 0 && text.contains(L("GENERICO XML"), Qt::CaseInsensitive))
            items.preselected = int(items.items.size());
        items.items.append({r.value(L("ID")).toString() + (atr ? L(";true") : L(";false")), text});
    }
    if (items.items.isEmpty()) {
        p.message(kNoItems, Prompter::Kind::Warning);
        return false;
    }
    const QStringList itemChoice = choose(items).split(QLatin1Char(';'));
    item = itemChoice.value(0).toLongLong();
    if (item <= 0)
        item = kGenericXmlItem;
    if (itemChoice.value(1).toLower() == L("true")) {
        Selection eq{L("Attrezzature"), L("Seleziona l'ATTREZZATURA a cui vuoi imputare TUTTA l'Importazione"), {}, -1};
        for (const QVariantMap& r : rows(L("SELECT DISTINCT ID, DESCRIZIONE FROM ATTREZZATURE "
                                           "WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE")))
            eq.items.append({r.value(L("ID")).toString(), r.value(L("DESCRIZIONE")).toString()});
        if (eq.items.isEmpty()) {
            p.message(kNoEquipment, Prompter::Kind::Warning);
            return false;
        }
        equipment = choose(eq).split(QLatin1Char(';')).value(0).toLongLong();
    }

    // The parties.
    const QString buyerVat = buyer ? buyer->idCodice : QString();
    if (buyerVat.trimmed().isEmpty()) {
        p.message(L("Non trovo (IDCodice del CessionarioCommittente (PIVA)) nel xml\nImportazione impossibile. ") + quoted(buyerVat),
                  Prompter::Kind::Warning);
        return false;
    }
    azienda = ownCompanyFor(buyerVat);
    if (!azienda) {
        p.message(L("L'Azienda a cui è intestata la Fattura\nNON ESISTE nella tua anagrafica P.IVA ") + quoted(buyerVat),
                  Prompter::Kind::Warning);
        return false;
    }
    const PartyRecord s = seller.value_or(PartyRecord{});
    supplier = partyFor(s.idCodice, s.codiceFiscale);
    if (!supplier) {
        if (const QStringList overlong = overlongSupplierValues(s); !overlong.isEmpty()) {
            p.message(L("Il fornitore non può essere inserito: valori più lunghi di quanto l'anagrafica conserva.\n") +
                          overlong.join(QLatin1Char('\n')),
                      Prompter::Kind::Warning);
            return false;
        }
        if (!p.question(L("Il Fornitore") + blanks(47) + L("\n\n\t") + s.denominazione.toUpper() +
                        L("\n\nNON ESISTE nelle tue anagrafiche\nVuoi Inserirlo?")))
            return false;
        supplier = addSupplier(s);
        if (!supplier) {
            p.message(kSupplierCancelled, Prompter::Kind::Warning);
            return false;
        }
    }

    // The header: date, number, type, the duplicate check.
    const QDate date = QDate::fromString(header->data.trimmed(), L("yyyy-MM-dd"));
    if (!date.isValid()) {
        p.message(L("Data del documento non valida: ") + quoted(header->data), Prompter::Kind::Warning);
        return false;
    }
    nDocInterno = QString::number(getUniqueID());
    static const QRegularExpression whole(QStringLiteral("^\\d{1,9}$"));
    QString numero = header->numero.trimmed();
    if (!whole.match(numero).hasMatch()) {
        // The figure prompt of a whole number: a text that is no such
        // number, or a negative, is refused at once naming the field.
        const auto typed = askFigureForColumn(
            L("NUMERO DOCUMENTO"),
            L("Numero Documento non Interpretabile (") + header->numero +
                L(")\nInserisci il NUMERO del DOCUMENTO\n(Solo numeri Es. 123, 564 *** NON 123/B ***)"),
            L("NUMERO del DOCUMENTO"), ColumnRef{}, {}, 0);
        if (!typed)
            return false;
        numero = typed->empty ? QString() : QString::number(typed->value.toInteger());
        if (!whole.match(numero).hasMatch()) {
            p.message(kBadNumber, Prompter::Kind::Warning);
            return false;
        }
    }
    const QString tipo = header->tipoDocumento.trimmed() == L("TD04") ? L("NOTA CREDITO FOR") : L("FATTURA FOR");
    if (DocumentoContabilegiaInserito(tipo, QString(), header->numero, nDocInterno, azienda, supplier, date))
        return false;

    // The payment terms, with the file's instalments shown.
    QVariantMap sb = account();
    sb.insert(L("ID"), supplier);
    const QString usual =
        MDBData()
            .scalar(DbRole::Main,
                    L("SELECT p.DESCRIZIONE FROM ANACLIFOR c JOIN PAGAMENTI p ON p.ID = c.PAGAMENTO AND p.ACCOUNT = c.ACCOUNT "
                      "WHERE c.ACCOUNT = :ACCOUNT AND c.ID = :ID"),
                    sb)
            .toString();
    const auto pays = file.getDettaglioPagamentiFE();
    const QString method = pays.empty() ? L("MP05") : pays.front().modalita;
    Selection t{L("Pagamenti Disponibili"), {}, {}, -1};
    QStringList text{L("Pagamento Abituale del Fornitore:"), QString(), usual, QString(),
                     L("Seleziona Il Tipo di Pagamento della Fattura"), L("Scadenze della Fattura:"), QString(),
                     paymentMethodWord(method).toUpper(), QString()};
    int n = 0;
    for (const PaymentRecord& r : pays)
        text << L("Scad %1\t%2\t € %3")
                    .arg(++n)
                    .arg(QDate::fromString(r.scadenza.trimmed(), L("yyyy-MM-dd")).toString(L("dd.MM.yyyy")), r.importo);
    t.text = text.join(QLatin1Char('\n'));
    for (const QVariantMap& r : rows(L("SELECT DISTINCT ID, DESCRIZIONE FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT "
                                       "ORDER BY DESCRIZIONE"))) {
        const QString d = r.value(L("DESCRIZIONE")).toString();
        if (t.preselected < 0 && !usual.isEmpty() && d.contains(usual))
            t.preselected = int(t.items.size());
        t.items.append({r.value(L("ID")).toString(), d});
    }
    if (t.items.isEmpty()) {
        p.message(kNoTerms, Prompter::Kind::Warning);
        return false;
    }
    terms = choose(t).split(QLatin1Char(';')).value(0).toLongLong();
    if (terms <= 0) {
        p.message(kNoTermsChosen, Prompter::Kind::Warning);
        return false;
    }

    // The document's figures: the file's where the exchange accepts them,
    // the lines' where it would not; a difference is told naming both.
    std::vector<Decimal> lineAmounts, lineRates;
    for (const LineAmounts& a : amounts) {
        lineAmounts.push_back(a.importo);
        lineRates.push_back(a.aliquota);
    }
    const SupplierFigures figures = supplierFigures(lineAmounts, lineRates, summaryByRate);
    {
        QStringList differences = figures.differences(imponibile, imposta);
        const Decimal storedTotal = figures.taxable + figures.tax;
        const std::optional<Decimal> fileTotal = fileAmount(header->importoTotale);
        if (!header->importoTotale.trimmed().isEmpty() && fileTotal && *fileTotal != storedTotal)
            differences << L("Il file dichiara totale documento ") + fileTotal->toItalian() + L("; dalle righe risulta ") +
                               storedTotal.toItalian();
        if (!differences.isEmpty() &&
            !p.question(L("Gli importi del file non tornano con le sue righe:\n") + differences.join(QLatin1Char('\n')) +
                        L("\n\nIl documento sarà registrato con gli importi risultanti dalle righe.\n"
                          "Vuoi importare comunque la fattura?")))
            return false;
    }

    // The lines that carry a difference between the file's summary and its
    // lines, told before anything is stored.
    {
        const QStringList carried = carriedDifferences(figures, lineAmounts, [&lines](size_t k) {
            const LineRecord& l = lines[k];
            return L("Riga ") + (l.numeroLinea.trimmed().isEmpty() ? QString::number(k + 1) : l.numeroLinea.trimmed()) +
                   L(" (") + l.descrizione.trimmed() + L(")");
        });
        if (!carried.isEmpty())
            p.message(L("Il riepilogo IVA del file non coincide con le sue righe: l'ultima riga di ogni aliquota "
                        "porta la differenza, così i totali restano quelli del file.\n") +
                          carried.join(QLatin1Char('\n')),
                      Prompter::Kind::Information);
    }

    // The rows, each line's texts whole as the file gives them.
    const QString finale = header->numero;
    const std::function<void()> writeRows = [=, this] {
        for (size_t k = 0; k < lines.size(); ++k) {
            const LineRecord& l = lines[k];
            const LineAmounts& a = amounts[k];
            // The line as the file gives it: its unit price, discount and total.
            LineMoney money = LineMoney::kept(a.prezzo, a.quantita, figures.amounts[k], a.sconto);
            money.setQuantityText(quantityTexts[qsizetype(k)]);
            QVariantMap v{{L("ACCOUNT"), accountUtente()},
                          {L("DATA_DOC"), date},
                          {L("AZIENDA"), azienda},
                          {L("ANNO"), date.year()},
                          {L("TIPO_DOC"), tipo},
                          {L("NUMERO_DOC"), numero.toLongLong()},
                          {L("NUMERO_DOC_INTERNO"), nDocInterno.toLongLong()},
                          {L("NR_DOC_FINALE"), finale},
                          {L("CLI_FOR"), supplier},
                          {L("PAGAMENTO"), terms},
                          {L("CAUSALE"), kSupplierInvoiceReason},
                          {L("UM"), l.unitaMisura.trimmed().isEmpty() ? L("NR") : l.unitaMisura.trimmed()},
                          {L("ARTICOLO"), item},
                          {L("ATTREZZATURA"), equipment > 0 ? QVariant(equipment) : QVariant()},
                          {L("PERIODO_RIF"), periodoRif(date)},
                          {L("DESCRIZIONE_ART"), l.descrizione},
                          {L("AZIONE"), L("NON MOVIMENTA")},
                          {L("TOTALE_IMPONIBILE_DOC"), figures.taxable.toVariant()},
                          {L("TOTALE_IMPOSTA_DOC"), figures.tax.toVariant()},
                          {L("TOTALE_DOCUMENTO"), (figures.taxable + figures.tax).toVariant()},
                          {L("NOTE_ARTICOLO"), L("DA_XML")}};
            // Each line carries its share of its rate's VAT as the document keeps it.
            v.insert(money.columns(a.aliquota, QString(), figures.taxes[k]));
            const QStringList cols = v.keys();
            MDBData().write(DbRole::Main,
                            L("INSERT INTO DOCUMENTI_GEST (") + cols.join(L(", ")) + L(") VALUES (:") +
                                cols.join(L(", :")) + L(")"),
                            v);
        }
    };
    info = L("ULTIMO INSERIMENTO:  Fattura da XML n. ") + header->numero;
    openEntryForm(nDocInterno, writeRows);
    return true;
}

QString lineQuantityText(const QString& quantita) {
    const QString qta = quantita.trimmed().isEmpty() ? L("1") : quantita.trimmed();
    return quantityText(qta).value_or(qta);
}

QStringList overlongLineTexts(const QString& where, const QString& descrizione, const QString& quantityText,
                              int descrLimit, int qtaLimit) {
    QStringList out;
    for (const auto& [element, text, limit] :
         {std::tuple{"Descrizione", descrizione, descrLimit}, std::tuple{"Quantita", quantityText, qtaLimit}})
        if (const QString no = overlongText(QString::fromLatin1(element), text, limit); !no.isEmpty())
            out << where + L(": ") + no;
    return out;
}

qint64 EInvoiceImport::addSupplier(const PartyRecord& s) {
    QVariantMap cb;
    cb.insert(L("CAP"), s.cap.trimmed());
    QString localita =
        s.cap.trimmed().isEmpty() || !MDBData().isConnected(DbRole::Reference)
            ? QString()
            : MDBData()
                  .scalar(DbRole::Reference, L("SELECT FIRST 1 NOME FROM COMUNI_IT WHERE CAP = :CAP ORDER BY NOME"), cb)
                  .toString();
    // The municipality archive may carry no postcodes: then the file's town
    // and province name it, a municipality still in being first.
    if (localita.isEmpty() && !s.comune.trimmed().isEmpty() && MDBData().isConnected(DbRole::Reference)) {
        QVariantMap nb{{L("COMUNE"), s.comune.trimmed().toUpper()}};
        const QString prov = s.provincia.trimmed().toUpper();
        if (!prov.isEmpty())
            nb.insert(L("PROV"), prov);
        localita = MDBData()
                       .scalar(DbRole::Reference,
                               prov.isEmpty() ? L("SELECT FIRST 1 NOME FROM COMUNI_IT WHERE UPPER(NOME) = :COMUNE "
                                                  "ORDER BY DATA_CESSAZIONE DESC NULLS FIRST")
                                              : L("SELECT FIRST 1 NOME FROM COMUNI_IT WHERE UPPER(NOME) = :COMUNE "
                                                  "AND SIGLA_PROV = :PROV ORDER BY DATA_CESSAZIONE DESC NULLS FIRST"),
                               nb)
                       .toString();
    }
    QVariantMap v{{L("ACCOUNT"), accountUtente()},
                  {L("CODICE"), GetCodice(L("ANACLIFOR"), L("FOR"), L("CODICE"))},
                  {L("DENOMINAZIONE"), s.denominazione},
                  {L("NOME_BREVE"), s.denominazione.left(8)},
                  {L("TIPO"), L("FOR")},
                  {L("INDIRIZZO"), s.indirizzo},
                  {L("CAP"), s.cap},
                  {L("LOCALITA"), localita},
                  {L("PROVINCIA"), s.provincia},
                  {L("PARTITA_IVA"), s.idCodice},
                  {L("CODICE_FISCALE"), s.codiceFiscale},
                  {L("ATTIVO"), L("T")},
                  {L("CODICE_SDI"), L("0000000")},
                  {L("PAGAMENTO"), kNewSupplierTerms},
                  {L("PERC_SCONTO"), 0},
                  {L("NAZIONE"), L("Italia")}};
    if (!s.telefono.trimmed().isEmpty())
        v.insert(L("TELEFONO"), s.telefono);
    if (!s.email.trimmed().isEmpty())
        v.insert(L("EMAIL"), s.email);
    // The row and the editor's changes are kept together, only when the
    // editor is confirmed.
    struct Cancelled {};
    qint64 id = 0;
    try {
        runInUnit([&] {
            const QStringList cols = v.keys();
            const QVariantList back = MDBData().writeReturning(
                DbRole::Main,
                L("INSERT INTO ANACLIFOR (") + cols.join(L(", ")) + L(") VALUES (:") + cols.join(L(", :")) +
                    L(") RETURNING ID"),
                v);
            id = back.value(0).toLongLong();
            if (id <= 0 || !editSupplier(id))
                throw Cancelled{};
        });
    } catch (const Cancelled&) {
        return 0;
    }
    return id;
}

} // namespace orv::accounting::einvoice
