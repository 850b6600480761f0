#pragma once
// Contractors: work done by contractors, with its cost.
#include "Estate.h"

namespace orv::estate::contractors {

// A contractor's work (LAVORAZIONI) for company on day; places, farms,
// plots and costs in more.
qint64 work(Writer& w, qint64 company, qint64 workType, const QDate& day, Row more = {});

// A price of a customer's work price list (LISTINI_LAVO_CLI): the customer
// company's code, the work type, the unit ("ORA", "HA", "NR", "QLI", "KM").
qint64 price(Writer& w, const QString& customerCode, qint64 workType, const QString& um, const QString& prezzo,
             const QDate& day);

void build(Estate& e);

} // namespace orv::estate::contractors
