#pragma once
#include <QSqlDatabase>
#include <QStringList>

namespace orv::sqlscript {

// Splits a script into its commands. "SET TERM x ;" lines change the
// terminator, so that a trigger or procedure body written as
//   SET TERM ^ ; CREATE TRIGGER ... END^ SET TERM ; ^
// comes out as one command. Terminators inside quotes and comments are kept.
QStringList split(const QString& script);

// Runs every command of the script in order and stops at the first error
// (DbError carries the database's text).
void run(const QSqlDatabase& db, const QString& script);

} // namespace orv::sqlscript
