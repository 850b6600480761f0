/*
 * Joins each place's hectares and optional litres into one text.
 */
#include "base/PlaceLitres.h"

namespace orv {

QString litresPerPlaceText(const QList<PlaceHectares>& places, const std::optional<Decimal>& litresPerHa) {
    QString out;
    for (const PlaceHectares& p : places) {
        out += p.place + QStringLiteral(" (HA ") + p.hectares.toItalian(2);
        // Litres use the full hectares, not the two decimals shown: 1,254 ha at 1000 gives 1254,
        // not 1250.
        if (litresPerHa)
            out += QStringLiteral("  LT ") + (*litresPerHa * p.hectares).rounded(0).toItalian(0);
        out += QStringLiteral(")  - ");
    }
    return out;
}

} // namespace orv
