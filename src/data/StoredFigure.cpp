/*
 * Reads a stored database value two ways at once: as a Decimal to compute with, and as its digits,
 * which also serve figures a Decimal cannot hold. Showing works from the digits; sign and ordering
 * turn to them when the Decimal will not do. FigureTotal adds figures as 128-bit counts of
 * ten-thousandths and stops for good at the first one it cannot add. Code that must compute goes
 * through figureFor, which throws FigureNotRead rather than carry on with a 0.
 */
#include "StoredFigure.h"
#include "ExactValues.h"
#include "FigureNamed.h"

#include <QMetaType>

namespace orv::db {

namespace {

std::optional<detail::DigitText> digitsOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Infinity and NaN have no digits, so they end up as no figure.
        return std::isfinite(d) ? std::optional(detail::DigitText::fromDouble(d)) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return detail::DigitText::parse(QString::number(v.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Read as unsigned, since a value past the signed 64-bit top would turn negative in the
        // branch above.
        return detail::DigitText::parse(QString::number(v.toULongLong()));
    case QMetaType::QByteArray:
        return detail::DigitText::parse(QString::fromLatin1(v.toByteArray()).trimmed());
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return detail::DigitText::parse(v.value<Decimal>().toString(Decimal::kScale));
    const QString t = v.toString().trimmed();
    if (std::optional<detail::DigitText> d = detail::DigitText::parse(t))
        return d;
    // Only text that parse refused gets here.
    return detail::DigitText::parseAny(t);
}

} // namespace

StoredFigure::StoredFigure(const QVariant& stored) : m_stored(stored) {
    // A null leaves the defaults in place: read, value 0 and no digits.
    m_null = !stored.isValid() || stored.isNull();
    if (m_null)
        return;
    bool ok = false;
    m_value = Decimal::fromVariant(stored, &ok);
    // A boolean is not taken as a figure to compute with, even where the conversion succeeds.
    m_read = ok && stored.typeId() != QMetaType::Bool;
    if (!m_read)
        m_value = Decimal();
    // Taken whether or not the Decimal was read: these digits are what lets a figure past its
    // range still be shown, compared and totalled.
    m_digits = digitsOf(stored);
}

int StoredFigure::sign() const {
    if (m_read)
        return m_value.sign();
    if (!m_digits || m_digits->isZero())
        return 0;
    return m_digits->negative ? -1 : 1;
}

QString StoredFigure::shown(int decimals, bool grouping) const {
    if (m_null)
        return {};
    if (!m_digits)
        return m_stored.toString();
    return m_digits->format(decimals < 0 ? int(m_digits->frac.size()) : decimals, QLatin1Char(','),
                            grouping ? QLatin1Char('.') : QChar());
}

QString StoredFigure::shownAtLeast(int decimals, bool grouping) const {
    if (!m_digits)
        return shown(decimals, grouping);
    // Trailing zeros are dropped before counting: decimals "12500" leave "125", so asking for 2
    // shows 3, while "0000" leaves none and shows 2.
    std::string frac = m_digits->frac;
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    return shown(std::max(decimals, int(frac.size())), grouping);
}

int compareFigures(const StoredFigure& a, const StoredFigure& b) {
    // Two figures the program holds compare by value; the digits as stored
    // serve the others.
    if (a.isRead() && b.isRead() && !a.isNull() && !b.isNull())
        return a.m_value < b.m_value ? -1 : (b.m_value < a.m_value ? 1 : 0);
    const auto digits = [](const StoredFigure& f) -> const std::optional<detail::DigitText>& {
        static const std::optional<detail::DigitText> none;
        return f.isNull() ? none : f.m_digits;
    };
    // A null or a text without digits gives none here: it sorts before a figure, and two of them
    // are equal.
    const std::optional<detail::DigitText>& x = digits(a);
    const std::optional<detail::DigitText>& y = digits(b);
    if (!x || !y)
        return x ? 1 : (y ? -1 : 0);
    const auto magnitude = [](const detail::DigitText& l, const detail::DigitText& r) {
        std::string lw = l.whole, rw = r.whole;
        // Without leading zeros the longer whole part is the larger, so 100 beats 99 by length
        // alone; at equal length, text order is number order.
        lw.erase(0, std::min(lw.find_first_not_of('0'), lw.size()));
        rw.erase(0, std::min(rw.find_first_not_of('0'), rw.size()));
        if (lw.size() != rw.size())
            return lw.size() < rw.size() ? -1 : 1;
        if (const int c = lw.compare(rw))
            return c < 0 ? -1 : 1;
        std::string lf = l.frac, rf = r.frac;
        // Padding to one length makes text order right for decimals too: "5" against "25" is
        // compared as "50" against "25".
        lf.resize(std::max(lf.size(), rf.size()), '0');
        rf.resize(lf.size(), '0');
        const int c = lf.compare(rf);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    // A negative zero counts as zero, so it equals 0 and stands above -5.
    const bool xn = x->negative && !x->isZero(), yn = y->negative && !y->isZero();
    if (xn != yn)
        return xn ? -1 : 1;
    const int m = magnitude(*x, *y);
    // Among negatives the larger magnitude is the smaller figure: 5 beats 3, so -5 comes before
    // -3.
    return xn ? -m : m;
}

QString StoredFigure::machine() const {
    if (m_null)
        return {};
    if (!m_digits)
        return m_stored.toString();
    return Decimal::withoutTrailingZeros(m_digits->format(int(m_digits->frac.size()), QLatin1Char('.')));
}

namespace {

constexpr __int128 kI128Max = (static_cast<__int128>(INT64_MAX) << 64) | UINT64_MAX;

QString machineOf(__int128 raw) {
    const bool negative = raw < 0;
    // Negated as unsigned because the lowest 128-bit value has no positive counterpart.
    unsigned __int128 u = negative ? -static_cast<unsigned __int128>(raw) : static_cast<unsigned __int128>(raw);
    std::string digits;
    while (u > 0) {
        digits.insert(digits.begin(), char('0' + int(u % 10)));
        u /= 10;
    }
    // Zeros in front make sure a digit stands before the point: with four decimals, 5 becomes
    // "00005" and then "0.0005".
    digits.insert(0, size_t(std::max(0, Decimal::kScale + 1 - int(digits.size()))), '0');
    return Decimal::withoutTrailingZeros(QString::fromLatin1(negative ? "-" : "") +
                                         QString::fromStdString(digits.substr(0, digits.size() - Decimal::kScale)) +
                                         QLatin1Char('.') +
                                         QString::fromStdString(digits.substr(digits.size() - Decimal::kScale)));
}

} // namespace

void FigureTotal::add(const StoredFigure& f) {
    if (m_stopped || f.isNull())
        return;
    if (f.isRead()) {
        add(f.value());
        return;
    }
    const std::optional<__int128> raw = f.m_digits ? detail::tenThousandths(*f.m_digits, 30) : std::nullopt;
    // Tested before adding, because signed overflow is undefined. The figure kept in m_stoppedBy
    // is the first that failed; later ones are ignored.
    if (!raw || (*raw > 0 && m_raw > kI128Max / 2) || (*raw < 0 && m_raw < -kI128Max / 2)) {
        m_stopped = true;
        m_stoppedBy = f;
        return;
    }
    m_raw += *raw;
}

void FigureTotal::add(const Decimal& d) {
    if (!m_stopped)
        m_raw += d.raw();
}

bool FigureTotal::isRead() const {
    // Only the present sum counts: it may pass the Decimal range on the way and be readable again
    // once later figures bring it back.
    return !m_stopped && m_raw <= Decimal::max().raw() && m_raw >= Decimal::min().raw();
}

StoredFigure FigureTotal::figure() const {
    // A stopped total hands on the figure that stopped it, which is never a read one, so figureFor
    // refuses it. Otherwise the sum goes as text, which keeps every digit.
    return m_stopped ? m_stoppedBy : StoredFigure(QVariant(machineOf(m_raw)));
}

QString FigureTotal::shown(int decimals) const {
    if (m_stopped)
        return QStringLiteral("non calcolabile: ") + m_stoppedBy.shown(decimals);
    return figure().shown(decimals);
}

// Both texts go in through one arg call, so a "%2" inside what is left alone.
QString FigureNotRead::message(const QString& what, const StoredFigure& f) {
    return QStringLiteral("%1: la cifra %2 è oltre quanto il programma può sommare o calcolare "
                          "(al massimo 922.337.203.685.477,5807). Operazione non eseguita.")
        .arg(what, f.shown(-1));
}

FigureNotRead::FigureNotRead(const QString& what, const StoredFigure& f) : DbError(message(what, f)) {}

Decimal figureFor(const QVariant& stored, const QString& what) {
    const StoredFigure f(stored);
    // A null counts as read and gives 0 without throwing.
    if (!f.isRead())
        throw FigureNotRead(what, f);
    return f.value();
}

Decimal figureFor(const QSqlQuery& q, int column) {
    // Named only when it cannot be read: asking the driver for the row's
    // record costs a long read more than its rows.
    return figureFor(value(q, column),
                     [&q, column] { return QStringLiteral("«%1»").arg(columnWords(q.record().fieldName(column))); });
}

QString notReadHint() {
    return QStringLiteral("Cifra oltre quanto il programma può calcolare (al massimo 922.337.203.685.477,5807): "
                          "mostrata intera e non modificabile.");
}

} // namespace orv::db
