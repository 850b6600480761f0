#pragma once
// The "Mutui - Leasing - Scadenze" tab of the accounting window: the entry
// panel of a plan on the left, the list of plans with its filter and
// balances on the right, the instalments of a plan with the payment panel
// in place of the list. The logic is Loans.h and LoansPanel.h.
#include "Loans.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTextEdit;

namespace orv {
class AccountingWindowState;
}

namespace orv::accounting::loans {

class LoansTab : public QWidget {
    Q_OBJECT
public:
    LoansTab(QWidget* parent, AccountingWindowState* state);

    // The panel for the current values (visualizzaML).
    void visualizza();
    void nuovo();
    // The list's current plan into the panel (copiaMutuo).
    void copiaMutuo();
    void filtra();
    void resetFiltro();
    void inserisci(bool selectedRent = false);
    void anteprima();
    void dettagli(bool open);
    void esegui();
    bool stampaRiepilogo();
    bool stampaDettaglio();

    PlanHeader currentHeader() const;
    PlanEntry currentEntry() const;
    ListFilter currentFilter() const;
    QString currentNumber() const;

    // Entry panel.
    QComboBox *cbTipoML = nullptr, *cbAziendaML = nullptr, *cbCliForML = nullptr, *cbCreditoDebitoML = nullptr;
    QLineEdit *eDescML = nullptr, *enDocIntML = nullptr;
    QGroupBox *gbInfoML = nullptr, *gbValoriML = nullptr, *gbValoriUnicaRataML = nullptr;
    QComboBox *cbTipoDocML = nullptr, *cbAtrML = nullptr, *cbPodereML = nullptr, *cbPeriodicitaML = nullptr;
    QLineEdit* eNDocML = nullptr;
    QDateEdit *dtpDataDocML = nullptr, *dtpDataInizioML = nullptr, *dtpDataScadUnicaML = nullptr;
    QLineEdit *eImportoTotML = nullptr, *eImportoRataML = nullptr, *ePercIntML = nullptr, *eRiscattoML = nullptr;
    QLineEdit *eNRateAnnoML = nullptr, *eDurataAnniML = nullptr, *eImportoScadUnicaML = nullptr;
    QLabel *lbRiscattoML = nullptr, *lbNRateML = nullptr, *lbProgML = nullptr;
    QCheckBox *cbFineMeseML = nullptr, *cbPiuUnaRataML = nullptr;
    QSpinBox* seNRateML = nullptr;
    QPushButton *btNuovoML = nullptr, *btVisualizzaML = nullptr, *btInserisciML = nullptr;
    QPlainTextEdit* mmAmmortamento = nullptr;
    // List.
    QGroupBox* gbFiltroML = nullptr;
    QComboBox *cbAziendaFML = nullptr, *cbCliForMLF = nullptr, *cbTipoMLF = nullptr, *cbCreditoDebitoFML = nullptr;
    QRadioButton *rbTuttiML = nullptr, *rbPagatiML = nullptr, *rbNonPagatiML = nullptr;
    QCheckBox* cbVediSaldiML = nullptr;
    QPushButton *imgRefreshML = nullptr, *imgResetML = nullptr, *imgStampaML = nullptr, *btEliminaML = nullptr,
                *btDettagliML = nullptr;
    QTableWidget* dbgML = nullptr;
    QTextEdit* reInfoML = nullptr;
    // Instalments.
    QTableWidget* dbgDettML = nullptr;
    QGroupBox* gbPagamentiML = nullptr;
    QRadioButton *rbPagataML = nullptr, *rbNonPagataML = nullptr, *rbRataSelML = nullptr, *rbFinoADataML = nullptr,
                 *rbTutteRateML = nullptr, *rbDocSelML = nullptr, *rbTuttiDocML = nullptr;
    QDateEdit* dtpDataPagML = nullptr;
    QLabel *lbDataPagamentoML = nullptr, *lbTipoMLFM = nullptr, *lbAziendaMLFM = nullptr;
    StatusLine* lbInfoML = nullptr;
    QComboBox *cbTipoMLFM = nullptr, *cbAziendaMLFM = nullptr;
    QPushButton *btSpostaDateML = nullptr, *btEseguiML = nullptr;
    QStackedWidget* right = nullptr;

    QList<QVariantMap> listRowsShown, detailRowsShown;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Shows each instalment's "i di n" in lbProgML while a plan is generated.
    InstalmentProgress showProgress();
    void kindChosen();
    void recalc();
    void periodicityChosen();
    void paymentLayout();
    void fillList();
    // Narrows the list's text columns until every figure column is in view.
    void fitListColumns();
    void fillDetail();
    void fillCombo(QComboBox* cb, const QString& sql, bool empty = true);
    AccountingWindowState* m_state = nullptr;
    bool m_recalc = true;
};

} // namespace orv::accounting::loans
