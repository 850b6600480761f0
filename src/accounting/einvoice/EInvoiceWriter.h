#pragma once
// The writer of FatturaPA 1.2 files: one accounting document of an own
// company (all its lines) becomes the e-invoice file in the company's
// CLIENTI folder. The data are checked first against what the schema
// accepts, and the written file is validated against the shipped schema:
// only a valid file is kept. Used by the sending of the documents register
// and by the demo estate.
#include "base/InvoiceLine.h"

#include <QString>
#include <QStringList>

namespace orv::accounting::einvoice {

struct WriteResult {
    bool companyFound = false;
    bool written = false;
    QString path;            // the file kept, when written
    QStringList problems;    // data the schema would refuse, one line each (record and field)
    QString invalid;         // the schema's errors on the written file
    // The message for the user: empty when written or when the company is missing.
    QString message() const;
};

// Builds and checks the file; nothing is shown. A file that fails leaves no
// file of that name behind (a stale earlier one is removed too).
WriteResult writeFatturaElettronica(qint64 nDocInterno, qint64 companyId, const QString& fileName);

// As writeFatturaElettronica; data the schema would refuse and an invalid
// file are shown to the user. True only when the file was saved and is valid.
bool creaFatturaElettronica(qint64 nDocInterno, qint64 companyId, const QString& fileName);

// Amounts as the file writes them: two decimals, a point, a leading minus.
QString amountText(const QVariant& value);
// Quantities and unit prices: at least two and at most eight decimals.
QString preciseText(const QVariant& value);
// The line description: apostrophes, commas and full stops become blanks;
// a non-empty note is added in brackets.
QString lineDescription(const QString& description, const QVariant& note);
// The most characters the exchange takes in a line's Descrizione.
constexpr int kLineDescriptionMax = kInvoiceLineText;
// Empty when a line's description and note go into one Descrizione, else the
// refusal naming both fields and how long they are together.
QString descriptionWithNoteRefusal(const QString& description, const QString& note);
// Natura of a zero-rate line by its exemption type.
QString naturaFor(const QVariant& tipoEsenzione);
// ModalitaPagamento by the payment terms' description.
QString modalitaFor(const QString& descrizione);
// Text as the schema's Latin types accept it: typographic quotes and dashes
// made plain, "€" written as "EUR". Characters that remain outside the
// range are left for the checks to report.
QString latinText(const QString& text);

} // namespace orv::accounting::einvoice
