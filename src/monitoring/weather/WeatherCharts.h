#pragma once
#include "monitoring/weather/StationQueries.h"

#include <QChartView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QAreaSeries;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The sensor charts of one weather station: the summaries of its series
// (DATA_SUMMARY, kept by the database from the readings) at ten-minute,
// hourly or daily resolution, with the minimum, average or maximum of each
// period. The weather window, the coverage analysis of the notebook and the
// monitoring board draw them through attivaChartMeteo.
namespace orv::monitoring {

using stationdb::Aggregate;
using stationdb::ChartPoint;

// What to chart: the period ("T" ten minutes, "H" hour, "D" day), the
// aggregate, the station's device number written with five digits, the two
// days (both included whole) and the sensors ticked.
struct MeteoChartRequest {
    QString period = QStringLiteral("D");
    Aggregate aggregate = Aggregate::Avg;
    QString station;
    QDate from, to;
    bool temperature = true;
    bool humidity = true;
    bool wetness = false;
    bool rain = false;
};

// The points of the four sensors (a sensor not ticked has none) and how many
// rows were read in all. Daily rain is the chosen aggregate times 24.
struct MeteoChartData {
    QList<ChartPoint> temperature, humidity, wetness, rain;
    int rows = 0;
    QString period = QStringLiteral("D");
    QDate from, to;   // the days asked for
};
MeteoChartData loadMeteoChart(const MeteoChartRequest& r);

// A chart of station sensors.
//   TempUmidita ("ANALISI SENSORI"): lines "TEMP. °C" and "UMIDITA %", a line
//     "VENTO Km/h" that stays empty, bars "PIOGGIA mm" and a line for leaf
//     wetness;
//   PioggiaFoglia: bars "PIOGGIA mm" and a line "BAGNATURA FOGLIA %".
class SensorChart : public QChartView {
    Q_OBJECT
public:
    enum class Kind { TempUmidita, PioggiaFoglia };
    explicit SensorChart(Kind kind, QWidget* parent = nullptr,
                         const QString& wetnessTitle = QStringLiteral("BAGNATURA FOGLIA 0-15"));

    Kind kind() const { return m_kind; }
    void setData(const MeteoChartData& d);
    // The series by title, for tests ("TEMP. °C" ...): the points drawn (the
    // bars' heights for the rain).
    QList<QPointF> pointsOf(const QString& title) const;
    QStringList seriesTitles() const;

private:
    void addLine(const QString& title, QLineSeries*& s);
    Kind m_kind;
    QLineSeries *m_temp = nullptr, *m_hum = nullptr, *m_wind = nullptr, *m_leaf = nullptr;
    QLineSeries* m_rainUpper = nullptr;
    QAreaSeries* m_rain = nullptr;
    QList<QPointF> m_rainPoints;
    QDateTimeAxis* m_x = nullptr;
    QValueAxis* m_y = nullptr;
};

// Loads the charts: with no row found the first chart is shown empty and the
// second (which may be null) hidden; otherwise both show the data.
void attivaChartMeteo(const MeteoChartRequest& r, SensorChart* first, SensorChart* second);

// The account's devices of one kind ("STAZIONE METEO", "TELECAMERA") at a
// place, one line "ID;DESCRIZIONE" each.
void getTLCofLocation(const QString& tipoHdw, qint64 luogoId, QStringList& list);

} // namespace orv::monitoring
