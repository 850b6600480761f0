#pragma once
// Contractors: work done by contractors, with its cost.
#include "Estate.h"

namespace orv::estate::contractors {

// A contractor's work (LAVORAZIONI) for company on day; places, farms,
// plots and costs in more.
qint64 work(Writer& w, qint64 company, qint64 workType, const QDate& day, Row more = {});

void build(Estate& e);

} // namespace orv::estate::contractors
