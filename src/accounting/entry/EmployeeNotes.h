#pragma once
// "Vedi Note Dipendenti" of the document entry form: the notes the
// operators left on their hours for the company behind the invoice's
// customer, in a period, newest first.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orv::accounting {

struct EmployeeNote {
    QDate data;
    QString nome;   // surname and name
    QString note;
};

// The notes for the own company whose CODICE is the customer's; nullopt
// after "Non Trovo L'Azienda Fornitore." when there is none. An empty list
// has been told as "Nessuna NOTA dagli Operatori".
std::optional<QList<EmployeeNote>> noteDipendenti(qint64 cliFor, const QDate& da, const QDate& a);

// The notes as the information window shows them: each new date in yellow
// bold, the operator in green, the note in aqua and an empty line.
QString employeeNotesHtml(const QList<EmployeeNote>& notes);

} // namespace orv::accounting
