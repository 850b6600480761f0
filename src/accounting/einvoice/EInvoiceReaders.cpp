/*
 * Reads an e-invoice file into a libxml2 tree and copies parts of it into plain text records. The
 * constructor does all the loading and checking, and a refusal leaves a reason in m_error. The
 * getters then walk the tree from root(): they find a container by name, take its matching
 * children and search inside each one for its fields. Values stay as text, and an element that is
 * absent becomes an empty string, so converting and judging them is left to the caller.
 */
#include "EInvoiceReaders.h"
#include "EInvoiceXml.h"
#include "toolkit/files/Files.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace orv::accounting::einvoice {

namespace {

// Every field is followed by a semicolon, the last one too, and empty fields keep their place:
// "a", "", "b" gives "a;;b;".
QString joinLine(const QStringList& fields) {
    QString out;
    for (const QString& f : fields)
        out += f + QLatin1Char(';');
    return out;
}

// The element's text as it stands in the file.
QString textOf(xmlNodePtr node) {
    if (!node)
        return {};
    // libxml2 allocates this string for the caller, so it is copied into the QString and then
    // released with xmlFree.
    xmlChar* c = xmlNodeGetContent(node);
    QString out = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return out;
}

// Gives the first match at or below `in`, in document order. Passing a narrow node matters,
// because from the root the same name could be found in another block.
QString find(xmlNodePtr in, const char* name) {
    return textOf(RecursiveFindNode(in, QString::fromLatin1(name)));
}

// Exact and case-sensitive, unlike RecursiveFindNode; the type test keeps out the text nodes that
// stand between elements.
bool isNamed(xmlNodePtr n, const char* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0;
}

// The direct children of the first container named `container` whose local
// name is exactly `child`, in file order.
std::vector<xmlNodePtr> children(xmlNodePtr root, const char* container, const char* child) {
    std::vector<xmlNodePtr> out;
    xmlNodePtr c = RecursiveFindNode(root, QString::fromLatin1(container));
    if (!c)
        return out;
    for (xmlNodePtr n = c->children; n; n = n->next)
        if (isNamed(n, child))
            out.push_back(n);
    return out;
}

// The same element names occur under both seller and buyer, so p must be the party's own node and
// not the root.
PartyRecord party(xmlNodePtr p) {
    PartyRecord r;
    r.idPaese = find(p, "IdPaese");
    r.idCodice = find(p, "IdCodice");
    r.codiceFiscale = find(p, "CodiceFiscale");
    r.denominazione = find(p, "Denominazione");
    r.regimeFiscale = find(p, "RegimeFiscale");
    r.indirizzo = find(p, "Indirizzo");
    r.cap = find(p, "CAP");
    r.comune = find(p, "Comune");
    r.provincia = find(p, "Provincia");
    r.telefono = find(p, "Telefono");
    r.email = find(p, "Email");
    return r;
}

// Called by libxml2 for each error it reports while parsing. Only the first text is kept, since
// later errors are often just consequences of it.
void collect(void* ctx, xmlErrorPtr e) {
    auto* first = static_cast<QString*>(ctx);
    if (e && first->isEmpty())
        *first = xmlErrorText(e);
}

const QString kUnreadable = QStringLiteral("Il file non è un documento XML leggibile: ");

} // namespace

// The order here is the column order of line(), where a value is known only by its position. The
// same holds for the other records below.
QStringList PartyRecord::fields() const {
    return {idPaese, idCodice, codiceFiscale, denominazione, regimeFiscale, indirizzo,
            cap,     comune,   provincia,     telefono,      email};
}
QString PartyRecord::line() const { return joinLine(fields()); }

QStringList LineRecord::fields() const {
    return {numeroLinea, descrizione, quantita, unitaMisura, prezzoUnitario, scontoTipo, scontoPercentuale,
            prezzoTotale, aliquotaIva};
}
QString LineRecord::line() const { return joinLine(fields()); }

QStringList PaymentRecord::fields() const { return {modalita, scadenza, importo, iban, abi, cab, condizioni}; }
QString PaymentRecord::line() const { return joinLine(fields()); }

QStringList SummaryRecord::fields() const { return {aliquotaIva, imponibile, imposta, esigibilita}; }
QString SummaryRecord::line() const { return joinLine(fields()); }

QStringList HeaderRecord::fields() const { return {tipoDocumento, divisa, data, numero, importoTotale, causale}; }
QString HeaderRecord::line() const { return joinLine(fields()); }

// Depth-first search that tests the start node itself before its children, so the first match in
// document order wins. It compares the whole local name without regard to case: "Data" does not
// match "DataScadenzaPagamento", and a namespace prefix plays no part.
xmlNodePtr RecursiveFindNode(xmlNodePtr start, const QString& name) {
    if (!start)
        return nullptr;
    if (start->type == XML_ELEMENT_NODE &&
        QString::fromUtf8(reinterpret_cast<const char*>(start->name)).compare(name, Qt::CaseInsensitive) == 0)
        return start;
    for (xmlNodePtr c = start->children; c; c = c->next)
        if (xmlNodePtr hit = RecursiveFindNode(c, name))
            return hit;
    return nullptr;
}

FatturaPAFile::FatturaPAFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = kUnreadable + fileErrorReason(f);
        return;
    }
    // Tested before reading, so that an oversized file is not loaded into memory.
    if (f.size() > kMaxInvoiceFileBytes) {
        m_error = kUnreadable + QStringLiteral("il file supera %1 MB.").arg(kMaxInvoiceFileBytes / (1024 * 1024));
        return;
    }
    // Asks for one byte more than the limit: getting it proves the file is larger than size()
    // reported, for instance because it grew in the meantime.
    const QByteArray bytes = f.read(kMaxInvoiceFileBytes + 1);
    if (bytes.size() > kMaxInvoiceFileBytes) {
        m_error = kUnreadable + QStringLiteral("il file supera %1 MB.").arg(kMaxInvoiceFileBytes / (1024 * 1024));
        return;
    }
    // An invoice never needs a document type: one that declares it may be
    // asking for outside files or for entities that blow up in memory.
    if (bytes.contains("<!DOCTYPE")) {
        m_error = kUnreadable + QStringLiteral("il file dichiara un DTD o entità esterne.");
        return;
    }
    QString first;
    // The handler is libxml2 state that outlives this call and points at the local `first`, so it
    // must be removed straight after the parse, before any return.
    xmlSetStructuredErrorFunc(&first, &collect);
    // NONET forbids libxml2 to fetch anything over the network while parsing.
    m_doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!m_doc) {
        m_error = kUnreadable + (first.isEmpty() ? QStringLiteral("formato non valido.") : first);
        return;
    }
    // Checks the parsed tree as well as the raw bytes. The tree is freed and m_doc set to null
    // together, so the destructor does not free it again and root() returns null.
    if (m_doc->intSubset || m_doc->extSubset || !xmlDocGetRootElement(m_doc)) {
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
        m_error = kUnreadable + QStringLiteral("il file dichiara un DTD o entità esterne.");
    }
}

FatturaPAFile::~FatturaPAFile() {
    if (m_doc)
        xmlFreeDoc(m_doc);
}

// The tree belongs to this object, so node pointers are valid only during its lifetime; the
// records hold copies and may outlive it. With no tree the result is null, which the getters turn
// into empty results.
xmlNodePtr FatturaPAFile::root() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }

// Counts only direct children of the root. A file with several invoices gives more than 1, an
// unreadable one gives 0.
int FatturaPAFile::bodyCount() const {
    int n = 0;
    if (xmlNodePtr r = root())
        for (xmlNodePtr c = r->children; c; c = c->next)
            if (isNamed(c, "FatturaElettronicaBody"))
                ++n;
    return n;
}

// Both results are cleared first, so a party missing from the file cannot keep a value from an
// earlier call. The two parameters have the same type: buyer comes first.
void FatturaPAFile::getanaAZIeFOR(std::optional<PartyRecord>& buyer, std::optional<PartyRecord>& seller) const {
    buyer.reset();
    seller.reset();
    if (xmlNodePtr s = RecursiveFindNode(root(), QStringLiteral("CedentePrestatore")))
        seller = party(s);
    if (xmlNodePtr b = RecursiveFindNode(root(), QStringLiteral("CessionarioCommittente")))
        buyer = party(b);
}

std::vector<LineRecord> FatturaPAFile::getDettaglioLineeFE() const {
    std::vector<LineRecord> out;
    for (xmlNodePtr n : children(root(), "DatiBeniServizi", "DettaglioLinee")) {
        LineRecord r;
        r.numeroLinea = find(n, "NumeroLinea");
        r.descrizione = find(n, "Descrizione");
        r.quantita = find(n, "Quantita");
        r.unitaMisura = find(n, "UnitaMisura");
        r.prezzoUnitario = find(n, "PrezzoUnitario");
        // Type and percentage are searched inside the first discount block only; a line without
        // one leaves both fields empty.
        if (xmlNodePtr d = RecursiveFindNode(n, QStringLiteral("ScontoMaggiorazione"))) {
            r.scontoTipo = find(d, "Tipo");
            r.scontoPercentuale = find(d, "Percentuale");
        }
        r.prezzoTotale = find(n, "PrezzoTotale");
        r.aliquotaIva = find(n, "AliquotaIVA");
        out.push_back(r);
    }
    return out;
}

std::vector<PaymentRecord> FatturaPAFile::getDettaglioPagamentiFE() const {
    std::vector<PaymentRecord> out;
    // The terms are read once, outside the single payments, and copied into each record.
    const QString condizioni = find(root(), "CondizioniPagamento");
    for (xmlNodePtr n : children(root(), "DatiPagamento", "DettaglioPagamento")) {
        PaymentRecord r;
        r.modalita = find(n, "ModalitaPagamento");
        r.scadenza = find(n, "DataScadenzaPagamento");
        r.importo = find(n, "ImportoPagamento");
        r.iban = find(n, "IBAN");
        r.abi = find(n, "ABI");
        r.cab = find(n, "CAB");
        r.condizioni = condizioni;
        out.push_back(r);
    }
    return out;
}

std::vector<SummaryRecord> FatturaPAFile::getDatiRiepilogoFE() const {
    std::vector<SummaryRecord> out;
    // Summaries share their container with the item lines and are told apart by the child's name.
    // Searching from n keeps each rate with its own amounts.
    for (xmlNodePtr n : children(root(), "DatiBeniServizi", "DatiRiepilogo")) {
        SummaryRecord r;
        r.aliquotaIva = find(n, "AliquotaIVA");
        r.imponibile = find(n, "ImponibileImporto");
        r.imposta = find(n, "Imposta");
        r.esigibilita = find(n, "EsigibilitaIVA");
        out.push_back(r);
    }
    return out;
}

std::optional<HeaderRecord> FatturaPAFile::getDatiTestaFE() const {
    const auto found = children(root(), "DatiGenerali", "DatiGeneraliDocumento");
    // No header block gives nullopt, which a caller can tell from a header whose fields are empty.
    if (found.empty())
        return std::nullopt;
    xmlNodePtr n = found.front();
    HeaderRecord r;
    r.tipoDocumento = find(n, "TipoDocumento");
    r.divisa = find(n, "Divisa");
    r.data = find(n, "Data");
    r.numero = find(n, "Numero");
    r.importoTotale = find(n, "ImportoTotaleDocumento");
    r.causale = find(n, "Causale");
    return r;
}

} // namespace orv::accounting::einvoice
