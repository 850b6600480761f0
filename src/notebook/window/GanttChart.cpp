/*
 * Draws bars over days as thick line series and reports hovers and clicks on them by index.
 * setBars rebuilds the axes and series from scratch; each series remembers its position in the
 * list, which is the index that onHover and onClick receive. The mouse handlers then move or scale
 * the chart without touching the bars. Both callbacks are optional and are tested before each
 * call.
 */
#include "notebook/window/GanttChart.h"
#include "toolkit/charts/ChartValues.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QWheelEvent>
#include <algorithm>

namespace orv::notebook {

GanttChart::GanttChart(QWidget* parent) : QChartView(new QChart, parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setLocalizeNumbers(true);
    setMouseTracking(true);
}

void GanttChart::setBars(const QList<GanttBar>& bars, const QDate& from, const QDate& to,
                         const QMap<int, QString>& rowNames) {
    m_bars = bars;
    m_hovered = -1;
    QChart* c = chart();
    clearChart(c);
    // Two day axes over the same span: one with a cell a day, so that a bar
    // over a day fills that day's cell, and one with the days' names, each
    // under the middle of its day, every day while they fit, else every
    // few days.
    auto* x = new QCategoryAxis;   // the cells
    auto* names = new QCategoryAxis;
    names->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    names->setGridLineVisible(false);
    names->setLineVisible(false);
    x->setLabelsVisible(false);
    // A period that ends before it starts still gets one day.
    const int days = std::max(1, int(from.daysTo(to)) + 1);
    // step is the days divided by m_maxTicks - 1, rounded up, and shown rounds the days up to a
    // whole number of steps. With 16 ticks, 31 days give step 3, shown 33 and 11 labels. The
    // setter keeps m_maxTicks at 2 or more, so the divisor is never 0.
    const int step = (days + m_maxTicks - 2) / (m_maxTicks - 1);
    const int shown = ((days + step - 1) / step) * step;
    const QString format = days > 300 ? QStringLiteral("dd/MM/yy") : QStringLiteral("dd/MM");
    const qreal first = qreal(from.startOfDay().toMSecsSinceEpoch());
    x->setStartValue(first);
    names->setStartValue(first);
    qreal last = first;
    for (int k = 0; k < shown; ++k) {
        const QDate d = from.addDays(k);
        // Both edges come from the calendar, not from adding 24 hours, so days on which the clocks
        // change keep their true length.
        const qreal dayStart = qreal(d.startOfDay().toMSecsSinceEpoch());
        last = qreal(d.addDays(1).startOfDay().toMSecsSinceEpoch());
        // A category axis needs unique labels, so cell k gets k + 1 zero-width spaces.
        x->append(QString(k + 1, QChar(0x200B)), last);
        if (k % step == 0)
            names->append(d.toString(format), (dayStart + last) / 2);
    }
    x->setRange(first, last);
    names->setRange(first, last);
    auto* y = new QCategoryAxis;
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setTruncateLabels(false);   // each line's name shows whole
    int rows = 0;
    for (const GanttBar& b : bars)
        rows = std::max(rows, b.row);
    // Rows start at 1, which leaves a free row below the first and above the last.
    y->setRange(0, rows + 1);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(names, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    for (auto it = rowNames.cbegin(); it != rowNames.cend(); ++it)
        y->append(it.value(), it.key());
    // 10 rows give 30, cut to 14; 30 rows give 10; 100 rows give 3, raised to 4.
    const int thickness = std::clamp(int(300 / std::max(1, rows)), 4, 14);
    const QColor colours[] = {QColor(0x2F, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0), QColor(0xEF, 0x6C, 0x00),
                              QColor(0x6A, 0x1B, 0x9A), QColor(0xC6, 0x28, 0x28), QColor(0x00, 0x83, 0x8F)};
    for (int i = 0; i < bars.size(); ++i) {
        const GanttBar& b = bars[i];
        auto* s = new QLineSeries;
        // Both ends lie at midnight: a bar from 3 to 4 May fills the cell of 3 May only. The flat
        // cap keeps the thick pen from reaching past them.
        s->append(b.start.startOfDay().toMSecsSinceEpoch(), b.row);
        s->append(b.end.startOfDay().toMSecsSinceEpoch(), b.row);
        s->setPen(QPen(colours[b.row % 6], thickness, Qt::SolidLine, Qt::FlatCap));
        c->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(names);
        s->attachAxis(y);
        QObject::connect(s, &QLineSeries::hovered, this, [this, i](const QPointF&, bool state) {
            m_hovered = state ? i : -1;
            if (onHover)
                onHover(m_hovered);
        });
        // The signal carries chart values, so the position in the view is taken from the cursor.
        QObject::connect(s, &QLineSeries::clicked, this, [this, i](const QPointF&) {
            if (onClick)
                onClick(i, mapFromGlobal(QCursor::pos()));
        });
    }
}

// The wheel zooms the dates, a drag with the right button pans them.
void GanttChart::wheelEvent(QWheelEvent* e) {
    // The two factors are inverse (1.25 x 0.8 = 1), so a notch up and one down cancel out.
    if (m_zoomable)
        chart()->zoom(e->angleDelta().y() > 0 ? 1.25 : 0.8);
    else
        chart()->scroll(e->angleDelta().y() > 0 ? -40 : 40, 0);
    e->accept();
}

void GanttChart::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        m_pan = e->position();
        m_panning = true;
        e->accept();
        return;
    }
    QChartView::mousePressEvent(e);
}

void GanttChart::mouseMoveEvent(QMouseEvent* e) {
    if (m_panning) {
        // Each move scrolls by the distance since the last one, so m_pan must follow the mouse.
        // The minus sign makes the chart go along with the drag.
        const QPointF d = e->position() - m_pan;
        chart()->scroll(-d.x(), 0);
        m_pan = e->position();
        e->accept();
        return;
    }
    if (!chart()->plotArea().contains(e->position()) && onHover)
        onHover(-1);
    QChartView::mouseMoveEvent(e);
}

void GanttChart::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton && m_panning) {
        m_panning = false;
        e->accept();
        return;
    }
    QChartView::mouseReleaseEvent(e);
}

// Once the mouse is outside the view no move event comes to clear the hover.
void GanttChart::leaveEvent(QEvent* e) {
    if (onHover)
        onHover(-1);
    QChartView::leaveEvent(e);
}

} // namespace orv::notebook
