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
// A minutes expression as the text "h:mm" (minutes two digits).
QString minutesAsHours(const QString& minutes);

// Numeric: hours as decimal hours (2:45 + 1:30 = 4.25).
QString getFiltroQuantitaCENT();
// Text: hours as "h:mm" (2:45 + 1:30 = "4:15"); other units their number.
QString getFiltroQuantitaSTR();

// The same two for a statement that joins the price-list row itself: unit
// is its unit (an expression the statement groups by, such as pl.UM), and
// nothing is looked up per group.
QString quantitaCENT(const QString& unit);
QString quantitaSTR(const QString& unit);

} // namespace orv::contractors
