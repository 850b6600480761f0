#pragma once
// The billable quantity of a group of work rows in the unit of the client's
// price list, as SQL expressions that the accounting window's contractor
// statement splices into its grouped statements. They are constant texts:
// nothing of the data reaches them.
#include <QString>

namespace orv::contractors {

// Both expressions expect a grouped statement in which
// - `a` is the work table (ORE_OPERATORI or LAVORAZIONI) with TIPOLAVO,
//   ORE_GIORNO_ALL_TOT_S ("h:mm"), SUPERFICIE (m², may be null), QUANTITA
//   and APPEZZAMENTI_IDS, and a.TIPOLAVO is grouped;
// - `azDove` is the client company (AZIENDA) and azDove.CODICE is grouped;
// - the value :ACCOUNT is bound to the current account.
// The price-list row (LISTINI_LAVO_CLI of the work type and the client's
// code, the latest when there are several) gives the unit:
//   "ORA"  the hours of the rows, summed in minutes;
//   "HA"   the rows' own surfaces when their sum is above 0, else the
//          cultivated surface of the distinct plots of the group's lists
//          (whole elements), in hectares to the cent;
//   "NR", "QLI", "KM"  the sum of the quantities (null counts 0);
//   another unit or no price-list row: 0.

// The group's minutes: each row's "h:mm" (ORE_GIORNO_ALL_TOT_S of `a`)
// read as hours and minutes and summed; a text without ":" counts 0.
QString groupMinutes();
// The same for one row: its "h:mm" as minutes, 0 without ":".
QString rowMinutes();
// A minutes expression as the text "h:mm" (minutes two digits).
QString minutesAsHours(const QString& minutes);

// Numeric: hours as decimal hours (2:45 + 1:30 = 4.25).
QString getFiltroQuantitaCENT();
// Text: hours as "h:mm" (2:45 + 1:30 = "4:15"); other units their number.
QString getFiltroQuantitaSTR();

// What the quantity of a group is made of, as SQL expressions: its minutes
// (as groupMinutes), its declared surface in m² (may be null), its quantity
// (null counts 0) and its distinct plot lists joined by commas.
struct GroupValues {
    QString minutes, surface, quantity, plots;
};
// Those four as aggregates over the rows `a` of the group.
GroupValues groupValues();

// The two quantities for a statement that has the unit and the group's
// values at hand: a statement that joins the price-list row itself (unit
// such as pl.UM) and reads a group's values once, in a derived table, to
// value them outside it, so that no aggregate is counted once per use.
QString quantitaCENT(const QString& unit, const GroupValues& g);
QString quantitaSTR(const QString& unit, const GroupValues& g);

} // namespace orv::contractors
