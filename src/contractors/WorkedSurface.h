#pragma once
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <optional>
#include <QString>
#include <QVariantMap>

// The surface worked, in hectares, by the works of one work type and/or one
// implement in a table of work rows (the operators' hours or the
// contractors' works). The equipment statistics of the registries and the
// totals per work of the contractors use it.
namespace orv::contractors {

enum class WorkTable { OreOperatori, Lavorazioni };

struct WorkedSurfaceFilter {
    WorkTable table = WorkTable::OreOperatori;
    qint64 workType = 0;     // 0: every work type
    qint64 machine = 0;      // 0: every implement; else a whole element of the row's ATR_IDS
    QDate from, to;          // the rows' date, both included; an invalid date: no bound
    // The company that did the work (hours) or charges it on (contractors'
    // work); none: any.
    std::optional<qint64> executingCompany{};
    QList<qint64> workedForCompanies{};   // the rows' AZIENDA among these; empty: any
};

// Rows without a surface of their own: each plot of a place, work type and
// print period of the work type ("GIORNO", "SETTIMANA", "MESE", "ANNO";
// anything else by day) counts once with its cultivated surface; work type
// 900 never counts there. Rows with a surface of their own add it, any work
// type. Periods are whole calendar periods (the week of one year, the month
// of one year). The sum in m² divided by 10000.
Decimal getSuperficieLavorata(const WorkedSurfaceFilter& f);

// The statement and its values (WorkedSurfaceQueries.cpp).
QString workedSurfaceStatement(const WorkedSurfaceFilter& f, QVariantMap& binds);

// The same call as the area registry's service (openers::kSuperficieLavorata).
WorkedSurfaceFilter workedSurfaceFilter(const QVariantMap& args);

} // namespace orv::contractors
