#pragma once
// TfrmRaccolta: the delivery document editor, opened by the harvest
// register. A thin window over DeliveryLogic: every button stores at once
// (one unit of work per action) and closing only closes, asking first when
// nothing was stored since it opened.
#include "harvest/deliveries/DeliveryLogic.h"
#include "toolkit/AreaRegistry.h"

#include <QDialog>
#include <memory>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace orv::harvest {

class TfrmRaccolta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRaccolta(QWidget* owner);
    ~TfrmRaccolta() override;

    // Set by the opener before showing.
    QString frmSTATO = DeliveryLogic::insertMode();
    qint64 id_Documento = 0;
    QLineEdit* eRaggruppa = nullptr;

    // Header.
    QComboBox *cbAziProprietaria = nullptr, *cbAziCheRaccoglie = nullptr, *cbAziCheTrasporta = nullptr,
              *cbDestinatarioRaccolto = nullptr, *cbTipoColtura = nullptr, *cbVarietaColtura = nullptr,
              *cbDisciplinare = nullptr;
    QLabel *lbVarietaColtura = nullptr, *lbDisciplinare = nullptr, *imgColtura = nullptr;
    QDateEdit *dtpDataRaccolto = nullptr, *dtpDataConsegna = nullptr;
    QLineEdit *eAnno = nullptr, *eNDoc = nullptr, *eOraConsegna = nullptr, *eBabo = nullptr, *eNote = nullptr;
    // Row input.
    QGroupBox* gbDove = nullptr;
    QComboBox* cbPodere = nullptr;
    QListWidget* clbAppezza = nullptr;
    QPushButton *btAppezzaT = nullptr, *btAppezzaN = nullptr;
    QLabel* lbMqT = nullptr;
    QComboBox *cbTipoRaccolta = nullptr, *cbUMContenitori = nullptr;
    QLineEdit *eQli = nullptr, *eResaLitri = nullptr, *eResaPercentuale = nullptr, *eQtaContenitori = nullptr;
    QPushButton *btInserisci = nullptr, *btModifica = nullptr, *btEliminaRiga = nullptr, *btNuovoDoc = nullptr;
    StatusLine* lbUltimoInsMod = nullptr;
    // Current document.
    QLabel* lbRiepilogo = nullptr;
    QTableWidget* dbgDocCorrente = nullptr;
    QLineEdit *eQliTotDoc = nullptr, *eResaLitriTOT = nullptr, *eResaAVGTOT = nullptr, *eQtaCOntenitoriTOT = nullptr;
    QTextEdit* reLuoghi = nullptr;
    QToolButton *imgCaricaImgDoc = nullptr, *imgMostraPdfDoc = nullptr, *imgEliminaImgDoc = nullptr;
    // Reference panels.
    QPushButton *btDoc = nullptr, *btinfoAPP = nullptr;
    QGroupBox* gbDocInseriti = nullptr;
    QTableWidget* dbgRaccolta = nullptr;
    QRadioButton *rbDestSelezionata = nullptr, *rbDestTutte = nullptr, *rbPropSelezionata = nullptr,
                 *rbPropTutte = nullptr;
    QLineEdit* eQliTOT = nullptr;
    QGroupBox* pnlInfoDaAPP = nullptr;
    StatusLine* lbInfoAPP = nullptr;
    QCheckBox* tsFiltraAPP = nullptr;
    QTableWidget* dbgQtaDaEventi = nullptr;

    DeliveryLogic& logic() { return *m_logic; }

    // The actions, as the buttons run them.
    bool inserisci();
    bool modifica();
    bool eliminaRiga();
    void nuovoDocumento();
    void aggiornaTestaDocumento();
    // The controls into the logic and back.
    void storeControls();
    void showState();
    void refreshDatiDoc();
    void visualizzaInfoAPP();
    // A chosen file attached to the document.
    bool caricaDocumento(const QString& path);

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fillLookups();
    void showLines();
    void showSummary();
    void setCombo(QComboBox* cb, qint64 id);
    std::unique_ptr<DeliveryLogic> m_logic;
    bool m_shown = false;
    bool m_loading = false;
};

// The opener of the editor (openers::kRaccolta): a new document, or the
// stored document of the request's record with its rows' grouping.
int openRaccolta(const OpenRequest& request);

} // namespace orv::harvest
