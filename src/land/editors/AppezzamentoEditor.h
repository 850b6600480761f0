/*
 * Declares the Qt form on which one plot is edited. Its input widgets are public members, while
 * the record's values and the rules over them sit in the AppezzamentoLogic it holds by value.
 * Through recordId, accept, reject and hasPendingChanges the form plugs into EditorForm, and
 * openPlot is the free function that opens it from an OpenRequest.
 */
#pragma once
#include "land/editors/AppezzamentoLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/window/StatusLine.h"

// Forward declarations are enough here because the form holds only pointers to these widgets; code
// that uses them must include the Qt headers itself.
class QComboBox;
class QDateEdit;
class QFormLayout;
class QHBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The record form of one plot.
namespace orv::land {

class TfrmAppezzamento : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmAppezzamento(QWidget* owner);

    // 0 stands for no plot id yet, and recordId passes it on to the base unchanged.
    qint64 appezzamentoID = 0;
    AppezzamentoLogic logic;

    // The widget pointers have no initial value, unlike the layout pointers below, so each must be
    // assigned before it is read.
    QLineEdit *eCodice, *eDescrizione, *eRicerca, *eFogli, *eMappali, *eNote, *eIndirizzo, *eCAP, *eProvincia,
        *eCodNazComune, *eLAT, *eLNG, *eZoom, *eDistPiante, *eDistFilari, *eDistPali, *eNCeppi, *eSuperficieCAT,
        *eSuperficieCOL, *eSuperficieBuffer, *eSuperficieDisegnata, *eDaNFilare, *eANFilare, *eNFilariTOT, *eAnno,
        *eRata, *eCostoAcq, *eOneri, *eCostoImpianto, *ePrezzo, *eAmmAnno, *DBEdit1;
    QComboBox *DBCAziendaNome, *DBCLuogoNome, *DBCPodereNome, *cbComune, *cbTipoColtura, *cbVarietaColtura,
        *cbVarietaColturaSpecifica, *cbFormaAllevamento, *cbFormaIrrigazione, *cbTipoPossesso, *cbPeriodicita,
        *cbFornitore, *clbColore;
    QDateEdit *dtpDataFineImpianto, *dtpDataAttivazione, *dtpDataVendita, *dtpDataPrimoPag, *dtpDataScadContratto;
    QGroupBox *gbDistanze, *gbForma, *gbAffittoAcquisto, *gbImg;
    QLabel *lbModificaNo, *lbModificabili, *lbAziInfo, *lbLuoghiInfo, *lbPoderiInfo, *lbInfo, *lbImgHint, *imgRec, *ImgTipoColtura, *pnlColore, *lbRata, *lbFornitore, *lbScadenza, *lbCostoAcq, *lbOneri, *lbPrimoPag, *lbFineImpianto, *lbAttivazione, *lbVendita;
    StatusLine* lbInfoMAP;
    QPushButton *btLinkSitoComune, *btCaricaImg, *Button4, *btAnnulla, *btConferma;

    void searchCompanies();
    void companyChosen();
    void placeChosen();
    void cropChosen();
    void rowsLeft();

public slots:
    void accept() override;
    void reject() override;

protected:
    QVariant recordId() const override { return appezzamentoID; }
    void showEvent(QShowEvent* e) override;
    // Qt calls this only for objects on which the form has been installed as event filter.
    bool eventFilter(QObject* o, QEvent* e) override;
    bool hasPendingChanges() const override;

private:
    void push();
    void afterLoad();
    void fillPickers();
    void fillVarieties();
    void showLayout();
    void showOwnership();
    void showPossessionGroup();
    void showColour();
    QFormLayout* fId = nullptr;
    QHBoxLayout *luogoRow = nullptr, *podereRow = nullptr;
    bool m_opened = false;
    bool m_cancelAsked = false;
    QString m_oldComune;
};

// Opens the plot editor on a plot (browse or edit) or on a new one: the land
// browser's opener, and the one the alerts window uses on a plot's alert.
int openPlot(const OpenRequest& request);

} // namespace orv::land
