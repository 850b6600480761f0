/*
 * Multiplies two column values exactly in 128-bit integers and rounds once at the end. scaledOf()
 * turns each value into digits and a scale, listProduct() multiplies the digits, adds the scales
 * and brings the result to the decimals asked, and machineText() writes it out. A value that
 * cannot be handled becomes a text in place of the figure.
 */
#include "toolkit/grids/ListFigures.h"

#include "base/Decimal.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

namespace {

using i128 = __int128;

// A figure as its digits without the zeros that end its decimals: value =
// digits / 10^scale. nullopt past 38 digits (no column holds such a figure).
struct Scaled {
    i128 digits = 0;
    int scale = 0;
};

// Null gives zero, while a value that is no figure gives nullopt, and listProduct() relies on that
// difference. "12.50" becomes digits 125 with scale 1.
std::optional<Scaled> scaledOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return Scaled{};
    const int type = v.metaType().id();
    std::optional<detail::DigitText> d;
    // Text is parsed digit by digit first, so that a figure too large for a Decimal keeps all its
    // digits.
    if (type == QMetaType::QString || type == QMetaType::QByteArray)
        d = detail::DigitText::parse(v.toString());
    if (!d) {
        // Other types (a double, a Decimal) and texts in Italian form.
        bool ok = false;
        const Decimal x = Decimal::fromVariant(v, &ok);
        if (!ok)
            return std::nullopt;
        d = detail::DigitText::parse(x.toString(Decimal::kScale));
    }
    std::string frac = d->frac;
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    const std::string all = d->whole + frac;
    // Any 38 digits stay below 2^127, about 1.7 x 10^38, so the loop below cannot overflow.
    if (all.size() > 38)
        return std::nullopt;
    Scaled s;
    for (char c : all)
        s.digits = s.digits * 10 + (c - '0');
    s.scale = int(frac.size());
    if (d->negative)
        s.digits = -s.digits;
    return s;
}

i128 power10(int n) {
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// value / 10^decimals in machine form ("-1234.50").
QString machineText(i128 value, int decimals) {
    const bool negative = value < 0;
    std::string digits;
    for (i128 v = negative ? -value : value; v > 0; v /= 10)
        digits.insert(digits.begin(), char('0' + int(v % 10)));
    // Pads so that at least one digit stands before the point: 5 with two decimals becomes "005"
    // and then "0.05". Zero yields no digits above and becomes "0.00" here.
    if (int(digits.size()) <= decimals)
        digits.insert(digits.begin(), std::size_t(decimals + 1 - int(digits.size())), '0');
    if (decimals > 0)
        digits.insert(digits.end() - decimals, '.');
    return QString::fromLatin1((negative ? "-" : "") + digits);
}

} // namespace

QString figureTooLargeText() { return QStringLiteral("troppo grande"); }

QVariant listProduct(const QVariant& a, const QVariant& b, int decimals) {
    decimals = std::clamp(decimals, 0, Decimal::kScale);
    const std::optional<Scaled> x = scaledOf(a), y = scaledOf(b);
    // Tested before the failed factors, so that a zero wins even when the other factor is no
    // figure.
    if ((x && x->digits == 0) || (y && y->digits == 0))
        return machineText(0, decimals);
    if (!x || !y)
        return figureTooLargeText();
    // The exact product, then rounded once to the decimals asked.
    i128 exact = 0;
    if (__builtin_mul_overflow(x->digits, y->digits, &exact))
        return figureTooLargeText();
    const int scale = x->scale + y->scale;
    i128 raw = 0;
    // Too many decimals are cut with rounding: 1.255 x 3 is 3765 at scale 3, cut to 377 and shown
    // as "3.77". Too few are filled up: 2.5 x 3 is 75 at scale 1, raised to 750 and shown as
    // "7.50".
    if (scale > decimals) {
        const int cut = scale - decimals;
        // Past 38 places the product is less than half of the last decimal, so it rounds to 0, and
        // power10() would overflow.
        raw = cut > 38 ? 0 : detail::divRound(exact, power10(cut));
    } else if (__builtin_mul_overflow(exact, power10(decimals - scale), &raw)) {
        return figureTooLargeText();
    }
    return machineText(raw, decimals);
}

QVariant stockAtCost(const QVariant& stock, const QVariant& cost) { return listProduct(stock, cost, 2); }

std::optional<QString> bigFigureItalian(const QString& machine, int decimals) {
    const std::optional<detail::DigitText> d = detail::DigitText::parse(machine);
    if (!d)
        return std::nullopt;
    return d->format(std::max(decimals, 0), QLatin1Char(','), QLatin1Char('.'));
}

} // namespace orv
