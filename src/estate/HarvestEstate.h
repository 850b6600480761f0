#pragma once
// Harvest: production rules (groups of one row per productive plot, their
// figures by the regulation editor's rules), consortia, deliveries.
#include "Estate.h"

namespace orv::estate::harvest {

// A production rule of a year (DISCIPLINARE); plot, variety, totals and
// group in more.
qint64 rule(Writer& w, int year, const QString& name, const QString& denomination, const QString& yieldPerHa,
            const QString& euroPerQuintal, Row more = {});
// A consortium (CONSORZIO, shared by the accounts of the database).
qint64 consortium(Writer& w, const QString& description);
// A delivery (RACCOLTA) of grapes of owner to recipient under a rule group.
qint64 delivery(Writer& w, qint64 owner, qint64 recipient, qint64 ruleGroup, int year, Row more = {});

void build(Estate& e);

} // namespace orv::estate::harvest
