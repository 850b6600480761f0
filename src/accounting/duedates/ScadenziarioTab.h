#pragma once
// The "Scadenziario" tab of the accounting window: the filtered register of
// instalments with its totals, the edits of the selected instalment, the
// payment buttons and the document highlight. The logic is ScadenzeLogic.
#include "ScadenzeLogic.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {
class RowPanel;
}

namespace orv {
class AccountingWindowState;
class RegisterView;
}

namespace orv::accounting {

class ScadenziarioTab : public QWidget {
    Q_OBJECT
public:
    ScadenziarioTab(QWidget* parent, AccountingWindowState* state);

    // filtraSQLScadenze: rebuilds and runs the list, fills the totals, shows
    // the edit group only with rows.
    void filtraSQLScadenze();
    // setDateinModifica: the three pickers from the current instalment.
    void setDateinModifica();
    void resetFiltro();
    void evidenzia();
    // Prints the list with "Scadenziario.rtm"; "Nessun Record Trovato" with no rows.
    bool stampa();
    ScadenzeFilter currentFilter() const;

    QComboBox *cbTipoDocSCAD = nullptr, *cbAziendaScad = nullptr, *cbCausaleScad = nullptr, *cbCliForScad = nullptr;
    QComboBox *cbMeseScad = nullptr, *cbAnnoScad = nullptr;
    QDateEdit *dtpDaDataScad = nullptr, *dtpADataScad = nullptr;
    QRadioButton *rbTutteScad = nullptr, *rbPagatiScad = nullptr, *rbNONPagatiScad = nullptr;
    QPushButton *Image10 = nullptr, *imgFiltroScad = nullptr, *imgEvidenziaSCAD = nullptr, *imgStampaSca = nullptr;
    QLineEdit *ePagatoScad = nullptr, *eNONPagatoScad = nullptr, *eResiduoScad = nullptr;
    QGroupBox* gbModificaPag = nullptr;
    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr;
    QDateEdit *dtpDataScadenzaMOD = nullptr, *dtpDataPagamentoMOD = nullptr, *dtpDataPagamento = nullptr;
    QLineEdit *eNumero = nullptr, *eData = nullptr, *eTotale = nullptr, *ePagatoDoc = nullptr, *eNonPagatoDoc = nullptr,
              *eTipoDoc = nullptr;
    QPushButton *btPagata = nullptr, *btNonPagata = nullptr;
    RegisterView* list = nullptr;

signals:
    // A payment changed: the documents register reads again.
    void paymentsChanged();

private:
    void prepare();
    void rowChanged();
    bool postPanel();
    bool actOnRow(const std::function<bool(qint64)>& action);
    void afterPayment(qint64 id);
    qint64 currentId() const;
    QVariant currentValue(const QString& field) const;
    void fillCombo(QComboBox* cb, const QString& sql);
    void monthOrYearChosen();

    AccountingWindowState* m_state = nullptr;
    qint64 m_editId = 0;        // the row whose amount and note are shown
    QString m_editAmount, m_editNote;
    bool m_amountUnread = false;   // the row's amount is past what the program computes with
    RowPanel* m_rows = nullptr;
    bool m_loading = false;
    bool m_announcing = false;   // while it tells the other tabs of a payment
};

} // namespace orv::accounting
