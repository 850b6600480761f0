#pragma once
// Land: companies, places, farms, crop types, varieties and plots.
#include "Estate.h"

namespace orv::estate::land {

// The placeholder company that a new plot belongs to until it is assigned
// (it comes with every account).
inline constexpr int kCompanyToAssign = 999;
// The common code of the vine crop, which the dashboard's vine figures read.
inline constexpr int kVineCommonCode = 1169;

// Each function writes one record (more: further columns, or ID to give
// one) and returns its id.
qint64 company(Writer& w, const QString& code, const QString& name, const QString& shortName, Row more = {});
qint64 place(Writer& w, const QString& code, const QString& name, const QString& shortName, Row more = {});
qint64 farm(Writer& w, qint64 company, qint64 place, const QString& code, const QString& name, Row more = {});
qint64 cropType(Writer& w, const QString& name, Row more = {});
qint64 variety(Writer& w, qint64 cropType, const QString& name, Row more = {});
// A phenological phase of a crop type: its place in the year and its days
// ("dd/mm").
qint64 phase(Writer& w, qint64 cropType, int order, const QString& name, const QString& from, const QString& to);
// A plot of a farm; crop, variety, surfaces, dates and tenure go in more.
qint64 plot(Writer& w, qint64 company, qint64 place, qint64 farm, const QString& code, const QString& name,
            Row more = {});

// The area's part of the generated estates.
void build(Estate& e);

} // namespace orv::estate::land
