#pragma once
#include "PlanningLogic.h"

#include <QList>

class QLabel;
class QTextEdit;

namespace orv::notebook {
class GanttChart;
}

namespace orv::workforce::ops {

// Reads the bars of the filter into bars and kind and draws them on the chart, or says
// there is nothing to show. A statement error is told to the user and leaves bars and
// kind as they were.
void showPlan(const PlanFilter& f, QList<PlanBar>& bars, PlanKind& kind, notebook::GanttChart* chart, QLabel* info,
              QTextEdit* hint);

} // namespace orv::workforce::ops
