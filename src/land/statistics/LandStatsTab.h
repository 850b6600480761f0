#pragma once
#include "land/statistics/LandStats.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

class QChart;
class QChartView;

// The "Statistiche" tab: the bar chart of cultivated square metres, free
// square metres and vines per place, twelve places a page, the series
// switches and the status label.
namespace orv::land {

class LandStatsTab : public QWidget {
    Q_OBJECT
public:
    // filter: what the filter panel holds when the chart is refreshed.
    explicit LandStatsTab(std::function<LandStatsFilter()> filter, QWidget* parent = nullptr);

    // Reads the chart with the panel's filter and shows its first page.
    void attivaChart();
    void showPage(int page);

    LandStatsLogic& logic() { return m_logic; }
    QChart* chart() const { return m_chart; }

    QLabel* lbSubtitle = nullptr;
    QChartView* dbcStatistiche = nullptr;
    QCheckBox* cbMqVitatiChart = nullptr;
    QCheckBox* cbMqLiberiChart = nullptr;
    QCheckBox* cbNCeppiChart = nullptr;
    QPushButton* imgAttivaChart = nullptr;   // "REFRESH CHART"
    QLabel* lbStatusPresenze = nullptr;
    QToolButton* btPrev = nullptr;
    QToolButton* btNext = nullptr;
    QLabel* lbPage = nullptr;

private:
    void buildSeries();
    std::function<LandStatsFilter()> m_filter;
    LandStatsLogic m_logic;
    QChart* m_chart = nullptr;
};

} // namespace orv::land
