#pragma once
// Many rows written a few dozen or hundred to a statement.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace orv::db {

// Writes `count` rows `perStatement` to a statement, in the running
// transaction of db: statementFor(n) is the text for n rows, bindsFor(from,
// n) the values of rows from .. from + n - 1. The full pieces share one
// statement prepared once; the last, shorter one runs on its own. Throws
// DbError.
void writeInPieces(const QSqlDatabase& db, qsizetype count, int perStatement,
                   const std::function<QString(int n)>& statementFor,
                   const std::function<QVariantMap(qsizetype from, int n)>& bindsFor);

// The same for a statement whose values are marked "?": valuesFor(from, n)
// gives them in their order.
void writeInPiecesByPosition(const QSqlDatabase& db, qsizetype count, int perStatement,
                             const std::function<QString(int n)>& statementFor,
                             const std::function<QVariantList(qsizetype from, int n)>& valuesFor);

} // namespace orv::db
