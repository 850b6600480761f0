#pragma once
// The per-unit contractor work entry ("INSERIMENTO LAVORAZIONE TERZISTA"):
// a modal dialog over PerUnitEntry. Each store is its own unit of work,
// committed before its message; closing the form undoes nothing.
#include "PerUnitWorks.h"
#include "toolkit/AreaRegistry.h"

#include <QDialog>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace orv {
class RowsModel;
}

namespace orv::contractors {

class TfrmTerzistiEttaro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTerzistiEttaro(QWidget* owner = nullptr);
    // The grid is emptied first: its cells read this window's rows.
    ~TfrmTerzistiEttaro() override;

    // Set by the opener before the form shows.
    QString frmSTATO = QStringLiteral("INSERIMENTO");
    QLineEdit* eRaggruppamento = nullptr;

    QComboBox *cbAziendaTERHA = nullptr, *cbAzDove = nullptr, *cbColtura = nullptr, *cbTipoLavo = nullptr,
              *cbUM = nullptr, *cbAddebitareA = nullptr;
    QListWidget *clbPoderi = nullptr, *clbAppezza = nullptr;
    QDateEdit *dtpDaData = nullptr, *dtpaData = nullptr;
    QLineEdit *eGG = nullptr, *eQta = nullptr, *eCostoLavoroUM = nullptr, *eCostoTotaleLavo = nullptr,
              *eNote = nullptr;
    QLabel *lbAlert = nullptr, *lbSuperficie = nullptr, *imgAzienda = nullptr;
    StatusLine* lbInfo = nullptr;
    QPushButton *btInsModLavorazione = nullptr, *btNuovo = nullptr, *btEstraiEuroUM = nullptr;
    QTableView* dbgGiaInseriti = nullptr;
    RowsModel* mGiaInseriti = nullptr;

    PerUnitEntry& logic() { return m_entry; }

    void cercaPrezzo();
    void completaTerreni();
    void UpdatePlantationArea();
    void btInsModLavorazioneClick();
    void nuovoClick();
    void refreshStored();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<QVariantMap> m_stored;   // the works already stored, as the grid shows them
    void fromControls();
    void toNumbers();
    void dtpDaDataCloseUp(bool start);
    void cbAzDoveClick();
    void setCaption();
    PerUnitEntry m_entry;
    bool m_shown = false, m_loading = false;
};

// The opener of the form (openers::kTerzistiEttaro): a new grouping, or
// the stored grouping the request's argument "raggruppamento" names.
int openTerzistiEttaro(const OpenRequest& request);

} // namespace orv::contractors
