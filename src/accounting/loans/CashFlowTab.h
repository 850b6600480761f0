#pragma once
// The "Piano Finanziario" tab of the accounting window: the list of open
// credits and debits with their running balance, or the monthly chart with
// the progressive balance, from an opening cash per company. The logic is
// CashFlow.h.
#include "CashFlow.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QLabel;

class QChartView;
class QChart;

namespace orv::accounting::cashflow {

class CashFlowTab : public QWidget {
    Q_OBJECT
public:
    CashFlowTab(QWidget* parent, AccountingWindowState* state);

    void setLiquidita();
    void refresh();
    void filtraTable();
    void filtraChart();
    void reset();
    void periodChosen();
    void evidenzia();
    bool stampaMese();
    bool stampaDettaglio();
    // Double click on a list row: prints its linked document.
    void openRow(int row);
    Query currentQuery() const;

    QLineEdit* eLiquiditaPF = nullptr;
    QComboBox *cbAziendaPF = nullptr, *cbMesePF = nullptr, *cbAnnoPF = nullptr;
    QDateEdit *dtpDaDataPF = nullptr, *dtpADataPF = nullptr;
    QRadioButton *rbTabellaPF = nullptr, *rbGraficoPF = nullptr;
    QCheckBox *cbCreditoPrev = nullptr, *cbDebitoPrev = nullptr;
    QPushButton *imgEseguiChPF = nullptr, *imgResetPF = nullptr, *imgEvidenziaPF = nullptr, *imgStampaPF = nullptr;
    QTableWidget* dbgPFT = nullptr;
    QChartView* dbcPF = nullptr;
    QList<ListRow> rows;
    QList<ChartRow> chart;

private:
    void paintList();
    AccountingWindowState* m_state = nullptr;
    QList<qint64> m_companies;
    // A liquidity typed since the field was last filled from the stored ones.
    bool m_typed = false;
};

} // namespace orv::accounting::cashflow
