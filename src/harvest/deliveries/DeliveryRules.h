#pragma once
// The rules of a delivery row, without the database: the yield percentage
// and the split of the typed quantities over the row's plots by surface.
// The delivery editor and the estate builders share them.
#include "base/Decimal.h"

#include <QList>
#include <cstdint>
#include <optional>

namespace orv::harvest {

// A row's yield percentage is its litres times this factor divided by its
// quintals.
inline constexpr int kYieldFactor = 10;

// The quantities typed for a row, or the share of one plot.
struct DeliveryAmounts {
    Decimal quintals, litres, percent, containers;
};

// surface × value ÷ total, exact, rounded half away from zero to decimals
// (at most four); 0 when the total is 0.
inline Decimal deliveryShare(const Decimal& surface, const Decimal& value, const Decimal& total, int decimals) {
    using i128 = __int128;
    if (total.isZero())
        return Decimal();
    auto pow10 = [](int n) {
        i128 r = 1;
        while (n-- > 0)
            r *= 10;
        return r;
    };
    // surface.raw × value.raw ÷ total.raw is the share at four decimals.
    i128 num = i128(surface.raw()) * i128(value.raw()) * pow10(decimals);
    i128 den = i128(total.raw()) * pow10(Decimal::kScale);
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    const i128 a = negative ? -num : num;
    i128 q = (a * 2 + den) / (den * 2);
    if (negative)
        q = -q;
    return Decimal::fromRaw(std::int64_t(q * pow10(Decimal::kScale - decimals)));
}

// The litres times kYieldFactor divided by the quintals, to 2 decimals
// (half away from zero); 0 without quintals.
inline Decimal deliveryYieldPercent(const Decimal& quintals, const Decimal& litres) {
    if (quintals.isZero())
        return Decimal();
    return deliveryShare(litres, Decimal(kYieldFactor), quintals, 2);
}

// A row's quantities over its plots by surface: every plot but the last its
// share (2 decimals, containers whole), the last plot the remainder, so
// that the sums are the typed values exactly. nullopt for several plots
// whose surfaces add up to 0, and for no plot.
inline std::optional<QList<DeliveryAmounts>> splitDeliveryRow(const QList<Decimal>& surfaces,
                                                               const DeliveryAmounts& typed) {
    if (surfaces.isEmpty())
        return std::nullopt;
    Decimal total;
    for (const Decimal& s : surfaces)
        total += s;
    if (surfaces.size() > 1 && total.isZero())
        return std::nullopt;
    QList<DeliveryAmounts> out;
    DeliveryAmounts given;
    for (int i = 0; i < surfaces.size(); ++i) {
        DeliveryAmounts a;
        if (i + 1 < surfaces.size()) {
            a.quintals = deliveryShare(surfaces[i], typed.quintals, total, 2);
            a.litres = deliveryShare(surfaces[i], typed.litres, total, 2);
            a.percent = deliveryShare(surfaces[i], typed.percent, total, 2);
            a.containers = deliveryShare(surfaces[i], typed.containers, total, 0);
            given.quintals += a.quintals;
            given.litres += a.litres;
            given.percent += a.percent;
            given.containers += a.containers;
        } else {
            a.quintals = typed.quintals - given.quintals;
            a.litres = typed.litres - given.litres;
            a.percent = typed.percent - given.percent;
            a.containers = typed.containers - given.containers;
        }
        out << a;
    }
    return out;
}

} // namespace orv::harvest
