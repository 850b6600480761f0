#pragma once
// The contractors console (window "TERZISTI - SQUADRE DI LAVORO"), opened
// from the main menu's contractors tile and from the accounting window: the
// contractor and team companies, the hourly works register, the per-unit
// works, the teams' app clock events with the presence chart, the boards of
// "Localizza" and the cost chart. Each tab is a thin widget over the logic
// beside it (ContractorCompanies, HourlyRegister, AppEvents, CostChart).
#include "HourlyRegister.h"

#include <QDialog>
#include <QHash>
#include <QTableView>
#include <QVariantMap>
#include <functional>
#include "toolkit/window/StatusLine.h"

class QButtonGroup;
class QChartView;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QTextEdit;

namespace orv::workforce {
class BoardView;
class PresenceChart;
}

namespace orv {
class RowsModel;
}

namespace orv::contractors {

class OtherWorksTab;

class TfrmTerzisti : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTerzisti(QWidget* owner);
    // The grid is emptied first: its cells read this window's rows.
    ~TfrmTerzisti() override;

    QLabel* Panel1 = nullptr;
    QTabWidget* tsTerzisstiHA = nullptr;
    QWidget *TabSheet1 = nullptr, *tsEntrateUscite = nullptr, *tsTerzistiHA = nullptr, *TabSheet2 = nullptr,
            *tsLocalizza = nullptr, *tsStatistiche = nullptr;
    bool fgFiltraChart = true;

    // ---- Companies
    QTableView* DBGAziende = nullptr;
    RowsModel* mAziende = nullptr;
    QLabel* imgAzienda = nullptr;
    QLineEdit *eNomeBreveApp = nullptr, *eScadenzaApp = nullptr, *eUsernameApp = nullptr, *ePasswordApp = nullptr,
              *eDelegaTimbro = nullptr;
    QPushButton *btNuovaAz = nullptr, *btModificaAz = nullptr, *btEliminaAz = nullptr;
    QDateEdit *dtpDaDataTOT = nullptr, *dtpADataTOT = nullptr;
    QComboBox *cbMeseTOT = nullptr, *cbAnnoTOT = nullptr, *cbAziendaDoveTOT = nullptr, *cbLuogoTOT = nullptr,
              *cbAziendaTerziTOT = nullptr, *cbTipoLavoTOT = nullptr;
    QToolButton *imgResetTOT = nullptr, *imgStampaTOT = nullptr, *Image5 = nullptr;
    void refreshCompanies();
    void UpdateImgAzienda();
    void openAzienda(bool insert);
    bool deleteCurrentCompany();
    void cbMeseTOTSelect();
    void imgResetTOTClick();
    qint64 currentCompany() const;
    QVariantMap currentCompanyRow() const;

    // ---- Hourly works
    QDateEdit *dtpDaDataORA = nullptr, *dtpADataORA = nullptr, *dtpDataPagamentoORE = nullptr;
    QComboBox *cbMeseORA = nullptr, *cbAnnoORA = nullptr, *cbAziendaCHEORA = nullptr, *cbAziendaDoveORA = nullptr,
              *cbAddebitareAORA = nullptr, *cbLuogoORA = nullptr, *cbTipoLavoORA = nullptr;
    QLabel *lbMeseAnnoORA = nullptr, *lbAlertFiltraOra = nullptr, *lbDettaglio = nullptr;
    StatusLine* lbInfo = nullptr;
    QToolButton *imgRefreshOra = nullptr, *imgResetFiltroTerziORA = nullptr, *imgEvidenziaDate = nullptr,
                *imgUtilityAPP = nullptr, *imgImportaOreAPP = nullptr;
    QPushButton *Image6 = nullptr, *Image4 = nullptr, *btInsOre = nullptr, *Button11 = nullptr;
    QSpinBox *seOreMin = nullptr, *seOreMax = nullptr;
    QLineEdit *eOreMeseORA = nullptr, *ePrezzoORATotMese = nullptr;
    QTableView* dbg1 = nullptr;
    RowsModel* m1 = nullptr;
    QChartView* dbcTotali = nullptr;
    HourlyFilter hourlyFilter() const;
    void filtraOre();            // the first screen of rows
    void filtraOre(int limit);   // at most limit rows, -1 all
    void calcolaTotMese();
    void staleOn();
    void cbAnnoORASelect();
    void imgResetFiltroTerziORAClick();
    qint64 currentHourlyId() const;
    void pagamento(bool paid);
    void eliminaRiga();
    void eliminaOre(const QString& mode);
    void gestisciOre();
    void importaOreApp();
    void evidenziaDate();
    void paintHourly();
    bool staleReminder() const { return m_stale; }

    // ---- Per-unit works ("ALTRE Lavorazioni")
    OtherWorksTab* otherWorks = nullptr;

    // ---- App events
    QComboBox *cbAziendaDET = nullptr, *cbMeseDET = nullptr, *cbAnnoDET = nullptr, *cbLuogoDET = nullptr;
    QDateEdit *dtpDaDataDET = nullptr, *dtpADataDET = nullptr, *dtpDaDataPR = nullptr, *dtpADataPR = nullptr;
    QRadioButton *rbSoloValidiT = nullptr, *rbSoloAnnT = nullptr, *rbTuttiT = nullptr;
    QToolButton *imgRefreshTRAPP = nullptr, *imgResetTA = nullptr, *Image1 = nullptr;
    QTableView* dbgTerziAPP = nullptr;
    RowsModel* mTerziAPP = nullptr;
    workforce::PresenceChart* presenze = nullptr;
    void filtraEventi();
    void cbAnnoDETSelect();
    void imgResetTAClick();
    void stampaEventi();

    // ---- Localizza
    QDateEdit* dtpDataLOC = nullptr;
    QRadioButton *rbPresenzeLOC = nullptr, *rbPassaggiLOC = nullptr;
    QPushButton* Button10 = nullptr;
    workforce::BoardView* board = nullptr;
    QLabel* lbLocalizzaVuoto = nullptr;   // in the board's place until ESEGUI
    void eseguiLocalizza();

    // ---- Cost chart
    QDateEdit *dtpDaDataChart = nullptr, *dtpADataChart = nullptr;
    QComboBox *cbAziendaCHEChart = nullptr, *cbAziendaDoveChart = nullptr, *cbLuogoChart = nullptr,
              *cbAnnoChart = nullptr, *cbMeseChart = nullptr;
    QLabel *lbLuogo = nullptr;
    StatusLine* lbStatus = nullptr;
    QRadioButton *rbAziendaTerzi = nullptr, *rbMese = nullptr, *rbTipoLavoro = nullptr;
    QToolButton *Image3 = nullptr, *imgRefreshChart = nullptr;
    QChartView* dbcOreLavo = nullptr;
    int chartRefreshes = 0;   // refreshes made, for the reset's single refresh
    void updateChart();
    void cbAziendaDoveChartClick();
    void cbAnnoChartSelect();
    void Image3Click();

    // The last known width of DBGAziende, dbg1 and dbgTerziAPP, from which
    // their columns are scaled when the window changes size.
    int oldSize(const QTableView* grid) const { return m_gridWidths.value(grid); }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildCompaniesTab();
    QWidget* buildHourlyTab();
    QWidget* buildOtherWorksTab();
    QWidget* buildEventsTab();
    QWidget* buildLocalizzaTab();
    QWidget* buildStatsTab();
    void fillSelectors();
    void FormShow();
    void setupPrintMenus();   // TfrmTerzistiPrints.cpp
    bool m_shown = false;
    bool m_stale = false;
    bool m_dateBands = false;
    int nClickEvidenziaDate = 1;
    int m_limit = -1;
    QList<QVariantMap> m_companies, m_hourly, m_events;
    // The hourly register's colours: the hours' limits and each row's day band.
    HourlyColours m_hourlyLook{};
    QVector<char> m_hourlyBands;
    QHash<const QObject*, int> m_gridWidths;
};

// The filter of a tab from its pickers, and the per-unit print menu for the
// image of the "ALTRE Lavorazioni" tab (TfrmTerzistiPrints.cpp).
struct TerziFilter;
TerziFilter filterOf(QComboBox* dove, QComboBox* che, QComboBox* tipo, QDateEdit* from, QDateEdit* to);
QMenu* perUnitPrintMenu(QWidget* owner, std::function<TerziFilter()> filter, QLabel* status);

} // namespace orv::contractors
