#pragma once
// The "Statistiche" tab of the notebook window: the cost of products and
// fertilisers of a year per place and crop, as totals or per hectare.
#include "notebook/window/TreatmentCharts.h"

#include <QWidget>

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace orv::notebook {

class StatisticsTab : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsTab(QWidget* parent = nullptr);
    void onShow();
    // "ATTIVA CHART": the statistics of the choices drawn.
    void imgAttivaClick();
    void imgResetCHARTClick();
    StatFilter filter() const;
    const Statistics& last() const { return m_last; }

    QChartView* dbcStatistiche;
    QLabel* lbSottoTitolo;
    QComboBox *cbLuogoChart, *cbAnnoCHART, *cbTipoColturaCHART, *cbAziendaCHART;
    QCheckBox* tsTotalioHaChart;
    QPushButton *imgResetCHART, *imgAttiva;

private:
    void draw(const Statistics& s, bool perHectare);
    Statistics m_last;
};

QWidget* makeStatisticsTab(QWidget* parent);

} // namespace orv::notebook
