#pragma once
// The connection's temporary id lists: rows of the global temporary table
// ID_LISTA_TMP (LISTA, ID), private to the connection and kept past a
// commit. A statement joins a long list of ids from there instead of
// carrying them as parameters or as text; the ids are integers, so nothing
// but numbers reaches the table.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orv::db {

// A list name that no other list of this process uses; prefix says whose.
QString newIdListName(const QString& prefix);

// The list's old rows deleted and its ids written, a few hundred per
// statement (none per id), in the connection's running transaction.
// Throws DbError.
void writeIdList(const QSqlDatabase& db, const QString& name, const QList<qint64>& ids);

// The list's rows deleted. Throws DbError.
void deleteIdList(const QSqlDatabase& db, const QString& name);

} // namespace orv::db
