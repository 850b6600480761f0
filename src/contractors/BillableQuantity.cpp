#include "BillableQuantity.h"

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
QString groupHectares() {
    const QString lista = QStringLiteral("list(distinct a.APPEZZAMENTI_IDS)");
    return QStringLiteral(
               "cast(case when coalesce(sum(a.SUPERFICIE), 0) > 0 then sum(a.SUPERFICIE)"
               " when char_length(%1) <= 3200 then coalesce((select sum(ap.SUPERFICIE_VITATA) from (select distinct g.ID"
               " from GetIntegerList(cast(%1 as varchar(3200))) g) d"
               " join APPEZZAMENTO ap on ap.ID = d.ID and ap.ACCOUNT = :ACCOUNT), 0)"
               " else coalesce((select sum(ap.SUPERFICIE_VITATA) from APPEZZAMENTO ap where ap.ACCOUNT = :ACCOUNT"
               " and position(',' || ap.ID || ',' in ',' || replace(%1, ' ', '') || ',') > 0), 0)"
               " end / 10000.0 as decimal(18,2))")
        .arg(lista);
}

QString groupQuantity() { return QStringLiteral("coalesce(sum(coalesce(a.QUANTITA, 0)), 0)"); }

QString expression(const QString& unit, const QString& hours) {
    return QStringLiteral(" case ") + unit + QStringLiteral(" when 'ORA' then ") + hours +
           QStringLiteral(" when 'HA' then ") + groupHectares() + QStringLiteral(" when 'NR' then ") +
           groupQuantity() + QStringLiteral(" when 'QLI' then ") + groupQuantity() +
           QStringLiteral(" when 'KM' then ") + groupQuantity() + QStringLiteral(" else 0 end ");
}

} // namespace

QString groupMinutes() {
    return QStringLiteral(
        "coalesce(sum(case when position(':' in a.ORE_GIORNO_ALL_TOT_S) > 0 then"
        " cast(substring(a.ORE_GIORNO_ALL_TOT_S from 1 for position(':' in a.ORE_GIORNO_ALL_TOT_S) - 1) as integer) * 60"
        " + cast(substring(a.ORE_GIORNO_ALL_TOT_S from position(':' in a.ORE_GIORNO_ALL_TOT_S) + 1 for 2) as integer)"
        " else 0 end), 0)");
}

QString minutesAsHours(const QString& minutes) {
    return QStringLiteral("cast(%1 / 60 as varchar(12)) || ':' || lpad(cast(mod(%1, 60) as varchar(2)), 2, '0')").arg(minutes);
}

QString quantitaCENT(const QString& unit) {
    return expression(unit, QStringLiteral("cast(") + groupMinutes() + QStringLiteral(" / 60.000 as decimal(18,3))"));
}

QString quantitaSTR(const QString& unit) {
    // Every branch gives text so that the case has one type.
    const QString hours = minutesAsHours(groupMinutes());
    return QStringLiteral(" case ") + unit + QStringLiteral(" when 'ORA' then ") + hours +
           QStringLiteral(" when 'HA' then cast(") + groupHectares() +
           QStringLiteral(" as varchar(24)) when 'NR' then cast(") + groupQuantity() +
           QStringLiteral(" as varchar(24)) when 'QLI' then cast(") + groupQuantity() +
           QStringLiteral(" as varchar(24)) when 'KM' then cast(") + groupQuantity() +
           QStringLiteral(" as varchar(24)) else '0' end ");
}

QString getFiltroQuantitaCENT() { return quantitaCENT(priceUnit()); }

QString getFiltroQuantitaSTR() { return quantitaSTR(priceUnit()); }

} // namespace orv::contractors
