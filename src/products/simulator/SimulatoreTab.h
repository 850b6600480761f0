#pragma once
#include "products/simulator/Simulatore.h"

#include "toolkit/grids/ColumnSort.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// The "SIMULATORE" tab of the notebook window: the planned treatments of a
// period, the land of the selected one in three check lists with its
// surface, the availability prints, the quick stock chart and the purchase
// proposals that open the order editor.
namespace orv::products {

class SimulatoreTab : public QWidget {
    Q_OBJECT
public:
    explicit SimulatoreTab(QWidget* parent = nullptr);

    QTableWidget* dbgOP;
    QComboBox *cbAnnoOP, *cbMeseOP, *cbColturaOP, *cbModelloOP, *cbAziendaTER;
    QToolButton *imgResetOP, *imgRefreshSimulatore, *imgStampaGestFito, *imgOrdiniGestFito, *imgEvidenziaGF;
    QListWidget *clbAziende, *clbPoderi, *clbAppezza;
    QLabel *lbSuperficie, *lbFilari, *lbCostoTP, *imgOK;
    StatusLine* lbInfoMag;
    QLabel* lbRefreshSimulatore;   // "ATTIVA", the caption of the chart's picture
    QRadioButton *rbBuffer, *rbNoBuffer, *rbTuttiBuffer;
    QDateEdit *dtpDaDataGestFito, *dtpADataGestFito;
    QPushButton* btMagRapido;
    QChartView* dbc;

    // The window's showing: this year, the whole year, the lists read.
    void onShow();
    // The list filtered by the controls; a year that is not a number is
    // told and the list stays as it was.
    void FiltraTrattProgOP();
    void imgResetOPClick();
    // The land of the current row (loaded once per planned treatment).
    void updateTerreniSimulatore();
    void clbAziendeClickCheck();
    void clbPoderiClickCheck();
    void rbTuttiBufferClick();
    void UpdatePlantationArea();
    // The selection as the computations take it.
    SimSelection selection() const;
    const PlannedTreatment* currentTreatment() const;
    void selectRow(int row);

    bool stampaRiepilogoOrdini(SimMode mode);
    bool stampaMagDaDataAData(bool magAzi);
    void btMagRapidoClick();
    void imgOrdiniGestFitoClick();

    const QList<PlannedTreatment>& rows() const { return m_rows; }
    // The rows in the order a heading's click chose, by the column's values.
    void sortRows(const ColumnSort& order);
    // Rows of one planned treatment share a colour while this is on.
    void imgEvidenziaGFClick();
    int oldIDTrattaSimulatore = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showRows();
    void showChart(const ChartResult& r);
    QList<qint64> checkedCompanyIds() const;
    QString checkedCompanyText() const;
    QList<PlannedTreatment> m_rows;
    Decimal m_superficie;
    bool m_filling = false;
    bool m_evidenzia = false;
};

QWidget* makeSimulatoreTab(QWidget* parent);

} // namespace orv::products
