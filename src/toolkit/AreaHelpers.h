#pragma once
#include "toolkit/grids/GridRules.h"

#include <QDate>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QVector>
#include <optional>

class QLabel;
class QTextEdit;

// Helpers of single areas kept in the toolkit until their area lands: the
// chart hint panel and the blinking alert indicator.
namespace orv {

class NamedQuery;

// ---- Chart hints -------------------------------------------------------------------------

// Where the hint panel goes for a mouse point: the nearest point of the
// series (positions in the chart's pixels), the panel centred above it. None
// when the mouse is outside the plotting area (outsideArea set) or there is
// no point.
struct HintPlacement {
    int index = -1;
    QRect rect;
};
std::optional<HintPlacement> chartHintPlacement(const QRectF& plotArea, const QVector<QPointF>& points,
                                                const QPoint& mouse, int textWidth, int panelHeight, int incX,
                                                int incY, bool* outsideArea = nullptr);
// Shows fieldToShow of the nearest point's record in pnl_Hint (hidden when no
// point is near); a mouse outside the plotting area changes nothing.
void customShowChartHINT(QLabel* pnl_Hint, NamedQuery* SQLRif, const QString& fieldToShow, const QRectF& plotArea,
                         const QVector<QPointF>& points, const QPoint& mouse, int incX, int incY);

// ---- Alert indicator -----------------------------------------------------------------------

// The blinking label of the alerts: on shows the active icon and starts the
// one-second timer; off shows the icon of the current style and stops it.
// Every label it is given keeps its room while hidden, so what stands
// beside it never moves: a window hands its label over (off) when it builds
// it, not with a plain hide. Several windows' labels blink at once; one
// switched off stops only its own.
class AlertIndicator : public QObject {
    Q_OBJECT
public:
    static AlertIndicator& instance();
    void timerRefreshON_OFF(QLabel* lb, QLabel* img, bool attiva);
    void tmrAlertRefreshTimer();
    QTimer& timer() { return m_timer; }
    static QString iconPath(const QString& name);

private:
    AlertIndicator();
    QTimer m_timer;
    QList<QPointer<QLabel>> m_labels;
};

inline void timerRefreshON_OFF(QLabel* lb, QLabel* img, bool attiva) {
    AlertIndicator::instance().timerRefreshON_OFF(lb, img, attiva);
}

// An on/off state: the green tick or the red cross (20 points) in img, the
// caption in bold green or red; either may be null.
void showOnOff(QLabel* img, QLabel* caption, bool on);

} // namespace orv
