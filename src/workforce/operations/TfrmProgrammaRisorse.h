#pragma once
// The planned-work editor: creates or rewrites one planned work (a group of
// LAVORAZIONI_PROG rows, one per day). Every press of the save button is one
// stored action; closing only closes.
#include "PlannedWorkLogic.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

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

    QComboBox *cbTipoLavo, *cbAzCHE, *cbAzDOVE, *cbColtura, *cbOperatore, *cbATR, *cbTrattrice, *cbNomeSquadra;
    QDateEdit *dtpDaData, *dtpAData;
    QLineEdit *eGG, *eNote;
    QListWidget* clbPoderi;
    QLabel *lbInfo, *lbSuperficie, *lbmFilari, *lbOperatori;
    QPushButton *btInsModLavorazione, *btNuovaLavorazione, *btNuovoOperatore;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void fillLookups();
    void executingChanged();
    void whereChanged();
    void cropChanged();
    void periodClosed(bool startChanged);
    bool m_shown = false;
    QGroupBox *m_gbChe, *m_gbDove, *m_gbColtura, *m_gbPoderi, *m_gbRisorse;
    Decimal m_surface, m_rowLength;
};

} // namespace orv::workforce::ops
