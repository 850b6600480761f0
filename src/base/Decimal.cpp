/*
 * Keeps amounts as a 64-bit count of 1/kFactor units and calculates on 128-bit intermediates,
 * rounding halves away from zero. Text and doubles come in as a DigitText, a sign with digit
 * strings for the whole and fractional parts, which is rounded to kScale decimals and turned into
 * the raw count; output goes back through digits() and format(). Arithmetic beyond the range stops
 * at its end, whereas input that does not fit is reported through ok and gives zero.
 */
#include "Decimal.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace orv {

namespace detail {

namespace {

// Bounds the zeros parse() may insert: without it a few characters such as "1e999999999" would ask
// for a gigantic string.
constexpr int kMaxExponent = 4000;

bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

QStringView trimmedView(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Leaves at least one digit: "007" becomes "7", while "000" and an empty string become "0".
void stripLeadingZeros(std::string& whole) {
    const auto nz = whole.find_first_not_of('0');
    if (nz == std::string::npos)
        whole = "0";
    else if (nz > 0)
        whole.erase(0, nz);
}

} // namespace

// Reads plain notation with a point and an optional exponent. ".5" and "5." are accepted; a lone
// ".", "1e" and anything with characters left over, such as "12a", are refused.
std::optional<DigitText> DigitText::parse(QStringView text) {
    const QStringView s = trimmedView(text);
    qsizetype i = 0;
    const qsizetype n = s.size();
    DigitText out;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        out.negative = s[i] == u'-';
        ++i;
    }
    std::string intDigits, fracDigits;
    while (i < n && s[i] >= u'0' && s[i] <= u'9')
        intDigits.push_back(char(s[i++].unicode()));
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
            fracDigits.push_back(char(s[i++].unicode()));
    }
    if (intDigits.empty() && fracDigits.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            negExp = s[i] == u'-';
            ++i;
        }
        if (i >= n)
            return std::nullopt;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            exponent = exponent * 10 + (s[i++].unicode() - u'0');
            // Tested after each digit, so a long run of exponent digits is refused before the
            // number can overflow.
            if (exponent > kMaxExponent)
                return std::nullopt;
        }
        if (negExp)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // Move the decimal point by the exponent.
    std::string all = intDigits + fracDigits;
    // Index of the decimal point within the joined digits. "1.25e1" has digits "125" and point 2,
    // giving 12.5.
    long point = long(intDigits.size()) + exponent;
    if (point < 0) {
        // Point before the first digit: "5e-3" has point -2, so two zeros go in front and the
        // fraction is "005".
        all.insert(0, std::string(size_t(-point), '0'));
        point = 0;
    } else if (point > long(all.size())) {
        // Point past the last digit: "5e2" has point 3 and one digit, so two zeros follow and the
        // whole part is "500".
        all.append(std::string(size_t(point - long(all.size())), '0'));
    }
    out.whole = all.substr(0, size_t(point));
    out.frac = all.substr(size_t(point));
    stripLeadingZeros(out.whole);
    while (!out.frac.empty() && out.frac.back() == '0')
        out.frac.pop_back();
    // Zero carries no sign, so "-0.00" reads as plain zero.
    if (out.isZero())
        out.negative = false;
    return out;
}

// Decides which separator is the decimal one, then leaves the reading to parse(). "1.234,56" and
// "1,234.56" both give 1234.56, "1,5" gives 1.5 and "1.234.567" gives 1234567. A single dot is the
// decimal point, so "1.234" stays 1.234.
std::optional<DigitText> DigitText::parseAny(QStringView text) {
    QString s;
    s.reserve(text.size());
    // Blanks go wherever they stand, so spaces as thousands separators work: "1 234,5" is 1234.5.
    for (const QChar c : text)
        if (!isBlank(c))
            s += c;
    const qsizetype dots = s.count(u'.');
    const qsizetype commas = s.count(u',');
    QChar decimal;   // null: no decimal separator
    QChar grouping;
    if (dots > 0 && commas > 0) {
        // With both signs present, the one that comes last is the decimal separator.
        const bool commaLast = s.lastIndexOf(u',') > s.lastIndexOf(u'.');
        decimal = commaLast ? QChar(u',') : QChar(u'.');
        grouping = commaLast ? QChar(u'.') : QChar(u',');
        // A decimal separator may occur once only: "1.234,5,6" is refused.
        if (s.count(decimal) != 1 || s.lastIndexOf(grouping) > s.indexOf(decimal))
            return std::nullopt;
    } else if (commas > 0) {
        if (commas == 1)
            decimal = u',';
        else
            grouping = u',';
    } else if (dots > 1) {
        grouping = u'.';
    }
    if (!grouping.isNull())
        s.remove(grouping);
    // Done after the grouping dots are gone; the other way round, the new decimal point would be
    // removed with them.
    if (decimal == u',')
        s.replace(u',', u'.');
    return parse(s);
}

DigitText DigitText::fromDouble(double v) {
    if (!std::isfinite(v))
        return DigitText{};
    // The shortest text that reads back as the same double: 0.1 arrives as "0.1", without the tail
    // of its binary value. Large values come with an exponent, which parse() understands.
    const auto d = parse(QString::number(v, 'g', QLocale::FloatingPointShortest));
    return d ? *d : DigitText{};
}

bool DigitText::isZero() const {
    return whole.find_first_not_of('0') == std::string::npos &&
           frac.find_first_not_of('0') == std::string::npos;
}

// Rounds on the digits, halves away from zero: 2.675 to two decimals is 2.68 and -2.675 is -2.68,
// without the error a double would bring.
DigitText DigitText::rounded(int decimals) const {
    if (decimals < 0)
        decimals = 0;
    // Fewer decimals are returned as they are, not padded; format() and tenThousandths() add the
    // zeros themselves.
    if (frac.size() <= size_t(decimals))
        return *this;
    DigitText r;
    r.negative = negative;
    // The first dropped digit alone decides; those after it can't change a rounding of halves away
    // from zero.
    const bool up = frac[size_t(decimals)] >= '5';
    std::string digits = whole + frac.substr(0, size_t(decimals));
    if (up) {
        qsizetype i = qsizetype(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        // The carry ran through every digit: 9.99 to one decimal turns "99" into "00", then "100",
        // which splits into 10 and 0.
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    r.whole = digits.substr(0, digits.size() - size_t(decimals));
    r.frac = digits.substr(digits.size() - size_t(decimals));
    stripLeadingZeros(r.whole);
    // A small negative value may round to nothing: -0.004 to two decimals becomes 0.00 without a
    // sign.
    if (r.isZero())
        r.negative = false;
    return r;
}

QString DigitText::format(int decimals, QChar point, QChar group) const {
    if (decimals < 0)
        decimals = 0;
    DigitText r = rounded(decimals);
    r.frac.resize(size_t(decimals), '0');
    QString out;
    out.reserve(int(r.whole.size() + r.frac.size() + r.whole.size() / 3 + 2));
    if (r.negative && !r.isZero())
        out += u'-';
    const size_t len = r.whole.size();
    for (size_t i = 0; i < len; ++i) {
        // A separator goes where the digits left are a multiple of three: in 1234567 before the 2
        // and before the 5. A null group character switches grouping off.
        if (!group.isNull() && i > 0 && (len - i) % 3 == 0)
            out += group;
        out += QLatin1Char(r.whole[i]);
    }
    if (decimals > 0) {
        out += point;
        out += QLatin1String(r.frac.data(), qsizetype(r.frac.size()));
    }
    return out;
}

// Division rounding halves away from zero: 7/2 gives 4, -7/2 gives -4, 5/4 gives 1. d must not be
// 0; operator/ and mulDiv test for that before calling.
__int128 divRound(__int128 n, __int128 d) {
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0)
        r = -r;
    const __int128 ad = d < 0 ? -d : d;
    if (r * 2 >= ad)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

} // namespace detail

namespace {

using i128 = __int128;

constexpr std::int64_t kMaxRaw = INT64_MAX;
// One above the smallest 64-bit value, so the range is symmetric and the negative of any value
// within it fits too.
constexpr std::int64_t kMinRaw = INT64_MIN + 1;

std::int64_t saturate(i128 v) {
    if (v > i128(kMaxRaw))
        return kMaxRaw;
    if (v < i128(kMinRaw))
        return kMinRaw;
    return std::int64_t(v);
}

using detail::divRound;

std::optional<std::int64_t> rawFromDigits(const detail::DigitText& d) {
    // The limit of 16 whole digits keeps the sum within 128 bits; the exact 64-bit range is tested
    // next. Too large a number is refused here, not cut to the maximum.
    const std::optional<i128> v = detail::tenThousandths(d, 16);
    if (!v || *v > i128(kMaxRaw) || *v < -i128(kMaxRaw))
        return std::nullopt;
    return std::int64_t(*v);
}

} // namespace

std::optional<__int128> detail::tenThousandths(const DigitText& d, size_t mostWholeDigits) {
    // Rounds before counting digits, since a carry can lengthen the whole part, as from 9.99 to
    // 10.
    const DigitText r = d.rounded(Decimal::kScale);
    if (r.whole.size() > mostWholeDigits)
        return std::nullopt;
    i128 v = 0;
    for (char c : r.whole)
        v = v * 10 + (c - '0');
    std::string frac = r.frac;
    // Pads the fraction to kScale digits, so that whole and fraction read as one integer are the
    // value times kFactor.
    frac.resize(Decimal::kScale, '0');
    for (char c : frac)
        v = v * 10 + (c - '0');
    return r.negative ? -v : v;
}

Decimal::Decimal(int units) : m_raw(std::int64_t(units) * kFactor) {}

Decimal::Decimal(std::int64_t units) : m_raw(saturate(i128(units) * kFactor)) {}

Decimal Decimal::fromDouble(double v, bool* ok) {
    const bool finite = std::isfinite(v);
    // NaN, infinity and values out of range all give zero with ok false; a caller that passes no
    // ok can't tell them from a real zero.
    const auto raw = finite ? rawFromDigits(detail::DigitText::fromDouble(v)) : std::nullopt;
    if (ok)
        *ok = raw.has_value();
    return fromRaw(raw.value_or(0));
}

Decimal Decimal::fromString(const QString& text, bool* ok) {
    QString s = text;
    // Drops the euro sign, so "€ 1.234,50" reads as 1234.50.
    s.remove(QChar(0x20AC));
    const auto d = detail::DigitText::parseAny(s);
    const auto raw = d ? rawFromDigits(*d) : std::nullopt;
    if (ok)
        *ok = raw.has_value();
    return fromRaw(raw.value_or(0));
}

Decimal Decimal::fromVariant(const QVariant& v, bool* ok) {
    if (ok)
        *ok = true;
    // A null value, such as an empty database column, is a good zero with ok true. An empty string
    // is different: it has no digits, so ok becomes false.
    if (!v.isValid() || v.isNull())
        return Decimal();
    const QMetaType type = v.metaType();
    if (type == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (type.id()) {
    case QMetaType::QString:
        return fromString(v.toString(), ok);
    case QMetaType::QByteArray:
        return fromString(QString::fromLatin1(v.toByteArray()), ok);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble(), ok);
    case QMetaType::Bool:
        return Decimal(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::LongLong:
    case QMetaType::Long: {
        // A whole number past what a Decimal holds is not read (never
        // saturated to the range's end as if it were read).
        const qlonglong n = v.toLongLong();
        if (n > INT64_MAX / kFactor || n < -(INT64_MAX / kFactor)) {
            if (ok)
                *ok = false;
            return Decimal();
        }
        return Decimal(std::int64_t(n));
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        // Read as unsigned: through toLongLong a value above INT64_MAX could turn negative and
        // pass the range test.
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(INT64_MAX / kFactor)) {
            if (ok)
                *ok = false;
            return Decimal();
        }
        return Decimal(std::int64_t(u));
    }
    default:
        break;
    }
    if (v.canConvert<QString>())
        return fromString(v.toString(), ok);
    if (ok)
        *ok = false;
    return Decimal();
}

double Decimal::toDouble() const {
    return double(m_raw) / double(kFactor);
}

detail::DigitText Decimal::digits() const {
    detail::DigitText d;
    d.negative = m_raw < 0;
    // Subtracting in unsigned arithmetic gives the magnitude of any negative value without the
    // overflow that negating the smallest signed one would cause.
    const std::uint64_t mag = m_raw < 0 ? std::uint64_t(0) - std::uint64_t(m_raw) : std::uint64_t(m_raw);
    d.whole = std::to_string(mag / std::uint64_t(kFactor));
    std::string frac = std::to_string(mag % std::uint64_t(kFactor));
    // The remainder needs its leading zeros: without them a raw value of kFactor + 5 would read as
    // 1.5.
    d.frac = std::string(size_t(kScale) - frac.size(), '0') + frac;
    return d;
}

QString Decimal::toString(int decimals) const {
    return digits().format(qBound(0, decimals, kScale), QLatin1Char('.'));
}

QString Decimal::toItalian(int decimals, bool grouping) const {
    // 1234.5 with two decimals gives "1.234,50" with grouping and "1234,50" without.
    return digits().format(qBound(0, decimals, kScale), QLatin1Char(','),
                           grouping ? QChar(u'.') : QChar());
}

QString Decimal::withoutTrailingZeros(QString text, QChar point) {
    // Without a decimal point the zeros belong to the whole number: "100" must stay "100", while
    // "1,50" becomes "1,5" and "2,00" becomes "2".
    if (!text.contains(point))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(1);
    return text;
}

Decimal Decimal::rounded(int decimals) const {
    const int n = qBound(0, decimals, kScale);
    std::int64_t unit = 1;
    for (int i = n; i < kScale; ++i)
        unit *= 10;
    // unit is the raw size of the last decimal kept. Rounding up near the end of the range can
    // pass it, hence the clamp.
    return fromRaw(saturate(divRound(i128(m_raw), unit) * unit));
}

Decimal Decimal::abs() const {
    return fromRaw(m_raw < 0 ? saturate(-i128(m_raw)) : m_raw);
}

Decimal Decimal::operator-() const {
    return fromRaw(saturate(-i128(m_raw)));
}

Decimal Decimal::operator+(const Decimal& o) const {
    return fromRaw(saturate(i128(m_raw) + i128(o.m_raw)));
}

Decimal Decimal::operator-(const Decimal& o) const {
    return fromRaw(saturate(i128(m_raw) - i128(o.m_raw)));
}

Decimal Decimal::operator*(const Decimal& o) const {
    // The product of two raw values carries kFactor twice, so one is divided out; 128 bits hold
    // the product before that.
    return fromRaw(saturate(divRound(i128(m_raw) * i128(o.m_raw), kFactor)));
}

Decimal Decimal::operator/(const Decimal& o) const {
    // Division by zero gives zero and no error; a caller to whom that matters must test the
    // divisor first.
    if (o.m_raw == 0)
        return Decimal();
    // The dividend is scaled up first; dividing the raw values directly would lose the decimals.
    return fromRaw(saturate(divRound(i128(m_raw) * kFactor, i128(o.m_raw))));
}

// Calculates a * b * c / d with a single rounding at the end. mulDiv(1, 3, 1, 3) gives exactly 1,
// where dividing 1 by 3 first and multiplying afterwards would fall just short. A zero d gives
// zero.
Decimal Decimal::mulDiv(const Decimal& a, const Decimal& b, const Decimal& c, const Decimal& d, int decimals) {
    if (d.m_raw == 0)
        return Decimal();
    const int n = std::clamp(decimals, 0, kScale);
    i128 scale = 1;
    for (int i = 0; i < n; ++i)
        scale *= 10;
    // value = (A B C / F^3) / (D / F) = A B C / (D F^2); in units of 10^-n:
    // A B C 10^n / (D F^2).
    i128 num = 0;
    // Each product is tested for 128-bit overflow; if one does not fit, the ordinary operators
    // take over, rounding at every step and clamping to the range.
    if (__builtin_mul_overflow(i128(a.m_raw), i128(b.m_raw), &num) || __builtin_mul_overflow(num, i128(c.m_raw), &num) ||
        __builtin_mul_overflow(num, scale, &num))
        return (a * b * c / d).rounded(n);   // beyond any amount the program keeps
    const i128 units = divRound(num, i128(d.m_raw) * kFactor * kFactor);
    // Turns units of 10^-n back into raw ones: with n = 2, 2.68 is 268 units, each worth kFactor /
    // 100.
    return fromRaw(saturate(units * (kFactor / std::int64_t(scale))));
}

} // namespace orv
