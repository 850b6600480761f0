/*
 * Turns cell values of mixed types into typed keys and orders rows by those keys. Typed values
 * become keys directly, while strings are tried against number, day and time patterns in a fixed
 * order, and what fits none of them stays a text. Comparison ranks the kinds first and then looks
 * only at the fields that kind fills. Sorting works on positions with keys built beforehand, so no
 * string is parsed again during a sort.
 */
#include "toolkit/grids/ValueOrder.h"

#include <algorithm>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace orv {

namespace {

constexpr qint64 kDayMs = 86400000;

ListValue figureValue(const Decimal& d) {
    ListValue v;
    v.kind = ListValue::Kind::Figure;
    v.figure = d;
    return v;
}

ListValue momentValue(ListValue::Kind kind, qint64 moment) {
    ListValue v;
    v.kind = kind;
    v.moment = moment;
    return v;
}

ListValue dayValue(const QDate& d, qint64 msecs = 0) {
    // Day and time share one integer, so a single comparison orders by day and then by time. An
    // invalid date gives an Empty key.
    return d.isValid() ? momentValue(ListValue::Kind::Day, d.toJulianDay() * kDayMs + msecs) : ListValue{};
}

ListValue textValue(const QString& t) {
    ListValue v;
    v.kind = ListValue::Kind::Text;
    v.text = t;
    // Folded once here, so that a sort does not fold the same text at each comparison.
    v.folded = t.toCaseFolded();
    return v;
}

bool startsLikeAFigure(const QString& t) {
    if (t.isEmpty())
        return false;
    const QChar c = t.front();
    // Only the first character counts, so callers trim the text before asking.
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QChar(0x20AC);
}

qint64 clockMs(const QString& h, const QString& m, const QString& s) {
    // Hours have no upper limit: "105:00" gives 105 * 60 * 60 * 1000 = 378000000. Missing seconds
    // count as 0.
    return ((h.toLongLong() * 60 + m.toLongLong()) * 60 + (s.isEmpty() ? 0 : s.toLongLong())) * 1000;
}

} // namespace

ListValue ListValue::ofShown(const QString& shown) {
    const QString t = shown.trimmed();
    if (t.isEmpty())
        return {};
    // A name, a code or a note is read at once as a text: every day, time
    // and figure starts with a digit, a sign or the euro.
    if (!startsLikeAFigure(t))
        return textValue(t);
    // A day, as the lists write it, with its time after it.
    static const QRegularExpression day(
        QStringLiteral("^(\\d{1,2})([/.])(\\d{1,2})\\2(\\d{4}|\\d{2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    // The \2 asks for the same separator twice. A date that matches but does not exist, such as
    // 31/02/2024, falls through and ends as a text.
    if (const auto m = day.match(t); m.hasMatch()) {
        int year = m.captured(4).toInt();
        if (m.captured(4).size() == 2)
            year += 2000;
        const QDate d(year, m.captured(3).toInt(), m.captured(1).toInt());
        if (d.isValid())
            return dayValue(d, m.captured(5).isEmpty() ? 0 : clockMs(m.captured(5), m.captured(6), m.captured(7)));
    }
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    if (const auto m = iso.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return dayValue(d, m.captured(4).isEmpty() ? 0 : clockMs(m.captured(4), m.captured(5), m.captured(6)));
    }
    // A time: hours of any count ("105:00" of a month's work), minutes and seconds.
    static const QRegularExpression time(QStringLiteral("^(-?)(\\d+):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?$"));
    if (const auto m = time.match(t); m.hasMatch() && m.captured(3).toInt() < 60) {
        const qint64 ms = clockMs(m.captured(2), m.captured(3), m.captured(4));
        // The sign is applied to the whole total: "-1:30" is -90 minutes, where hours read as -1
        // would give -30.
        return momentValue(Kind::Time, m.captured(1).isEmpty() ? ms : -ms);
    }
    // A figure in the program's form (thousands points, decimal comma), a
    // currency sign or a percent beside it; or in machine form.
    static const QRegularExpression italian(
        QStringLiteral("^(?:€\\s*)?([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(,\\d+)?(?:\\s*[%€])?$"));
    // Must run before the machine form, since "1.234" fits both and here means 1234. Points need
    // groups of exactly three digits, so "12.5" passes on to the machine pattern. "1.250,00"
    // becomes "1250.00".
    if (const auto m = italian.match(t); m.hasMatch()) {
        QString machine = m.captured(1) + m.captured(2).remove(QLatin1Char('.'));
        if (!m.captured(3).isEmpty())
            machine += QLatin1Char('.') + m.captured(3).mid(1);
        bool ok = false;
        const Decimal d = Decimal::fromString(machine, &ok);
        if (ok)
            return figureValue(d);
    }
    static const QRegularExpression machine(QStringLiteral("^[-+]?\\d+\\.\\d+$"));
    if (machine.match(t).hasMatch()) {
        bool ok = false;
        const Decimal d = Decimal::fromString(t, &ok);
        if (ok)
            return figureValue(d);
    }
    return textValue(t);
}

ListValue ListValue::of(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    const QMetaType type = v.metaType();
    // Decimal's type id is only known at run time, so it cannot be a case label below.
    if (type == QMetaType::fromType<Decimal>())
        return figureValue(v.value<Decimal>());
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
        bool ok = false;
        const Decimal d = Decimal::fromVariant(v, &ok);
        if (ok)
            return figureValue(d);
        // A number that Decimal does not accept goes on as its string form.
        break;
    }
    case QMetaType::QDate:
        return dayValue(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dayValue(dt.date(), dt.time().msecsSinceStartOfDay());
    }
    case QMetaType::QTime:
        return v.toTime().isValid() ? momentValue(Kind::Time, v.toTime().msecsSinceStartOfDay()) : ListValue{};
    default:
        break;
    }
    const QString t = v.toString();
    static const QRegularExpression machine(QStringLiteral("^\\s*[-+]?\\d+(?:\\.\\d+)?\\s*$"));
    // Tried before ofShown, which would take the point in "1.234" for a thousands mark.
    if (startsLikeAFigure(t.trimmed()) && machine.match(t).hasMatch()) {
        bool ok = false;
        const Decimal d = Decimal::fromString(t.trimmed(), &ok);
        if (ok)
            return figureValue(d);
    }
    return ofShown(t);
}

ListValue ListValue::shown(const QVariant& v) {
    const int type = v.metaType().id();
    return type == QMetaType::QString || type == QMetaType::QByteArray ? ofShown(v.toString()) : of(v);
}

int compareListValues(const ListValue& a, const ListValue& b) {
    // The order in which Kind is declared is the sort order; moving an enumerator reorders lists.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case ListValue::Kind::Empty:
        return 0;
    case ListValue::Kind::Figure:
        return a.figure < b.figure ? -1 : (b.figure < a.figure ? 1 : 0);
    case ListValue::Kind::Day:
    case ListValue::Kind::Time:
        return a.moment < b.moment ? -1 : (b.moment < a.moment ? 1 : 0);
    case ListValue::Kind::Text:
        break;
    }
    // Compares by character code, not by locale, so "è" comes after "z". The exact text only
    // breaks ties: "Rossi" before "rossi".
    const int r = QString::compare(a.folded, b.folded, Qt::CaseSensitive);
    if (r != 0)
        return r < 0 ? -1 : 1;
    const int s = QString::compare(a.text, b.text, Qt::CaseSensitive);
    return s < 0 ? -1 : (s > 0 ? 1 : 0);
}

int compareListValues(const QVariant& a, const QVariant& b) {
    return compareListValues(ListValue::of(a), ListValue::of(b));
}

QVector<int> orderOfKeys(const QVector<ListValue>& keys, bool descending) {
    QVector<int> order(keys.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareListValues(keys[a], keys[b]);
        // Descending flips the test instead of reversing the result, so equal keys keep their
        // order: keys 5, 7, 5 give positions 1, 0, 2, not 1, 2, 0.
        return descending ? c > 0 : c < 0;
    });
    return order;
}

} // namespace orv
