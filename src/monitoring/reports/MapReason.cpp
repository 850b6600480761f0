/*
 * Works out which filter emptied a map by comparing counts that narrow step by step.
 * mapSelectionCounts() reads a one-row statement by column position, emptyMapReason() tests the
 * counts from the widest to the narrowest and stops at the first zero, and emptyMapMessage() puts
 * that reason under the fixed heading. The order of the tests matters, since each later sentence
 * takes the earlier counts as non-zero.
 */
#include "monitoring/reports/MapReason.h"

#include "base/Decimal.h"
#include "data/DBData.h"
#include "data/StoredFigure.h"

#include <QSqlQuery>

namespace orv::monitoring {

namespace {
// "segnalazioni APERTE", "1 segnalazione APERTA" ...
QString reports(int n, ReportState s, bool counted) {
    // Uncounted text is plural whatever n is, so callers pass 0 there.
    const bool one = counted && n == 1;
    QString t = counted ? QString::number(n) + (one ? QStringLiteral(" segnalazione") : QStringLiteral(" segnalazioni"))
                        : QStringLiteral("segnalazioni");
    switch (s) {
    case ReportState::Open: return t + (one ? QStringLiteral(" APERTA") : QStringLiteral(" APERTE"));
    case ReportState::Closed: return t + (one ? QStringLiteral(" CHIUSA") : QStringLiteral(" CHIUSE"));
    case ReportState::All: break;
    }
    return t;
}
} // namespace

MapSelectionCounts mapSelectionCounts(qint64 place, const std::optional<qint64>& type, ReportState state) {
    const Statement st = sql::emptyMapCounts(place, type, state);
    QSqlQuery q = MDBData().read(DbRole::Main, st.sql, st.binds);
    MapSelectionCounts c;
    // Without a row the counts keep their zero defaults.
    if (q.next()) {
        c.placeName = q.value(0).toString().trimmed();
        c.typeName = q.value(1).toString().trimmed();
        // The quantities are decimals in the database: whole counts here.
        const auto n = [&q](int i) { return int(db::figureFor(q, i).rounded(0).toInteger()); };
        c.all = n(2);
        c.inState = n(3);
        c.ofType = n(4);
        c.withPosition = n(5);
        c.allOnMap = n(6);
    }
    return c;
}

QString emptyMapReason(const MapSelectionCounts& c, bool typeChosen, ReportState state) {
    const QString place = QStringLiteral("Il Luogo ") + c.placeName;
    // Tested first: with no reports the SQL coalesces this total to 0, while the other sums are
    // NULL.
    if (c.all == 0)
        return place + QStringLiteral(" non ha segnalazioni.");
    // The total named is the one the map's list and the board count: the
    // reports with a position.
    if (c.inState == 0 && c.allOnMap > 0)
        return place + QStringLiteral(" non ha ") + reports(0, state, false) +
               QStringLiteral(" (ne ha %1 in tutto): filtro sullo stato.").arg(c.allOnMap);
    // Reached when no report of the place has a position, so the total of all states is named
    // instead of the state filter.
    if (c.inState == 0)
        return place + QStringLiteral(": ") + reports(c.all, ReportState::All, true) +
               (c.all == 1 ? QStringLiteral(" senza posizione (LAT/LNG): la mappa non può mostrarla.")
                           : QStringLiteral(" senza posizione (LAT/LNG): la mappa non può mostrarle."));
    // arg() applies to the last literal alone, so a percent sign in a place or type name is left
    // as it is.
    if (typeChosen && c.ofType == 0)
        return place + QStringLiteral(" non ha ") + reports(0, state, false) + QStringLiteral(" del tipo ") + c.typeName +
               QStringLiteral(" (ne ha %1 di altri tipi): filtro sul tipo.").arg(c.inState);
    // Without a chosen type ofType equals inState: 3 open reports, none placed, give "3
    // segnalazioni APERTE senza posizione".
    if (c.withPosition == 0)
        return place + QStringLiteral(": ") + reports(c.ofType, state, true) +
               (c.ofType == 1 ? QStringLiteral(" senza posizione (LAT/LNG): la mappa non può mostrarla.")
                              : QStringLiteral(" senza posizione (LAT/LNG): la mappa non può mostrarle."));
    return {};
}

QString emptyMapMessage(qint64 place, const std::optional<qint64>& type, ReportState state) {
    const QString head = QStringLiteral("Nessuna SEGNALAZIONE per il filtro Impostato");
    const QString why = emptyMapReason(mapSelectionCounts(place, type, state), type.has_value(), state);
    return why.isEmpty() ? head : head + QStringLiteral("\r\n") + why;
}

} // namespace orv::monitoring
