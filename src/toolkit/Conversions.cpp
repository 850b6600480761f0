#include "Conversions.h"

#include <QRandomGenerator>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace orv {

using detail::DigitText;

namespace {

bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Takes only 0 to 9. QChar::isDigit, which onlyDigits uses, also accepts the digits of other
// scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// True for an empty text, so the callers check emptiness or length themselves.
bool allDigits(QStringView s) {
    for (const QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// Blanks go wherever they stand, not just at the ends: "1 234,50 €" becomes "1234,50".
QString withoutBlanksAndEuro(const QString& value) {
    QString s;
    s.reserve(value.size());
    for (const QChar c : value)
        if (!isBlank(c) && c != QChar(0x20AC))
            s += c;
    return s;
}

QString machineText(const DigitText& d) {
    QString s;
    if (d.negative)
        s += u'-';
    s += QString::fromStdString(d.whole);
    if (!d.frac.empty()) {
        s += u'.';
        s += QString::fromStdString(d.frac);
    }
    return s;
}

// Goes through a text with a point because std::from_chars ignores the locale. A number beyond the
// range of a double gives 0, not infinity.
double toDouble(const DigitText& d) {
    std::string s;
    if (d.negative)
        s += '-';
    s += d.whole;
    if (!d.frac.empty()) {
        s += '.';
        s += d.frac;
    }
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

// Passes the digits on as text, never as a double, so a fraction such as 0.1 picks up no binary
// error. ok may be null; without digits it is set to false and the result is a default Decimal.
Decimal toDecimal(const std::optional<DigitText>& d, bool* ok) {
    if (!d) {
        if (ok)
            *ok = false;
        return Decimal();
    }
    return Decimal::fromString(machineText(*d), ok);
}

// Points that split the digits into thousands: "1.234", "-12.345.678".
bool pointsAreThousands(QStringView s) {
    if (s.startsWith(u'-') || s.startsWith(u'+'))
        s = s.mid(1);
    const auto groups = s.split(u'.');
    if (groups.size() < 2)
        return false;
    const QStringView first = groups.first();
    // A first group that starts with 0 or has more than three digits rules thousands out: "0.125"
    // stays 0.125 and "1234.567" stays 1234.567, while "1.234" is 1234.
    if (first.isEmpty() || first.size() > 3 || first.startsWith(u'0') || !allDigits(first))
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3 || !allDigits(groups[i]))
            return false;
    return true;
}

// A number in the form the user types and sees (Italian).
std::optional<DigitText> readScreenNumber(const QString& value) {
    QString s = withoutBlanksAndEuro(value);
    if (s.contains(u',')) {
        // "1,234.50": an English text, comma for thousands.
        if (s.lastIndexOf(u'.') > s.indexOf(u','))
            return DigitText::parseAny(s);
        // Here the comma is the decimal one, so the points go first: "1.234,50" becomes "1234,50"
        // and then "1234.50". Their grouping is not checked. A second comma makes the text no
        // number.
        s.remove(u'.');
        if (s.count(u',') != 1)
            return std::nullopt;
        s.replace(u',', u'.');
        return DigitText::parse(s);
    }
    const qsizetype dots = s.count(u'.');
    if (dots > 0 && pointsAreThousands(s)) {
        s.remove(u'.');
        return DigitText::parse(s);
    }
    if (dots > 1)
        return std::nullopt;
    return DigitText::parse(s);
}

std::optional<DigitText> readXmlNumber(const QString& value) {
    QString s = withoutBlanksAndEuro(value);
    s.replace(u'.', u',');
    if (s.count(u',') > 1)
        return std::nullopt;
    s.replace(u',', u'.');
    return DigitText::parse(s);
}

// The digits of a variant; nullopt for Null. Values that are not numbers count as 0.
std::optional<DigitText> variantDigits(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QMetaType type = v.metaType();
    if (type == QMetaType::fromType<Decimal>())
        return DigitText::parse(v.value<Decimal>().toString(Decimal::kScale)).value_or(DigitText{});
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DigitText::fromDouble(v.toDouble());
    case QMetaType::Bool:
        return DigitText::parse(v.toBool() ? u"1" : u"0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return DigitText::parse(QString::number(v.toLongLong())).value_or(DigitText{});
    // Unsigned types have their own branch because a quint64 above the largest qint64 would not
    // fit toLongLong.
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return DigitText::parse(QString::number(v.toULongLong())).value_or(DigitText{});
    case QMetaType::QByteArray:
        return DigitText::parseAny(withoutBlanksAndEuro(QString::fromLatin1(v.toByteArray())))
            .value_or(DigitText{});
    default:
        break;
    }
    // Texts are read with parseAny, not with the screen rules of readScreenNumber. One that holds
    // no number falls back to a default DigitText and is written with the asked decimals, whereas
    // Null gives a bare "0".
    if (v.canConvert<QString>())
        return DigitText::parseAny(withoutBlanksAndEuro(v.toString())).value_or(DigitText{});
    return DigitText{};
}

constexpr int kMaxDecimals = 18;

QString italian(const QVariant& value, int n) {
    const auto d = variantDigits(value);
    if (!d)
        return QStringLiteral("0");
    return d->format(qBound(0, n, kMaxDecimals), QLatin1Char(','), QLatin1Char('.'));
}

QString machine(const QVariant& value, int n) {
    const auto d = variantDigits(value);
    if (!d)
        return QStringLiteral("0");
    return d->format(qBound(0, n, kMaxDecimals), QLatin1Char('.'));
}

QVariant decimalVariant(const Decimal& d) {
    return QVariant::fromValue(d);
}

struct TimeParts {
    bool negative = false;
    qint64 hours = 0;
    int minutes = 0;
};

// "h", "h:m", "h:mm", "h.mm", with an optional leading "-".
std::optional<TimeParts> parseTime(const QString& text, bool allowSign) {
    QStringView s = QStringView(text).trimmed();
    TimeParts t;
    if (allowSign && s.startsWith(u'-')) {
        t.negative = true;
        s = s.mid(1);
    }
    // The first ":" or "." splits the text. Any later one ends up in the minutes, which are then
    // refused, so "1:20:30" is no time.
    qsizetype sep = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u':' || s[i] == u'.') {
            sep = i;
            break;
        }
    }
    const QStringView h = sep < 0 ? s : s.left(sep);
    if (h.isEmpty() || h.size() > 9 || !allDigits(h))
        return std::nullopt;
    t.hours = h.toLongLong();
    if (sep >= 0) {
        const QStringView m = s.mid(sep + 1);
        const bool colon = s[sep] == u':';
        // After a colon one digit is enough, and "8:5" is five minutes past eight; after a point
        // two are needed, so "8.5" is refused and "8.30" accepted.
        if (m.isEmpty() || m.size() > 2 || (!colon && m.size() != 2) || !allDigits(m))
            return std::nullopt;
        t.minutes = m.toInt();
        if (t.minutes >= 60)
            return std::nullopt;
    }
    return t;
}

} // namespace

// ---- Dates and times -------------------------------------------------------

QString dtos(const QDate& d) {
    if (!d.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString dtos(const QDateTime& dt) {
    return dtos(dt.date());
}

int TimeToMinutes(const QString& text, bool* ok) {
    const auto t = parseTime(text, true);
    // parseTime lets up to nine digits of hours through, so the total is made in 64 bits and
    // refused above INT_MAX: 40000000 hours would be 2400000000 minutes.
    const qint64 total = t ? t->hours * 60 + t->minutes : 0;
    const bool fits = t && total <= INT_MAX;
    if (ok)
        *ok = fits;
    if (!fits)
        return 0;
    return int(t->negative ? -total : total);
}

QString MinutesToTimeString(qint64 minutes) {
    const bool negative = minutes < 0;
    // Subtracting in unsigned arithmetic gives the size of even the smallest qint64, whose
    // negation would overflow. -90 gives 90, then "-01:30".
    const quint64 mag = negative ? quint64(0) - quint64(minutes) : quint64(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(mag / 60, 2, 10, QLatin1Char('0'))
        .arg(mag % 60, 2, 10, QLatin1Char('0'));
}

double TimeToSingle(const QString& OreMinString) {
    const auto t = parseTime(OreMinString, true);
    if (!t)
        return 0;
    const double hours = double(t->hours) + double(t->minutes) / 60.0;
    return t->negative ? -hours : hours;
}

QString SingleToTimeString(double S) {
    if (!std::isfinite(S) || std::fabs(S) > 1e12)
        return QStringLiteral("00:00");
    // Works on the size of S so that negative times are cut towards zero like positive ones: 7.999
    // hours is 28796 seconds, 479 whole minutes, "07:59", and -7.999 gives "-07:59". Less than a
    // minute below zero shows as "00:00", without a sign.
    const qint64 seconds = std::llround(std::fabs(S) * 3600.0);
    const qint64 minutes = seconds / 60;
    return MinutesToTimeString(S < 0 ? -minutes : minutes);
}

namespace {

bool onlyDigits(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString CompleteTypedTime(QString t) {
    const bool colon = t.contains(QLatin1Char(':'));
    // Must come before the length tests below, which would make "73000" of "730". Here "730" is
    // padded to "0730" and split into "07:30".
    if ((t.size() == 3 || t.size() == 4) && onlyDigits(t))
        return t.rightJustified(4, QLatin1Char('0')).insert(2, QLatin1Char(':'));
    if (t.size() == 1 && !colon)
        t = QLatin1Char('0') + t + QStringLiteral(":00");
    else if (t.size() == 2 && !colon)
        t += QStringLiteral(":00");
    else if (t.size() == 3)
        t += QStringLiteral("00");
    else if (t.size() == 4)
        t += QLatin1Char('0');
    return t;
}

std::optional<QString> TypedTimeKey(const QString& text, QChar key) {
    QString t = text;
    if (key == QLatin1Char(':')) {
        if (t.isEmpty() || t.size() > 2 || t.contains(QLatin1Char(':')))
            return std::nullopt;
        if (t.size() == 1)
            t.prepend(QLatin1Char('0'));
        return t + key;
    }
    if (!key.isDigit() || t.size() >= 5)
        return std::nullopt;
    t += key;
    // Four characters can also be "07:3", which already has its colon; only four bare digits are
    // split.
    if (t.size() == 4 && onlyDigits(t))
        t.insert(2, QLatin1Char(':'));
    return t;
}

bool EntryValidHour(const QString& text) {
    if (QStringView(text).trimmed().isEmpty())
        return true;
    const auto t = parseTime(text, false);
    if (!t || t->hours > 24)
        return false;
    return t->hours < 24 || t->minutes == 0;
}

QString getMeseNome(int n) {
    static const char* const names[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                                        "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
    if (n < 1 || n > 12)
        return QString();
    return QString::fromLatin1(names[n - 1]);
}

// ---- Numbers ---------------------------------------------------------------

double stof(const QString& value) {
    const auto d = readScreenNumber(value);
    return d ? toDouble(*d) : 0.0;
}

Decimal stoDecimal(const QString& value, bool* ok) {
    return toDecimal(readScreenNumber(value), ok);
}

double stofXML(const QString& value) {
    const auto d = readXmlNumber(value);
    return d ? toDouble(*d) : 0.0;
}

Decimal stoDecimalXML(const QString& value, bool* ok) {
    return toDecimal(readXmlNumber(value), ok);
}

QString ftos(const QVariant& value) {
    return italian(value, 2);
}

QString ftos(const Decimal& value) {
    // The QVariant built here selects the other overload; handing on the Decimal itself would call
    // this one again. The same holds for the other Decimal writers below.
    return ftos(decimalVariant(value));
}

QString ftosNdec(const QVariant& value, int n) {
    return italian(value, n);
}

QString ftosNdec(const Decimal& value, int n) {
    return ftosNdec(decimalVariant(value), n);
}

QString ftosSQL(const QVariant& value) {
    return machine(value, 2);
}

QString ftosSQL(const Decimal& value) {
    return ftosSQL(decimalVariant(value));
}

QString ftosSQL_nDecimal(const QVariant& value, int n) {
    return machine(value, n);
}

QString ftosSQL_nDecimal(const Decimal& value, int n) {
    return ftosSQL_nDecimal(decimalVariant(value), n);
}

QString getStrFromFloatAutoDec(double value) {
    int n = 0;
    // The negated test also catches NaN, for which the comparison is false.
    if (!(value > 5))
        n = 3;
    else if (value <= 50)
        n = 2;
    else if (value <= 99)
        n = 1;
    return ftosNdec(QVariant(value), n);
}

// ---- Texts and colours -----------------------------------------------------

namespace {

QString stripEndQuotes(QStringView f) {
    if (f.size() >= 2 && f.front() == u'"' && f.back() == u'"')
        f = f.mid(1, f.size() - 2);
    return f.toString();
}

// Walks the line from its start and finds the end of each field up to the wanted one, because a
// delimiter inside quotes must not count. In 1;"a;b";c with col 2 the first field ends at position
// 1, the second starts at 2, its closing quote at 6 is followed by the delimiter, and a;b is
// returned. Text is collected only for the wanted field.
QString csvColumn(QStringView riga, QStringView deli, int col) {
    if (col < 1)
        return QString();
    if (deli.isEmpty())
        return col == 1 ? stripEndQuotes(riga) : QString();
    const bool quotesAllowed = !deli.contains(u'"');
    const qsizetype n = riga.size();
    qsizetype i = 0;
    for (int field = 1;; ++field) {
        const bool wanted = field == col;
        qsizetype end = -1;   // position of the delimiter after the field, or n
        QString value;
        if (quotesAllowed && i < n && riga[i] == u'"') {
            // A quoted field: up to the quote that is followed by the delimiter or the end.
            qsizetype j = i + 1;
            for (;;) {
                const qsizetype k = riga.indexOf(u'"', j);
                if (k < 0)
                    break;
                if (wanted)
                    value += riga.mid(j, k - j);
                if (k + 1 < n && riga[k + 1] == u'"') {
                    if (wanted)
                        value += u'"';
                    j = k + 2;
                    continue;
                }
                // Any other character after the quote leaves end at -1; the field is then read
                // again as plain text and what was collected is replaced.
                if (k + 1 == n || riga.mid(k + 1).startsWith(deli))
                    end = k + 1;
                break;
            }
        }
        if (end < 0) {
            end = riga.indexOf(deli, i);
            if (end < 0)
                end = n;
            if (wanted)
                value = stripEndQuotes(riga.mid(i, end - i));
        }
        if (wanted)
            return value;
        // The field just passed reached the end of the line, so the wanted one does not exist. A
        // line ending in a delimiter still has one more, empty field after it.
        if (end >= n)
            return QString();
        i = end + deli.size();
    }
}

} // namespace

QString CsvCol(const QString& riga, QChar deli, int col) {
    return csvColumn(riga, QStringView(&deli, 1), col);
}

QString CsvCol(const QString& riga, const QString& deli, int col) {
    return csvColumn(riga, deli, col);
}

namespace {
constexpr int kMaxPadding = 1 << 16;

QString points(const QString& text, int nChar) {
    // The cap keeps a huge nChar from asking for a huge text. "ab" with nChar 5 misses three
    // points; a longer text gives a number below zero and no points.
    const int missing = qMin(nChar, kMaxPadding) - int(text.size());
    return missing > 0 ? QString(missing, QLatin1Char('.')) : QString();
}
} // namespace

QString TMCFP::FormatDx(const QString& text, int nChar) {
    return text + points(text, nChar);
}

QString TMCFP::FormatSx(const QString& text, int nChar) {
    return points(text, nChar) + text;
}

QString getLAT_LNG_FromString(const QString& value) {
    if (!value.contains(u'.'))
        return QStringLiteral("45;11");
    // Cuts at the comma before changing points to commas, as the changed text could no longer be
    // split. Blanks go before the cut to 10 characters, so they take up no place: " 11.98765"
    // gives "11,98765".
    auto part = [&](int col) {
        QString p = CsvCol(value, QLatin1Char(','), col);
        p.replace(u'.', u',');
        QString out;
        for (const QChar c : p)
            if (!isBlank(c))
                out += c;
        return out.left(10);
    };
    return part(1) + u';' + part(2);
}

QColor getcolor() {
    auto channel = [] { return 155 + int(std::lround(QRandomGenerator::global()->generateDouble() * 100.0)); };
    const int r = channel();
    const int g = channel();
    const int b = channel();
    return QColor(r, g, b);
}

} // namespace orv
