#include "IdLists.h"

#include "Db.h"
#include "PieceWrites.h"

#include <atomic>

namespace orv::db {

namespace {

// Ids written per statement.
constexpr int kIdsPerInsert = 250;

// "INSERT ... SELECT :LISTA, V.ID FROM (SELECT :I_1 ... UNION ALL ...) V"
// for n ids: the name is bound once per statement, not once per id.
QString insertIds(int n) {
    QStringList parts;
    for (int k = 1; k <= n; ++k)
        parts << QStringLiteral("SELECT CAST(:I_%1 AS BIGINT) ID FROM RDB$DATABASE").arg(k);
    return QStringLiteral("INSERT INTO ID_LISTA_TMP (LISTA, ID) SELECT CAST(:LISTA AS VARCHAR(40)), V.ID FROM (") +
           parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") V");
}

} // namespace

QString newIdListName(const QString& prefix) {
    static std::atomic<quint64> number{0};
    return QStringLiteral("%1_%2").arg(prefix.left(30)).arg(++number);
}

void writeIdList(const QSqlDatabase& db, const QString& name, const QList<qint64>& ids) {
    deleteIdList(db, name);
    writeInPieces(db, ids.size(), kIdsPerInsert, insertIds, [&](qsizetype from, int n) {
        QVariantMap binds{{QStringLiteral("LISTA"), name}};
        for (int k = 0; k < n; ++k)
            binds.insert(QStringLiteral("I_%1").arg(k + 1), ids[from + k]);
        return binds;
    });
}

void deleteIdList(const QSqlDatabase& db, const QString& name) {
    exec(db, QStringLiteral("DELETE FROM ID_LISTA_TMP WHERE LISTA = :LISTA"), {{QStringLiteral("LISTA"), name}});
}

} // namespace orv::db
