/*
 * Builds one INSERT into HARDWARE from a list of columns and runs it on the main database, with ID
 * and ACCOUNT placed before the caller's columns.
 */
#include "monitoring/devices/DeviceQueries.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/sql/SqlHelpers.h"

namespace orv::monitoring::devicedb {

void insertDevice(qint64 id, const QStringList& columns, const QVariantMap& values) {
    QVariantMap binds{{QStringLiteral("ID"), id}, {QStringLiteral("ACCOUNT"), accountUtente()}};
    QStringList params;
    for (int i = 0; i < columns.size(); ++i) {
        // Column names become part of the SQL text, so each one is checked first, while the values
        // are bound as V0, V1 and so on. A column absent from values binds an empty QVariant.
        checkConstantSql(columns.at(i));
        const QString p = QStringLiteral("V%1").arg(i);
        params << QLatin1Char(':') + p;
        binds.insert(p, values.value(columns.at(i)));
    }
    DBData::instance().write(DbRole::Main,
                             QStringLiteral("INSERT INTO HARDWARE (ID, ACCOUNT, ") + columns.join(QStringLiteral(", ")) +
                                 QStringLiteral(") VALUES (:ID, :ACCOUNT, ") + params.join(QStringLiteral(", ")) +
                                 QLatin1Char(')'),
                             binds);
}

} // namespace orv::monitoring::devicedb
