#pragma once
#include "land/browser/LandBrowserLogic.h"
#include "land/browser/LandFilters.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

// The window of the land registry, opened from the main menu's land tile
// and from the notice of new places: the caption "GESTIONE TERRENI" over
// the tabs of companies, plots, farms, places, statistics and crop plan
// (the plots shown first) and the filter panel that serves every tab.
namespace orv::land {

class LandFilterPanel;
class LandRegister;

class TfrmMainMenuTerreni : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainMenuTerreni(QWidget* owner = nullptr);
    ~TfrmMainMenuTerreni() override;

    // Tab captions, in their order.
    static QStringList tabCaptions();
    static QString notAvailableText();

    // Reads the lists as the window's first showing does (timing log, the
    // pickers of the filter panel, the plots at today); showEvent runs it once.
    void loadLists();
    // The register filter of the places, farms and plots (and the companies'
    // search on their tab), from the panel as it stands.
    void filtraTerreni();
    void filtraAziende();
    // Clears the panel and lists everything again.
    void resetFiltri();
    // A new reference date: the places, farms and plots are read again.
    void changeReferenceDate(const QDate& d);
    // Reads the open lists and the panel's pickers again after a change of
    // land (a plot deleted, cloned or moved to another company); the plots
    // themselves only when asked.
    void rereadLandLists(bool withPlots);
    // The companies tab's summary title switch.
    void switchCompaniesSummary();
    LandTab currentTab() const;
    void showTab(LandTab tab);

    QLabel* lbCaption = nullptr;
    QTabWidget* pcTerreni = nullptr;
    LandFilterPanel* pnlFiltri = nullptr;
    LandRegister* regAziende = nullptr;
    LandRegister* regAppezzamento = nullptr;
    LandRegister* regPodere = nullptr;
    LandRegister* regLuogo = nullptr;
    QWidget* tabStatistiche = nullptr;
    QWidget* tabPianoColturale = nullptr;

    // Companies panel.
    QLabel* lbAziendeTutte = nullptr;
    QTextEdit* reAziendaTutte = nullptr;
    QLabel* imgAzienda = nullptr;
    // Places panel.
    QLabel* imgLocalita = nullptr;
    QRadioButton* rbMappaLuogo = nullptr;
    QRadioButton* rbMappaPersonalizzata = nullptr;
    QLabel* lbImgMap = nullptr;
    QLabel* lbLuogoR = nullptr;
    QTextEdit* reLuogoPoderi = nullptr;
    QTextEdit* reLuogoApz = nullptr;
    QTextEdit* reLuogoVarieta = nullptr;
    // Farms panel.
    QLabel* lbPodereR = nullptr;
    QLabel* imgPoderePodere = nullptr;
    QLabel* imgPodereAzienda = nullptr;
    QLabel* imgPodereLocalita = nullptr;
    QTextEdit* rePodereApz = nullptr;
    QTextEdit* rePodereVarieta = nullptr;
    // Plots panel.
    QLabel* lbAppezza = nullptr;
    QLabel* imgAppezzamentoAppezzamento = nullptr;
    QLabel* imgAppezzamentoAzienda = nullptr;
    QLabel* imgAppezzamentoColtura = nullptr;
    QPushButton* btDisegnaMappa = nullptr;
    QPushButton* btClona = nullptr;
    QPushButton* btCambiaAzienda = nullptr;

    // The values shown in the information panels, by object name of their
    // label ("lbLuogo_DATA_DISMISSIONE" ...), for the current rows.
    QLabel* infoLabel(const QString& name) const;

    // Refreshes the picture and information panel of a tab.
    void refreshPanel(LandTab tab);
    // The name lists of the places' or farms' panels (their buttons).
    void loadNameLists(NameListLevel level);
    // The file a click on a picture enlarges.
    QString enlargeFile(QLabel* picture) const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildCompaniesTab();
    QWidget* buildPlacesTab();
    QWidget* buildFarmsTab();
    QWidget* buildPlotsTab();
    QLabel* addInfo(QWidget* panel, const QString& name, const QString& caption);
    QLabel* addPicture(QWidget* panel, const char* name);
    void setInfo(const QString& name, const QVariant& v, bool date = false);
    void showInfo(const QString& name, bool on);
    void refreshImages(LandTab tab);
    void onTabChanged(int index);
    LandRegister* registerOf(LandTab tab) const;

    bool m_loaded = false;
    QHash<QString, QLabel*> m_info;
    QHash<qint64, NameLists> m_placeLists, m_farmLists;
    bool m_placeListsLoaded = false, m_farmListsLoaded = false;
    QHash<int, int> m_oldWidths;
};

} // namespace orv::land
