#pragma once
// The "Trattamenti da APP" tab of the notebook window over AppTreatmentsLogic.
#include "notebook/appimport/AppTreatments.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace orv::notebook {

class AppTreatmentsTab : public QWidget {
    Q_OBJECT
public:
    explicit AppTreatmentsTab(QWidget* parent = nullptr);
    AppTreatmentsLogic logic;
    // Each showing of the window: the lookups, the whole year in the pickers
    // and this month preselected; the lists wait for the first refresh.
    void onShow();
    void refresh();
    void fill();

    QDateEdit *dtpDaDataDET = nullptr, *dtpADataDET = nullptr;
    QComboBox *cbMeseDET = nullptr, *cbAziendaDET = nullptr, *cbLuogoDET = nullptr, *cbUtenteDET = nullptr,
              *cbTipoTrattamento = nullptr;
    QLabel *lbLuogoDET = nullptr, *lbTipoTrattamento = nullptr, *lbRefreshTRAPP = nullptr;
    StatusLine* lbInfoAPP = nullptr;
    QLabel *lbTipoAPP = nullptr, *lbDataAPP = nullptr, *lbLuogoAPP = nullptr, *lbOperatoreAPP = nullptr;
    QRadioButton *rbTuttiT = nullptr, *rbSoloImportatiT = nullptr, *rbSoloNONImportatiT = nullptr;
    QRadioButton *rbTrattamentiAPP = nullptr, *rbScaricoAPP = nullptr;
    QCheckBox* cbIncludiAnnullati = nullptr;
    QTableWidget *dbgEventi = nullptr, *dbgScarico = nullptr;
    QGroupBox *pnlAppProd = nullptr, *pnVisualizzaAPP = nullptr;
    QPushButton *imgImportaTA = nullptr, *imgRefreshTRAPP = nullptr, *imgResetTA = nullptr, *imgEvidenziaAPP = nullptr,
                *imgStampaAPP = nullptr, *imgUtilityAPP = nullptr, *Image21 = nullptr, *Image22 = nullptr;

private:
    void readFilters();
    void writeChoices();
    void fillLookup(QComboBox* cb, const QList<AppTreatmentsLogic::Choice>& items, const std::optional<qint64>& chosen);
    void showView();
    void showSummary();
    void importa();
    void evidenzia();
    void chart(bool operators);
    template <class F>
    void act(F&& f);
    bool m_filling = false;
    // Whether the lists were read: an empty list says why.
    bool m_read = false;
};

QWidget* makeAppTreatmentsTab(QWidget* parent);

} // namespace orv::notebook
