#pragma once
#include "products/editors/FitoColturaLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The product editor: a product of the national list added to the account
// for one crop type (INSERIMENTO), or the account's data of a product on a
// crop changed (MODIFICA). One unit of work: "INSERISCI - MODIFICA" writes
// the product and its authorisation and commits; leaving without saving
// undoes everything, after the question when something was changed.
namespace orv::products {

class TfrmFitoColtura : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmFitoColtura(QWidget* owner);

    // Set by the opener (MODIFICA).
    QString FitoNReg;
    QString ColturaComuneID;
    QString colturaID;
    FitoColturaLogic logic;

    QComboBox *cbTipoColtura, *cblFornitore, *cbIva, *cbUM, *cbAvversita, *cbAvversitaColl;
    QComboBox *cbFinoAFase, *cbDopoFase, *cbDivietoInFase, *cbIndPericolo;
    QLineEdit *eNReg, *eDescrizione, *ePrincipioAttivo, *eProduttore, *eAttivita, *eStatoAmm;
    QLineEdit *eCUx100g, *eGrX100MLProd, *eRispetto, *eMdaCorpi, *eIndPericoloH, *eCosto, *eCostoeIva;
    QLineEdit *ePercRicarico, *eGiacenzaIniziale, *eRientro, *eCoperturagg, *eSicurezzagg;
    QLineEdit *eDoseMinHA, *eDoseMaxHA, *eDoseMaxHL, *eMaxIntAnno, *eMaxCons, *eNoteLImUso, *eNote;
    QLineEdit *eScadAut, *eDataRevoca, *eDataSmaltimento;
    QLineEdit *cbCercaFito;
    QComboBox *cbPrincipioA, *cbAttivita, *cbConsorzio;
    QRadioButton *rbBio, *rbConv, *rbSQNPI, *rbTutti;
    QPushButton* btResetFiltro;
    QCheckBox* ckRitirati;
    QLabel *lbCosto, *lbScegliColtura = nullptr;
    StatusLine* lbInsMod;
    QGroupBox *gbFitoMinistero, *gbAutorizzazione;
    QTableWidget* dbgFitoMAIN;
    QPushButton *btCopia, *btSalva, *btChiudi, *btInserisciH, *btEliminaH;

    // What the buttons and choices do (also called by tests).
    void cropChosen();
    void copyFromMinistry();
    void filterMinistry();
    void resetFilter();
    MinistryFilter currentFilter() const;
    // "Ritirati": the list with the withdrawn products, painted red, or
    // only the usable ones.
    void loadMinistry();
    void markModified();

public slots:
    void reject() override;

protected:
    QVariant recordId() const override;
    bool hasPendingChanges() const override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void afterLoad();
    bool m_opened = false;
};

// Opens the product editor; request id: the authorisation (FITO_COLTURA)
// id for MODIFICA, none for INSERIMENTO.
int openFitoColtura(const OpenRequest& request);
inline constexpr const char* kFitoOpener = openers::kFito;

} // namespace orv::products
