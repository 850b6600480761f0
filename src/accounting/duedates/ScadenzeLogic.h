#pragma once
// What the due-dates tab ("Scadenziario") of the accounting window reads,
// computes and writes, without a screen: the filtered list of instalments
// and its totals, the payment and date changes (each asked first and
// committed at once), the amount and note edits, the document highlight and
// the colours of the grid's cells.
#include "base/Decimal.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace orv {
class AccountingWindowState;
}

namespace orv::accounting {

struct ScadenzeFilter {
    enum class Paid { Tutti, Pagati, NonPagati };
    QString tipoDoc;     // empty: every type
    QVariant azienda;    // null: every company
    QVariant causale;    // null: every reason
    QVariant cliFor;     // null: every customer/supplier
    QDate da, a;         // due-date range, both ends included
    Paid paid = Paid::Tutti;
};

// The list's statement: code constants only, every value a bound parameter
// (binds receives them, the account included). Outer joins, so that an
// instalment without its term or its document is still listed.
QString scadenzeSql(const ScadenzeFilter& f, QVariantMap& binds);

struct ScadenzeTotals {
    Decimal pagato, nonPagato;
    Decimal differenza() const { return nonPagato - pagato; }
    int rows = 0;
};
// The totals of the filtered list, in one statement.
ScadenzeTotals scadenzeTotals(const ScadenzeFilter& f);

// The figures of the document an instalment belongs to, by its internal
// number: its first line's total (the line of the least id) and the paid and
// unpaid sums of all its instalments, those outside the list's period too;
// each null where there is none (no number, no line, no such instalment).
// Read for the one row the panel shows, by its bound number.
struct DocumentFigures {
    QVariant total, paid, unpaid;
};
DocumentFigures documentFigures(const QVariant& numeroDocInterno);

// The date range of a month ("01- GENNAIO" .. index 1..12, 0 none) of a year:
// that month, or the whole year when no month is chosen.
QPair<QDate, QDate> monthRange(int year, int month);
// "01- GENNAIO" ... "12- DICEMBRE".
QStringList monthItems();
// The years the due dates' and the documents' lists offer, newest first:
// from two years after the current year down to six before it.
inline constexpr int kDueYearsBack = 6;
inline constexpr int kDueYearsAhead = 2;
QStringList yearItems(const QDate& today);

// The questions, word for word.
QString askPaidText(const QDate& d);
QString askUnpaidText();
QString askPaymentDateText();
QString askDueDateText();

// Each change asks first; No changes nothing. Yes writes the row of the
// account and commits. True when the row was changed.
bool registraPagata(qint64 id, const QDate& d);
bool registraNonPagata(qint64 id);
bool modificaDataPagamento(qint64 id, const QDate& d);
bool modificaDataScadenza(qint64 id, const QDate& d);
// The amount and note of a row, committed at once (when the row is left or
// the tab closes); an amount that is no number is refused with a message.
// An instalment is money to the cent, as the due-date engine makes it, the
// list shows it and the e-invoice writes it. No amount (nullopt) keeps the
// stored one as it is: the note alone is written (an amount past what the
// program computes with is never written back).
inline constexpr int kRataDecimals = 2;
bool salvaImportoNote(qint64 id, const std::optional<QString>& importo, const QString& note);

// The highlight key of a row: AZIENDA|TIPO_DOC|NUMERO_DOC_INTERNO.
QString highlightKey(const QVariant& azienda, const QVariant& tipoDoc, const QVariant& nDocInterno);
// "EVIDENZIA DATE": the sorted keys of the rows into TPListPAG and one light
// colour per key into AColorsOR. colour gives each colour (getcolor by default).
void evidenziaDate(AccountingWindowState& state, const QList<QVariantMap>& rows,
                   const std::function<QColor()>& colour = {});

// How a cell of the grid is painted.
struct ScadenzeCellLook {
    QColor font;
    QColor background;   // invalid: none
};
// field: the column's field; row: the row's values.
ScadenzeCellLook scadenzeCellLook(const QString& field, const std::function<QVariant(const QString&)>& row,
                                  const AccountingWindowState* state);

} // namespace orv::accounting
