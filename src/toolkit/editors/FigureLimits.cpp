#include "toolkit/editors/FigureLimits.h"

#include "toolkit/Conversions.h"

#include <QRegularExpression>

#include <algorithm>

namespace orv {

namespace {

// Digits before and after the decimal comma of a typed figure ("-1234,567"
// gives 4 and 3); false when the text is not written as a plain number.
bool digitsOf(const QString& text, int* whole, int* frac) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    // Thousands points, as the figures are read: with a comma, or splitting
    // groups of three digits; else a single point is the decimal point.
    static const QRegularExpression groups(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
    if (t.contains(QLatin1Char(',')) || groups.match(t).hasMatch())
        t.remove(QLatin1Char('.'));
    else if (t.count(QLatin1Char('.')) == 1)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    const QString w = comma < 0 ? t : t.left(comma);
    const QString f = comma < 0 ? QString() : t.mid(comma + 1);
    for (const QString& part : {w, f})
        for (QChar c : part)
            if (!c.isDigit())
                return false;
    if (w.isEmpty() && f.isEmpty())
        return false;
    QString significant = w;
    while (significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    *whole = int(significant.size());
    *frac = int(f.size());
    return true;
}

QString tooLarge(const QString& label) {
    return QStringLiteral("Numero troppo grande in «%1»: al massimo %2 cifre intere, quante la fattura elettronica "
                          "ne conserva. Nulla è stato registrato.")
        .arg(label)
        .arg(kInvoiceIntegerDigits);
}

} // namespace

TakenFigure takeFigure(const QString& label, const QString& typed, int decimals, FigureKind kind) {
    TakenFigure f;
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        f.text = QString();
        return f;
    }
    f.empty = false;
    int whole = 0, frac = 0;
    if (!digitsOf(t, &whole, &frac)) {
        f.refusal = QStringLiteral("Numero non valido in «%1»: \"%2\". Nulla è stato registrato.").arg(label, t);
        return f;
    }
    if (whole > kInvoiceIntegerDigits) {
        f.refusal = tooLarge(label);
        return f;
    }
    // The decimals beyond four are rounded by the reading itself.
    const Decimal read = stoDecimal(t);
    const int keep = std::clamp(decimals, 0, Decimal::kScale);
    f.value = read.rounded(keep);
    f.text = frac > keep ? f.value.toItalian(keep, false) : t;
    if (kind == FigureKind::Percent)
        f.refusal = discountOutOfRange(label, f.value);
    else
        f.refusal = overlargeFigure(label, f.value);
    return f;
}

QString unstorableFigure(const QString& label, const QString& given, int decimals, FigureKind kind) {
    const TakenFigure t = takeFigure(label, given, decimals, kind);
    if (!t.ok())
        return t.refusal;
    if (t.text != given.trimmed())
        return QStringLiteral("Troppi decimali in «%1»: al massimo %2, quanti il suo campo ne conserva. "
                              "Nulla è stato registrato.")
            .arg(label)
            .arg(decimals);
    return {};
}

QString overlargeFigure(const QString& label, const Decimal& value) {
    static_assert(kInvoiceIntegerDigits == 11);
    const Decimal limit(std::int64_t(100000000000));
    const Decimal mag = value.sign() < 0 ? -value : value;
    return mag < limit ? QString() : tooLarge(label);
}

QString discountOutOfRange(const QString& label, const Decimal& percent) {
    if (percent.sign() >= 0 && percent <= Decimal(100))
        return {};
    return QStringLiteral("Sconto non valido in «%1»: una percentuale di sconto va da 0 a 100 (non %2). "
                          "Nulla è stato registrato.")
        .arg(label, ftosNdec(percent, 2));
}

} // namespace orv
