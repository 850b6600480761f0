#pragma once
// The field-report browser window (tile 107, "Segnalazioni da APP"): nine
// tabs, opening on "Localizza Segnalazioni". SegnalazioniLogic holds what it
// reads and does; the window only wires its controls to it.
#include "monitoring/reports/SegnalazioniLogic.h"

#include <QDialog>
#include <array>
#include "toolkit/window/StatusLine.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QTabWidget;
class QTableView;
class QTextEdit;

class QChartView;

namespace orv {
class MapView;
}

namespace orv::monitoring {

class TrapsTab;

class TfrmSegnalazioniAPP : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSegnalazioniAPP(QWidget* owner = nullptr);
    ~TfrmSegnalazioniAPP() override;

    SegnalazioniLogic& logic() { return m_logic; }
    QWidget* page(ReportsTab tab) const { return m_pages[int(tab)]; }
    ReportsTab currentTab() const;
    void setCurrentTab(ReportsTab tab);

    QLabel* Panel1 = nullptr;
    QLineEdit* ed = nullptr;
    QTabWidget* PageControl1 = nullptr;

    // Analytic tab.
    QTableView* dbgSegnala = nullptr;
    QTableView* dbgRiepilogoTotES = nullptr;
    QLineEdit* eNomeLuogoES = nullptr;
    QLineEdit* eEventoDescES = nullptr;
    QLineEdit* eFilareES = nullptr;
    QLineEdit* eTagDett = nullptr;
    QLineEdit* eAccuracy = nullptr;
    QTextEdit* DBRichEdit2 = nullptr;
    QComboBox* cbLuogoES = nullptr;
    QComboBox* cbSegnalazioneES = nullptr;
    QComboBox* cbUtenteES = nullptr;
    QLineEdit* eTagES = nullptr;
    QComboBox* cbAziendaDoveES = nullptr;
    QComboBox* cbApzES = nullptr;
    QRadioButton* rbRisolteES = nullptr;
    QRadioButton* rbNONRisolteES = nullptr;
    QRadioButton* rbTutteES = nullptr;
    QCheckBox* cbFiltraPerDataES = nullptr;
    QDateEdit* dtpDaDataES = nullptr;
    QDateEdit* dtpADataES = nullptr;
    QPushButton* imgStampa = nullptr;
    QPushButton* imgResetSA = nullptr;
    QPushButton* imgRefreshES = nullptr;
    QPushButton* imgUtilityAPP = nullptr;
    QLabel* lbChiudiApri = nullptr;
    QMenu* pmUtilityAPP = nullptr;
    QMenu* pmStampa = nullptr;

    // Summary tab.
    QTableView* dbgSint = nullptr;
    QTableView* dbgRiepilogoTotSINT = nullptr;
    QTableView* dbgRiepilogoTotAnnoSINT = nullptr;
    QLabel* lbSintLuogo = nullptr;
    QLabel* lbSintMq = nullptr;
    QLabel* lbSintCeppi = nullptr;
    QLabel* lbTotHa = nullptr;
    QLabel* lbTotCeppi = nullptr;
    QComboBox* cbLuogoSint = nullptr;
    QComboBox* cbSegnalazioneSint = nullptr;
    QRadioButton* rbRisolteSint = nullptr;
    QRadioButton* rbNONRisolteSint = nullptr;
    QRadioButton* rbTutteSint = nullptr;
    QCheckBox* cbFiltraPerDataSint = nullptr;
    QDateEdit* dtpDaDataSint = nullptr;
    QDateEdit* dtpADataSint = nullptr;
    QPushButton* imgSS = nullptr;
    QPushButton* imgResetSint = nullptr;
    QPushButton* imgRefreshSINT = nullptr;

    // Map tab.
    QLabel* imgLuogoLS = nullptr;
    QComboBox* cbLuogoLS = nullptr;
    QComboBox* cbSegnalazioniLS = nullptr;
    QRadioButton* rbRisolteLS = nullptr;
    QRadioButton* rbNONRisolteLS = nullptr;
    QRadioButton* rbTutteLS = nullptr;
    QTableView* dbgLS = nullptr;
    QPushButton* imgStampaLS = nullptr;
    QPushButton* imgResetLS = nullptr;
    QLabel* lbSpetaLS = nullptr;
    MapView* wbMapsApp_Edge = nullptr;
    QTimer* tmrSpeta = nullptr;   // counts the half seconds while a map loads (sSpeta)
    int sSpeta = 0;
    // Kept out of sight: the period pickers (disabled) and the year spin,
    // which the window sets to the current year when it shows.
    QDateEdit* dtpDaDataLS = nullptr;
    QDateEdit* dtpADataLS = nullptr;
    QSpinBox* seAnnoLS = nullptr;

    // Types tab.
    QTableView* dbgTipoEvento = nullptr;
    QLineEdit* eDescEvento = nullptr;
    QLineEdit* eNomeBreve = nullptr;
    QComboBox* cbEventoSuccessivo = nullptr;
    QLineEdit* eTraGG = nullptr;
    QPushButton* Button1 = nullptr;
    QList<QPushButton*> colorImages;

    // Traps tab: the zoom picture, dragged, zoomed with the wheel and put
    // back with a double click.
    QLabel* imageZoom = nullptr;
    // The traps tab; the import of the selected capture event (the list's
    // double click and the menu item).
    TrapsTab* trapsTab = nullptr;
    void importaCattureSelezionata();
    QRect FOrgImgBounds;

    // Chart tab.
    QChartView* dbcStatistiche = nullptr;
    QDateEdit* dtpDaDataChart = nullptr;
    QDateEdit* dtpADataChart = nullptr;
    QComboBox* cbLuogoChart = nullptr;
    QComboBox* cbSegnalazioneChart = nullptr;
    QComboBox* cbMeseChart = nullptr;
    QComboBox* cbAnnoChart = nullptr;
    QRadioButton* rbNONRisolteChart = nullptr;
    QRadioButton* rbRisolteChart = nullptr;
    QRadioButton* rbTutteChart = nullptr;
    QCheckBox* cbNeiLuoghiChart = nullptr;
    QPushButton* imgResetChart = nullptr;
    QPushButton* imgRefreshChart = nullptr;
    StatusLine* lbStatus = nullptr;
    QLabel* lbChartPage = nullptr;
    QLabel* lbChartTitle = nullptr;
    QLabel* lbChartSubtitle = nullptr;
    int chartPage = 0;

    // What the controls say, into the logic's filters, and back.
    void readAnalyticFilter();
    void writeAnalyticFilter();
    void readSummaryFilter();
    void writeSummaryFilter();
    void readMapFilter();
    // What the map says before a place is chosen.
    static QString chooseMapPlaceText();
    void readChartFilter();
    // The tabs after their logic changed.
    void showAnalytic();
    void showSummary();
    void showTypes();
    void drawChart();
    void showPlacePicture();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildAnalytic();
    QWidget* buildSummary();
    QWidget* buildMap();
    QWidget* buildTypes();
    QWidget* buildChart();
    void fillCombos();
    void syncCurrentReport();
    void syncCurrentType();
    void mapChanged(bool placeClicked);
    SegnalazioniLogic m_logic;
    std::array<QWidget*, kReportsTabs> m_pages{};
    bool m_shown = false;
    bool m_sintShown = false;
    bool m_loading = false;
};

} // namespace orv::monitoring
