#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

namespace detail {

// A number held as its decimal digits, so that it can be rounded and written
// exactly whatever its size. Used by the number writers and by Decimal.
struct DigitText {
    bool negative = false;
    std::string whole = "0";   // no leading zeros, "0" for nothing
    std::string frac;          // digits after the point, any length

    // "[+-]digits[.digits][e[+-]digits]" with a point as decimal separator
    // and no grouping; surrounding blanks are allowed. nullopt otherwise.
    static std::optional<DigitText> parse(QStringView text);
    // A text that may use a comma or a point as decimal separator and the
    // other one (or none) for thousands: "1234.5", "1.234,50", "1,234.50",
    // "-3,5", "1.234.567". A single point or a single comma is the decimal
    // separator; repeated ones are thousands separators.
    static std::optional<DigitText> parseAny(QStringView text);
    static DigitText fromDouble(double v);   // shortest form; NaN and infinities give 0

    bool isZero() const;
    // Rounded half away from zero to n decimals (n >= 0).
    DigitText rounded(int decimals) const;
    // Written with exactly n decimals (rounded first), the given decimal
    // mark and, when group is not null, a thousands separator every 3 digits.
    // A value that rounds to zero carries no minus sign.
    QString format(int decimals, QChar point, QChar group = QChar()) const;
};

// n / d rounded half away from zero (d != 0).
__int128 divRound(__int128 n, __int128 d);

// The ten-thousandths of a number (rounded half away from zero to four
// decimals) in 128 bits; nullopt past mostWholeDigits whole digits (at most 34).
std::optional<__int128> tenThousandths(const DigitText& d, size_t mostWholeDigits);

} // namespace detail

// An exact decimal for money, quantities and doses: a 64-bit fixed point
// with four decimals (about ±922 thousand billions). Results that leave the
// range saturate at its ends instead of wrapping; a division by zero gives 0.
class Decimal {
public:
    static constexpr int kScale = 4;
    static constexpr std::int64_t kFactor = 10000;

    constexpr Decimal() = default;
    explicit Decimal(int units);
    explicit Decimal(std::int64_t units);
    // Other integer types (long long, unsigned ...) as whole units.
    template <std::integral T>
        requires(!std::same_as<T, int> && !std::same_as<T, std::int64_t> && !std::same_as<T, bool>)
    explicit Decimal(T units) : Decimal(static_cast<std::int64_t>(units)) {}

    static constexpr Decimal fromRaw(std::int64_t raw) {
        Decimal d;
        d.m_raw = raw;
        return d;
    }
    // The shortest decimal form of v rounded half away from zero to four
    // decimals (2.675 stays 2.675, 0.00005 becomes 0.0001).
    static Decimal fromDouble(double v, bool* ok = nullptr);
    // Text in machine form ("1234.5", "-0.25", "1e3") or Italian form
    // ("1.234,50"); blanks and "€" are ignored. More than four decimals are
    // rounded half away from zero. Not a number, or out of range: 0 and ok false.
    static Decimal fromString(const QString& text, bool* ok = nullptr);
    // A value as the database gives it: a QString at high precision, an
    // integer, a double, a Decimal. Null and invalid give 0 (ok stays true
    // for null); other types, and a figure past what a Decimal holds, give 0
    // and ok false. A stored figure is read through db::figure, which keeps
    // such a figure whole.
    static Decimal fromVariant(const QVariant& v, bool* ok = nullptr);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const;
    // Whole units, the decimals cut off.
    std::int64_t toInteger() const { return m_raw / kFactor; }

    // Machine form with exactly n decimals (0..4), rounded half away from zero: "1234.50".
    QString toString(int decimals = kScale) const;
    // Italian form with n decimals: "1.234,50" (no thousands points when grouping is false).
    QString toItalian(int decimals = 2, bool grouping = true) const;
    // A decimal text without the zeros that end its decimals, nor its
    // decimal sign left bare: "2.500" gives "2.5", "3,000" "3", "1.234,50"
    // (point ',') "1.234,5"; `point` is the text's decimal sign ('.' in
    // machine form, ',' in Italian form). A text without it stays as it is.
    static QString withoutTrailingZeros(QString text, QChar point = QLatin1Char('.'));
    // For binding to a NUMERIC parameter: the machine form as text.
    QVariant toVariant() const { return QVariant(toString(kScale)); }

    // Rounded half away from zero to n decimals (n outside 0..4 is clamped).
    Decimal rounded(int decimals) const;
    Decimal abs() const;
    bool isZero() const { return m_raw == 0; }
    int sign() const { return m_raw > 0 ? 1 : (m_raw < 0 ? -1 : 0); }

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;   // rounded half away from zero to four decimals
    Decimal operator/(const Decimal& o) const;   // the same; x / 0 gives 0
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // a x b x c / d computed exactly and rounded once, half away from zero,
    // to n decimals (0..4): for an amount rounded only at its end, such as a
    // quantity times a price less a percent discount. d = 0 gives 0.
    static Decimal mulDiv(const Decimal& a, const Decimal& b, const Decimal& c, const Decimal& d, int decimals);

    friend constexpr bool operator==(const Decimal&, const Decimal&) = default;
    friend constexpr auto operator<=>(const Decimal&, const Decimal&) = default;

    static constexpr Decimal max() { return fromRaw(INT64_MAX); }
    static constexpr Decimal min() { return fromRaw(INT64_MIN + 1); }

private:
    detail::DigitText digits() const;
    std::int64_t m_raw = 0;
};

} // namespace orv

Q_DECLARE_METATYPE(orv::Decimal)
