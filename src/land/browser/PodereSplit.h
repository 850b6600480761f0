#pragma once
#include "base/Decimal.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv {
class UnitOfWork;
}

// A homogeneous farm is bought, rented or sold as a whole: its possession
// data and amounts are entered once on the farm and copied to its plots, the
// amounts shared in proportion to each plot's vine area. The split writes
// them, the clear takes them away again; both work inside the caller's unit
// of work, all plots or none.
namespace orv::land {

inline QString noLinkedPlotsText() { return QStringLiteral("Nessun Appezzamento Collegato"); }

// The amounts of the farm shared among the plots, in the order of the farm
// record's columns.
inline const QStringList& splitAmountColumns() {
    static const QStringList c{QStringLiteral("IMPORTO_A_PAGARE"), QStringLiteral("COSTO_ACQUISTO"),
                               QStringLiteral("ONERI_ACCESSORI_ACQ"), QStringLiteral("COSTO_IMPIANTO"),
                               QStringLiteral("AMMORTAMENTO_ANNO"), QStringLiteral("PREZZO_VENDITA")};
    return c;
}

// Whole number, halves to the even number.
Decimal roundHalfEven(const Decimal& v);

// The shares of the amounts (rent first, as splitAmountColumns lists them)
// for plots of the given vine areas (a missing area counts 0). Each amount
// is the farm's amount times the plot's share of the total area, rounded to
// a whole number; the last plot's rent is what the others leave of the
// farm's rent, cents included. With a total area of 0 every share is 0 and
// the last plot takes the whole rent.
QList<QList<Decimal>> splitShares(const QList<Decimal>& areas, const QList<Decimal>& amounts);

// The result text: "Appezzamenti Modificati:", an empty line, then one line
// per plot "<position> <name>"; empty without plots.
QString modifiedPlotsText(const QStringList& names);

// Writes the farm's data (values of the farm record by column: the amounts
// above, TIPO_POSSESSO, FORNITORE, DATA_PRIMO_PAG, PERIODICITA_PAGAMENTO,
// DATA_SCAD_CONTR_MUTUO, DATA_VENDITA) on every plot of the farm, in plot id
// order, with PODERE_OMOGENEO "TRUE". A plot's sale date is changed only
// when the farm has one. Returns the result text (empty without plots). A
// failing update tells "Errore Update Appezzamento: " + the error, leaves
// every plot as it was and returns empty (failed, when given, is set).
QString SplitPodereOmogeneo(UnitOfWork& unit, qint64 podere, const QVariantMap& farm, bool* failed = nullptr);

// Empties the possession data and amounts of every plot of the farm and sets
// PODERE_OMOGENEO "FALSE"; sale dates stay. Returns the text listing them
// (empty without plots); a failure tells "Errore Clear Podere: " + the error
// and changes nothing.
QString ClearPodereOmogeneo(UnitOfWork& unit, qint64 podere, bool* failed = nullptr);

} // namespace orv::land
