#pragma once
// Reading written e-invoice files back in the tests: the values of an XPath,
// and the checks a file must pass to be taken by the exchange: the shipped
// schema, each line's arithmetic (PrezzoTotale = PrezzoUnitario x Quantita
// after its discount, within a cent), each VAT summary against its lines
// and its rate, the document's total against the summaries, and the payments
// against the total (with its sign).
#include "accounting/einvoice/EInvoiceXml.h"
#include "base/Decimal.h"
#include "base/LineMoney.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace orv::test {

// The values of an XPath over one file (text of each node found).
inline QStringList xpath(const QString& file, const QString& expr) {
    QStringList out;
    const QByteArray name = QFile::encodeName(file);
    xmlDocPtr doc = xmlReadFile(name.constData(), nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("<non leggibile>")};
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(ctx, BAD_CAST "p", BAD_CAST "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
    const QByteArray e = expr.toUtf8();
    xmlXPathObjectPtr res = xmlXPathEvalExpression(BAD_CAST e.constData(), ctx);
    if (res && res->nodesetval) {
        for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
            xmlChar* c = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
            out << QString::fromUtf8(reinterpret_cast<const char*>(c));
            xmlFree(c);
        }
    }
    xmlXPathFreeObject(res);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(doc);
    return out;
}

// What the exchange checks on a written file. Amounts are compared exactly
// where the file's own figures must agree (a summary's taxable is the sum
// of its lines, the total the sum of the summaries, the payments the
// total) and within a cent where the exchange allows rounding.
inline void expectExchangeRules(const QString& path) {
    SCOPED_TRACE(path.toStdString());
    const accounting::einvoice::Validation v = accounting::einvoice::validateFatturaPA(path);
    EXPECT_TRUE(v.valid) << v.errors.toStdString();
    const QString lines = QStringLiteral("//DettaglioLinee");
    const int n = int(xpath(path, lines + QStringLiteral("/NumeroLinea")).size());
    ASSERT_GT(n, 0);
    const auto one = [&](int i, const char* what) {
        return xpath(path, QStringLiteral("(//DettaglioLinee)[%1]/%2").arg(i).arg(QLatin1String(what))).value(0);
    };
    QMap<QString, Decimal> byRate;   // rate + Natura -> sum of PrezzoTotale
    for (int i = 1; i <= n; ++i) {
        const QString q = one(i, "Quantita"), p = one(i, "PrezzoUnitario"), t = one(i, "PrezzoTotale");
        const QString sc = one(i, "ScontoMaggiorazione/Percentuale");
        if (!sc.isEmpty()) {
            EXPECT_EQ(one(i, "ScontoMaggiorazione/Tipo"), QStringLiteral("SC"));
        }
        EXPECT_TRUE(exchangeLineMatches(q, p, sc, t))
            << "riga " << i << ": " << q.toStdString() << " x " << p.toStdString() << " - " << sc.toStdString()
            << "% != " << t.toStdString();
        byRate[one(i, "AliquotaIVA") + QLatin1Char('|') + one(i, "Natura")] += Decimal::fromString(t);
    }
    const QStringList rates = xpath(path, QStringLiteral("//DatiRiepilogo/AliquotaIVA"));
    Decimal total;
    QMap<QString, Decimal> summarised;
    for (int i = 1; i <= rates.size(); ++i) {
        const auto s = [&](const char* what) {
            return xpath(path, QStringLiteral("(//DatiRiepilogo)[%1]/%2").arg(i).arg(QLatin1String(what))).value(0);
        };
        const Decimal taxable = Decimal::fromString(s("ImponibileImporto"));
        const Decimal tax = Decimal::fromString(s("Imposta"));
        const Decimal rate = Decimal::fromString(s("AliquotaIVA"));
        summarised[s("AliquotaIVA") + QLatin1Char('|') + s("Natura")] += taxable;
        const Decimal expected = Decimal::mulDiv(taxable, rate, Decimal(1), Decimal(100), 2);
        EXPECT_LE((tax - expected).abs(), Decimal::fromString(QStringLiteral("0.01")))
            << "riepilogo " << rates.value(i - 1).toStdString();
        total += taxable + tax;
    }
    EXPECT_EQ(summarised, byRate) << "i riepiloghi non sommano le righe";
    const Decimal documento =
        Decimal::fromString(xpath(path, QStringLiteral("//DatiGeneraliDocumento/ImportoTotaleDocumento")).value(0));
    EXPECT_EQ(documento, total) << "ImportoTotaleDocumento";
    const QStringList payments = xpath(path, QStringLiteral("//DettaglioPagamento/ImportoPagamento"));
    if (!payments.isEmpty()) {
        Decimal paid;
        for (const QString& p : payments)
            paid += Decimal::fromString(p);
        EXPECT_EQ(paid, documento) << "ImportoPagamento";
    }
}

} // namespace orv::test
