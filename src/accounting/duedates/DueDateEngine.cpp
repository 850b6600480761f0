/*
 * Turns a document's date, total and payment term into dated instalments. fromRow loads the term
 * from a database row, dueInstalments works out dates and amounts with fixedDate, endOfMonthAfter
 * and shareOf, and dueDatePreview prints the result as text. The functions hold no state.
 * dueInstalments does not look at the document's type, so a caller asks hasDueDates first, as the
 * preview does.
 */
#include "DueDateEngine.h"

#include <QStringList>

namespace orv::accounting {

namespace {

// Both arrays and DueDateTerm::percents share one index from 0 to 5, so a change of order must be
// made in all of them.
const char* const kPercColumns[] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};
const char* const kShareLabels[] = {"Acconto", "Consegna", "a 30 giorni", "a 60 giorni", "a 90 giorni", "a 120 giorni "};

// The day and month of "dd/mm" in the year; a day the month lacks becomes
// its last day. Invalid when the text is no day and month.
QDate fixedDate(const QString& ggMese, int year) {
    const QStringList parts = ggMese.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 2)
        return {};
    bool okD = false, okM = false;
    const int d = parts[0].trimmed().toInt(&okD);
    const int m = parts[1].trimmed().toInt(&okM);
    if (!okD || !okM || m < 1 || m > 12 || d < 1)
        return {};
    // The first of the month is built to learn its length: "31/02" in 2023 becomes 28/02/2023.
    const QDate first(year, m, 1);
    return QDate(year, m, qMin(d, first.daysInMonth()));
}

} // namespace

DueDateTerm DueDateTerm::fromRow(const QVariantMap& row) {
    DueDateTerm t;
    t.ggMese = row.value(QStringLiteral("GG_MESE")).toString().trimmed();
    // Anything but a capital S, a null included, means counting in days.
    t.fineMese = row.value(QStringLiteral("FINE_MESE")).toString().trimmed() == QLatin1String("S");
    for (int i = 0; i < 6; ++i) {
        const QVariant v = row.value(QString::fromLatin1(kPercColumns[i]));
        t.percents[i] = v.isNull() ? Decimal() : Decimal::fromVariant(v);
    }
    return t;
}

bool hasDueDates(const QString& tipoDoc) {
    const QString t = tipoDoc.trimmed();
    return t == QLatin1String("FATTURA") || t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO") ||
           t == QLatin1String("NOTA CREDITO FOR");
}

// Types without due dates also come out as CREDITO, so the answer means something only after
// hasDueDates.
QString dueKind(const QString& tipoDoc) {
    const QString t = tipoDoc.trimmed();
    return t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO") ? QStringLiteral("DEBITO")
                                                                                   : QStringLiteral("CREDITO");
}

QDate endOfMonthAfter(const QDate& day, int months) {
    const QDate moved = day.addMonths(months);   // Qt clamps a missing day to the month's last
    return QDate(moved.year(), moved.month(), moved.daysInMonth());
}

Decimal shareOf(const Decimal& total, const Decimal& percent) {
    // raw values carry four decimals each: the product carries eight, and a
    // division by 100 more leaves 10^6 to divide away.
    const __int128 num = static_cast<__int128>(total.raw()) * percent.raw();
    const __int128 den = 1000000;
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Rounds to four decimals, a tie going to the even digit: 50 % of 0,0003 is 0,00015 and gives
    // 0,0002, while 50 % of 0,0001 gives 0. The step takes its sign from num because q may be 0.
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += (num < 0 ? -1 : 1);
    return Decimal::fromRaw(static_cast<std::int64_t>(q));
}

QList<DueInstalment> dueInstalments(const QDate& docDate, const Decimal& total, const DueDateTerm& term) {
    QList<DueInstalment> out;
    if (!docDate.isValid())
        return out;
    // The fixed date carries the whole total and stays out of sum, so percentages in the same term
    // add their shares on top of it.
    if (!term.ggMese.isEmpty()) {
        const QDate d = fixedDate(term.ggMese, docDate.year());
        if (d.isValid())
            out << DueInstalment{QStringLiteral("Data Unica "), d, total.rounded(2)};
    }
    Decimal sum;
    qsizetype last = -1;
    for (int i = 0; i < 6; ++i) {
        if (term.percents[i] <= Decimal())
            continue;
        QDate due = docDate;
        // Shares 0 and 1 fall on the document's date. For 15/01/2023 the third is due on
        // 28/02/2023 at month end, or on 14/02/2023 by days.
        if (i >= 2) {
            const int k = i - 1;   // 1..4 months, 30..120 days
            due = term.fineMese ? endOfMonthAfter(docDate, k) : docDate.addDays(30 * k);
        }
        const Decimal amount = shareOf(total, term.percents[i]);
        sum += amount;
        out << DueInstalment{QString::fromLatin1(kShareLabels[i]), due, amount};
        last = out.size() - 1;
    }
    // The last share absorbs the difference, whatever its size: 100 at three times 33,33 % ends
    // with 33,34, and at 30 % and 30 % gives 30 and 70. The index points into out, which may begin
    // with the fixed date.
    if (last >= 0 && sum != total)
        out[last].amount = total - sum + out[last].amount;
    return out;
}

// An invalid date also gives empty text, as no instalments come back.
QString dueDatePreview(const QString& tipoDoc, const QDate& docDate, const Decimal& total, const DueDateTerm& term) {
    if (!hasDueDates(tipoDoc) || total.isZero())
        return {};
    QStringList lines;
    for (const DueInstalment& i : dueInstalments(docDate, total, term))
        lines << i.label + QLatin1Char('\t') + i.amount.toItalian(2) + QStringLiteral(" €") + QLatin1Char('\t') +
                     i.due.toString(QStringLiteral("dd/MM/yyyy"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace orv::accounting
