#pragma once
// TfrmDisciplinare: the editor of one production regulation group, opened
// by the regulation tab of the harvest window. A thin window over
// DisciplinareLogic: "INSERISCI-MODIFICA" stores the group at once (one
// unit of work per save), "Conferma" and "Annulla" only close.
#include "harvest/regulations/DisciplinareLogic.h"
#include "toolkit/AreaRegistry.h"

#include <QDialog>
#include <memory>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace orv::harvest {

class TfrmDisciplinare : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDisciplinare(QWidget* owner);
    ~TfrmDisciplinare() override;

    // Set by the caller before showing: "INSERIMENTO" or "MODIFICA", and
    // for "MODIFICA" the group id.
    QString frmSTATO;
    QLineEdit* eID_RAGGRUPPAMENTO = nullptr;

    // Header.
    QLineEdit* eDescrizione = nullptr;
    QComboBox* cbAnno = nullptr;
    QComboBox* cbTipoColtura = nullptr;
    QLabel* lbVarietaColtura = nullptr;
    QComboBox* cbVarietaColtura = nullptr;
    QLineEdit* eNote = nullptr;
    // Base box.
    QComboBox* cbConsorzio = nullptr;
    QComboBox* cbDenConsBase = nullptr;
    QLineEdit *eQliBaseHA = nullptr, *eQliBaseHa1A = nullptr, *eQliBaseRidottoHA = nullptr, *eEuBaseQle = nullptr;
    QLineEdit *eEuBaseHA = nullptr, *eQProducibiliBase = nullptr, *eQRidottoBase = nullptr, *eQDeltaBase = nullptr;
    QLineEdit *eEProducibiliBase = nullptr, *eERidottoBase = nullptr, *eEDeltaBase = nullptr;
    // Overrun box.
    QComboBox* cbConsorzioSupero = nullptr;
    QComboBox* cbDenConsSupero = nullptr;
    QLineEdit *eQliSupeHA = nullptr, *eQliSupeHa1A = nullptr, *eQliSupeRidottoHA = nullptr, *eEuSupeQle = nullptr;
    QLineEdit *eEuSupeHA = nullptr, *eQProducibiliSupe = nullptr, *eQRidottoSupe = nullptr, *eQDeltaSupe = nullptr;
    QLineEdit *eEProducibiliSupe = nullptr, *eERidottoSupe = nullptr, *eEDeltaSupe = nullptr;
    // Totals box.
    QLineEdit *eQProducibiliTot = nullptr, *eQRidottoTot = nullptr, *eQDeltaTot = nullptr, *eQEttatoTot = nullptr;
    QLineEdit *eEProducibiliTot = nullptr, *eERidottoTot = nullptr, *eEDeltaTot = nullptr, *eEEttatoTot = nullptr;
    // Land.
    QGroupBox* gbTerreni = nullptr;
    QListWidget* clbPoderi = nullptr;
    QListWidget* clbAppezza = nullptr;
    QPushButton *btPodereT = nullptr, *btPodereN = nullptr, *btAppezzaT = nullptr, *btAppezzaN = nullptr;
    QGroupBox* gbSuperfici = nullptr;
    QLabel *lbMqT = nullptr, *lbMq1 = nullptr, *lbMq2 = nullptr, *lbMq0 = nullptr;
    // Foot.
    QPushButton* Button3 = nullptr;   // "INSERISCI-MODIFICA"
    QPushButton* Button2 = nullptr;   // "Conferma"
    QPushButton* Button1 = nullptr;   // "Annulla"
    StatusLine* lbUltimoInsMod = nullptr;
    QLabel* lbProg = nullptr;

    DisciplinareLogic& logic() { return *m_logic; }

    // The controls into the logic; the figures and surfaces shown again.
    void storeControls();
    void refreshFigures();
    // "INSERISCI-MODIFICA".
    bool inserisciModifica();

    // Closing asks the question while nothing was stored.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void loadOnShow();
    void showRecord();
    void fillVarieties();
    void showLand(bool on);
    void refreshSurfaces();
    void recolourPlots();
    void spin(QLineEdit* e, bool up);
    std::unique_ptr<DisciplinareLogic> m_logic;
    bool m_loaded = false;
    bool m_busy = false;
};

// The opener of the editor (openers::kDisciplinare): a new regulation, or
// the stored group of the request's record.
int openDisciplinare(const OpenRequest& request);

} // namespace orv::harvest
