/*
 * Turns typed clock times into "hh:mm" text or refuses them, and computes with them as minutes
 * since midnight. timeTextMinutes is the test of a whole time that both the correction answer and
 * the pair check apply once completeTime has filled the text out. Nothing is kept between calls:
 * the caller passes in the edits' texts and applies the returned text, focus and message itself.
 */
#include "HoursTimes.h"

#include "toolkit/Conversions.h"

namespace orv::workforce {

std::optional<int> timeTextMinutes(const QString& text) {
    if (text.size() != 5 || text.at(2) != QLatin1Char(':'))
        return std::nullopt;
    for (int i : {0, 1, 3, 4})
        if (!text.at(i).isDigit())
            return std::nullopt;
    const int h = text.left(2).toInt(), m = text.mid(3, 2).toInt();
    if (h > 23 || m > 59)
        return std::nullopt;
    return h * 60 + m;
}

bool isTimeText(const QString& text) { return timeTextMinutes(text).has_value(); }

QString hhmm(int minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString completeTime(const QString& text) {
    QString t = text;
    t = CompleteTypedTime(t);
    return t.left(5);
}

std::optional<QString> correctionTime(const QString& answer, QString* refused) {
    QString t = answer;
    t.replace(QLatin1Char('.'), QLatin1Char(':'));
    // Noted before completion, which could hide it: "8:" or ":3" is refused whatever completeTime
    // makes of it.
    const bool twoWithColon = t.size() == 2 && t.contains(QLatin1Char(':'));
    const QString done = completeTime(t);
    if (twoWithColon || !isTimeText(done)) {
        if (refused)
            *refused = done;
        return std::nullopt;
    }
    return done;
}

TimeKey timeKey(const QString& text, bool allSelected, QChar key) {
    if (key == kEnter)
        return {text, false, true};
    const bool passes = key.isDigit() || key == kBackspace || key == kTab || key == QLatin1Char(':');
    if (!passes)
        return {text, false, false};
    if (key == kTab)
        return {text, true, false};
    if (allSelected)
        return {key == kBackspace ? QString() : QString(key), true, false};
    if (key == kBackspace)
        return {text.left(text.size() - 1), true, false};
    // A whole time refuses the key and keeps what was typed; the focus stays
    // (Tab or Enter moves on).
    const std::optional<QString> t = TypedTimeKey(text, key);
    if (!t)
        return {text, false, false};
    return {*t, true, false};
}

int enterTarget(const QStringList& t, int at) {
    auto filled = [&t](int i) { return !t.value(i).trimmed().isEmpty(); };
    if (!filled(at))
        return at < 2 ? at + 1 : -1;
    // The index of the pair's other time: 2 gives 2 + 1 - 0 = 3, and 3 gives 2 + 1 - 1 = 2.
    const int pair = at / 2, other = pair * 2 + 1 - at % 2;
    if (!filled(other))
        return other;
    if (pair == 0 && !filled(2) && !filled(3))
        return 2;
    if (pair == 0 && filled(2) != filled(3))
        return filled(2) ? 3 : 2;
    if (pair == 1 && (!filled(0) || !filled(1)))
        return filled(0) ? 1 : 0;
    return -1;
}

PairLeave leavePair(const QString& in, const QString& out, bool leftIn) {
    PairLeave r;
    if ((leftIn && in.trimmed().isEmpty()) || (!leftIn && out.trimmed().isEmpty()))
        return r;   // the pair goes with its emptied time
    r.in = in.trimmed().isEmpty() ? QString() : completeTime(in.trimmed());
    r.out = out.trimmed().isEmpty() ? QString() : completeTime(out.trimmed());
    // Refers into the result, so clearing it empties only the time just left.
    QString& left = leftIn ? r.in : r.out;
    if (!isTimeText(left)) {
        left.clear();
        r.refocus = true;
    }
    const auto a = timeTextMinutes(r.in), b = timeTextMinutes(r.out);
    // Equal times pass and give 00:00; a refusal returns before the hours are set.
    if (a && b && *a > *b) {
        r.message = QString::fromUtf8(kOutBeforeIn);
        left.clear();
        r.refocus = true;
        return r;
    }
    // An exit cannot stand without its entry: leaving OUT at 12:00 with IN blank clears it, with
    // no message or refocus.
    if (r.in.isEmpty())
        r.out.clear();
    const auto a2 = timeTextMinutes(r.in), b2 = timeTextMinutes(r.out);
    // 08:00 and 12:30 give 750 - 480 = 270 minutes, so "04:30"; the order check above keeps the
    // difference from going negative.
    r.hours = a2 && b2 ? hhmm(*b2 - *a2) : QString();
    return r;
}

} // namespace orv::workforce
