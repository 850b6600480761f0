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

// Runs `update` once for each id inside the engine (an id listed twice runs
// once), in one statement, and gives how many rows it changed in all. The
// ids travel as one bound value: each id in the same number of digits,
// zero-padded, one after the other, so the engine takes them back by
// position with no separator to search. `update` is a statement constant of
// the caller that names the id :ID and its other values by the names of
// `inputs` (declarations such as "K_DOC BIGINT"), whose values come in
// `values` in the same order. Ids must be positive. Throws DbError; a row
// held by another transaction or changed since this one began throws
// RowConflict ("Record in uso da un'altra operazione: riprovare.").
int updateEachId(const QSqlDatabase& db, const QStringList& inputs, const QVariantList& values, const QString& update,
                 const QList<qint64>& ids);

} // namespace orv::db
