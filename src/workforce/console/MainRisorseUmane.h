#pragma once
// The human-resources console TfrmMainRisorseUmane, opened by the main
// menu's "Risorse Umane" tile: six tabs (operators, hours register, clock
// events, communications, places, statistics), every tab's period on the
// current month when it shows. The operators tab lists the operators with
// their filter, picture, editor, guarded delete and prints, and keeps the
// print selection of the hours prints.
#include "ConsoleLogic.h"
#include "workforce/exports/Attendance.h"

#include <QDialog>
#include "toolkit/window/StatusLine.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace orv::registries {
class OperatoriTab;
}

namespace orv::workforce {

class ClockEventsTab;
class CommunicationsTab;
class BoardView;
class HoursChartTab;
class PresenceChart;
class HoursRegisterTab;

class TfrmMainRisorseUmane : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMainRisorseUmane(QWidget* owner);

    static QString notReadyText() {
        return QStringLiteral("Questa sezione non è ancora disponibile in questa versione del programma.");
    }

    QLabel* pnlTitolo = nullptr;
    QTabWidget* pcRisorseUmane = nullptr;
    QWidget *tsOperatori = nullptr, *tsEntrateUscite = nullptr, *tsTimbrature = nullptr, *tsComunicazioni = nullptr,
            *tsLocalizza = nullptr, *tsStatistiche = nullptr;
    registries::OperatoriTab* operatori = nullptr;   // DBGOperatori and its filter, detail and prints
    HoursRegisterTab* registro = nullptr;            // the hours register of "Entrate Uscite"
    ClockEventsTab* timbrature = nullptr;            // the clock events of "Timbrature"
    CommunicationsTab* comunicazioni = nullptr;      // the app's communications of "Comunicazioni"
    HoursChartTab* statistiche = nullptr;            // the hours chart of "Statistiche"
    PresenceChart* presenze = nullptr;               // the presence chart of "Timbrature"
    BoardView* board = nullptr;                      // the boxes of "Localizza"
    QRadioButton *rbPresenzeLOC = nullptr, *rbPassaggiLOC = nullptr;
    QToolButton *imgRefreshLoc = nullptr, *imgUP = nullptr, *imgDOWN = nullptr;
    // Builds the board of the day in the chosen view, on the active "Localizza" tab.
    void refreshBoard();

    // "STAMPE" of the operators tab.
    QComboBox *cbMeseOP = nullptr, *cbAnnoOP = nullptr;
    QDateEdit *dtpDaDataOre = nullptr, *dtpADataOre = nullptr;
    QComboBox *cbAziendaDoveOP = nullptr, *cbTipoLavOPE = nullptr, *cbAziendaOpeST = nullptr,
              *cbOperatoreOpeST = nullptr, *cbLuogoOpeST = nullptr;
    QToolButton* imgResetFiltroOperatori = nullptr;

    // The periods of the other tabs.
    QComboBox *cbMese = nullptr, *cbAnno = nullptr, *cbMeseDET = nullptr, *cbAnnoDET = nullptr, *cbMeseSE = nullptr,
              *cbAnnoSE = nullptr, *cbMeseChart = nullptr, *cbAnnoChart = nullptr;
    QDateEdit *dtpDaData = nullptr, *dtpAData = nullptr, *dtpDaDataDET = nullptr, *dtpADataDET = nullptr,
              *dtpDaDataSE = nullptr, *dtpaDataSE = nullptr, *dtpDaDataChart = nullptr, *dtpADataChart = nullptr,
              *dtpDaDataPR = nullptr, *dtpADataPR = nullptr, *dtpDataLOC = nullptr;
    QLabel* lbMeseAnno = nullptr;
    // The import of the app's clock events: its company and operator, the
    // company's meaning, the button and the progress label.
    QComboBox *cbAzienda = nullptr, *cbOperatore = nullptr;
    QCheckBox* tsFiltraOpAttiviEU = nullptr;
    QRadioButton *rbAzDoveDipendente = nullptr, *rbAzDoveHaLavorato = nullptr;
    QToolButton* imgImportaOreAPP = nullptr;    // "IMPORTA ORE DA APP"
    StatusLine* lbInfo = nullptr;

    // Imports the operators' clock events of the tab's period, company and operator.
    void ImportaOreDaApp();
    QAction* ImportaOREdaFileEsterno = nullptr;   // "- Importa ORE da file Esterno"
    QToolButton* imgEXCInOut = nullptr;            // the export menu pmExcel, on "Entrate Uscite"
    QToolButton* imgEXC = nullptr;                 // the same on "Operatori"
    QToolButton* imgStampaInOut = nullptr;         // the hours prints pmStampaInOut, on "Entrate Uscite"
    // "T.O.": the detail file carries the origin columns; one box on each
    // tab, kept alike.
    QCheckBox *cbTipoOre = nullptr, *cbTipoOreOP = nullptr;
    StatusLine* lbStatusOP = nullptr;
    StatusLine* lbStatus = nullptr;   // the prints' status on the two tabs

    // The print selection of each tab, with the names of the picked rows.
    HoursSelection operatorsTabSelection() const;
    HoursSelection inOutSelection() const;

    // The print selection as the controls stand.
    PrintSelection printSelection() const;
    // Clears the print selectors and puts the print period on this month.
    void resetPrintSelection();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildOperatorsTab();
    QWidget* pendingTab(const QString& name, const QString& caption, QWidget* top);
    QWidget* periodRow(QWidget* parent, QComboBox*& mese, QComboBox*& anno, QDateEdit*& da, QDateEdit*& a);
    void setPeriodsOnThisMonth();
    void fillPrintSelectors();
    void followPrintMonth();

    bool m_shown = false;
    int m_oldOpeSize = 0;
};

} // namespace orv::workforce
