#pragma once
// The planned-work editor: creates or rewrites one planned work (a group of
// LAVORAZIONI_PROG rows, one per day). Every press of the save button is one
// stored action; closing only closes.
#include "PlannedWorkLogic.h"
#include "PlanningLogic.h"

#include <QDialog>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;

namespace orv::notebook {
class GanttChart;
}

namespace orv::workforce::ops {

class TfrmProgrammaRisorse : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgrammaRisorse(QWidget* parent = nullptr);

    QString frmSTATO = QStringLiteral("INSERIMENTO");   // or "MODIFICA"
    QLineEdit* eRaggruppamento = nullptr;               // the code being edited (hidden)

    // The controls as the entry to save.
    PlannedWorkEntry entry() const;
    // Validates and writes the group; true when stored.
    bool inserisciModifica();
    void nuovaLavorazione();   // "NUOVA LAV."
    void nuovoOperatore();     // "NUOVO OPE"
    void visualizzaComponenti();
    void updatePlantationArea();
    // The resource chart: how busy the operators, implements or tractors
    // already are ("REFRESH GRAFICO", "RESET FILTRO").
    void refreshChart();
    void resetChart();
    const QList<PlanBar>& chartBars() const { return m_bars; }
    // A click on a bar of the chart: the details of its resource's day.
    void showBarDetails(int index, const QPoint& pos);

    QComboBox *cbTipoLavo, *cbAzCHE, *cbAzDOVE, *cbColtura, *cbOperatore, *cbATR, *cbTrattrice, *cbNomeSquadra;
    QDateEdit *dtpDaData, *dtpAData;
    QLineEdit *eGG, *eNote;
    QListWidget* clbPoderi;
    QLabel *lbSuperficie, *lbmFilari, *lbOperatori;
    StatusLine* lbInfo;
    QPushButton *btInsModLavorazione, *btNuovaLavorazione, *btNuovoOperatore;
    // The pictures beside the choices.
    QLabel *imgAzCHE = nullptr, *imgAzDOVE = nullptr, *imgColtura = nullptr, *imgOperatore = nullptr,
           *imgATR = nullptr, *imgTrattrice = nullptr;
    // The resource chart.
    QGroupBox* gbChart = nullptr;
    QRadioButton *rbOpeCh = nullptr, *rbAtrCh = nullptr, *rbTrattCh = nullptr;
    QDateEdit *dtpDaDataCh = nullptr, *dtpADataCh = nullptr;
    QToolButton *imgRefreshCh = nullptr, *imgResetCh = nullptr;
    QLabel* lbdbcInfo = nullptr;
    notebook::GanttChart* dbcAP = nullptr;
    QTextEdit* reHint = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void changeEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillLookups();
    void executingChanged();
    void whereChanged();
    void cropChanged();
    void periodClosed(bool startChanged);
    void showPictures();
    void clearChoice(QComboBox* cb);
    bool m_shown = false;
    QGroupBox *m_gbChe, *m_gbDove, *m_gbColtura, *m_gbPoderi, *m_gbRisorse;
    Decimal m_surface, m_rowLength;
    QList<PlanBar> m_bars;
    PlanKind m_kind = PlanKind::Operators;
    QMap<QObject*, QComboBox*> m_frames;   // a frame double-clicked clears its choice
};

} // namespace orv::workforce::ops
