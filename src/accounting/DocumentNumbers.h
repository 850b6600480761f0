#pragma once
// The numbering of the accounting documents and the VAT of a document line,
// shared by every form that writes DOCUMENTI_GEST (the document form, the
// supplier orders, the invoice of contractor work).
#include "base/Decimal.h"

#include <QDate>
#include <QString>

namespace orv::accounting {

// The next number of a sequence: the highest NUMERO_DOC above 0 of the
// account's documents of the type, the series (empty and NULL are one
// series), the company (when above 0) and the year of the date, plus 1; 1
// for the first document of a sequence. Nothing is reserved.
int GetNDocContabile(const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                     const QDate& dataDocumento);

// The VAT of a line from its stored amount (LineMoney::tax): tax = taxable
// x rate / 100 and taxable + tax, both to four decimals.
struct LineTax {
    Decimal imposta;
    Decimal totale;
};
LineTax lineTax(const Decimal& imponibile, const Decimal& percIva);

// The same as text: the tax, ";" and the total, each with thousands points
// and four decimals ("1.234,5600;7.000,0000").
QString getImpostaImponieImposta(const Decimal& imponibile, const Decimal& percIva);

} // namespace orv::accounting
