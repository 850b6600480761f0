#include "PieceWrites.h"

#include "Db.h"

#include <algorithm>
#include <optional>

namespace orv::db {

void writeInPieces(const QSqlDatabase& db, qsizetype count, int perStatement,
                   const std::function<QString(int n)>& statementFor,
                   const std::function<QVariantMap(qsizetype from, int n)>& bindsFor) {
    std::optional<Prepared> full;
    for (qsizetype from = 0; from < count; from += perStatement) {
        const int n = int(std::min<qsizetype>(perStatement, count - from));
        const QVariantMap binds = bindsFor(from, n);
        if (n == perStatement) {
            if (!full)
                full.emplace(db, statementFor(n));
            full->run(binds);
        } else {
            exec(db, statementFor(n), binds);
        }
    }
}

void writeInPiecesByPosition(const QSqlDatabase& db, qsizetype count, int perStatement,
                             const std::function<QString(int n)>& statementFor,
                             const std::function<QVariantList(qsizetype from, int n)>& valuesFor) {
    std::optional<Prepared> full;
    for (qsizetype from = 0; from < count; from += perStatement) {
        const int n = int(std::min<qsizetype>(perStatement, count - from));
        const QVariantList values = valuesFor(from, n);
        if (n == perStatement) {
            if (!full)
                full.emplace(db, statementFor(n));
            full->run(values);
        } else {
            Prepared(db, statementFor(n)).run(values);
        }
    }
}

} // namespace orv::db
