#pragma once
// The one engine of due dates (header-only): from a document's date, its total and its
// payment term to the ordered instalments (label, due date, amount). The
// entry form's preview and the schedule written at confirmation both call
// it, so what the user sees is what is stored.
//
// Amounts are to the cent, as the print, the due-dates tab and the
// e-invoice show them: each share is total x percent / 100 rounded once,
// half away from zero (50 % of 123,45 is 61,73); the last share takes what
// rounding left, so the shares add up to the total (61,72). A negative
// total gives negative shares. No instalment of 0,00 is made: a share that
// rounds to nothing goes to the next one (0,01 in three thirds is one
// instalment of 0,01, the second), and a total of 0 has none.
#include "base/Decimal.h"
#include "data/StoredFigure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <QStringList>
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

// total x percent / 100 to the cent, half away from zero.
Decimal shareOf(const Decimal& total, const Decimal& percent);

// Stored instalments to the cent, as every reader of a schedule gives them
// (the print, the e-invoice): each amount rounded to the cent and carrying
// the sign of the document's total; the last takes what rounding left of
// the total, unless the instalments differ from it by more than rounding
// (changed by hand), when they are given as they are. A schedule stored
// with unrounded shares (61,725 twice) reads as 61,73 and 61,72.
QList<Decimal> centInstalments(const QList<Decimal>& stored, const Decimal& total);

// The instalments of a document, in order: the fixed date first (whole
// total rounded to the cent), then the six shares whose percent is above 0.
QList<DueInstalment> dueInstalments(const QDate& docDate, const Decimal& total, const DueDateTerm& term);

// The preview under the payment term of the entry form: one line per
// instalment, label, tab, amount with two decimals + " €", tab, the short
// date. Empty for a type without due dates or a zero total.
QString dueDatePreview(const QString& tipoDoc, const QDate& docDate, const Decimal& total, const DueDateTerm& term);

// ---- inline definitions: header-only, so that the estate builders write
// the demo's due dates through the same engine.


namespace duedates_detail {

inline const char* const kPercColumns[] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};
inline const char* const kPercCaptions[] = {"% Acc.", "% Cons.", "% 30 gg", "% 60 gg", "% 90 gg", "% 120 gg"};
inline const char* const kShareLabels[] = {"Acconto", "Consegna", "a 30 giorni", "a 60 giorni", "a 90 giorni", "a 120 giorni "};

// The day and month of "dd/mm" in the year; a day the month lacks becomes
// its last day. Invalid when the text is no day and month.
inline QDate fixedDate(const QString& ggMese, int year) {
    const QStringList parts = ggMese.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 2)
        return {};
    bool okD = false, okM = false;
    const int d = parts[0].trimmed().toInt(&okD);
    const int m = parts[1].trimmed().toInt(&okM);
    if (!okD || !okM || m < 1 || m > 12 || d < 1)
        return {};
    const QDate first(year, m, 1);
    return QDate(year, m, qMin(d, first.daysInMonth()));
}

} // namespace duedates_detail

inline DueDateTerm DueDateTerm::fromRow(const QVariantMap& row) {
    DueDateTerm t;
    t.ggMese = row.value(QStringLiteral("GG_MESE")).toString().trimmed();
    t.fineMese = row.value(QStringLiteral("FINE_MESE")).toString().trimmed() == QLatin1String("S");
    for (int i = 0; i < 6; ++i) {
        const QVariant v = row.value(QString::fromLatin1(duedates_detail::kPercColumns[i]));
        // A share past what the program computes with refuses the schedule
        // naming it, never read as 0.
        t.percents[i] = db::figureFor(v, QStringLiteral("«%1» del pagamento «%2»")
                                             .arg(QString::fromUtf8(duedates_detail::kPercCaptions[i]),
                                                  row.value(QStringLiteral("DESCRIZIONE")).toString().trimmed()));
    }
    return t;
}

inline bool hasDueDates(const QString& tipoDoc) {
    const QString t = tipoDoc.trimmed();
    return t == QLatin1String("FATTURA") || t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO") ||
           t == QLatin1String("NOTA CREDITO FOR");
}

inline QString dueKind(const QString& tipoDoc) {
    const QString t = tipoDoc.trimmed();
    return t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO") ? QStringLiteral("DEBITO")
                                                                                   : QStringLiteral("CREDITO");
}

inline QDate endOfMonthAfter(const QDate& day, int months) {
    const QDate moved = day.addMonths(months);   // Qt clamps a missing day to the month's last
    return QDate(moved.year(), moved.month(), moved.daysInMonth());
}

inline Decimal shareOf(const Decimal& total, const Decimal& percent) {
    return Decimal::mulDiv(total, percent, Decimal(1), Decimal(100), 2);
}

inline QList<Decimal> centInstalments(const QList<Decimal>& stored, const Decimal& total) {
    QList<Decimal> out;
    const Decimal whole = total.rounded(2);
    const int sign = whole.sign() < 0 ? -1 : 1;
    Decimal sum;
    for (const Decimal& a : stored) {
        const Decimal cents = a.abs().rounded(2);
        out << (sign < 0 ? -cents : cents);
        sum += out.last();
    }
    if (out.isEmpty())
        return out;
    // What rounding left: at most half a cent for each instalment.
    const Decimal rest = whole - (sum - out.last());
    const Decimal slack = Decimal::fromRaw(Decimal::kFactor / 100 * out.size());
    if ((rest - out.last()).abs() <= slack)
        out.last() = rest;
    return out;
}

inline QList<DueInstalment> dueInstalments(const QDate& docDate, const Decimal& total, const DueDateTerm& term) {
    QList<DueInstalment> out;
    if (!docDate.isValid())
        return out;
    const Decimal whole = total.rounded(2);
    if (!term.ggMese.isEmpty()) {
        const QDate d = duedates_detail::fixedDate(term.ggMese, docDate.year());
        if (d.isValid())
            if (!whole.isZero())
                out << DueInstalment{QStringLiteral("Data Unica "), d, whole};
    }
    Decimal sum;
    // The percent of the shares that rounded to nothing, carried to the next.
    Decimal carried;
    int lastShare = -1;
    for (int i = 0; i < 6; ++i)
        if (term.percents[i] > Decimal())
            lastShare = i;
    for (int i = 0; i < 6; ++i) {
        if (term.percents[i] <= Decimal())
            continue;
        QDate due = docDate;
        if (i >= 2) {
            const int k = i - 1;   // 1..4 months, 30..120 days
            due = term.fineMese ? endOfMonthAfter(docDate, k) : docDate.addDays(30 * k);
        }
        // The last share takes what the others left, so they add up to the total.
        const Decimal amount = i == lastShare ? whole - sum : shareOf(whole, term.percents[i] + carried);
        if (amount.isZero()) {
            // No instalment of 0,00: its share goes to the next one.
            carried += term.percents[i];
            continue;
        }
        carried = Decimal();
        sum += amount;
        out << DueInstalment{QString::fromLatin1(duedates_detail::kShareLabels[i]), due, amount};
    }
    return out;
}

inline QString dueDatePreview(const QString& tipoDoc, const QDate& docDate, const Decimal& total, const DueDateTerm& term) {
    if (!hasDueDates(tipoDoc) || total.isZero())
        return {};
    QStringList lines;
    for (const DueInstalment& i : dueInstalments(docDate, total, term))
        lines << i.label + QLatin1Char('\t') + i.amount.toItalian(2) + QStringLiteral(" €") + QLatin1Char('\t') +
                     i.due.toString(QStringLiteral("dd/MM/yyyy"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace orv::accounting
