#pragma once
// Names under the bars of a chart (operators, places) show whole: never cut
// to "...", and upright when they do not fit side by side in their slots.
class QBarCategoryAxis;
class QChart;

namespace orv::workforce {

void showWholeCategoryLabels(QChart* chart, QBarCategoryAxis* axis);

} // namespace orv::workforce
