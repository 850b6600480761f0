/*
 * Cuts a run of rows into statements of a fixed size and sends them in row order. Both public
 * functions share one template, differing only in whether values are bound by name or by position.
 * No transaction begins or ends here, so undoing earlier pieces after a failure is up to the
 * caller.
 */
#include "PieceWrites.h"

#include "Db.h"

#include <algorithm>
#include <optional>

namespace orv::db {

namespace {

// The full pieces share one prepared statement; the last, shorter one runs
// on its own.
template <typename Values>
void writePieces(const QSqlDatabase& db, qsizetype count, int perStatement,
                 const std::function<QString(int n)>& statementFor,
                 const std::function<Values(qsizetype from, int n)>& valuesFor) {
    std::optional<Prepared> full;
    // perStatement must be above 0, as the loop advances by it; 250 rows at 100 go as 100, 100 and
    // 50, and 0 rows send nothing.
    for (qsizetype from = 0; from < count; from += perStatement) {
        const int n = int(std::min<qsizetype>(perStatement, count - from));
        const Values values = valuesFor(from, n);
        if (n == perStatement) {
            if (!full)
                full.emplace(db, statementFor(n));
            full->run(values);
        } else {
            Prepared(db, statementFor(n)).run(values);
        }
    }
}

} // namespace

void writeInPieces(const QSqlDatabase& db, qsizetype count, int perStatement,
                   const std::function<QString(int n)>& statementFor,
                   const std::function<QVariantMap(qsizetype from, int n)>& bindsFor) {
    writePieces(db, count, perStatement, statementFor, bindsFor);
}

void writeInPiecesByPosition(const QSqlDatabase& db, qsizetype count, int perStatement,
                             const std::function<QString(int n)>& statementFor,
                             const std::function<QVariantList(qsizetype from, int n)>& valuesFor) {
    writePieces(db, count, perStatement, statementFor, valuesFor);
}

} // namespace orv::db
