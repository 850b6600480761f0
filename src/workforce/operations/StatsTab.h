#pragma once
// The "Statistiche" tab of the operations window: the cost chart by work
// type or by place over the works tab's period (StatsLogic).
#include "StatsLogic.h"

#include <QWidget>
#include <functional>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QToolButton;
class QChart;
class QChartView;
class QBarSeries;

namespace orv::workforce::ops {

class StatsTab : public QWidget {
    Q_OBJECT
public:
    explicit StatsTab(QWidget* parent = nullptr);

    void prepare();
    void setPeriod(const QDate& from, const QDate& to);
    StatsFilter filter() const;
    // imgRefreshCHARTClick.
    void refresh();
    // imgResetCHARTClick: the works tab's period back to the year (resetPeriod), no company or place.
    void reset();
    std::function<void()> resetPeriod;

    const QList<CostBar>& bars() const { return m_bars; }

    QComboBox *cbAziendaCHART = nullptr, *cbLuogoCHART = nullptr;
    QRadioButton *rbLavorazioniCHART = nullptr, *rbLuoghiCHART = nullptr;
    StatusLine* lbStatus = nullptr;
    QToolButton *imgRefreshCHART = nullptr, *imgResetCHART = nullptr;
    QDateEdit *dtpDaDataCHART = nullptr, *dtpADataCHART = nullptr;
    QChartView* dbcST = nullptr;
    QLabel* lbGraficoVuoto = nullptr;   // stands in the chart's place while there is none

private:
    QDate m_from, m_to;
    QList<CostBar> m_bars;
};

} // namespace orv::workforce::ops
