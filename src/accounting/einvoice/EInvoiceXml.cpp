#include "EInvoiceXml.h"
#include "EInvoiceFiles.h"

#include <QFile>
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

constexpr int kMaxErrors = 5;

void collectError(void* ctx, xmlErrorPtr e) {
    auto* list = static_cast<QStringList*>(ctx);
    if (!e || list->size() >= kMaxErrors)
        return;
    QString text = QString::fromUtf8(e->message ? e->message : "errore").trimmed();
    list->append(e->line > 0 ? QStringLiteral("riga %1: %2").arg(e->line).arg(text) : text);
}

// Reads a file without ever touching the network.
xmlDocPtr readLocal(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return xmlReadFile(name.constData(), nullptr, XML_PARSE_NONET);
}

} // namespace

Validation validateFatturaPA(const QString& xmlPath, const QString& schemaPath) {
    Validation out;
    QStringList errors;
    const QByteArray xsd = QFile::encodeName(schemaPath.isEmpty() ? shippedSchemaPath() : schemaPath);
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
    errors.clear();
    xmlDocPtr doc = readLocal(xmlPath);
    if (!doc) {
        out.errors = errors.isEmpty() ? QStringLiteral("File non leggibile: ") + xmlPath : errors.join(QLatin1Char('\n'));
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidStructuredErrors(vctx, &collectError, &errors);
        const int rc = xmlSchemaValidateDoc(vctx, doc);
        xmlSchemaFreeValidCtxt(vctx);
        xmlFreeDoc(doc);
        out.valid = rc == 0;
        if (!out.valid)
            out.errors = errors.isEmpty() ? QStringLiteral("file non conforme allo schema") : errors.join(QLatin1Char('\n'));
    }
    xmlSchemaFree(schema);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return out;
}

bool renderWithStylesheet(const QString& xmlPath, const QString& xslPath, const QString& htmlPath, QString* error) {
    auto fail = [error](const QString& t) {
        if (error)
            *error = t;
        return false;
    };
    QStringList errors;
    xmlSetStructuredErrorFunc(&errors, &collectError);
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    for (xsltSecurityOption o : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                 XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs, o, xsltSecurityForbid);
    const QByteArray xslName = QFile::encodeName(xslPath);
    xmlDocPtr xslDoc = xmlReadFile(xslName.constData(), nullptr, XML_PARSE_NONET);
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
        xsltSetCtxtSecurityPrefs(prefs, ctx);
        xmlDocPtr res = xsltApplyStylesheetUser(sheet, doc, nullptr, nullptr, nullptr, ctx);
        xsltFreeTransformContext(ctx);
        if (!res) {
            why = QStringLiteral("Trasformazione non riuscita: ") + errors.join(QLatin1Char('\n'));
        } else {
            xmlChar* buf = nullptr;
            int len = 0;
            if (xsltSaveResultToString(&buf, &len, res, sheet) == 0 && buf) {
                // a file that replaces the last page only once it is whole
                auto out = std::make_unique<QSaveFile>(htmlPath);
                if (out->open(QIODevice::WriteOnly)) {
                    out->write(reinterpret_cast<const char*>(buf), len);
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
    return ok ? true : fail(why);
}

} // namespace orv::accounting::einvoice
