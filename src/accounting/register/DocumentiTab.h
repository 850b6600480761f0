#pragma once
// The "Documenti" tab of the accounting window: the register of accounting
// documents with its filter and totals, the navigator that opens the entry
// form and deletes a document with everything linked to it, the print menu
// (document, register summary, CSV) and the menu of data changes. The logic
// is DocumentRegister and DocumentChange.
#include "DocumentRegister.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace orv {
class AccountingWindowState;
class RegisterView;
}

namespace orv::accounting {

class DocumentiTab : public QWidget {
    Q_OBJECT
public:
    DocumentiTab(QWidget* parent, AccountingWindowState* state);

    // filtraSQLDoc: rebuilds and runs the register, fills the totals.
    void filtraSQLDoc();
    void resetFiltro();
    // The toggle: the ten types or the four accounting ones, selection cleared, filter run.
    void setTuttiDocumenti(bool on);
    DocumentFilter currentFilter() const;
    // The current row's values (empty without rows).
    QVariantMap currentDocument() const;
    // The register's rows as read.
    QList<QVariantMap> rows() const;

    // The navigator's actions on the current document.
    void nuovoDocumento();
    void modificaDocumento();
    void eliminaDocumentoCorrente();
    void cambiaDati(const QString& cosa);
    bool stampaRiepilogo();
    bool esportaRiepilogo();
    bool mailDocumentoCorrente();
    // The e-invoice buttons follow the current document (visualizzaSDI).
    void visualizzaSDI();
    bool inviaASDICorrente();
    bool creaFECorrente();
    bool stampaModuloSDICorrente();
    // A supplier's e-invoice (XML or signed envelope) imported as a purchase document.
    bool importaFE();

    QComboBox *cbTipoDoc = nullptr, *cbAziendaDOC = nullptr, *cbCausaliDOC = nullptr, *cbCliForDOC = nullptr;
    QComboBox *cbMeseDOC = nullptr, *cbAnnoDOC = nullptr;
    QPushButton* tsTipoDoc = nullptr;
    QDateEdit *dtpDaDataDOC = nullptr, *dtpADataDOC = nullptr;
    QPushButton *imgRefresh = nullptr, *imgResetDOC = nullptr, *imgStampaDoc = nullptr, *imgUtilityAPP = nullptr,
                *imgMailDoc = nullptr, *imgCreaFE = nullptr, *imgInviaASDI = nullptr, *imgImportaFE = nullptr;
    QMenu *pmStampaDoc = nullptr, *pmUtilityDoc = nullptr;
    QLineEdit *DBEdit11 = nullptr;
    StatusLine* lbInfoDOC = nullptr;
    QLineEdit *eNDoc = nullptr, *eImponibile = nullptr, *eImposta = nullptr, *eTotDocIvato = nullptr,
              *ePagato = nullptr, *eResiduo = nullptr;
    RegisterView* list = nullptr;

private:
    void prepare();
    void fillCombo(QComboBox* cb, const QString& sql);
    void monthOrYearChosen();
    void returnTo(const QString& nDocInterno);
    void afterChange(const QString& nDocInterno);
    QString currentNumber() const;
    bool refusedWhenSent();
    // Tells the other tabs that documents changed (the register has read again itself).
    void announce();

    AccountingWindowState* m_state = nullptr;
    // The register's rows were read (its query holds them, none copied).
    bool m_loaded = false;
    bool hasRows() const;
    bool m_announcing = false;
};

} // namespace orv::accounting
