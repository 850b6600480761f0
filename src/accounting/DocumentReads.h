#pragma once
// Reads of the accounting documents and what hangs on them: the header of a
// document, its due dates, its VAT summary and the look-ups a print needs.
// Every read is restricted to the signed-in account and takes its values as
// bound parameters.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orv::accounting {

// The values shared by every line of a document (the header is repeated on
// each line; the first line by id answers).
struct DocumentHead {
    QString tipoDoc;
    qint64 azienda = 0;
    qint64 cliFor = 0;
};
// Nothing when the account has no line with that internal number.
std::optional<DocumentHead> documentHead(const QString& nDocInterno);

// One instalment of a document's schedule (SCADENZIARIO), in the order of
// the schedule, its amount to the cent with the sign of the document's
// total (centInstalments): the print and the e-invoice read these. An
// instalment of 0,00 is left out.
struct Instalment {
    QDate due;
    Decimal amount;
    QString description;   // DES_RATA
    QString number;        // NUMERO_RATA, "Rata 2/3"
    QDate paid;            // invalid while unpaid
};
QList<Instalment> documentInstalments(const QString& nDocInterno);

// The document's lines summed by type, exemption and VAT rate, in that
// order; each group's tax is its taxable sum's (DocumentMoney::rateTax).
struct VatSummaryRow {
    QString tipoDoc;
    QString exemption;     // TIPO_ESENZIONE_IVA; empty for taxed lines
    Decimal rate;          // ALIQUOTA_IVA_ART
    Decimal taxable;       // IMPONIBILE_IVA
    Decimal tax;           // IMPOSTA_IVA
    Decimal total;         // TOT_IVATO_IVA
};
QList<VatSummaryRow> vatSummary(const QString& nDocInterno);

// True when the customer's code is found among the account's work price
// lists (LISTINI_LAVO_CLI.COD_AZI_CLI).
bool customerHasWorkPriceList(qint64 cliFor);

// The picture format of a company's logo (AZIENDA.FORMATO_FILE); empty when
// none is set or the company is not the account's.
QString companyPictureFormat(qint64 azienda);

} // namespace orv::accounting
