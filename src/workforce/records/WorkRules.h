#pragma once
// The rules every writer and reader of work records shares: the reserved
// work types and the hours kinds, times as integer minutes and their texts,
// the origin codes of in/out times, the money of a row from a rate, the
// secondary unit's quantity and the grouping keys. Pure functions, used by
// the workforce and contractor windows and by the estate builders.
#include "base/Decimal.h"
#include "registries/RateArithmetic.h"

#include <QDate>
#include <algorithm>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace orv::workforce {

// ---- Plausible days ----------------------------------------------------------------

// The days a work record may carry: from 1990 to a year after today. A date
// read from outside beyond them (a payroll month of the year 0001 or 9999,
// an app clock event of 01.01.0001) is refused, never written.
inline constexpr int kFirstWorkYear = 1990;
inline bool plausibleWorkDay(const QDate& day, const QDate& today) {
    return day.isValid() && day.year() >= kFirstWorkYear && day <= today.addYears(1);
}

// ---- Reserved work types and hours kinds ---------------------------------------

inline constexpr int kWorkTypeAppDefault = 100;   // app hours that carry no work type
inline constexpr int kWorkTypeHarvestWeight = 105;
inline constexpr int kWorkTypeWageFund = 950;     // cassa integrazione
inline constexpr int kWorkTypeSickness = 951;
inline constexpr int kWorkTypeHolidays = 952;

// Hours of wage fund, sickness and holidays are absences, not work.
inline bool isAbsence(int workType) {
    return workType == kWorkTypeWageFund || workType == kWorkTypeSickness || workType == kWorkTypeHolidays;
}

// The short code shown as TIPO_ORE: "CAS", "MAL", "FER", else "LAV".
inline QString hoursKind(int workType) {
    switch (workType) {
    case kWorkTypeWageFund: return QStringLiteral("CAS");
    case kWorkTypeSickness: return QStringLiteral("MAL");
    case kWorkTypeHolidays: return QStringLiteral("FER");
    default: return QStringLiteral("LAV");
    }
}

// ---- Minutes -------------------------------------------------------------------

// Minutes of a time of day (an invalid time counts 0).
inline int minutesOf(const QTime& t) { return t.isValid() ? t.hour() * 60 + t.minute() : 0; }

// A duration under 24 hours as the time of day that stores it.
inline QTime timeOfMinutes(int minutes) {
    const int m = ((minutes % 1440) + 1440) % 1440;
    return QTime(m / 60, m % 60);
}

// A typed or stored time "h:mm", "h.mm" or "h" as minutes (hours may pass
// 24); nullopt when it is not one.
inline std::optional<int> parseHours(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char('.'), QLatin1Char(':'));
    const qsizetype sep = t.indexOf(QLatin1Char(':'));
    bool okH = true, okM = true;
    const int h = (sep < 0 ? t : t.left(sep)).toInt(&okH);
    QString mm = sep < 0 ? QString() : t.mid(sep + 1);
    if (mm.count(QLatin1Char(':')) == 1)
        mm = mm.left(mm.indexOf(QLatin1Char(':')));   // "hh:mm:ss": seconds ignored
    const int m = mm.isEmpty() ? 0 : mm.toInt(&okM);
    if (!okH || !okM || h < 0 || m < 0 || m > 59 || mm.size() > 2)
        return std::nullopt;
    return h * 60 + m;
}

// Whole hours, ":" and two-digit minutes; hours are not limited to 24
// ("8:30", "25:15").
inline QString hoursText(int minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The same total as a time span: optional days and ".", then hours, minutes
// and seconds in two digits ("08:30:00", "1.01:15:00", "03:59:20").
inline QString timeSpanSecondsText(int seconds) {
    const int days = seconds / 86400, rest = seconds % 86400;
    const QString hms = QStringLiteral("%1:%2:%3")
                            .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                            .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
                            .arg(rest % 60, 2, 10, QLatin1Char('0'));
    return days > 0 ? QString::number(days) + QLatin1Char('.') + hms : hms;
}
inline QString timeSpanText(int minutes) { return timeSpanSecondsText(minutes * 60); }

// Decimal hours of minutes (hours + minutes / 60) to the cent, half away
// from zero: 25:30 is 25.50, 0:20 is 0.33.
inline Decimal decimalHours(int minutes) { return (Decimal(minutes) / Decimal(60)).rounded(2); }

// Seconds of a time of day (an invalid time counts 0).
inline int secondsOf(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }

// Worked seconds of one person, from times that may carry seconds (the
// clocked times of app rows): as workedMinutes below.
inline int workedSeconds(const QTime& in, const QTime& out, const QTime& in2 = {}, const QTime& out2 = {}) {
    int s = std::max(0, secondsOf(out) - secondsOf(in));
    if (in2.isValid() && out2.isValid())
        s += std::max(0, secondsOf(out2) - secondsOf(in2));
    return s;
}

// Worked minutes of one person: the first pair, plus the second when both
// its times are there. An exit before its entry counts nothing.
inline int workedMinutes(const QTime& in, const QTime& out, const QTime& in2 = {}, const QTime& out2 = {}) {
    int m = std::max(0, minutesOf(out) - minutesOf(in));
    if (in2.isValid() && out2.isValid())
        m += std::max(0, minutesOf(out2) - minutesOf(in2));
    return m;
}

// ---- Origin codes (TIPO_EU) ----------------------------------------------------

inline constexpr const char* kOriginDialog = "EUF|UUF";       // typed in the hours dialog
inline constexpr const char* kOriginConsultant = "EMA|UMA";   // read from the consultant's file

// One mark of an app clock event: "E" or "U" and "AP" with a position, "MA"
// without.
inline QString originMark(bool entry, bool withPosition) {
    return QLatin1String(entry ? "E" : "U") + QLatin1String(withPosition ? "AP" : "MA");
}

// The code of a row after its times were edited by hand: a code without
// "XXX" stays; else split at the first "|": "first|UUX" when the first part
// is not "XXX", "EUX|second" when it is.
inline QString editedOriginCode(const QString& code) {
    if (!code.contains(QLatin1String("XXX")))
        return code;
    const qsizetype bar = code.indexOf(QLatin1Char('|'));
    const QString first = bar < 0 ? code : code.left(bar);
    const QString second = bar < 0 ? QString() : code.mid(bar + 1);
    if (first != QLatin1String("XXX"))
        return first + QStringLiteral("|UUX");
    return QStringLiteral("EUX|") + second;
}

// ---- Money ---------------------------------------------------------------------

// Cost or pay of a row: one person's day from the rate in cents, half away
// from zero, and all persons' as that rounded value times the persons.
struct DayMoney {
    Decimal perPerson;
    Decimal allPersons;
};
inline DayMoney dayMoney(int minutes, const Decimal& rate, int persons) {
    const Decimal day = registries::rateDayValue(minutes, rate);
    return {day, registries::rateAllValue(day, persons)};
}

// ---- Secondary unit of a work type ---------------------------------------------

// Where a worked quantity goes: "HA" stores the whole part of the square
// metres in SUPERFICIE and no QUANTITA; "NR", "QLI" and "KM" store the quantity in
// QUANTITA and no SUPERFICIE; other units store neither.
struct SecondaryQuantity {
    QVariant superficie;   // square metres, or null
    QVariant quantita;     // quantity in the unit, or null
};
inline SecondaryQuantity secondaryQuantity(const QString& unit, const Decimal& quantity) {
    const QString u = unit.trimmed().toUpper();
    if (u == QLatin1String("HA"))
        return {QVariant(qlonglong((quantity * Decimal(10000)).toInteger())), QVariant()};   // whole part
    if (u == QLatin1String("NR") || u == QLatin1String("QLI") || u == QLatin1String("KM"))
        return {QVariant(), QVariant(quantity.rounded(2).toString(2))};
    return {};
}

// ---- Grouping keys ---------------------------------------------------------------

inline constexpr const char* kGroupDialog = "L000001";     // hours dialog of operator hours
inline constexpr const char* kGroupConsultant = "100";     // consultant's file

// Rows imported from app events: company and place in 4 digits, the year's
// last two digits and the month ("0012.0034.26.03").
inline QString appGroupingKey(qint64 company, qint64 place, const QDate& day) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(company, 4, 10, QLatin1Char('0'))
        .arg(place, 4, 10, QLatin1Char('0'))
        .arg(day.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'));
}

// ---- Paid flag of contractor works ---------------------------------------------

// "T" when paid, "F" otherwise; the lists compute it as FLAG_PAGATO.
inline QString flagPagato(const QVariant& dataPagamento) {
    return dataPagamento.isNull() || !dataPagamento.isValid() ? QStringLiteral("F") : QStringLiteral("T");
}
// The same as an expression on LAVORAZIONI under the given alias, and as
// the list column FLAG_PAGATO.
inline QString flagPagatoExpression(const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("CAST(CASE WHEN %1DATA_PAGAMENTO IS NOT NULL THEN 'T' ELSE 'F' END AS VARCHAR(1))").arg(a);
}
inline QString flagPagatoColumn(const QString& alias) {
    return flagPagatoExpression(alias) + QStringLiteral(" AS FLAG_PAGATO");
}

} // namespace orv::workforce
