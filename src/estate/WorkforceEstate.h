#pragma once
// Workforce: the operators' hours.
#include "Estate.h"

namespace orv::estate::workforce {

// A day of an operator's hours (ORE_OPERATORI): 8 to 12 on no place unless
// more says otherwise (times, places, farms, plots, costs).
qint64 hours(Writer& w, qint64 company, qint64 person, const QDate& day, qint64 workType, Row more = {});

void build(Estate& e);

} // namespace orv::estate::workforce
