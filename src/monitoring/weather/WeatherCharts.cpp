/*
 * Turns a chart request into points and draws them on one or two charts. loadMeteoChart reads the
 * ticked sensors through stationdb, and SensorChart::setData then replaces the points of its
 * series and fits both axes to them. attivaChartMeteo joins the two steps and decides which charts
 * are visible. The lines and the rain bars share one time axis in milliseconds since the epoch and
 * one value axis, which the constructor creates before any series is attached.
 */
#include "monitoring/weather/WeatherCharts.h"

#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace orv::monitoring {

MeteoChartData loadMeteoChart(const MeteoChartRequest& r) {
    MeteoChartData d;
    d.period = r.period;
    d.from = r.from;
    d.to = r.to;
    // The dashes close the number on both sides, so "-00012-" cannot match a longer number that
    // merely contains 00012.
    const QString tag = QLatin1Char('-') + r.station + QLatin1Char('-');
    const bool daily = r.period == QLatin1String("D");
    // A sensor that is not ticked costs no query and adds nothing to rows, which attivaChartMeteo
    // later uses to tell whether anything was found.
    auto read = [&](bool ticked, const char* sensor, bool times24, QList<ChartPoint>& into) {
        if (!ticked)
            return;
        into = stationdb::chartPoints(r.period, r.aggregate, times24, tag, r.from, r.to, QString::fromLatin1(sensor));
        d.rows += into.size();
    };
    read(r.temperature, ".temperature", false, d.temperature);
    read(r.humidity, ".humidity", false, d.humidity);
    read(r.wetness, ".wetness", false, d.wetness);
    read(r.rain, ".rain", daily, d.rain);
    return d;
}

SensorChart::SensorChart(Kind kind, QWidget* parent, const QString& wetnessTitle)
    : QChartView(parent), m_kind(kind) {
    auto* c = new QChart;
    c->setLocalizeNumbers(true);   // 200,0 as Italians write it
    c->setTitle(kind == Kind::TempUmidita ? QStringLiteral("ANALISI SENSORI") : QString());
    c->legend()->setAlignment(Qt::AlignBottom);
    // The view's own empty chart is released by setChart: deleted here.
    QChart* empty = chart();
    setChart(c);
    delete empty;
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::HorizontalRubberBand);
    // The axes must be in the chart before addLine and the rain series attach to them.
    m_x = new QDateTimeAxis;
    m_x->setFormat(QStringLiteral("dd/MM HH:mm"));
    m_x->setTickCount(6);
    m_y = new QValueAxis;
    m_y->setLabelFormat(QStringLiteral("%.0f"));
    m_y->setTruncateLabels(false);
    m_x->setTruncateLabels(false);
    c->addAxis(m_x, Qt::AlignBottom);
    c->addAxis(m_y, Qt::AlignLeft);

    // Rain as bars: an area under a line that rises and falls around each
    // point.
    m_rainUpper = new QLineSeries(this);
    m_rain = new QAreaSeries(m_rainUpper);
    m_rain->setName(QStringLiteral("PIOGGIA mm"));
    m_rain->setColor(QColor(30, 110, 220, 150));
    m_rain->setBorderColor(QColor(20, 80, 180));
    if (kind == Kind::TempUmidita) {
        addLine(QStringLiteral("TEMP. °C"), m_temp);
        addLine(QStringLiteral("UMIDITA %"), m_hum);
        addLine(QStringLiteral("VENTO Km/h"), m_wind);
        // The order of adding is the order seriesTitles reports, with the rain between wind and
        // leaf wetness.
        c->addSeries(m_rain);
        m_rain->attachAxis(m_x);
        m_rain->attachAxis(m_y);
        addLine(wetnessTitle, m_leaf);
        m_temp->setColor(QColor(220, 40, 40));
        m_hum->setColor(QColor(40, 160, 60));
        m_wind->setColor(QColor(120, 120, 120));
        m_leaf->setColor(QColor(150, 90, 20));
    } else {
        c->addSeries(m_rain);
        m_rain->attachAxis(m_x);
        m_rain->attachAxis(m_y);
        addLine(QStringLiteral("BAGNATURA FOGLIA %"), m_leaf);
        m_leaf->setColor(QColor(150, 90, 20));
    }
}

// Creates the line, stores it in the member passed by reference and attaches it to both axes. The
// series has to be in the chart before attachAxis can take effect.
void SensorChart::addLine(const QString& title, QLineSeries*& s) {
    s = new QLineSeries(this);
    s->setName(title);
    chart()->addSeries(s);
    s->attachAxis(m_x);
    s->attachAxis(m_y);
    // The lambda captures this local pointer by value, because the reference parameter must not be
    // used after the method returns.
    QLineSeries* series = s;
    connect(s, &QLineSeries::hovered, this, [series](const QPointF& p, bool state) {
        if (!state) {
            QToolTip::hideText();
            return;
        }
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(qint64(p.x()));
        QToolTip::showText(QCursor::pos(), series->name() + QStringLiteral("\n") +
                                               t.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(": ") +
                                               ftosNdec(p.y(), 2));
    });
}

namespace {

QList<QPointF> toPoints(const QList<ChartPoint>& pts) {
    QList<QPointF> out;
    out.reserve(pts.size());
    for (const ChartPoint& p : pts)
        out.append(QPointF(double(p.t.toMSecsSinceEpoch()), p.v));
    return out;
}

// Length of one period in milliseconds: 600000 for "T", 3600000 for "H", and a day for any other
// text.
qint64 periodMs(const QString& period) {
    if (period == QLatin1String("T"))
        return 10 * 60 * 1000LL;
    if (period == QLatin1String("H"))
        return 3600 * 1000LL;
    return 24 * 3600 * 1000LL;
}

} // namespace

// Replaces all points, so data from an earlier call does not linger. Everything drawn is also
// collected in one list, from which the axis ranges are worked out.
void SensorChart::setData(const MeteoChartData& d) {
    QList<QPointF> all;
    auto put = [&all](QLineSeries* s, const QList<ChartPoint>& pts) {
        // The PioggiaFoglia kind has no temperature, humidity or wind line, so their pointers stay
        // null.
        if (!s)
            return;
        const QList<QPointF> p = toPoints(pts);
        s->replace(p);
        all += p;
    };
    put(m_temp, d.temperature);
    put(m_hum, d.humidity);
    put(m_leaf, d.wetness);
    if (m_wind)
        m_wind->clear();
    // The rows are kept as read because the area series holds only the bar corners; pointsOf
    // returns these instead.
    m_rainPoints = toPoints(d.rain);
    // Bars a quarter of the period wide on each side of the period's start.
    const double half = double(periodMs(d.period)) / 4.0;
    QList<QPointF> bars;
    for (const QPointF& p : m_rainPoints) {
        // The bar is centred half a period after the row's time. For an hourly row at 10:00, half
        // is 15 minutes, the centre is 10:30 and the bar runs from 10:15 to 10:45. Its outer
        // corners at 0 bring the outline down to the base line between bars.
        const double x = p.x() + 2 * half;
        bars << QPointF(x - half, 0) << QPointF(x - half, p.y()) << QPointF(x + half, p.y()) << QPointF(x + half, 0);
    }
    m_rainUpper->replace(bars);
    all += bars;

    // With no point there is no first element to start the range from, so the axes get the last
    // day and 0 to 1.
    if (all.isEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        m_x->setRange(now.addDays(-1), now);
        m_y->setRange(0, 1);
        return;
    }
    // The value range starts from 0 on both ends, so the zero line is included even when all
    // values lie above or below it.
    double x0 = all.first().x(), x1 = x0, y0 = 0, y1 = 0;
    for (const QPointF& p : all) {
        x0 = qMin(x0, p.x());
        x1 = qMax(x1, p.x());
        y0 = qMin(y0, p.y());
        y1 = qMax(y1, p.y());
    }
    // A single moment would give an axis of no width, so it is widened by one period.
    if (x1 <= x0)
        x1 = x0 + double(periodMs(d.period));
    // The days asked for, whole, when they are known.
    if (d.from.isValid() && d.to.isValid() && d.from <= d.to) {
        x0 = double(QDateTime(d.from, QTime(0, 0)).toMSecsSinceEpoch());
        // The right end is midnight after the last day, so that day is seen whole.
        x1 = double(QDateTime(d.to.addDays(1), QTime(0, 0)).toMSecsSinceEpoch());
        const qint64 days = d.from.daysTo(d.to) + 1;
        // One tick for each midnight where possible: 1 day gives 2 ticks, 7 days give 8, and 30
        // days are held at 9.
        m_x->setTickCount(int(std::clamp<qint64>(days + 1, 2, 9)));
    }
    m_x->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x0)), QDateTime::fromMSecsSinceEpoch(qint64(x1)));
    m_x->setFormat(d.period == QLatin1String("D") ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM HH:mm"));
    // Leaves 5% of room at the top, so a highest value of 30 gives 31.5; when all values are 0 the
    // top becomes 1. applyNiceNumbers then rounds this range, so it has to come after it.
    m_y->setRange(y0, y1 <= y0 ? y0 + 1 : y1 * 1.05);
    m_y->applyNiceNumbers();
}

// Looks the series up by its displayed title, so the text must match exactly; an unknown title
// gives an empty list.
QList<QPointF> SensorChart::pointsOf(const QString& title) const {
    if (title == m_rain->name())
        return m_rainPoints;
    for (QLineSeries* s : {m_temp, m_hum, m_wind, m_leaf})
        if (s && s->name() == title)
            return s->points();
    return {};
}

QStringList SensorChart::seriesTitles() const {
    QStringList out;
    for (QAbstractSeries* s : chart()->series())
        out << s->name();
    return out;
}

void attivaChartMeteo(const MeteoChartRequest& r, SensorChart* first, SensorChart* second) {
    // Both charts are filled from this one read, so they cannot show different data.
    const MeteoChartData d = loadMeteoChart(r);
    if (first)
        first->setData(d);
    if (d.rows == 0) {
        if (first)
            first->setVisible(true);
        // The second chart is hidden without being given the empty data, so it keeps its former
        // points until the next call that finds rows.
        if (second)
            second->setVisible(false);
        return;
    }
    if (second)
        second->setData(d);
    if (first)
        first->setVisible(true);
    if (second)
        second->setVisible(true);
}

void getTLCofLocation(const QString& tipoHdw, qint64 luogoId, QStringList& list) {
    getFieldsWhereToSL(QStringLiteral("ID, DESCRIZIONE"), QStringLiteral("HARDWARE"),
                       Where().eq(QStringLiteral("LUOGO"), luogoId).eq(QStringLiteral("TIPO_HDW"), tipoHdw), list);
}

} // namespace orv::monitoring
