#pragma once
// The tab "Statistiche" of the workforce console: the hours chart with its
// groupings, measures and filters, 12 bars a page.
#include "HoursCharts.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QToolButton;

namespace orv::workforce {

class HoursChartTab : public QWidget {
    Q_OBJECT
public:
    // The month, year and range pickers belong to the console's period row.
    HoursChartTab(QWidget* parent, QComboBox* cbMeseChart, QComboBox* cbAnnoChart, QDateEdit* dtpDaDataChart,
                  QDateEdit* dtpADataChart);

    HoursChartFilter filter() const;
    void updateChart();
    // "RESET FILTRO": operators, cost, the company that did the work, this
    // month, every place and operator; then the chart.
    void resetFilter();
    // The companies, then every place and operator.
    void prepare();
    // The places and operators of the chosen company (all without one).
    void cbAziendaChartClick();
    void showPage(int page);
    const HoursChart& chart() const { return m_chart; }
    int page() const { return m_page; }

    QRadioButton *rbOperatori, *rbTipoLavoro, *rbMese, *rbLuogo, *rbCosto, *rbRetribuzione, *rbOre, *rbAzCheChart,
        *rbAzDoveChart;
    QComboBox *cbAziendaChart, *cbLuogoChart, *cbOperatoriChart, *cbTipoLavoChart;
    QToolButton *Image5, *Image4, *btPrev, *btNext;
    QChartView* dbcOreLavo;
    QLabel* lbGraficoVuoto = nullptr;   // stands in the chart's place while it has no bars
    QLabel *lbPagina;
    StatusLine* lbStatus;

private:
    QComboBox *m_mese, *m_anno;
    QDateEdit *m_from, *m_to;
    HoursChart m_chart;
    ChartMeasure m_measure = ChartMeasure::Cost;
    int m_page = 0;
};

} // namespace orv::workforce
