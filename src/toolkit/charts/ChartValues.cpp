/*
 * Turns stored figures into chart doubles, scales value axes and draws a text item for each bar in
 * place of Qt's own labels. barValueLabels hands a series to a BarLabels object, which creates the
 * items when bars change and positions them when the plot area or a value axis range changes. The
 * items belong to the chart and the BarLabels to the series, so either may be destroyed first. The
 * items carry a name in their data, by which barValueLabelItems finds them again.
 */
#include "toolkit/charts/ChartValues.h"

#include "toolkit/Conversions.h"
#include "data/StoredFigure.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QPointer>
#include <QStackedBarSeries>
#include <QAbstractAxis>
#include <QValueAxis>
#include <algorithm>

namespace orv {

// A figure that was read goes through Decimal; one that was not is converted straight from its
// machine text. Callers must test the result before plotting it, as a failed conversion also gives
// nullopt.
std::optional<double> chartValue(const QVariant& stored) {
    const db::StoredFigure f = db::figure(stored);
    if (f.isRead()) {
        const Decimal d = f.value();
        return d.toDouble();
    }
    if (!f.isFigure())
        return std::nullopt;
    bool ok = false;
    const double d = f.machine().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}


namespace {

// barValueLabelItems casts on the strength of this name alone, so only a QGraphicsSimpleTextItem
// may carry it.
constexpr const char* kLabelName = "orvBarValueLabel";

// The owner of a series' labels: rebuilt when the bars change, moved when
// the plot does.
class BarLabels : public QObject {
public:
    // The series is the parent, so this object dies with it and needs no other owner. Only the
    // sets present now are watched for value changes: append them to the series before asking for
    // labels.
    BarLabels(QChart* chart, QAbstractBarSeries* series, std::function<QString(int bar, double value)> text)
        : QObject(series), m_chart(chart), m_series(series), m_text(std::move(text)) {
        series->setLabelsVisible(false);
        connect(chart, &QChart::plotAreaChanged, this, [this] { place(); });
        connect(series, &QAbstractBarSeries::countChanged, this, [this] { rebuild(); });
        for (QBarSet* set : series->barSets()) {
            connect(set, &QBarSet::valuesAdded, this, [this] { rebuild(); });
            connect(set, &QBarSet::valueChanged, this, [this] { rebuild(); });
        }
        rebuild();
    }
    // Runs while the series itself is being destroyed, so it must not use m_series.
    ~BarLabels() override {
        // Once the chart has gone its items went with it.
        if (m_chart)
            for (QGraphicsSimpleTextItem* t : m_items)
                delete t;
    }

    // Black or white, whichever reads on the colour.
    static QColor readableOn(const QColor& c) { return c.lightnessF() > 0.55 ? QColor(Qt::black) : QColor(Qt::white); }

    // Creates the items anew, set by set and bar by bar. place() relies on that order to pair each
    // item with its bar.
    void rebuild() {
        for (QGraphicsSimpleTextItem* t : m_items)
            delete t;
        m_items.clear();
        if (!m_chart)
            return;
        // Over the plot the figures take the colour of the axes' labels,
        // which the chart's theme makes readable on its ground.
        m_outside = Qt::black;
        const QList<QAbstractAxis*> axes = m_series->attachedAxes();
        if (!axes.isEmpty())
            m_outside = axes.first()->labelsBrush().color();
        else if (!m_chart->axes().isEmpty())
            m_outside = m_chart->axes().first()->labelsBrush().color();
        for (QBarSet* set : m_series->barSets())
            for (int i = 0; i < set->count(); ++i) {
                // With the chart as parent, the item uses the same coordinates that mapToPosition
                // returns in place().
                auto* t = new QGraphicsSimpleTextItem(m_text(i, set->at(i)), m_chart);
                t->setData(0, QString::fromLatin1(kLabelName));
                QFont f = t->font();
                f.setPointSize(8);
                f.setBold(true);
                t->setFont(f);
                // Keeps the text in front of a bar it is written inside.
                t->setZValue(20);
                m_items << t;
            }
        place();
    }

    // The labels move with the axes' ranges too (set after the values).
    void watchAxes() {
        // Called at every placing, because axes may be attached after the labels were made. The
        // list of those already seen prevents a second connection.
        for (QAbstractAxis* a : m_series->attachedAxes()) {
            if (m_axes.contains(a))
                continue;
            m_axes << a;
            if (auto* v = qobject_cast<QValueAxis*>(a))
                connect(v, &QValueAxis::rangeChanged, this, [this] { place(); });
        }
    }

    // Until the series has been added to the chart there is no mapping from values to positions,
    // so the labels wait for a later signal.
    void place() {
        if (!m_chart || m_items.isEmpty() || !m_chart->series().contains(m_series))
            return;
        watchAxes();
        if (!m_series->attachedAxes().isEmpty())
            m_outside = m_series->attachedAxes().first()->labelsBrush().color();
        const QList<QBarSet*> sets = m_series->barSets();
        // Stacked sets share one column per category, while grouped sets split the bar width
        // between them. With two sets and a width of 0.5, the bars of category 3 are centred at
        // 2.875 and 3.125.
        const bool stacked = qobject_cast<QStackedBarSeries*>(m_series) != nullptr;
        const int n = stacked ? 1 : int(sets.size());
        const qreal width = m_series->barWidth();
        int k = 0;
        // The height reached so far in each category of a stack: values 10 and then 5 make the
        // second bar run from 10 to 15.
        QList<qreal> base;
        for (int s = 0; s < sets.size(); ++s) {
            QBarSet* set = sets[s];
            // k runs on across the sets, in the order of rebuild(). The check on its size covers
            // bars that have no item yet.
            for (int i = 0; i < set->count() && k < m_items.size(); ++i, ++k) {
                QGraphicsSimpleTextItem* t = m_items[k];
                const qreal from = stacked && i < base.size() ? base[i] : 0.0;
                const qreal value = set->at(i) + from;
                if (stacked) {
                    if (i >= base.size())
                        base << value;
                    else
                        base[i] = value;
                }
                // The bar's centre within its category, in the series' terms.
                const qreal centre = stacked ? i : i - width / 2 + width * (s + 0.5) / n;
                // Screen y grows downwards, so a positive bar has top.y() below bottom.y() in
                // number and a positive height in pixels.
                const QPointF top = m_chart->mapToPosition(QPointF(centre, value), m_series);
                const QPointF bottom = m_chart->mapToPosition(QPointF(centre, from), m_series);
                // The room of the bar's share of its category, level.
                const QPointF left = m_chart->mapToPosition(QPointF(centre - 0.5 / n, value), m_series);
                // The left point lies half a slot away, hence the doubling. With two grouped sets
                // a slot is half a category.
                const qreal slot = 2 * (top.x() - left.x());
                const QRectF b = t->boundingRect();
                const qreal tall = bottom.y() - top.y();
                // Two pixels must stay free on each side. A zero in a grouped chart is written
                // level even when it is too wide.
                if (b.width() <= slot - 4 || (set->at(i) == 0.0 && !stacked)) {
                    t->setRotation(0);
                    t->setPos(top.x() - b.width() / 2, top.y() - b.height() - 2);
                    t->setBrush(m_outside);
                } else if (tall >= b.width() + 6) {
                    // Upright inside the bar, reading upwards from its foot.
                    t->setRotation(-90);
                    // Rotated by -90 degrees, the text runs upwards from its position, so it
                    // starts its own width below the bar's top. A text 40 pixels wide needs a bar
                    // of at least 46, which leaves 3 at each end.
                    t->setPos(top.x() - b.height() / 2, top.y() + b.width() + 3);
                    t->setBrush(readableOn(set->color()));
                } else {
                    // Upright above the bar.
                    t->setRotation(-90);
                    t->setPos(top.x() - b.height() / 2, top.y() - 3);
                    t->setBrush(m_outside);
                }
                t->setVisible(true);
            }
        }
    }

private:
    QPointer<QChart> m_chart;
    QAbstractBarSeries* m_series;
    std::function<QString(int bar, double value)> m_text;
    QList<QGraphicsSimpleTextItem*> m_items;
    // Guarded pointers: a deleted axis turns null, so a new one at the same address is not taken
    // for one already watched.
    QList<QPointer<QAbstractAxis>> m_axes;
    QColor m_outside = Qt::black;
};

} // namespace

// Removing the series deletes them, and with them their BarLabels and the texts over the bars.
void clearChart(QChart* chart) {
    chart->removeAllSeries();
    const QList<QAbstractAxis*> axes = chart->axes();
    for (QAbstractAxis* a : axes) {
        chart->removeAxis(a);
        delete a;
    }
}

// For a top of 37 the axis must reach 38: steps of 1 and 2 would need 38 and 19 of them, while 5
// needs 8, giving 0 to 40. A top of 0 or less gives an axis from 0 to 1.
void countAxis(QValueAxis* axis, qint64 top) {
    const qint64 reach = std::max<qint64>(top, 0) + 1;   // the axis passes the highest bar
    const auto steps = [reach](qint64 step) { return (reach + step - 1) / step; };
    qint64 step = 1;
    // Tries 1, 2 and 5, then 10, 20 and 50, and so on, stopping at the first step that needs ten
    // or fewer.
    for (qint64 unit = 1; steps(step) > 10; unit *= 10)
        for (const qint64 m : {1, 2, 5}) {
            step = m * unit;
            if (steps(step) <= 10)
                break;
        }
    axis->setRange(0, double(steps(step) * step));
    // Both ends have a tick, hence one more than the steps.
    axis->setTickCount(int(steps(step)) + 1);
    // Whole numbers: "%d" would show no label at all on a chart that
    // localises its numbers, as every chart of the program does.
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

void moneyAxis(QValueAxis* axis) { axis->setLabelFormat(QStringLiteral("%.2f")); }

// The series owns the new object. Call this once per series: a second call would draw a second set
// of texts over the first.
void barValueLabels(QChart* chart, QAbstractBarSeries* series, const std::function<QString(int bar, double value)>& text) {
    new BarLabels(chart, series, text);
}

void moneyBarLabels(QChart* chart, QAbstractBarSeries* series) {
    barValueLabels(chart, series, [](int, double v) { return ftos(Decimal::fromDouble(v)); });
}

// The items share one Z value, so childItems() returns them in the order they were created.
QList<QGraphicsSimpleTextItem*> barValueLabelItems(const QChart* chart) {
    QList<QGraphicsSimpleTextItem*> out;
    for (QGraphicsItem* i : chart->childItems())
        if (i->data(0).toString() == QLatin1String(kLabelName))
            out << static_cast<QGraphicsSimpleTextItem*>(i);
    return out;
}

} // namespace orv
