/*
 * Defines the columns of the loans list and of a plan's instalments, and turns a stored value into
 * the text of its cell. The kind set in a column's entry decides the format in loanCellText, and
 * both money kinds end in signedMoney with a different number of decimals.
 */
#include "accounting/loans/LoanColumns.h"
#include "data/StoredFigure.h"

#include "base/Decimal.h"

#include <QDate>

namespace orv::accounting::loans {


// Built once at the first call and then shared, so the returned reference stays valid. An entry
// without a kind is Text.
const QList<LoanColumn>& loanListColumns() {
    static const QList<LoanColumn> cols = {{"NOME_AZ", "Azienda", 80},
                                    {"NOME_CLIFOR", "Cli - For", 108},
                                    {"DESCRIZIONE", "Descrizione", 219},
                                    {"IMPORTO_INIZIALE", "Euro", 80, LoanColumn::Money},
                                    {"TASSO_INTERESSE_ANNO", "% Int.", 45, LoanColumn::Number},
                                    {"DATA_FINE", "Data Fine", 78, LoanColumn::Date},
                                    {"DURATA_ANNI", "N.Anni", 45},
                                    {"IMPORTO_RATA", "€ Rata", 75, LoanColumn::Money},
                                    {"IMPORTO_PAGATO_RATA", "Pagato Rata", 80, LoanColumn::Money},
                                    {"IMPORTO_RESIDUO_RATA", "Da Pag. Rata", 80, LoanColumn::Money},
                                    {"TIPO_INSERIMENTO", "Tipo Scadenza", 110}};
    return cols;
}

// The same IMPORTO_RATA that the loans list shows with one decimal is Cents here.
const QList<LoanColumn>& loanDetailColumns() {
    static const QList<LoanColumn> cols = {{"ANNO_MESE", "Anno Mese", 80},
                                    {"DATA_SCADENZA", "Data Rata", 80, LoanColumn::Date},
                                    {"DES_RATA", "Rata", 70},
                                    {"IMPORTO_RATA", "€ Rata", 90, LoanColumn::Cents},
                                    {"TASSO_INTERESSE_ANNO", "% Int.", 50, LoanColumn::Number},
                                    {"IMPORTO_RESIDUO", "€ Residuo", 100, LoanColumn::Cents},
                                    {"DATA_PAGAMENTO", "Pagata", 80, LoanColumn::Date}};
    return cols;
}

namespace {
// A money figure with its decimals, a negative one after "- "; a figure past
// what the program computes with shows whole.
QString signedMoney(const QVariant& v, int decimals) {
    // A figure that could not be read into a Decimal has no value to round or compare, so its own
    // text is returned before value() is used.
    const db::StoredFigure f = db::figure(v);
    if (!f.isRead())
        return f.shown(decimals);
    const Decimal d = f.value();
    const QString t = d.abs().toItalian(decimals);
    // The sign is tested after rounding, so that no "- 0,0" appears: with one decimal, -12.34
    // gives "- 12,3", while -0.04 rounds to zero and gives "0,0".
    return d.rounded(decimals).sign() < 0 ? QStringLiteral("- ") + t : t;
}
} // namespace

// "#,0.0;- #,0.0"
QString loanMoney1(const QVariant& v) { return signedMoney(v, 1); }

// A null gives an empty cell for every kind, so a missing amount is not mistaken for zero.
QString loanCellText(const LoanColumn& c, const QVariant& v) {
    if (v.isNull())
        return {};
    switch (c.kind) {
    case LoanColumn::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case LoanColumn::Money:
        return loanMoney1(v);
    case LoanColumn::Cents:
        return signedMoney(v, 2);
    case LoanColumn::Number:
        return db::figure(v).shown(2, false);
    default:
        return v.toString().trimmed();
    }
}

} // namespace orv::accounting::loans
