#include "IdLists.h"

#include "Db.h"
#include "PieceWrites.h"
#include "RowConflict.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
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

int updateEachId(const QSqlDatabase& db, const QStringList& inputs, const QVariantList& values, const QString& update,
                 const QList<qint64>& ids) {
    if (ids.isEmpty())
        return 0;
    // Each id once, in the list's order.
    QList<qint64> once;
    QSet<qint64> seen;
    once.reserve(ids.size());
    qint64 highest = 0;
    for (qint64 id : ids) {
        if (id <= 0)
            throw DbError(QStringLiteral("id non valido nella lista: %1").arg(id));
        if (seen.contains(id))
            continue;
        seen.insert(id);
        once << id;
        highest = std::max(highest, id);
    }
    const int width = int(QString::number(highest).size());
    QByteArray packed;
    packed.reserve(once.size() * width);
    for (qint64 id : once)
        packed += QByteArray::number(id).rightJustified(width, '0');
    // The packed text is read a piece at a time (a whole number of ids per
    // piece), and each piece id by id.
    constexpr int kPieceChars = 8000;
    const int piece = kPieceChars / width * width;
    QStringList declared;
    for (const QString& d : inputs)
        declared << d + QStringLiteral(" = ?");
    declared << QStringLiteral("K_IDS BLOB SUB_TYPE TEXT CHARACTER SET ASCII = ?")
             << QStringLiteral("K_LARGHEZZA INTEGER = ?") << QStringLiteral("K_PEZZO INTEGER = ?");
    const QString sql =
        QStringLiteral("EXECUTE BLOCK (") + declared.join(QStringLiteral(", ")) +
        QStringLiteral(") RETURNS (N INTEGER) AS DECLARE P INTEGER; DECLARE T INTEGER; DECLARE I INTEGER; "
                       "DECLARE L INTEGER; DECLARE ID BIGINT; DECLARE S VARCHAR(%1) CHARACTER SET ASCII; "
                       "BEGIN N = 0; P = 1; T = CHAR_LENGTH(K_IDS); "
                       "WHILE (P <= T) DO BEGIN S = SUBSTRING(K_IDS FROM P FOR K_PEZZO); P = P + K_PEZZO; "
                       "I = 1; L = CHAR_LENGTH(S); "
                       "WHILE (I <= L) DO BEGIN ID = CAST(SUBSTRING(S FROM I FOR K_LARGHEZZA) AS BIGINT); "
                       "I = I + K_LARGHEZZA; ")
            .arg(kPieceChars) +
        update + QStringLiteral("; N = N + ROW_COUNT; END END SUSPEND; END");
    QVariantMap traced;
    for (int i = 0; i < inputs.size() && i < values.size(); ++i)
        traced.insert(inputs[i].section(QLatin1Char(' '), 0, 0), values[i]);
    traced.insert(QStringLiteral("K_IDS"), QStringLiteral("(%1 id)").arg(once.size()));
    traceStatement(db.connectionName(), sql, traced);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throwStatementError(q.lastError());
    QStringList names;
    for (const QString& in : inputs)
        names << in.section(QLatin1Char(' '), 0, 0).toUpper();
    const ExactUnits units = requireFitting(describeParameters(q), names, values);
    for (const QVariant& v : values)
        q.addBindValue(boundValue(v));
    q.addBindValue(packed);
    q.addBindValue(width);
    q.addBindValue(piece);
    // A row another transaction holds, or changed since this one began, is
    // told as every other statement tells it (RowConflict), never in the
    // engine's words; the block's changes are undone by the engine.
    // (The block's writes run as its row is fetched: the wait told is the
    // whole of it, up to the fetch.)
    QElapsedTimer waited;
    waited.start();
    execExactly(q, units, names);
    if (!q.next())
        throwStatementError(q.lastError(), waited.elapsed());
    const int changed = q.value(0).toInt();
    q.finish();
    return changed;
}

} // namespace orv::db
