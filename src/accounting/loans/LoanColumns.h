#pragma once
// The columns of the loans list and of a plan's instalments, and how each
// shows its value (the list's money with one decimal, every other amount
// with two).
#include <QList>
#include <QString>
#include <QVariant>

namespace orv::accounting::loans {

struct LoanColumn {
    const char* field;
    const char* title;
    int width;
    // Money: the loans list's own "#,0.0"; Cents: every other amount, with two decimals.
    enum Kind { Text, Date, Money, Number, Cents } kind = Text;
};

const QList<LoanColumn>& loanListColumns();
const QList<LoanColumn>& loanDetailColumns();
// "#,0.0;- #,0.0"
QString loanMoney1(const QVariant& v);
// The cell's text of a value of the column.
QString loanCellText(const LoanColumn& c, const QVariant& v);

} // namespace orv::accounting::loans
