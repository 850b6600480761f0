#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The statements on the stations' readings, the stored camera pictures and
// the devices of a place. Every value is bound and every per-account table
// is restricted to the signed-in account.
namespace orv::monitoring::stationdb {

// STORAGE rows of the account whose KEY matches the LIKE pattern (made of
// digits, points and one "%"), with a stored file, on or after fromDay.
struct StoredRow {
    qint64 id = 0;
    QString key;
    QDate data;
};
QList<StoredRow> storedPictures(const QString& likePattern, const QDate& fromDay);

// The account's series of one station: their names hold tag ("-00012-").
QList<qint64> seriesOfStation(const QString& tag);

// The first summary row of the period among the series whose name holds
// sensName; with day, of that day only; with since, taken after it.
struct SummaryRow {
    QDateTime dateMin;
    QString udm;
    double value = 0;
};
std::optional<SummaryRow> firstSummary(const QList<qint64>& series, const QString& sensName, const QString& period,
                                       const QDate& day, const QDateTime& since);

// The points of a chart: the chosen aggregate of the period's summaries of
// the station's series whose name holds sensorTag (".temperature"), times
// 24 when asked, over the days from..to, in time order.
enum class Aggregate { Max, Min, Avg };
struct ChartPoint {
    QDateTime t;
    double v = 0;
};
QList<ChartPoint> chartPoints(const QString& period, Aggregate agg, bool times24, const QString& stationTag,
                              const QDate& from, const QDate& to, const QString& sensorTag);

} // namespace orv::monitoring::stationdb
