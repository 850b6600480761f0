#pragma once
// The "Pagamenti" tab of the accounting window: the register of the
// account's payment terms (SQLPagamenti) and the option controls that
// compose a new term (PaymentTermComposer), insert it, copy a stored one
// (double click) and reset the controls.
#include "PaymentTermComposer.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orv {
class AccountingWindowState;
class RegisterView;
} // namespace orv

namespace orv::accounting {

class PagamentiTab : public QWidget {
    Q_OBJECT
public:
    explicit PagamentiTab(QWidget* parent, AccountingWindowState* state = nullptr);

    PaymentTermComposer composer;
    RegisterView* list = nullptr;
    QRadioButton* rbBonifico = nullptr;
    QRadioButton* rbAssegno = nullptr;
    QRadioButton* rbRicevuta = nullptr;
    QRadioButton* rbContanti = nullptr;
    QRadioButton* rbFineMese = nullptr;
    QRadioButton* rbDataFattura = nullptr;
    QRadioButton* rbConsegna = nullptr;
    QRadioButton* rbDataFissa = nullptr;
    QLabel* lbGiorno = nullptr;
    QLabel* lbMese = nullptr;
    QSpinBox* seGiorno = nullptr;
    QSpinBox* seMese = nullptr;
    QCheckBox* cbImpostaPercManualmente = nullptr;
    QCheckBox* cbSlot[PaymentTermComposer::kSlots] = {};
    QLineEdit* eSlot[PaymentTermComposer::kSlots] = {};
    QLabel* lbDescrizione = nullptr;
    QLabel* lbNRate = nullptr;
    QPushButton* btInserisciPagamento = nullptr;
    QPushButton* Button2 = nullptr;

    // The window's show-time set-up: "S" at end of month, the description
    // may be composed, the register is read.
    void prepare();
    // Inserts the composed term; true when it was stored.
    bool inserisci();
    // Copies the grid's current term into the controls.
    void copiaCorrente();
    // The controls shown as the composer holds them.
    void sync();

private:
    AccountingWindowState* m_state = nullptr;
};

} // namespace orv::accounting
