#pragma once
// The "Statistiche" tab of the accounting window: the selection panel, the
// cost chart (synthetic or per place), the detail box of a general-cost bar
// and the print menu. The rules live in CostStatsLogic; this widget wires
// the controls to them.
#include "contractors/stats/CostStats.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QBarSet;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolButton;
class QGroupBox;
class QGraphicsSimpleTextItem;

namespace orv {
class AccountingWindowState;
}

namespace orv::contractors {

class StatisticheTab : public QWidget {
    Q_OBJECT
public:
    explicit StatisticheTab(QWidget* parent = nullptr, AccountingWindowState* state = nullptr);

    // The show-time set-up: current year, every company checked, the lists
    // refilled, every work type and cost type checked; the chart hidden.
    void prepare();

    // The handlers (also driven by tests).
    void AggiornaPicettiST();
    void AggiornaColturaST();
    void AggiornaPoderiST();
    void getAreaColtivataST();
    void fillCLBLavoST();
    void seAnnoSTChange();
    void tsAnnoSTClick();
    void tsOreEuroSTClick();
    void clbTipoCostoSTClickCheck();
    void imgRefreshSTClick();
    void imgResetSTClick();
    void Series1Click(int index, const QPoint& at);
    void Stampa1Click();
    void Excel1Click();
    void Grafico1Click();
    // Prints every page of the chart on the printer (landscape).
    void printChart(QPrinter* printer);

    CostSelection selection() const;

    // Controls, named as the window names them.
    QListWidget *clbAziendeST = nullptr, *clbColtureST = nullptr, *clbPoderiST = nullptr, *clbLavorazioniST = nullptr,
                *clbTipoCostoST = nullptr;
    QLabel *lbAreaST = nullptr, *lbNoLavorazioniST = nullptr, *lbPagina = nullptr;
    StatusLine* lbStatusST = nullptr;
    QGroupBox* gbLavorazioniST = nullptr;
    QDateEdit *dtpDaDataST = nullptr, *dtpADataST = nullptr;
    QSpinBox* seAnnoST = nullptr;
    QComboBox* cbMeseST = nullptr;
    QPushButton *tsAnnoST = nullptr, *tsSinteOLuoghiST = nullptr, *tsOreEuroST = nullptr, *tsCostoDipOTipoLavo = nullptr;
    QCheckBox* cbSoloDisagiatiST = nullptr;
    QToolButton *imgRefreshST = nullptr, *imgResetST = nullptr, *Image5 = nullptr;
    QMenu* pmStampaStatistiche = nullptr;
    QChartView* dbcST = nullptr;
    QTextEdit* reHint = nullptr;

    const QList<CostRow>& costRows() const { return m_costRows; }
    const QList<PlaceRow>& placeRows() const { return m_placeRows; }
    int pageCount() const;
    void showPage(int page);
    QString chartSubtitle() const { return m_subtitle; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildChart();
    void drawPage();
    void placeValueLabels();
    void setToggle(QPushButton* t, bool on);
    QWidget* listBox(const QString& caption, QListWidget* list, const char* tName, const char* nName,
                     const std::function<void()>& changed);
    void showNotice(const QString& title, const QString& mark, const QPoint& at, int w, int h);
    void showDetail(const QList<DetailLine>& lines);
    bool perPlaceShown() const;

    AccountingWindowState* m_state = nullptr;
    CostStatsLogic m_logic;
    QList<CostRow> m_costRows;
    QList<PlaceRow> m_placeRows;
    bool m_lastPerPlace = false;
    bool m_lastHours = false;
    Period m_lastPeriod;
    CostSelection m_lastSelection;
    int m_page = 0;
    QString m_title, m_subtitle;
    QList<QGraphicsSimpleTextItem*> m_valueLabels;
    QGraphicsSimpleTextItem* m_pageText = nullptr;
    QList<QBarSet*> m_barSets;
    QPushButton *m_prev = nullptr, *m_next = nullptr;
    bool m_filling = false;
};

} // namespace orv::contractors
