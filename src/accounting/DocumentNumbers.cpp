#include "DocumentNumbers.h"

#include "accounting/records/DocumentNumbering.h"

#include "toolkit/Conversions.h"

namespace orv::accounting {

int GetNDocContabile(const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                     const QDate& dataDocumento) {
    return nextDocumentNumber(DbRole::Main, tipoDocumento, sessionale, idAzienda, dataDocumento);
}

LineTax lineTax(const Decimal& imponibile, const Decimal& percIva) {
    LineTax t;
    // Rates carry two decimals, so rate / 100 is exact and the tax is
    // rounded once.
    t.imposta = imponibile * (percIva / Decimal(100));
    t.totale = imponibile + t.imposta;
    return t;
}

QString getImpostaImponieImposta(const Decimal& imponibile, const Decimal& percIva) {
    const LineTax t = lineTax(imponibile, percIva);
    return ftosNdec(t.imposta, 4) + QLatin1Char(';') + ftosNdec(t.totale, 4);
}

} // namespace orv::accounting
