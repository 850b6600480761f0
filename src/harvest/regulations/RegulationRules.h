#pragma once
// The arithmetic of a production regulation: the age of a plot within the
// regulation's year, the producible quantities and values that the group
// editor shows, and the figures of each stored row. Pure functions on exact
// decimals, shared by the group editor (TfrmDisciplinare) and the estate
// builders, which write the demo's regulations by the same rules.
#include "base/Decimal.h"

#include <optional>

namespace orv::harvest {

// What a plot yields under a regulation of a year.
enum class PlotAge {
    Unknown,         // no planting year: counted nowhere, no row
    NotProductive,   // planted in the year or later: no row
    FirstYear,       // planted the year before: first-year yields
    Full,            // older: full yields
};

inline PlotAge regulationPlotAge(int regulationYear, std::optional<int> plantingYear) {
    if (!plantingYear)
        return PlotAge::Unknown;
    const int age = regulationYear - *plantingYear;
    if (age < 1)
        return PlotAge::NotProductive;
    return age == 1 ? PlotAge::FirstYear : PlotAge::Full;
}

// The yields (quintals per hectare) and prices (euro per quintal) of one box
// of the regulation, base or overrun.
struct RegulationBox {
    Decimal full;      // full production
    Decimal first;     // first productive year
    Decimal reduced;   // reduced yield by decision, 0 when none
    Decimal price;
};

// The figures of one box over the checked surfaces (square metres of plots
// in full production and in their first year), rounded to cents half away
// from zero.
struct RegulationBoxFigures {
    Decimal producible;        // P
    Decimal reduced;           // Q
    Decimal euroProducible;    // S
    Decimal euroReduced;       // V
    Decimal euroPerHa;         // W
};

// Quintals of yield (q/ha) over square metres, kept exact until the end.
inline Decimal regulationQuintals(const Decimal& perHa, const Decimal& squareMetres) {
    return perHa * squareMetres / Decimal(10000);
}

inline RegulationBoxFigures regulationBoxFigures(const RegulationBox& b, const Decimal& mqFull,
                                                 const Decimal& mqFirst) {
    RegulationBoxFigures f;
    f.producible = (b.full * mqFull + b.first * mqFirst) / Decimal(10000);
    f.producible = f.producible.rounded(2);
    f.reduced = ((b.reduced * mqFull + b.reduced * mqFirst) / Decimal(10000)).rounded(2);
    f.euroProducible = (f.producible * b.price).rounded(2);
    f.euroReduced = (b.price * f.reduced).rounded(2);
    f.euroPerHa = (b.full * b.price).rounded(2);
    return f;
}

// The producible quintals and euro that a stored row carries for its plot:
// first-year or full yields of base and overrun over the plot's surface,
// rounded to cents. Nothing for a plot that gets no row.
struct RegulationRowFigures {
    Decimal quintals;   // QLI_TOT
    Decimal euro;       // EURO_TOT
};

inline std::optional<RegulationRowFigures> regulationRowFigures(const RegulationBox& base,
                                                                const RegulationBox& overrun, PlotAge age,
                                                                const Decimal& squareMetres) {
    if (age != PlotAge::FirstYear && age != PlotAge::Full)
        return std::nullopt;
    const bool first = age == PlotAge::FirstYear;
    const Decimal qb = first ? base.first : base.full;
    const Decimal qs = first ? overrun.first : overrun.full;
    RegulationRowFigures r;
    r.quintals = ((qb + qs) * squareMetres / Decimal(10000)).rounded(2);
    r.euro = ((base.price * qb + overrun.price * qs) * squareMetres / Decimal(10000)).rounded(2);
    return r;
}

// EURO_AVG_QLE_HA: the price per quintal of the full yields, weighted by
// them; 0 when both full yields are 0.
inline Decimal regulationAveragePrice(const RegulationBox& base, const RegulationBox& overrun) {
    const Decimal yields = base.full + overrun.full;
    if (yields.isZero())
        return Decimal();
    return ((base.price * base.full + overrun.price * overrun.full) / yields).rounded(2);
}

} // namespace orv::harvest
