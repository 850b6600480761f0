#pragma once
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orv::schema {

// What of a statement that only widens text columns ("ALTER TABLE t ALTER
// [COLUMN] c TYPE VARCHAR(n)", one clause or several) is still to do on db:
//  - nullopt when the statement is of another form (its effect is not read);
//  - an empty text when every column it names is already as wide or wider,
//    or a blob (the engine refuses to narrow a column: such a statement can
//    never succeed, and need not);
//  - else the statement with only the clauses still to do (the statement
//    itself when none is done).
// A column missing from the table keeps its clause, so that its error is told.
std::optional<QString> wideningLeft(const QSqlDatabase& db, const QString& sql);

} // namespace orv::schema
