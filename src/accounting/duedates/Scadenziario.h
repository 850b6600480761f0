#pragma once
// The due-date schedule of a document (SCADENZIARIO): written anew from the
// document's payment term when the document is confirmed, inside the
// caller's unit of work (nothing here commits).
#include <QString>

namespace orv::accounting {

// Deletes and rewrites the schedule of the document with that internal
// number. Returns "TRUE" when done, otherwise the text of the problem; on a
// problem the caller commits nothing.
//
// Only invoices and credit notes get rows; any other type just loses rows
// left from an earlier type. An instalment whose position, due date and
// amount are unchanged keeps its payment date and notes; when a paid
// instalment changes, the user is told which and asked before going on.
QString CaricaScadenziario(const QString& nDocInterno);

inline QString docNotFoundText(const QString& n) {
    return QStringLiteral("SCADENZIARIO: Non riesco a trovare il Documento ") + n;
}
inline QString termNotFoundText(const QString& n) {
    return QStringLiteral("SCADENZIARIO: Non riesco a trovare il Pagamento del Documento ") + n;
}
inline QString postFailedText(const QString& error) {
    return QStringLiteral("Anomalia Post in SQLScadenze: \n") + error;
}
inline QString paidChangedQuestion(const QString& list) {
    return QStringLiteral("Le seguenti rate già PAGATE cambiano e saranno registrate come NON PAGATE:\n") + list +
           QStringLiteral("\nVuoi continuare?");
}
inline QString regenerationStoppedText() {
    return QStringLiteral("SCADENZIARIO: Scadenze non aggiornate, le rate pagate sono rimaste invariate.");
}

} // namespace orv::accounting
