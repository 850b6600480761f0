/*
 * Picks one unsent FATTURA of an own company, writes its FatturaPA file, then records the sending
 * date on the document. The file comes first, so a document whose file could not be written keeps
 * its empty INVIATO_XML.
 */
#include "EInvoiceDemo.h"
#include "EInvoiceFiles.h"
#include "EInvoiceWriter.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"

#include <QDateTime>

namespace orv::accounting::einvoice {

bool writeDemoEInvoice(const QDate& today) {
    // Latest date first, with the higher ID breaking a tie. The INVIATO_XML IS NULL condition
    // skips stamped documents, so a second run moves on to another invoice or finds none.
    const QList<QVariantMap> rows = MDBData().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 d.NUMERO_DOC_INTERNO, d.AZIENDA, d.DATA_DOC, az.PARTITA_IVA FROM DOCUMENTI_GEST d "
                       "JOIN AZIENDA az ON az.ID = d.AZIENDA AND az.ACCOUNT = d.ACCOUNT "
                       "WHERE d.ACCOUNT = :ACCOUNT AND d.TIPO_DOC = 'FATTURA' AND d.INVIATO_XML IS NULL "
                       "AND az.TIPO_AZIENDA = 'PROPRIA' ORDER BY d.DATA_DOC DESC, d.ID DESC"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    if (rows.isEmpty())
        return false;
    const QVariantMap& r = rows.first();
    const qint64 n = r.value(QStringLiteral("NUMERO_DOC_INTERNO")).toString().trimmed().toLongLong();
    const WriteResult w = writeFatturaElettronica(n, r.value(QStringLiteral("AZIENDA")).toLongLong(),
                                                  getNomeFileSDI(r.value(QStringLiteral("PARTITA_IVA")).toString(), n));
    if (!w.written) {
        qWarning("Demo e-invoice not written: %s", qPrintable(w.message()));
        return false;
    }
    // The day after the invoice, but never later than today: an invoice of 10 March run on 10
    // March is stamped 10 March, not 11 March.
    const QDate sent = qMin(r.value(QStringLiteral("DATA_DOC")).toDate().addDays(1), today);
    runInUnit([&] {
        MDBData().write(DbRole::Main,
                        QStringLiteral("UPDATE DOCUMENTI_GEST SET INVIATO_XML = :GIORNO WHERE ACCOUNT = :ACCOUNT "
                                       "AND NUMERO_DOC_INTERNO = :N"),
                        {{QStringLiteral("ACCOUNT"), accountUtente()},
                         {QStringLiteral("N"), QString::number(n)},
                         {QStringLiteral("GIORNO"), QDateTime(sent, QTime(0, 0))}});
    });
    return true;
}

} // namespace orv::accounting::einvoice
