#pragma once
// The billable quantity of a group of work rows in the unit of the client's
// price list: as SQL expressions for a grouped statement (constant texts:
// nothing of the data reaches them), and the same rule for a group read into
// memory, which the counts of the TERZISTI tab use.
#include "base/Decimal.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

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

// ---- The same rule for a group read into memory ----------------------------

// A row's "h:mm" as minutes; 0 without ":" (what rowMinutes gives).
int minutesOf(const QString& hm);
// Minutes as "h:mm" (minutes two digits).
QString hoursText(qint64 minutes);

// A group's values, summed over its rows.
struct GroupAmounts {
    qint64 minutes = 0;
    std::optional<Decimal> surface;    // m²; none when no row declares one
    Decimal quantity;                  // null rows count 0
    QSet<qint64> plots;                // the distinct plots of the rows' lists
};
// The quantity of a group in the unit of its price-list row (empty: none):
// the number (hours to three decimals, cut as the engine cuts a division)
// and its text (hours "h:mm", hectares with two decimals, other units with
// quantityScale decimals, the quantity column's), "0" and 0 for another
// unit. cultivated gives a plot's cultivated m² (0 for an unknown plot).
struct BillableAmount {
    Decimal number;
    QString text;
};
BillableAmount billableQuantity(const QString& unit, const GroupAmounts& g, int quantityScale,
                                const std::function<Decimal(qint64)>& cultivated);

} // namespace orv::contractors
