#include "WholeLabels.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QPointer>

namespace orv::workforce {

void showWholeCategoryLabels(QChart* chart, QBarCategoryAxis* axis) {
    axis->setTruncateLabels(false);
    // Upright or level as the room of each label allows, whenever the plot area
    // changes (the axis goes with the chart's series, so it is watched
    // through a guarded pointer).
    QPointer<QBarCategoryAxis> guarded(axis);
    auto fit = [guarded](const QRectF& plot) {
        if (!guarded || guarded->count() == 0)
            return;
        const QFontMetrics fm(guarded->labelsFont());
        int widest = 0;
        for (const QString& l : guarded->categories())
            widest = std::max(widest, fm.horizontalAdvance(l));
        const double slot = plot.width() / guarded->count();
        const int angle = widest + 6 <= slot ? 0 : -90;
        if (guarded->labelsAngle() != angle)
            guarded->setLabelsAngle(angle);
    };
    QObject::connect(chart, &QChart::plotAreaChanged, axis, fit);
    fit(chart->plotArea());
}

} // namespace orv::workforce
