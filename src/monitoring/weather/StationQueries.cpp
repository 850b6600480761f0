/*
 * Reads stored pictures, series ids and summary values from the database and returns them as plain
 * structs, keeping nothing between calls. The functions complete their bind map with the signed-in
 * account through withAccountStationQueries, so the statement text is put together only from fixed
 * pieces and placeholder names. The ids that seriesOfStation finds for a station tag have the form
 * firstSummary takes, whereas chartPoints matches the station tag inside its own statement. A
 * search without rows gives an empty list or nullopt, so a caller sees no difference between an
 * unknown station and one without readings.
 */
#include "monitoring/weather/StationQueries.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "data/ExactValues.h"
#include "data/StoredFigure.h"
#include "toolkit/charts/ChartValues.h"

#include <QSqlQuery>
#include <QVariant>

namespace orv::monitoring::stationdb {

namespace {

// Takes the map by value and returns the completed copy, so a caller can pass a braced list
// directly. An ACCOUNT entry already in the map would be replaced.
QVariantMap withAccountStationQueries(QVariantMap binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return binds;
}

// ":S0, :S1, ..." for a list of ids bound one by one.
QString bindIds(const QList<qint64>& ids, QVariantMap& binds) {
    // For the ids 7 and 12 the text is ":S0, :S1" and the map gains S0 = 7 and S1 = 12. The map
    // keys carry no colon. An empty list gives an empty text, which is not valid inside IN (), so
    // the caller has to rule it out first.
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString n = QStringLiteral("S%1").arg(i);
        names << QLatin1Char(':') + n;
        binds.insert(n, ids.at(i));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QList<StoredRow> storedPictures(const QString& likePattern, const QDate& fromDay) {
    QList<StoredRow> out;
    // The date of a picture is its last update, or its creation when it was never updated; the
    // same expression selects, filters and sorts. The sort is by that date and then by id, so the
    // newest picture comes last.
    const QString sql = QStringLiteral(
        "SELECT ID, KEY, CAST(COALESCE(UPDATED_AT, CREATED_AT) AS DATE) AS DATA FROM STORAGE "
        "WHERE ACCOUNT = :ACCOUNT AND KEY LIKE :MODELLO AND \"VALUE\" IS NOT NULL "
        "AND CAST(COALESCE(UPDATED_AT, CREATED_AT) AS DATE) >= :DATA ORDER BY 3, 1");
    QSqlQuery q = DBData::instance().read(
        DbRole::Storage, sql,
        withAccountStationQueries({{QStringLiteral("MODELLO"), likePattern}, {QStringLiteral("DATA"), fromDay}}));
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDate()});
    return out;
}

QList<qint64> seriesOfStation(const QString& tag) {
    QList<qint64> out;
    // POSITION matches the tag literally anywhere in the name, so no character of it acts as a
    // wildcard.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ID FROM DATA_SERIES WHERE ACCOUNT = :ACCOUNT AND POSITION(:TAG IN NOME) > 0 ORDER BY ID"),
        withAccountStationQueries({{QStringLiteral("TAG"), tag}}));
    while (q.next())
        out.append(q.value(0).toLongLong());
    return out;
}

std::optional<SummaryRow> firstSummary(const QList<qint64>& series, const QString& sensName, const QString& period,
                                       const QDate& day, const QDateTime& since) {
    // Without series the IN list would be empty and the statement invalid, so the answer is given
    // before any read.
    if (series.isEmpty())
        return std::nullopt;
    QVariantMap binds = withAccountStationQueries({{QStringLiteral("PERIODO"), period}, {QStringLiteral("SENS"), sensName}});
    QString sql = QStringLiteral(
                      "SELECT ds.DATE_MIN, a.UDM, ds.VALUE_AVG FROM DATA_SERIES a, DATA_SUMMARY ds "
                      "WHERE a.ID = ds.SERIES AND a.ACCOUNT = :ACCOUNT AND ds.ACCOUNT = :ACCOUNT "
                      "AND ds.PERIOD = :PERIODO AND POSITION(:SENS IN a.NOME) > 0 AND ds.SERIES IN (") +
                  bindIds(series, binds) + QLatin1Char(')');
    // A valid day wins and since is then ignored; with both invalid the search covers all dates.
    if (day.isValid()) {
        sql += QStringLiteral(" AND CAST(ds.DATE_MIN AS DATE) = :GIORNO");
        binds.insert(QStringLiteral("GIORNO"), day);
    } else if (since.isValid()) {
        sql += QStringLiteral(" AND ds.DATE_MIN > :DAL");
        binds.insert(QStringLiteral("DAL"), since);
    }
    // The series id sorts before the date, so the row taken is the latest one of the lowest
    // matching series, not the latest over all of them.
    sql += QStringLiteral(" ORDER BY a.ID, ds.DATE_MIN DESC");
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    if (!q.next())
        return std::nullopt;
    SummaryRow r;
    r.dateMin = q.value(0).toDateTime();
    r.udm = q.value(1).toString().trimmed();
    r.value = chartValue(db::value(q, 2)).value_or(0.0);
    return r;
}

QList<ChartPoint> chartPoints(const QString& period, Aggregate agg, bool times24, const QString& stationTag,
                              const QDate& from, const QDate& to, const QString& sensorTag) {
    // A column name cannot be bound, so it is picked from three constants and joined into the
    // text.
    QString value;
    switch (agg) {
    case Aggregate::Max: value = QStringLiteral("a.VALUE_MAX"); break;
    case Aggregate::Min: value = QStringLiteral("a.VALUE_MIN"); break;
    case Aggregate::Avg: value = QStringLiteral("a.VALUE_AVG"); break;
    }
    if (times24)
        value += QStringLiteral(" * 24");
    // The casts drop the time of day, so summaries at any hour of the last day are still included.
    const QString sql =
        QStringLiteral("SELECT a.DATE_MIN, ") + value +
        QStringLiteral(" AS VALORE FROM DATA_SUMMARY a, DATA_SERIES ds "
                       "WHERE a.SERIES = ds.ID AND a.ACCOUNT = :ACCOUNT AND ds.ACCOUNT = :ACCOUNT "
                       "AND a.PERIOD = :PERIODO AND POSITION(:STAZIONE IN ds.NOME) > 0 "
                       "AND POSITION(:SENSORE IN ds.NOME) > 0 "
                       "AND CAST(a.DATE_MIN AS DATE) >= :DADATA AND CAST(a.DATE_MIN AS DATE) <= :ADATA "
                       "ORDER BY a.DATE_MIN");
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, sql,
        withAccountStationQueries({{QStringLiteral("PERIODO"), period},
                     {QStringLiteral("STAZIONE"), stationTag},
                     {QStringLiteral("SENSORE"), sensorTag},
                     {QStringLiteral("DADATA"), from},
                     {QStringLiteral("ADATA"), to}}));
    QList<ChartPoint> out;
    // A row without a usable value stays in the list as 0.0, so the number of points equals the
    // number of rows read.
    while (q.next())
        out.append({q.value(0).toDateTime(), chartValue(db::value(q, 1)).value_or(0.0)});
    return out;
}

} // namespace orv::monitoring::stationdb
