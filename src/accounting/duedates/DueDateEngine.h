#pragma once
// The one engine of due dates: from a document's date, its total and its
// payment term to the ordered instalments (label, due date, amount). The
// entry form's preview and the schedule written at confirmation both call
// it, so what the user sees is what is stored.
//
// Amounts are exact four-decimal values: each share is total x percent /
// 100 rounded to the fourth decimal, ties to even; shares are not rounded to
// cents (50 % of 123,45 is 61,725). The last share absorbs the difference so
// the shares add up to the total.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace orv::accounting {

// The columns of a payment term (PAGAMENTI) the engine reads.
struct DueDateTerm {
    QString ggMese;      // GG_MESE "dd/mm": one fixed date; empty when none
    bool fineMese = false;   // FINE_MESE "S": end of month, else days
    // PERC_ACCONTO, PERC_CONSEGNA, PERC_30GG, PERC_60GG, PERC_90GG, PERC_120GG
    std::array<Decimal, 6> percents{};

    // From a row of PAGAMENTI as column name to value (nulls count 0).
    static DueDateTerm fromRow(const QVariantMap& row);
};

struct DueInstalment {
    QString label;   // DES_RATA: "Data Unica ", "Acconto", "Consegna", "a 30 giorni" ... "a 120 giorni "
    QDate due;
    Decimal amount;
    friend bool operator==(const DueInstalment&, const DueInstalment&) = default;
};

// The four document types that have due dates.
bool hasDueDates(const QString& tipoDoc);
// "CREDITO" for money to receive ("FATTURA", "NOTA CREDITO FOR"), "DEBITO"
// for money to pay ("FATTURA FOR", "NOTA CREDITO").
QString dueKind(const QString& tipoDoc);

// The last day of the month k months after the day (a day the target month
// lacks becomes its last day first).
QDate endOfMonthAfter(const QDate& day, int months);

// total x percent / 100 to four decimals, ties to even.
Decimal shareOf(const Decimal& total, const Decimal& percent);

// The instalments of a document, in order: the fixed date first (whole
// total rounded to the cent), then the six shares whose percent is above 0.
QList<DueInstalment> dueInstalments(const QDate& docDate, const Decimal& total, const DueDateTerm& term);

// The preview under the payment term of the entry form: one line per
// instalment, label, tab, amount with two decimals + " €", tab, the short
// date. Empty for a type without due dates or a zero total.
QString dueDatePreview(const QString& tipoDoc, const QDate& docDate, const Decimal& total, const DueDateTerm& term);

} // namespace orv::accounting
