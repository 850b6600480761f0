#pragma once
#include "land/editors/PodereLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

// The record form of one farm.
namespace orv::land {

class TfrmPodere : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmPodere(QWidget* owner);

    // The farm to show (frmSTATO "MODIFICA" or browse); "INSERIMENTO": a new one.
    qint64 podereID = 0;
    PodereLogic logic;

    QLineEdit *eCodice, *eDescrizione, *eIndirizzo, *eCAP, *eProvincia, *eCodNazComune, *eLAT, *eLNG, *eZoom;
    QLineEdit *DBEdit10, *DBEdit1, *eRata, *eCostoAcq, *eOneri, *DBEdit2, *DBEdit3, *DBEdit5;
    QComboBox *DBCAziendaNome, *DBCLocalitaNome, *cbComune, *cbTipoPossesso, *cbPeriodicita, *cbFornitore;
    QDateEdit *dtpDataVendita, *dtpDataPrimoPag, *dtpDataScadContratto;
    QCheckBox* tsPodereOmogeneo;
    QGroupBox *gbAffittoAcquisto, *gbAppezzamenti, *gbImg, *gbCaricaConsulta;
    QLabel *lbBloccato, *lbRata, *lbFornitore, *lbScadenza, *lbCostoAcq, *lbOneri, *lbInfo, *imgRec, *lbImgHint,
        *lbDoc, *lbVendita, *lbPrimoPag;
    QPushButton *btLinkSitoComune, *btSplitImporti, *btApz, *btDoc, *btCaricaImg, *btNuovoDoc, *btModificaDoc,
        *btEliminaDoc, *btAnnulla, *btConferma;
    QTableWidget* DBGAppezza;
    QTableView* dbgSelDoc;

    // The place choice of DBCLocalitaNome.
    void placeChosen();
    // The plot list shown or hidden.
    void toggleAppezzamenti();
    // The farm's attachments shown or hidden.
    void toggleDocumenti();
    void showOwnership();
    // The attachment navigator: a new document, the current one changed or
    // deleted with its alerts, all inside the farm's unit of work.
    void nuovoDocumento();
    void modificaDocumento();
    void eliminaDocumento();

public slots:
    void accept() override;

protected:
    QVariant recordId() const override { return podereID; }
    void showEvent(QShowEvent* e) override;
    bool hasPendingChanges() const override;

private:
    // The attachment dialog over a new row (grid null) or the grid's current one.
    void documentDialog(QTableView* grid);
    void afterLoad();
    void fillPlots();
    void openDocuments();
    void afterDocumentDialog();
    bool m_opened = false;
    bool m_daShow = false;
    // Plots split or cleared, or attachments changed, in the unit.
    bool m_unitWrites = false;
};

// Opens the farm editor on a farm (browse or edit) or on a new one: the land
// browser's opener, and the one the alerts window uses on a farm's alert.
int openFarm(const OpenRequest& request);

} // namespace orv::land
