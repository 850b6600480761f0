/*
 * Thin layer over the shared numbering and line money code, so that the forms get one rule for
 * document numbers and line VAT.
 */
#include "DocumentNumbers.h"

#include "accounting/records/DocumentNumbering.h"

#include "base/LineMoney.h"
#include "toolkit/Conversions.h"

namespace orv::accounting {

int GetNDocContabile(const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                     const QDate& dataDocumento) {
    return nextDocumentNumber(DbRole::Main, tipoDocumento, sessionale, idAzienda, dataDocumento);
}

LineTax lineTax(const Decimal& imponibile, const Decimal& percIva) {
    const LineMoney::Tax t = LineMoney::tax(imponibile, percIva);
    return LineTax{t.imposta, t.totale};
}

QString getImpostaImponieImposta(const Decimal& imponibile, const Decimal& percIva) {
    const LineTax t = lineTax(imponibile, percIva);
    // A taxable amount of 100 at 22 gives "22,0000;122,0000".
    return ftosNdec(t.imposta, 4) + QLatin1Char(';') + ftosNdec(t.totale, 4);
}

} // namespace orv::accounting
