// Every path that writes a document line's price writes the price it was
// agreed at (PREZZO_PIENO) through the one routine of a line's money: the
// stored agreed price gives the stored amount, and the line copied into the
// document form with its quantity changed to 12 is made again from it.
#include "EntryFixture.h"

#include "accounting/DocumentPrint.h"
#include "base/LineMoney.h"
#include "products/documents/DocumentiCS.h"
#include "products/orders/OrdineFitoFertiLogic.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

class LineWriters : public EntryTest {
protected:
    // The last line of a confirmed document.
    QVariantMap lastLine(const QString& nDoc) { return docLines(nDoc).value(docLines(nDoc).size() - 1); }

    // A document of one line typed in the form, confirmed.
    QString typed(const QString& tipo, qint64 party, LineKind kind, qint64 id, const QString& qta, const QString& prezzo,
                  const QString& sconto = {}) {
        DocumentEntryLogic& l = start(tipo, party);
        EXPECT_TRUE(add(kind, id, qta, prezzo, {}, sconto)) << prompter->lastMessage().toStdString();
        const QString nDoc = l.nDocInterno;
        EXPECT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
        logic.reset();
        return nDoc;
    }

    // The line copied into the form of its document, its quantity changed
    // to 12 and stored again, the document confirmed: the line as stored.
    QVariantMap changedTo12(const QString& nDoc) {
        DocumentEntryLogic l;
        EXPECT_TRUE(l.open(accounting::kModifica, nDoc));
        const qint64 id = l.lines().value(l.lines().size() - 1).id;
        l.copyLine(id);
        l.line.qta = QStringLiteral("12");
        l.recomputeAmount();
        EXPECT_TRUE(l.storeLine(accounting::kModifica, id)) << prompter->lastMessage().toStdString();
        EXPECT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
        return lastLine(nDoc);
    }
};

// One row per writer of document lines: the agreed price it stores, and
// the amount once the line's quantity is changed to 12 in the form.
TEST_F(LineWriters, EachWriterStoresTheAgreedPrice) {
    estate::Writer w(100);
    const QDate from(kDay.year(), 1, 1), to(kDay.year(), 12, 31);
    const struct Case {
        const char* path;
        std::function<QString()> write;   // the document's internal number
        const char *agreed, *amountAt12;
    } cases[] = {
        {"documento dalla maschera, sconto 12,5 %",
         [&] { return typed(QStringLiteral("FATTURA"), customer, LineKind::Articolo, plainItem, QStringLiteral("600"),
                            QStringLiteral("4,95"), QStringLiteral("12,5")); },
         "4.95", "51.98"},
        {"DDT di carico senza prezzo, poi \"Solo Prezzi MANCANTI\" a 0,50",
         [&] {
             const QString nDoc = typed(QStringLiteral("DDT FOR"), supplier, LineKind::Ferti, ferti, QStringLiteral("10"),
                                        QString(""));
             w.update(QStringLiteral("FERTILIZZANTI"), {{"COSTO", "0.50"}}, QStringLiteral("ID"), ferti);
             EXPECT_EQ(products::docs::fillPrices(false, from, to), 1);
             return nDoc;
         },
         "0.50", "6.00"},
        {"DDT di carico con un prezzo, poi \"TUTTI i Prezzi\" al costo cambiato",
         [&] {
             const QString nDoc = typed(QStringLiteral("DDT FOR"), supplier, LineKind::Ferti, ferti, QStringLiteral("10"),
                                        QStringLiteral("0,40"));
             w.update(QStringLiteral("FERTILIZZANTI"), {{"COSTO", "0.55"}}, QStringLiteral("ID"), ferti);
             EXPECT_GE(products::docs::fillPrices(true, from, to), 1);
             return nDoc;
         },
         "0.55", "6.60"},
        {"copia di una riga scontata (doppio clic, nuova riga)",
         [&] {
             const QString nDoc = typed(QStringLiteral("FATTURA"), customer, LineKind::Articolo, plainItem,
                                        QStringLiteral("3"), QStringLiteral("2,35"), QStringLiteral("10"));
             DocumentEntryLogic l;
             EXPECT_TRUE(l.open(accounting::kModifica, nDoc));
             l.copyLine(l.lines().value(0).id);
             prompter->answers = {true};   // the item is already in the document: insert it anyway
             EXPECT_TRUE(l.storeLine(accounting::kInserimento)) << prompter->lastMessage().toStdString();
             EXPECT_TRUE(l.confirm()) << prompter->lastMessage().toStdString();
             return nDoc;
         },
         "2.35", "25.38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString nDoc = c.write();
        const QVariantMap stored = lastLine(nDoc);
        ASSERT_FALSE(stored.isEmpty());
        // The agreed price is stored and gives the stored amount.
        const Decimal agreed = dec(stored.value(QStringLiteral("PREZZO_PIENO")));
        EXPECT_EQ(agreed, dec(c.agreed));
        EXPECT_EQ(dec(stored.value(QStringLiteral("IMPORTO_ART"))),
                  LineMoney::priced(agreed, dec(stored.value(QStringLiteral("QUANTITA_ART"))),
                                    dec(stored.value(QStringLiteral("PERC_SCONTO"))))
                      .amount());
        // Changed in the form, the line is made again from it.
        const QVariantMap changed = changedTo12(nDoc);
        EXPECT_EQ(dec(changed.value(QStringLiteral("IMPORTO_ART"))), dec(c.amountAt12));
        Decimal taxable;
        for (const QVariantMap& r : docLines(nDoc))
            taxable += dec(r.value(QStringLiteral("IMPORTO_ART")));
        EXPECT_EQ(dec(changed.value(QStringLiteral("TOTALE_IMPONIBILE_DOC"))), taxable);
        EXPECT_EQ(changed.value(QStringLiteral("QTA_STR")).toString(), QStringLiteral("12"));
    }
}

// A supplier order's line keeps the price it was ordered at.
TEST_F(LineWriters, AnOrderLineStoresTheAgreedPrice) {
    products::OrdineFitoFertiLogic order;
    ASSERT_TRUE(order.open(QStringLiteral("INSERIMENTO")));
    products::OrderHeader h;
    h.azienda = kCompany;
    h.fornitore = supplier;
    h.pagamento = 900;
    h.data = kDay;
    products::OrderLineInput in;
    in.ferti = ferti;
    in.qta = QStringLiteral("2,5");
    in.prezzo = QStringLiteral("0,62");
    in.um = QStringLiteral("KG");
    ASSERT_TRUE(order.saveLine(h, in)) << prompter->lastMessage().toStdString();
    const QVariantMap stored = lastLine(order.nDocInterno);
    EXPECT_EQ(dec(stored.value(QStringLiteral("PREZZO_PIENO"))), dec("0.62"));
    EXPECT_EQ(dec(stored.value(QStringLiteral("IMPORTO_ART"))), dec("1.55"));
    EXPECT_EQ(stored.value(QStringLiteral("QTA_STR")).toString(), QStringLiteral("2,50"));
}

// The quantity a line shows, as every path writes it and the print reads
// rows stored before: Italian form, no thousands points.
TEST(QuantityText, AsTheFormWritesIt) {
    const struct {
        const char *number, *shown;
    } decimals[] = {{"4", "4"}, {"2.5", "2,50"}, {"200.00", "200"}, {"0.125", "0,125"}, {"-3", "-3"}, {"1234.5", "1234,50"}};
    for (const auto& c : decimals)
        EXPECT_EQ(quantityText(dec(c.number)), QString::fromLatin1(c.shown)) << c.number;
    const struct {
        const char* written;
        std::optional<QString> shown;
    } texts[] = {{"4.000", QStringLiteral("4")},
                 {"2.50", QStringLiteral("2,50")},
                 {"1.00", QStringLiteral("1")},
                 {"1234567.12345678", QStringLiteral("1234567,12345678")},
                 {"0012", QStringLiteral("12")},
                 {"2,50", std::nullopt},
                 {"3:30", std::nullopt}};
    for (const auto& c : texts)
        EXPECT_EQ(quantityText(QString::fromLatin1(c.written)), c.shown) << c.written;
}

// A row stored before every path wrote its quantity in Italian form prints
// as the form writes it; a text that is not the line's quantity prints as stored.
TEST_F(LineWriters, OldQuantitiesPrintInItalianForm) {
    const QString nDoc = typed(QStringLiteral("FATTURA"), customer, LineKind::Articolo, plainItem, QStringLiteral("4"),
                               QStringLiteral("2,50"));
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DOCUMENTI_GEST SET QTA_STR = '4.000' WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("N"), nDoc}});
    // A folder of its own: test programs run side by side number their documents alike.
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("orv-qta-%1.pdf").arg(nDoc));
    ASSERT_TRUE(accounting::PrintDocGest(nDoc, QString(), pdf, false, false)) << prompter->lastMessage().toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString paper = QString::fromUtf8(p.readAllStandardOutput());
    QFile::remove(pdf);
    EXPECT_FALSE(paper.contains(QStringLiteral("4.000"))) << paper.toStdString();
    EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("\\b4\\b")))) << paper.toStdString();
}

} } // namespace ORV_FILE_NS
