#include "DocumentNumbers.h"

#include "toolkit/Conversions.h"
#include "toolkit/SqlHelpers.h"

namespace orv::accounting {

int GetNDocContabile(const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                     const QDate& dataDocumento) {
    Where w;
    w.eq(QStringLiteral("TIPO_DOC"), tipoDocumento);
    if (!sessionale.isEmpty())
        w.eq(QStringLiteral("SESSIONALE"), sessionale);
    else
        w.anyOf({Where().eq(QStringLiteral("SESSIONALE"), QString()), Where().isNull(QStringLiteral("SESSIONALE"))});
    if (idAzienda > 0)
        w.eq(QStringLiteral("AZIENDA"), idAzienda);
    w.eq(QStringLiteral("ANNO"), dataDocumento.year());
    w.gt(QStringLiteral("NUMERO_DOC"), 0);
    const Decimal top = getValueFieldsWhere(QStringLiteral("MAX"), QStringLiteral("NUMERO_DOC"),
                                            QStringLiteral("DOCUMENTI_GEST"), w);
    return int(top.toInteger()) + 1;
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
