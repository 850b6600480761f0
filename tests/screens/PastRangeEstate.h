#pragma once
// The demo estate with one row per table whose figure columns are set past
// what the program computes with: a scaled 64-bit column of up to three
// decimals at its top (92.233.720.368.547.758,07 for two), a double at 1e16.
#include "data/DBData.h"

#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orv::test {

struct PastRangeFigure {
    QString table, column;
    qint64 id = 0;
    QString value;   // as read back
};

// The figure as the database holds it now.
inline QString pastRangeReadBack(const QString& table, const QString& column, qint64 id) {
    return MDBData()
        .scalar(DbRole::Main, QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(column, table).arg(id))
        .toString();
}

// Sets them on the first row of the account of every table that has one;
// the figures set, as read back.
inline QList<PastRangeFigure> setPastRangeFigures() {
    QSqlQuery c = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                       "WHERE ((F.RDB$FIELD_TYPE = 16 AND F.RDB$FIELD_SCALE BETWEEN -3 AND -1) OR F.RDB$FIELD_TYPE = 27) "
                       "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                       "AND RF.RDB$UPDATE_FLAG = 1 AND F.RDB$COMPUTED_BLR IS NULL "
                       "AND EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS K WHERE K.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                       "AND K.RDB$FIELD_NAME IN ('ID', 'ACCOUNT') HAVING COUNT(*) = 2)"));
    QMap<QString, QStringList> sets;
    while (c.next()) {
        const int scale = -c.value(3).toInt();
        const QString top = c.value(2).toInt() == 27 ? QStringLiteral("1e16")
                                                     : QStringLiteral("9223372036854775807").insert(19 - scale, QLatin1Char('.'));
        sets[c.value(0).toString()] << QStringLiteral("%1 = %2").arg(c.value(1).toString(), top);
    }
    QList<PastRangeFigure> stored;
    for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
        const QVariant id =
            MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MIN(ID) FROM %1 WHERE ACCOUNT = 100").arg(it.key()));
        if (id.isNull())
            continue;
        try {
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE %1 SET %2 WHERE ID = %3")
                                              .arg(it.key(), it->join(QStringLiteral(", ")), id.toString()));
        } catch (const DbError&) {
            continue;   // a row a rule of its table keeps from such figures
        }
        for (const QString& set : *it) {
            const QString column = set.section(QLatin1Char(' '), 0, 0);
            stored << PastRangeFigure{it.key(), column, id.toLongLong(),
                                      pastRangeReadBack(it.key(), column, id.toLongLong())};
        }
    }
    return stored;
}

} // namespace orv::test
