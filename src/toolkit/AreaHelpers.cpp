/*
 * Places and fills the hint panel of a chart, and drives the blinking alert labels and the on/off
 * pictures. For a hint, chartHintPlacement finds the point nearest to the mouse, and
 * customShowChartHINT uses the point's index as the row of the query, so points and records must
 * be in the same order. For the alerts, one shared AlertIndicator keeps a list of labels and a
 * single timer; the list decides when the timer may stop.
 */
#include "AreaHelpers.h"
#include "toolkit/OperatorName.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/grids/GridValues.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "base/Installation.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/Conversions.h"
#include "toolkit/files/Files.h"
#include "toolkit/pictures/Images.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/window/SteadyLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>

namespace orv {

using namespace gridvalues;

// ---- Chart hints ---------------------------------------------------------------------------------------

std::optional<HintPlacement> chartHintPlacement(const QRectF& plotArea, const QVector<QPointF>& points,
                                                const QPoint& mouse, int textWidth, int panelHeight, int incX,
                                                int incY, bool* outsideArea) {
    // Set before the early return, so that the caller can tell a mouse outside the area from a
    // series without points; both return nothing.
    if (outsideArea)
        *outsideArea = !plotArea.contains(mouse);
    if (!plotArea.contains(mouse) || points.isEmpty())
        return std::nullopt;
    int best = -1;
    double bestDist = 0;
    for (int i = 0; i < points.size(); ++i) {
        const double dx = points[i].x() - mouse.x(), dy = points[i].y() - mouse.y();
        const double d = dx * dx + dy * dy;
        // Squared distances are enough to compare, so no root is taken. The strict comparison
        // keeps the first of two equally near points.
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    // The text gets 8 pixels of room in all. With a text width of 40, a panel height of 20, no
    // offsets and a point at (100, 80), the panel is 48 wide, its left edge at 76 and its top at
    // 58, which leaves 2 pixels above the point.
    const int width = textWidth + 8;
    const QPointF pt = points[best];
    HintPlacement h;
    h.index = best;
    h.rect = QRect(incX + int(pt.x()) - width / 2, incY + int(pt.y()) - panelHeight - 2, width, panelHeight);
    return h;
}

void customShowChartHINT(QLabel* pnl_Hint, NamedQuery* SQLRif, const QString& fieldToShow, const QRectF& plotArea,
                         const QVector<QPointF>& points, const QPoint& mouse, int incX, int incY) {
    if (!pnl_Hint)
        return;
    bool outside = false;
    // This first call serves to find the index. The text comes from that record, so its width is
    // not known yet and 0 is passed; the width has no part in the choice of the point.
    const auto first = chartHintPlacement(plotArea, points, mouse, 0, pnl_Hint->height(), incX, incY, &outside);
    if (outside)
        return;
    // Here a missing placement means a series without points. The index is also checked against
    // the record count, as the series may hold more points than the query has rows.
    if (!first || !SQLRif || first->index >= SQLRif->count()) {
        pnl_Hint->hide();
        return;
    }
    // This moves the query's current row, which stays on the hinted record afterwards.
    SQLRif->setCurrentRow(first->index);
    const QString t = SQLRif->field(fieldToShow).toString();
    pnl_Hint->setText(t);
    const int w = QFontMetrics(pnl_Hint->font()).horizontalAdvance(t);
    // The area, the points and the mouse are those of the first call, so this one finds the same
    // point and has a value to dereference.
    const auto placed = chartHintPlacement(plotArea, points, mouse, w, pnl_Hint->height(), incX, incY);
    pnl_Hint->setGeometry(placed->rect);
    pnl_Hint->show();
}

// ---- Alert indicator ---------------------------------------------------------------------------------------

AlertIndicator::AlertIndicator() {
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &AlertIndicator::tmrAlertRefreshTimer);
}

AlertIndicator& AlertIndicator::instance() {
    // Allocated once and not deleted, so the timer is not destroyed among the statics at exit,
    // when the QApplication may already be gone.
    static AlertIndicator* a = new AlertIndicator();
    return *a;
}

QString AlertIndicator::iconPath(const QString& name) {
    const QString base = Installation::hasCurrent() ? Installation::current().folder() : QString();
    return QDir(base).filePath(QStringLiteral("ProgramImages/IconeProgramma/") + name);
}

void AlertIndicator::timerRefreshON_OFF(QLabel* lb, QLabel* img, bool attiva) {
    // The blinking label keeps its room while it is off, so the buttons
    // beside it never move under the pointer.
    if (lb)
        keepPlaceWhenHidden({lb});
    // A QPointer turns null when its label is destroyed. Such entries are dropped here, because a
    // list that still held them would not become empty and the timer would run on.
    m_labels.removeAll(QPointer<QLabel>());
    if (attiva) {
        if (img)
            img->setPixmap(QPixmap(iconPath(QStringLiteral("118_G.png"))));
        if (lb && !m_labels.contains(lb))
            m_labels.append(lb);
        // Starting a running timer begins its second again, so labels that already blink take
        // their next step one full second from now.
        m_timer.start();
        if (img)
            img->show();
        if (lb)
            lb->show();
    } else {
        if (img)
            img->setPixmap(QPixmap(iconPath(QStringLiteral("118_") + Session::current().stileIcone + QStringLiteral(".png"))));
        m_labels.removeAll(lb);
        // The timer is shared, so it stops only when no label is left; with two windows blinking,
        // switching one off leaves the other's label in the list.
        if (m_labels.isEmpty())
            m_timer.stop();
        if (lb)
            lb->hide();
    }
}

void showOnOff(QLabel* img, QLabel* caption, bool on) {
    // The picture is fitted into a box of 20 by 20 with its proportions kept: one of 40 by 20
    // becomes 20 by 10.
    if (img)
        img->setPixmap(QPixmap(AlertIndicator::iconPath(on ? QStringLiteral("Ok.png") : QStringLiteral("Ko.png")))
                           .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (caption)
        caption->setStyleSheet(on ? QStringLiteral("color: green; font-weight: bold")
                                  : QStringLiteral("color: red; font-weight: bold"));
}

void AlertIndicator::tmrAlertRefreshTimer() {
    // A label destroyed since the last switch is still listed as a null pointer, hence the test.
    for (const QPointer<QLabel>& lb : std::as_const(m_labels))
        if (lb)
            blinkInPlace({lb.data()});
}

} // namespace orv
