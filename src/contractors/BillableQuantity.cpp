#include "BillableQuantity.h"

#include "data/ListMatch.h"

#include <algorithm>

namespace orv::contractors {

namespace {

// The unit of the group's price-list row.
QString priceUnit() {
    return QStringLiteral("(select first 1 l.UM from LISTINI_LAVO_CLI l"
                          " where l.ACCOUNT = :ACCOUNT and l.TIPO_LAVO = a.TIPOLAVO and l.COD_AZI_CLI = azDove.CODICE"
                          " order by l.DATA desc nulls last, l.ID desc)");
}

// The group's hectares: its own surfaces, else its plots' cultivated surface,
// each plot once. A list that GetIntegerList takes is read once and joined by
// key; a longer one (a month of work over changing plots) is matched against
// the account's plots as whole elements, so no group is ever cut short.
QString groupHectares(const GroupValues& g) {
    return QStringLiteral(
               "cast(case when coalesce(%2, 0) > 0 then %2"
               " when char_length(%1) <= 3200 then coalesce((select sum(ap.SUPERFICIE_VITATA) from (select distinct g.ID"
               " from GetIntegerList(cast(%1 as varchar(3200))) g) d"
               " join APPEZZAMENTO ap on ap.ID = d.ID and ap.ACCOUNT = :ACCOUNT), 0)"
               " else coalesce((select sum(ap.SUPERFICIE_VITATA) from APPEZZAMENTO ap where ap.ACCOUNT = :ACCOUNT"
               " and position(',' || ap.ID || ',' in ',' || replace(%1, ' ', '') || ',') > 0), 0)"
               " end / 10000.0 as decimal(18,2))")
        .arg(g.plots, g.surface);
}

} // namespace

QString rowMinutes() {
    return QStringLiteral(
        "case when position(':' in a.ORE_GIORNO_ALL_TOT_S) > 0 then"
        " cast(substring(a.ORE_GIORNO_ALL_TOT_S from 1 for position(':' in a.ORE_GIORNO_ALL_TOT_S) - 1) as integer) * 60"
        " + cast(substring(a.ORE_GIORNO_ALL_TOT_S from position(':' in a.ORE_GIORNO_ALL_TOT_S) + 1 for 2) as integer)"
        " else 0 end");
}

QString groupMinutes() { return QStringLiteral("coalesce(sum(") + rowMinutes() + QStringLiteral("), 0)"); }

QString minutesAsHours(const QString& minutes) {
    return QStringLiteral("cast(%1 / 60 as varchar(12)) || ':' || lpad(cast(mod(%1, 60) as varchar(2)), 2, '0')").arg(minutes);
}

GroupValues groupValues() {
    // The plots gathered from their copies in the rows, which both work
    // tables keep under the same name (data/ListMatch.h).
    const db::TableList plots{QStringLiteral("LAVORAZIONI"), QStringLiteral("a"), QStringLiteral("APPEZZAMENTI_IDS")};
    return {groupMinutes(), QStringLiteral("sum(a.SUPERFICIE)"), QStringLiteral("coalesce(sum(coalesce(a.QUANTITA, 0)), 0)"),
            db::listsOfGroupText(plots)};
}

QString quantitaCENT(const QString& unit, const GroupValues& g) {
    return QStringLiteral(" case ") + unit + QStringLiteral(" when 'ORA' then cast(") + g.minutes +
           QStringLiteral(" / 60.000 as decimal(18,3)) when 'HA' then ") + groupHectares(g) +
           QStringLiteral(" when 'NR' then ") + g.quantity + QStringLiteral(" when 'QLI' then ") + g.quantity +
           QStringLiteral(" when 'KM' then ") + g.quantity + QStringLiteral(" else 0 end ");
}

QString quantitaSTR(const QString& unit, const GroupValues& g) {
    // Every branch gives text so that the case has one type.
    return QStringLiteral(" case ") + unit + QStringLiteral(" when 'ORA' then ") + minutesAsHours(g.minutes) +
           QStringLiteral(" when 'HA' then cast(") + groupHectares(g) +
           QStringLiteral(" as varchar(24)) when 'NR' then cast(") + g.quantity +
           QStringLiteral(" as varchar(24)) when 'QLI' then cast(") + g.quantity +
           QStringLiteral(" as varchar(24)) when 'KM' then cast(") + g.quantity +
           QStringLiteral(" as varchar(24)) else '0' end ");
}

int minutesOf(const QString& hm) {
    const qsizetype colon = hm.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    return hm.left(colon).trimmed().toInt() * 60 + hm.mid(colon + 1, 2).trimmed().toInt();
}

QString hoursText(qint64 minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

BillableAmount billableQuantity(const QString& unit, const GroupAmounts& g, int quantityScale,
                                const std::function<Decimal(qint64)>& cultivated) {
    if (unit == QLatin1String("ORA"))
        // minutes / 60.000: three decimals, the rest cut off.
        return {Decimal::fromRaw(g.minutes * 1000 / 60 * (Decimal::kFactor / 1000)), hoursText(g.minutes)};
    if (unit == QLatin1String("HA")) {
        Decimal m2;
        if (g.surface && *g.surface > Decimal()) {
            m2 = *g.surface;
        } else {
            for (qint64 id : g.plots)
                m2 += cultivated(id);
        }
        // m² / 10000 cut to three decimals, then rounded to the cent.
        const Decimal ha = Decimal::fromRaw(m2.raw() / 100000 * 10).rounded(2);
        return {ha, ha.toString(2)};
    }
    if (unit == QLatin1String("NR") || unit == QLatin1String("QLI") || unit == QLatin1String("KM"))
        return {g.quantity, g.quantity.toString(std::clamp(quantityScale, 0, Decimal::kScale))};
    return {Decimal(), QStringLiteral("0")};
}

QString getFiltroQuantitaCENT() { return quantitaCENT(priceUnit(), groupValues()); }

QString getFiltroQuantitaSTR() { return quantitaSTR(priceUnit(), groupValues()); }

} // namespace orv::contractors
