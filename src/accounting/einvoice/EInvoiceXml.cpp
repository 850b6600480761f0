/*
 * Validates an e-invoice file against a schema, renders one to HTML through a stylesheet, and
 * turns libxml2's error records into Italian messages. Both entry points install a structured
 * error handler that appends to a local list, so each path out of them must reset the handler
 * before that list goes away. During validation a second collector takes over and records the
 * refused elements as well as the texts. Every message text is built by the same translator, and
 * results are copied into Qt strings, so the libxml2 trees can be freed before returning.
 */
#include "EInvoiceXml.h"
#include "EInvoiceFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <memory>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace orv::accounting::einvoice {

namespace {

// The cap applies to each list separately: the texts and the faults of one validation each stop at
// five.
constexpr int kMaxErrors = 5;

// libxml2 keeps the namespace prefix apart from the name, so comparisons with plain element names
// hold whatever prefix the file uses.
QString nodeName(const xmlNode* n) { return QString::fromUtf8(reinterpret_cast<const char*>(n->name)); }

void collectError(void* ctx, xmlErrorPtr e) {
    auto* list = static_cast<QStringList*>(ctx);
    if (!e || list->size() >= kMaxErrors)
        return;
    // The line number is part of the text, so the same refusal on two different lines is kept
    // twice; only an identical text on the same line is dropped.
    const QString text = xmlErrorText(e);
    // The schema tells a refused value twice (its facet, then its type).
    if (!list->contains(text))
        list->append(text);
}

// The record an element belongs to: the nearest line, summary or payment
// with its number, else the parent's name.
QString recordOf(const xmlNode* element) {
    // The order matters: the first name is the one treated below as carrying its own number in a
    // child element.
    static const QStringList numbered = {QStringLiteral("DettaglioLinee"), QStringLiteral("DatiRiepilogo"),
                                         QStringLiteral("DettaglioPagamento")};
    // The walk starts at the element itself, so a fault on a numbered record names that record. It
    // ends at the document node, which is not an element.
    for (const xmlNode* n = element; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        const QString name = nodeName(n);
        if (!numbered.contains(name))
            continue;
        if (name == numbered.first())
            for (const xmlNode* c = n->children; c; c = c->next)
                if (c->type == XML_ELEMENT_NODE && nodeName(c) == QLatin1String("NumeroLinea")) {
                    xmlChar* t = xmlNodeGetContent(c);
                    const QString number = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
                    xmlFree(t);
                    if (!number.isEmpty())
                        return name + QLatin1Char(' ') + number;
                }
        // Without a usable NumeroLinea the number is the position among siblings of the same name,
        // counted from 1: a DatiRiepilogo with one other DatiRiepilogo before it becomes
        // "DatiRiepilogo 2". Siblings of other names and whitespace nodes are not counted.
        int place = 1;
        for (const xmlNode* s = n->prev; s; s = s->prev)
            if (s->type == XML_ELEMENT_NODE && nodeName(s) == name)
                ++place;
        return name + QLatin1Char(' ') + QString::number(place);
    }
    const xmlNode* parent = element->parent;
    return parent && parent->type == XML_ELEMENT_NODE ? nodeName(parent) : QString();
}

// The validation's errors: the text of each, and where the schema refused
// an element, that element.
struct Collected {
    QStringList texts;
    // Not parallel to the texts: an error without an element adds a text but no fault, and
    // repeated texts are dropped, so the two lists must not be matched by index.
    QList<SchemaFault> faults;
};

// Handler for the validation context. The text is collected first, so an error that has no node or
// points to something other than an element still reaches the user.
void collectFault(void* ctx, xmlErrorPtr e) {
    auto* c = static_cast<Collected*>(ctx);
    collectError(&c->texts, e);
    if (!e || c->faults.size() >= kMaxErrors || !e->node)
        return;
    const auto* n = static_cast<const xmlNode*>(e->node);
    if (n->type != XML_ELEMENT_NODE)
        return;
    SchemaFault f;
    // The error's own line wins; the node's line is the fallback when the error carries none.
    f.line = e->line > 0 ? e->line : int(xmlGetLineNo(n));
    f.element = nodeName(n);
    // An element with no children at all also counts as text only, with an empty value.
    f.textOnly = true;
    for (const xmlNode* k = n->children; k; k = k->next)
        if (k->type == XML_ELEMENT_NODE)
            f.textOnly = false;
    // A value belongs to its record; an element out of place (or missing
    // after it) to the element that holds it.
    const xmlNode* parent = n->parent;
    // For example, a refused PrezzoUnitario in the line whose NumeroLinea is 3 gives
    // "DettaglioLinee 3", while an element with child elements gives its parent's name. The root
    // has no parent element and goes through recordOf, which then returns an empty string.
    f.record = f.textOnly || !parent || parent->type != XML_ELEMENT_NODE ? recordOf(n) : nodeName(parent);
    if (f.textOnly) {
        xmlChar* t = xmlNodeGetContent(n);
        f.value = QString::fromUtf8(reinterpret_cast<const char*>(t));
        xmlFree(t);
    }
    c->faults.append(f);
}

// Reads a file without ever touching the network.
xmlDocPtr readLocal(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return xmlReadFile(name.constData(), nullptr, XML_PARSE_NONET);
}

} // namespace

// The error's domain is looked at before its code. Where no specific wording exists, the message
// carries the numeric code or a general sentence rather than the library's text.
QString xmlErrorText(const _xmlError* e) {
    if (!e)
        return QStringLiteral("errore XML");
    const QString line = e->line > 0 ? QStringLiteral("riga %1: ").arg(e->line) : QString();
    QString element, value;
    bool textOnly = true;
    if (const auto* n = static_cast<const xmlNode*>(e->node); n && n->type == XML_ELEMENT_NODE) {
        element = nodeName(n);
        for (const xmlNode* k = n->children; k; k = k->next)
            if (k->type == XML_ELEMENT_NODE)
                textOnly = false;
        // Only a text-only element is quoted; for a container the content would be the joined text
        // of all its descendants.
        if (textOnly) {
            xmlChar* t = xmlNodeGetContent(n);
            value = QString::fromUtf8(reinterpret_cast<const char*>(t));
            xmlFree(t);
        }
    }
    switch (e->domain) {
    case XML_FROM_SCHEMASV: {
        QString why;
        switch (e->code) {
        case XML_SCHEMAV_CVC_PATTERN_VALID:
            why = QStringLiteral("formato non previsto");
            break;
        case XML_SCHEMAV_CVC_LENGTH_VALID:
            why = QStringLiteral("lunghezza non prevista");
            break;
        case XML_SCHEMAV_CVC_MINLENGTH_VALID:
            why = QStringLiteral("troppo corto");
            break;
        case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
            why = QStringLiteral("troppo lungo");
            break;
        case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
            why = QStringLiteral("fuori dai limiti");
            break;
        case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
            why = QStringLiteral("troppe cifre");
            break;
        case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
            why = QStringLiteral("troppi decimali");
            break;
        case XML_SCHEMAV_CVC_ENUMERATION_VALID:
            why = QStringLiteral("non è uno dei valori ammessi");
            break;
        case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
            why = QStringLiteral("formato non previsto");
            break;
        default:
            break;
        }
        // All three parts are filled in by one arg call, so a refused value that itself contains
        // "%3" is shown as it is and not substituted.
        if (!why.isEmpty() && !element.isEmpty())
            return line + QStringLiteral("il campo %1 non ammette il valore '%2' (%3)").arg(element, value, why);
        // Codes without a wording above are told as faults of structure. The distinction between a
        // missing child and a misplaced element rests on the English message of libxml2, so a
        // change in that wording would change which sentence is chosen.
        if (!element.isEmpty()) {
            // The names the schema expected there, taken from its report.
            static const QRegularExpression expected(QStringLiteral(R"(Expected is (?:one of )?\( ?([^)]*?) ?\))"));
            const QString message = QString::fromUtf8(e->message ? e->message : "");
            const QRegularExpressionMatch m = expected.match(message);
            QString names = m.hasMatch() ? m.captured(1) : QString();
            // Names come as {namespace}Name; dropping the braces part leaves the bare names.
            // "Expected is one of ( {ns}A, B )" ends as "A, B".
            names.remove(QRegularExpression(QStringLiteral(R"(\{[^}]*\})")));
            if (message.contains(QLatin1String("Missing child element")))
                return line + QStringLiteral("in %1 manca un elemento richiesto dallo schema FatturaPA%2")
                                  .arg(element, names.isEmpty() ? QString() : QStringLiteral(" (atteso: %1)").arg(names));
            return line + QStringLiteral("l'elemento %1 non è al posto previsto dallo schema FatturaPA%2")
                              .arg(element, names.isEmpty() ? QString() : QStringLiteral(" (atteso: %1)").arg(names));
        }
        return line + QStringLiteral("il file non rispetta lo schema FatturaPA");
    }
    case XML_FROM_SCHEMASP:
        return line + QStringLiteral("lo schema FatturaPA non è leggibile");
    case XML_FROM_IO:
        return line + QStringLiteral("il file non si può leggere");
    case XML_FROM_PARSER:
    case XML_FROM_NAMESPACE:
        switch (e->code) {
        case XML_ERR_DOCUMENT_EMPTY:
            return line + QStringLiteral("il documento è vuoto");
        case XML_ERR_DOCUMENT_END:
            return line + QStringLiteral("c'è altro testo dopo la fine del documento");
        case XML_ERR_TAG_NAME_MISMATCH:
        case XML_ERR_TAG_NOT_FINISHED:
            return line + QStringLiteral("un elemento non è chiuso correttamente");
        case XML_ERR_INVALID_CHAR:
        case XML_ERR_INVALID_ENCODING:
        case XML_ERR_UNSUPPORTED_ENCODING:
            return line + QStringLiteral("il testo contiene caratteri non validi");
        default:
            return line + QStringLiteral("il documento non è XML ben formato (errore %1)").arg(e->code);
        }
    case XML_FROM_XSLT:
        return line + QStringLiteral("errore del foglio di stile (errore %1)").arg(e->code);
    default:
        return line + QStringLiteral("errore XML %1").arg(e->code);
    }
}

// The schema is loaded before the document, and a schema that cannot be parsed ends the check with
// valid still false.
Validation validateFatturaPA(const QString& xmlPath, const QString& schemaPath) {
    Validation out;
    QStringList errors;
    const QByteArray xsd = QFile::encodeName(schemaPath.isEmpty() ? shippedSchemaPath() : schemaPath);
    // The handler holds the address of a local list, which is why it is reset on the early return
    // as well as at the end.
    xmlSetStructuredErrorFunc(&errors, &collectError);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(xsd.constData());
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    if (pctx)
        xmlSchemaFreeParserCtxt(pctx);
    if (!schema) {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        out.errors = QStringLiteral("Schema FatturaPA non leggibile: ") + errors.join(QLatin1Char('\n'));
        return out;
    }
    // Anything reported while loading the schema must not appear among the errors of the document.
    errors.clear();
    xmlDocPtr doc = readLocal(xmlPath);
    if (!doc) {
        out.errors = errors.isEmpty() ? QStringLiteral("File non leggibile: ") + xmlPath : errors.join(QLatin1Char('\n'));
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        Collected found;
        // From here the schema's errors go to found, with their elements, instead of the general
        // list.
        xmlSchemaSetValidStructuredErrors(vctx, &collectFault, &found);
        const int rc = xmlSchemaValidateDoc(vctx, doc);
        xmlSchemaFreeValidCtxt(vctx);
        xmlFreeDoc(doc);
        // Zero means valid, a positive result is a validation error and a negative one an internal
        // failure. The last may leave no text, hence the general sentence below.
        out.valid = rc == 0;
        out.faults = found.faults;
        if (!out.valid)
            out.errors = found.texts.isEmpty() ? QStringLiteral("file non conforme allo schema")
                                               : found.texts.join(QLatin1Char('\n'));
    }
    xmlSchemaFree(schema);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return out;
}

bool renderWithStylesheet(const QString& xmlPath, const QString& xslPath, const QString& htmlPath, QString* error) {
    // Returns false so that a failing path can set the reason and leave in one statement; the
    // caller may pass a null error.
    auto fail = [error](const QString& t) {
        if (error)
            *error = t;
        return false;
    };
    QStringList errors;
    xmlSetStructuredErrorFunc(&errors, &collectError);
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    // Writing files, creating directories and network access are forbidden to the transformation;
    // reading local files is not in the list. The page itself is written by this function, not by
    // the stylesheet.
    for (xsltSecurityOption o : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                 XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs, o, xsltSecurityForbid);
    const QByteArray xslName = QFile::encodeName(xslPath);
    xmlDocPtr xslDoc = xmlReadFile(xslName.constData(), nullptr, XML_PARSE_NONET);
    // Once parsing succeeds the stylesheet owns xslDoc, and freeing the sheet frees it too. Only
    // on failure is the document still ours to free.
    xsltStylesheetPtr sheet = xslDoc ? xsltParseStylesheetDoc(xslDoc) : nullptr;
    if (!sheet) {
        if (xslDoc)
            xmlFreeDoc(xslDoc);
        xsltFreeSecurityPrefs(prefs);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        return fail(QStringLiteral("Foglio di stile non leggibile: ") + errors.join(QLatin1Char('\n')));
    }
    xmlDocPtr doc = readLocal(xmlPath);
    bool ok = false;
    QString why;
    if (!doc) {
        why = QStringLiteral("File non leggibile: ") + xmlPath;
    } else {
        xsltTransformContextPtr ctx = xsltNewTransformContext(sheet, doc);
        // The preferences belong to this context alone, so they must be set before the
        // transformation and the same context passed to it. They are freed only after the context
        // is gone.
        xsltSetCtxtSecurityPrefs(prefs, ctx);
        xmlDocPtr res = xsltApplyStylesheetUser(sheet, doc, nullptr, nullptr, nullptr, ctx);
        xsltFreeTransformContext(ctx);
        if (!res) {
            why = QStringLiteral("Trasformazione non riuscita: ") + errors.join(QLatin1Char('\n'));
        } else {
            xmlChar* buf = nullptr;
            int len = 0;
            // Serialising through the stylesheet applies its xsl:output settings, such as method
            // and encoding, so the sheet must still be alive here. An empty result can succeed
            // without a buffer, and that is treated as a failure.
            if (xsltSaveResultToString(&buf, &len, res, sheet) == 0 && buf) {
                // a file that replaces the last page only once it is whole
                auto out = std::make_unique<QSaveFile>(htmlPath);
                if (out->open(QIODevice::WriteOnly)) {
                    out->write(reinterpret_cast<const char*>(buf), len);
                    // commit also fails if an earlier write failed, so the result of write needs
                    // no check of its own. Without a successful commit the previous page stays in
                    // place.
                    ok = out->commit();
                }
                if (!ok)
                    why = QStringLiteral("Impossibile scrivere ") + htmlPath;
            } else {
                why = QStringLiteral("Trasformazione non riuscita");
            }
            xmlFree(buf);
            xmlFreeDoc(res);
        }
        xmlFreeDoc(doc);
    }
    xsltFreeStylesheet(sheet);
    xsltFreeSecurityPrefs(prefs);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // On success the caller's error string is left untouched.
    return ok ? true : fail(why);
}

} // namespace orv::accounting::einvoice
