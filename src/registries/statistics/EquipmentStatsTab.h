#pragma once
#include "registries/statistics/EquipmentStats.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGraphicsItem;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QToolButton;

class QChart;
class QChartView;
class QStackedBarSeries;
class QBarCategoryAxis;
class QValueAxis;

// "Statistiche ATTREZZATURA": the filter panel, the bar chart of working
// hours or maintenance costs with its detail pane, the print menu.
namespace orv::registries {

class EquipmentStatsTab : public QWidget {
    Q_OBJECT
public:
    explicit EquipmentStatsTab(QWidget* parent = nullptr);

    // First showing: year and dates of this year, own companies all
    // checked, the equipment types with only "TRATTORE" checked, machines.
    void prepare();
    void fillClbAtrST();
    StatFilter filter() const;
    StatPeriod period() const;

    // The refresh button and the menu items.
    void refreshChart();
    void riepilogoTotale();
    void dettagliata(bool excel);
    void dettaglioManutenzioni();
    void verificaSuperfici();
    // A click on the chart at a point of the view; the pane's double click
    // on a line.
    void chartClicked(const QPoint& viewPos);
    void showPane(int row);
    void paneDoubleClicked(const QString& lineText);
    void showPage(int page);

    EquipmentStatsLogic& logic() { return m_logic; }

    QListWidget *clbAziendeST, *clbTipoAtrST, *clbAtrST;
    QPushButton *btAziSTN, *btAziSTT, *btTipoAtrSTN, *btTipoAtrSTT, *btAtrSTN, *btAtrSTT;
    QRadioButton *rbTutteAtrST, *rbAttiveAtrST, *rbNONAttiveAtrST;
    QRadioButton *rbTotaleAtrST, *rbAnnoAtrST, *rbMeseAtrST, *rbDaDataADataST;
    QGroupBox* gbDateAtrST;
    QComboBox* cbMeseST;
    QSpinBox* seAnnoST;
    QDateEdit *dtpDaDataST, *dtpADataST;
    QCheckBox* tsOreManutenzioni;
    QPushButton *imgRefreshST, *imgResetST;
    QToolButton* imgStampaAtrST;
    QMenu* pmStampaAtrST;
    StatusLine* lbinfoATR;
    QWidget* dbcOreLavo;          // the chart with its pane
    QChartView* chartView;
    QTextEdit* reHint;
    QToolButton *btPrev, *btNext;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void seAnnoSTChange();
    void reset();
    void showChart();
    void buildPage();
    void placeLabels();
    void fillPane(const QList<PaneLine>& lines);
    EquipmentStatsLogic m_logic;
    QChart* m_chart = nullptr;
    QStackedBarSeries* m_series = nullptr;
    QBarCategoryAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    QList<QGraphicsItem*> m_labels;
};

} // namespace orv::registries
