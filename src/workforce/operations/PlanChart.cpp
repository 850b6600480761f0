/*
 * Reads the planning bars of a filter and lays them on a chart with one row for each resource, or
 * hides the chart and leaves a text when the period has none.
 */
#include "PlanChart.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "notebook/window/GanttChart.h"

#include <QLabel>
#include <QTextEdit>

namespace orv::workforce::ops {

void showPlan(const PlanFilter& f, QList<PlanBar>& bars, PlanKind& kind, notebook::GanttChart* chart, QLabel* info,
              QTextEdit* hint) {
    hint->hide();
    try {
        bars = planningBars(f);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return;
    }
    kind = f.kind;
    if (bars.isEmpty()) {
        info->setText(planEmptyText(f.kind));
        chart->hide();
        return;
    }
    const QMap<qint64, int> rows = planRows(bars);
    QList<notebook::GanttBar> gantt;
    QMap<int, QString> names;
    for (const PlanBar& b : bars) {
        gantt << notebook::GanttBar{rows.value(b.resource), b.start, b.end};
        // Bars of one resource share a chart row, so the label of the last one read is the name
        // that stays.
        names.insert(rows.value(b.resource), b.label);
    }
    chart->setBars(gantt, f.from, f.to, names);
    chart->show();
    info->setText(QStringLiteral("..."));
}

} // namespace orv::workforce::ops
