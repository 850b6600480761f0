#pragma once
// How one per-unit contractor entry spreads over places and days: the rows'
// surfaces, quantities and costs, whose sums are the totals entered. Kept
// header-only so that the demo estate writes its groupings the same way.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <algorithm>

namespace orv::contractors {

struct PlaceSurface {
    qint64 luogo = 0;
    Decimal m2;   // planted surface of the chosen plots in this place
};

struct SpreadRow {
    qint64 luogo = 0;
    QDate day;
    Decimal superficie, quantita, costoTotale;
};

namespace perunit_detail {
inline const Decimal kTenThousand(10000);
}

// Whole square metres, a half to the even neighbour.
inline Decimal roundHalfEven(const Decimal& v) {
    const std::int64_t f = Decimal::kFactor;
    const std::int64_t raw = v.raw();
    std::int64_t whole = raw / f;
    const std::int64_t rest = raw % f;   // same sign as raw
    const std::int64_t half = f / 2;
    if (rest > half || (rest == half && (whole % 2 != 0)))
        ++whole;
    else if (rest < -half || (rest == -half && (whole % 2 != 0)))
        --whole;
    return Decimal(whole);
}

// The rows of one store: the places in their order, each over the days from
// `from` (days >= 1). Each place takes its share of the shown surface; a
// place's last day takes the place's remainder, the last row the remainder
// of the totals, so the sums equal the totals. With unit "HA" the surface
// follows the quantity (hectares x 10000).
inline QList<SpreadRow> spreadPerUnit(const QList<PlaceSurface>& places, const QDate& from, int days, const QString& um,
                               const Decimal& quantity, const Decimal& totalCost) {
    QList<SpreadRow> out;
    if (places.isEmpty())
        return out;
    const int n = std::max(1, days);
    const bool ha = um == QLatin1String("HA");
    Decimal shown;
    for (const PlaceSurface& p : places)
        shown += p.m2;
    shown = roundHalfEven(shown);
    const Decimal totalSurface = ha ? roundHalfEven(quantity * perunit_detail::kTenThousand) : shown;
    const Decimal nDays(n);
    Decimal doneS, doneC, doneQ;
    for (int j = 0; j < places.size(); ++j) {
        const PlaceSurface& p = places.at(j);
        // The place's part of each total: its surface over the shown surface.
        auto partOf = [&](const Decimal& total) { return shown.isZero() ? Decimal() : (p.m2 * total) / shown; };
        const Decimal S = ha ? roundHalfEven(partOf(quantity * perunit_detail::kTenThousand)) : roundHalfEven(p.m2);
        const Decimal C = partOf(totalCost).rounded(2);
        const Decimal Q = partOf(quantity).rounded(2);
        const Decimal s = roundHalfEven(S / nDays), c = (C / nDays).rounded(2), q = (Q / nDays).rounded(2);
        Decimal placeS, placeC, placeQ;
        const bool lastPlace = j == places.size() - 1;
        for (int i = 0; i < n; ++i) {
            SpreadRow r{p.luogo, from.addDays(i), s, q, c};
            if (i == n - 1) {
                if (lastPlace)
                    r = {p.luogo, r.day, totalSurface - doneS, quantity.rounded(2) - doneQ, totalCost.rounded(2) - doneC};
                else
                    r = {p.luogo, r.day, S - placeS, Q - placeQ, C - placeC};
            }
            placeS += r.superficie;
            placeC += r.costoTotale;
            placeQ += r.quantita;
            doneS += r.superficie;
            doneC += r.costoTotale;
            doneQ += r.quantita;
            out.append(r);
        }
    }
    return out;
}

} // namespace orv::contractors
