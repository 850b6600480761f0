#pragma once
// A sprayer calibration's litres per place: the text the calibration window
// shows and stores (TARATURA_ATR.PODERI_EROGAZIONE) and the dosage sheets
// print, composed once for every writer of it.
#include "base/Decimal.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv {

// A place of a treatment and the hectares of its ticked plots.
struct PlaceHectares {
    QString place;
    Decimal hectares;
    bool operator==(const PlaceHectares&) const = default;
};

// "place (HA h  LT l)  - " for each place in turn, l being the litres per
// hectare times the place's hectares rounded to units; without litres per
// hectare, "place (HA h)  - ". Figures in Italian form (h with 2 decimals).
QString litresPerPlaceText(const QList<PlaceHectares>& places, const std::optional<Decimal>& litresPerHa);

} // namespace orv
