#pragma once
// The three checks of an accounting document's number and date that the
// document form, the documents register and the e-invoice import share: the
// date fits between the neighbouring numbers of its sequence, no document of
// the sequence contradicts the number/date order, and the final number is not
// taken. Each tells the user through the prompter and answers its Boolean; a
// database error is told the same way and answers as a refusal.
#include <QDate>
#include <QString>

namespace orv::accounting {

// True when NuovaDataDoc lies between the latest date of a lower number and
// the earliest date of a higher number of the same type, series, company
// and year (1 January and 31 December when there is none; the bounds are
// allowed). Not checked (true): an empty type, number or internal number, a
// company not above 0, a type outside FATTURA, NOTA CREDITO, DDT, PROFORMA,
// CARICO MAG, SCARICO MAG.
bool verificaDataDocumentoContabile(const QString& tipoDoc, const QString& Sessionale, const QString& NDoc,
                                    const QString& nDocInterno, qint64 idAzienda, const QDate& NuovaDataDoc);

// True when no other document of the sequence has a lower number and a later
// date, or a higher number and an earlier date. Same guards as above.
bool verificaNumeroeSessDocumentoContabile(const QString& tipoDoc, const QString& Sessionale, const QString& NDoc,
                                           const QString& nDocInterno, qint64 idAzienda, const QDate& DataDoc);

// True, after its message, when another document of the account with the
// same type, year, final number and series belongs to the same supplier
// (supplier-side types) or to the same company (own types). Callers pass the
// final number as it is stored (NR_DOC_FINALE, series included). False at
// once for an empty type or internal number or a company not above 0.
bool DocumentoContabilegiaInserito(const QString& tipoDoc, const QString& sessionale, const QString& nDocFinale,
                                   const QString& nDocInterno, qint64 idAzienda, qint64 idCliFor,
                                   const QDate& dataDoc);

// The messages, as the checks show them.
QString dateOrderMessage(const QDate& date, const QDate& lower, const QDate& upper);
QString congruenceMessage(const QString& lowerText, const QString& upperText);
QString duplicateMessage(const QString& tipoDoc, const QString& partyLabel, const QString& partyName,
                         const QString& nDocFinale, const QString& sessionale, int anno);
inline const QString kFornitoreLabel = QStringLiteral("Fornitore     ");
inline const QString kAziendaLabel = QStringLiteral("Azienda       ");

} // namespace orv::accounting
