/*
 * Reads and writes the treatment models and answers which places their farms lie in and how many
 * treatment rows use them. The functions share no state of their own: reads go straight through
 * DBData, while insertion, update and deletion each run inside runInUnit. Database errors are not
 * caught here, so the caller has to handle them.
 */
#include "notebook/planned/ModelsQueries.h"

#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>

namespace orv::notebook::modelq {

namespace {
const QString kTable = QStringLiteral("TIPO_TRATTAMENTO");
}

QList<QVariantMap> models() {
    // The left join keeps a model that has no crop, with NOME_COLTURA null. Ordering by ID after
    // the name gives models of equal name a fixed order.
    return DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT T.ID, T.NOME, T.TIPO_COLTURA, TC.NOME AS NOME_COLTURA, T.LUOGHI_IDS, T.PODERI_IDS, "
                       "T.APPEZZAMENTI_IDS, T.SUPERFICIE, T.TIPO_SUPERFICIE, T.SQNPI, T.BIO FROM TIPO_TRATTAMENTO T "
                       "LEFT JOIN TIPO_COLTURA TC ON TC.ID = T.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                       "WHERE T.ACCOUNT = :ACCOUNT ORDER BY T.NOME, T.ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
}

QString placesOfFarms(const QString& farmIds) {
    // The id list is bound as one text and split by GetIntegerList inside the query, so its length
    // does not change the statement. Farms without a place are left out.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT DISTINCT P.LUOGO FROM PODERE P WHERE P.ACCOUNT = :ACCOUNT AND P.LUOGO IS NOT NULL "
                       "AND P.ID IN (SELECT ID FROM GetIntegerList(:IDS)) ORDER BY 1"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("IDS"), farmIds}});
    QStringList ids;
    while (q.next())
        ids << QString::number(q.value(0).toLongLong());
    // Places 3 and 7 give "3,7"; no place gives an empty text, which the caller stores as null.
    return ids.join(QLatin1Char(','));
}

qint64 insertModel(const QString& name) {
    qint64 id = 0;
    runInUnit([&] {
        DBData& d = DBData::instance();
        // The id is drawn before the row is written, from the auxiliary connection when that is
        // open and otherwise from the main one, so it can be returned to the caller.
        id = db::nextId(d.isConnected(DbRole::MainAux) ? d.mainAux() : d.main(), QStringLiteral("GEN_TIPO_TRATTA_ID"));
        // A new model starts without land or crop: surface zero, of the kind 'TUTTE'.
        d.write(DbRole::Main,
                QStringLiteral("INSERT INTO TIPO_TRATTAMENTO (ID, ACCOUNT, NOME, SUPERFICIE, TIPO_SUPERFICIE) "
                               "VALUES (:ID, :ACCOUNT, :NOME, 0, 'TUTTE')"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("NOME"), name}});
    });
    return id;
}

void updateModel(qint64 id, const QVariantMap& values) {
    // The model's lists of places, farms and plots are kept whole: one its
    // column cannot hold refuses the change, naming the list.
    static const QHash<QString, QString> lists{{QStringLiteral("LUOGHI_IDS"), QStringLiteral("Luoghi")},
                                               {QStringLiteral("PODERI_IDS"), QStringLiteral("Poderi")},
                                               {QStringLiteral("APPEZZAMENTI_IDS"), QStringLiteral("Appezzamenti")}};
    // The lengths are tested before the unit opens, so a refused list leaves the other columns
    // unwritten as well.
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        if (const QString no = overlongForColumn(it.value(), values.value(it.key()).toString(),
                                                 ColumnRef{DbRole::Main, kTable, it.key()});
            !no.isEmpty())
            throw DbError(QStringLiteral("Modello %1: %2 Nulla è stato registrato.").arg(id).arg(no));
    Assignments set;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        set << qMakePair(it.key(), it.value());
    // The columns given go into one update; those missing from values are not assigned.
    runInUnit([&] { updateKeyed(kTable, set, id); });
}

void deleteModel(qint64 id) {
    runInUnit([&] { deleteKeyed(kTable, id); });
}

// Adds up the rows of both treatment tables, so a model used only in planned treatments still
// counts as used.
int rowsUsingModel(qint64 id) {
    const Where w = Where().eq(QStringLiteral("TIPO_TRATTAMENTO"), id);
    return int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("TRATTAMENTI"), w)
                   .toInteger() +
               getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("TRATTAMENTI_PROG"), w)
                   .toInteger());
}

} // namespace orv::notebook::modelq
