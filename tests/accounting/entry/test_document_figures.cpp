// A document line whose figure an older database or another program stored
// past what the program computes with (a DECIMAL(18,3) quantity or a
// DECIMAL(18,2) discount at its column's top): the document form and the
// e-invoice refuse it in Italian naming the line and the figure whole, and
// nothing is written.
#include "EntryFixture.h"

#include "accounting/einvoice/EInvoiceWriter.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

struct PastRange {
    const char* column;
    const char* top;       // as stored
    const char* caption;   // as the refusal names it
    const char* shown;     // whole, as the refusal quotes it
};
const PastRange kCases[] = {
    {"QUANTITA_ART", "9223372036854775.807", "Quantità", "9.223.372.036.854.775,807"},
    {"PERC_SCONTO", "92233720368547758.07", "Sconto %", "92.233.720.368.547.758,07"},
};

class DocumentFiguresTest : public EntryTest {
protected:
    // An invoice of two lines, the first («Vino») with the figure at its top.
    QString invoiceWith(const PastRange& c) {
        const QString d = document(QStringLiteral("FATTURA"), 4, customer,
                                   {{QStringLiteral("Vino"), "2", "10", "22"}, {QStringLiteral("Olio"), "1", "6.67", "4"}});
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE DOCUMENTI_GEST SET %1 = %2 WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"
                                       " AND DESCRIZIONE_ART = 'Vino'")
                            .arg(QString::fromLatin1(c.column), QString::fromLatin1(c.top)),
                        {{QStringLiteral("N"), d}});
        return d;
    }
};

// The form opened on it tells which line cannot be read and closes, the
// document as it was.
TEST_F(DocumentFiguresTest, TheFormRefusesADocumentWhoseLineItCannotReadAndWritesNothing) {
    for (const PastRange& c : kCases) {
        SCOPED_TRACE(c.column);
        const QString d = invoiceWith(c);
        const QList<QVariantMap> before = docLines(d);
        prompter->messages.clear();
        auto* f = new accounting::DocumentEntryForm(nullptr);
        f->frmSTATO = accounting::kModifica;
        f->nDocInterno = d;
        f->show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(prompter->messages.isEmpty());
        const QString told = prompter->messages.first();
        EXPECT_TRUE(told.startsWith(QStringLiteral("«%1» della riga «Vino» del documento %2: la cifra %3 è oltre")
                                        .arg(QString::fromUtf8(c.caption), d, QString::fromLatin1(c.shown))))
            << told.toStdString();
        EXPECT_FALSE(f->isVisible());
        delete f;
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
        EXPECT_EQ(docLines(d), before);
    }
}

// The e-invoice names the line and its figure whole and writes no file.
TEST_F(DocumentFiguresTest, TheEInvoiceOfALineItCannotReadIsNotWritten) {
    for (const PastRange& c : kCases) {
        SCOPED_TRACE(c.column);
        const QString d = invoiceWith(c);
        const accounting::einvoice::WriteResult w =
            accounting::einvoice::writeFatturaElettronica(d.toLongLong(), kCompany, QStringLiteral("IT01234560521_00004.xml"));
        EXPECT_FALSE(w.written);
        const QString problem = QStringLiteral("Documento 4, riga 1: %1 «%2» oltre quanto il programma può calcolare")
                                    .arg(QString::fromUtf8(c.caption), QString::fromLatin1(c.shown));
        EXPECT_TRUE(w.problems.contains(problem)) << w.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(w.path.isEmpty());
    }
}

}} // namespace
