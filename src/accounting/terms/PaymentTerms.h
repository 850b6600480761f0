#pragma once
// What the "Pagamenti" tab of the accounting window stores and removes: a
// composed payment term inserted as a row of PAGAMENTI (one unit of work,
// committed before the grid is read again), and the guarded delete of a
// term. System terms (ids up to 999) only the master account may remove;
// the master account is the installation setting "Contabilita/AccountMaster"
// (default 100).
#include "PaymentTermComposer.h"

#include "toolkit/editors/EditorLogic.h"

#include <QVariant>

namespace orv::accounting {

// The row of PAGAMENTI of the current account that the tab writes.
class PaymentTermLogic : public TableEditorLogic {
public:
    PaymentTermLogic();
    // The composed term as the row's values.
    void fillFrom(const PaymentTermComposer& c);
};

// The master account that may change or delete system rows.
int masterAccount();
inline constexpr const char* kMasterAccountKey = "Contabilita/AccountMaster";
inline constexpr int kMasterAccountDefault = 100;
// Ids up to this are system rows of payment terms.
inline constexpr int kLastSystemTerm = 999;

inline QString missingInfoTitle() { return QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n"); }
inline QString duplicateTermText() { return QStringLiteral("Tipo di pagamento già Esistente."); }
inline QString notEditableText() { return QStringLiteral("RECORD NON MODIFICABILE"); }
inline QString usedIdText() { return QStringLiteral("ID movimentato.\nEliminazione Impossibile."); }
inline QString askDeleteTermText(const QString& descrizione) {
    return QStringLiteral("VUOI CANCELLARE \nIl Pagamento ") + descrizione + QStringLiteral("?");
}

// Inserts the composed term ("INSERISCI IL NUOVO PAGAMENTO"): the percentage
// check, the missing items and the duplicate description each stop it with
// their message; otherwise the row is written and committed. Returns the
// new id, or a null value when nothing was stored (a database failure is
// told and stores nothing).
QVariant insertPaymentTerm(const PaymentTermComposer& c);

// A stored term of the account as column name to value (the copy's source);
// empty when there is none.
QVariantMap paymentTermRow(qint64 id);

// Deletes a term after its guards and the question; true when it went.
bool deletePaymentTerm(qint64 id, const QString& descrizione);

} // namespace orv::accounting
