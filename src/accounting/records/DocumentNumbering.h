#pragma once
// The number a document takes when it is confirmed. The confirming unit of
// work locks the row of its sequence (account, type, series, company, year)
// in DOCUMENTI_NUMERAZIONE before it reads the highest number and writes its
// own, so that two computers confirming into one sequence never take the
// same number: the second waits for the first and then fails with the
// changed-row message when the first committed after the second's unit
// began (a fresh unit then reads the number the first one wrote), or with
// "Record in uso..." when the first still holds the sequence.
#include "data/DBData.h"

#include <QDate>
#include <QString>

namespace orv::accounting {

// The next number of the sequence as GetNDocContabile counts it, read on the
// given connection (the second link reads inside its own transaction).
int nextDocumentNumber(DbRole role, const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                       const QDate& dataDocumento, qint64 exceptInterno = 0);

// Inside the confirming unit (a transaction must be open on role): locks
// the sequence row, then answers the next number. Throws RowConflict when
// another confirmation holds the sequence, DbError on other failures,
// ProgrammingError without an open transaction. The lines of exceptInterno
// (the document being confirmed) are left out of the count.
int lockNextDocumentNumber(const QString& tipoDocumento, const QString& sessionale, qint64 idAzienda,
                           const QDate& dataDocumento, DbRole role = DbRole::Main, qint64 exceptInterno = 0);

// The series as the sequence table keeps it: empty and NULL are one series,
// the empty text.
inline QString sequenceSeries(const QString& sessionale) {
    return sessionale.isNull() ? QStringLiteral("") : sessionale;
}

} // namespace orv::accounting
