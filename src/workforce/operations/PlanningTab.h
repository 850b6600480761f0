#pragma once
// The "Analisi  Programmazione" tab of the operations window: the planned
// works of a period as a Gantt chart of operators, implements or tractors,
// with the details of a resource's day in a floating box (PlanningLogic).
#include "PlanningLogic.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QTextEdit;
class QToolButton;

namespace orv::notebook {
class GanttChart;
}

namespace orv::workforce::ops {

class PlanningTab : public QWidget {
    Q_OBJECT
public:
    explicit PlanningTab(QWidget* parent = nullptr);

    void prepare();
    PlanFilter filter() const;
    // imgRefreshChClick, imgResetChClick.
    void refresh();
    void reset();
    const QList<PlanBar>& bars() const { return m_bars; }

    QDateEdit *dtpDaDataCh = nullptr, *dtpADataCh = nullptr;
    QComboBox *cbAzCHECh = nullptr, *cbOpeCh = nullptr, *cbTrattCh = nullptr, *cbAtrCh = nullptr;
    QRadioButton *rbOpeCh = nullptr, *rbATRCh = nullptr, *rbTrattCh = nullptr;
    QLabel* lbdbcInfo = nullptr;
    QLabel* lbGanttVuoto = nullptr;   // stands in the chart's place while it has no bars
    QToolButton *imgRefreshCh = nullptr, *imgResetCh = nullptr;
    notebook::GanttChart* dbcAP = nullptr;
    QTextEdit* reHint = nullptr;

protected:
    void enterEvent(QEnterEvent* e) override;

private:
    QList<PlanBar> m_bars;
    PlanKind m_kind = PlanKind::Operators;
};

} // namespace orv::workforce::ops
