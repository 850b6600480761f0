#pragma once
// The copy between a company and a customer record, both ways: the source's
// columns read by id and written under the target's names, values bound,
// table and column names only from the callers' constants.
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <span>

namespace orv::accounting {

// A column copied: its name in the source, its name in the target and the
// caption of the target's field on screen (which a refusal names).
struct CopiedColumn {
    const char* from;
    const char* to;
    const char* caption;
};

// The source columns of the account's row with this id; an empty record
// when the account has no such row. Throws DbError.
QSqlRecord readCopied(const QString& table, std::span<const CopiedColumn> columns, qint64 id);

// The selected column of the account's first row (by id) whose column holds
// the value; null when none. An empty value matches nothing.
QVariant firstWhere(const QString& table, const char* selected, const char* column, const QVariant& value);

// The refusal of the copy when a source value does not fit its target
// column whole, naming the record and the target's field; empty when every
// value fits. Nothing is ever cut to fit.
QString copiedOverlong(const QString& table, std::span<const CopiedColumn> columns, const QSqlRecord& source,
                       const QString& record);

// Inserts the target row: the fixed columns with their statement values
// (":ACCOUNT" is bound to the account), then the copied columns bound from
// the source, whole. Throws DbError.
void insertCopied(const QString& table, QStringList fixedColumns, QStringList fixedValues,
                  std::span<const CopiedColumn> columns, const QSqlRecord& source);

// What one direction of the copy asks and tells before it writes.
struct CopyQuestions {
    QString targetTable;        // where the copy goes
    const char* shownColumn;    // the column of a target row that tells it is there
    // The message when a target row already carries the source's CODICE,
    // given that row's shown column.
    std::function<QString(const QVariant& twin)> codeTaken;
    QString invalidIds;   // the question when the VAT number or tax code is "00000000000"
    QString sameIds;      // the question when a target row has the same VAT number or tax code
    QString insert;       // the question otherwise
};

// Whether the copy of the source row (with the columns CODICE, PARTITA_IVA
// and CODICE_FISCALE) goes ahead: a target row carrying its code stops it,
// told; otherwise the user answers the question that fits. Throws DbError.
bool copyMayGoAhead(const CopyQuestions& q, const QSqlRecord& source);

} // namespace orv::accounting
