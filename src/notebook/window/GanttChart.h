#pragma once
// A Gantt chart of bars over days: each bar lies on a numbered row from its
// start day to its end day, the days on the bottom axis ("dd/mm"), the rows'
// names on the left. The notebook's coverage analysis and the planning
// chart of the operations window (workforce) draw with it.
#include <QChartView>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <algorithm>
#include <functional>

namespace orv::notebook {

struct GanttBar {
    int row = 0;          // 1 .. n, from the bottom
    QDate start, end;     // the bar runs from start to end (midnight)
};

class GanttChart : public QChartView {
    Q_OBJECT
public:
    explicit GanttChart(QWidget* parent = nullptr);

    // The bars of a period; rowNames gives each row its name on the left.
    void setBars(const QList<GanttBar>& bars, const QDate& from, const QDate& to, const QMap<int, QString>& rowNames);
    const QList<GanttBar>& bars() const { return m_bars; }
    // The wheel zooms the days (the coverage analysis); without, it only pans.
    void setZoomable(bool on) { m_zoomable = on; }
    // At most this many day labels on the bottom axis (16 unless set): a
    // narrow chart keeps them readable.
    void setMaxDayLabels(int n) { m_maxTicks = std::max(2, n); }

    // The bar under the mouse (its index in bars(), -1 none) and a click on
    // one, with the click's position in the view.
    std::function<void(int index)> onHover;
    std::function<void(int index, const QPoint& pos)> onClick;

protected:
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QList<GanttBar> m_bars;
    QPointF m_pan;
    bool m_panning = false;
    bool m_zoomable = true;
    int m_maxTicks = 16;
    int m_hovered = -1;
};

} // namespace orv::notebook
