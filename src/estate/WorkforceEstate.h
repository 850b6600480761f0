#pragma once
// Workforce: the operators' hours and the contractors' works, written
// through the work records' row contracts.
#include "Estate.h"

#include "workforce/records/WorkRows.h"

namespace orv::estate::workforce {

// One row of operator hours or of contractor work as its contract makes it;
// a row the contract refuses throws DbError naming the column.
qint64 hoursRow(Writer& w, const ::orv::workforce::HoursRow& row);
qint64 contractorWork(Writer& w, const ::orv::workforce::ContractorWorkRow& row);

// Many rows of either kind through one prepared statement (the large
// estate): row(i) gives row i, ids from firstId on.
void hoursRows(Writer& w, qint64 firstId, int count, const std::function<::orv::workforce::HoursRow(int)>& row);
void contractorWorks(Writer& w, qint64 firstId, int count,
                     const std::function<::orv::workforce::ContractorWorkRow(int)>& row);

// The sizes of the large estate's work records.
inline constexpr int kLargeHoursRows = 1000000;
inline constexpr int kLargeContractorRows = 200000;

// A day of an operator's hours (ORE_OPERATORI) with exactly the columns
// given, for test fixtures that need a row as it is (no contract): 8 to 12
// on no place unless more says otherwise (times, places, farms, plots, costs).
qint64 hours(Writer& w, qint64 company, qint64 person, const QDate& day, qint64 workType, Row more = {});

void build(Estate& e);

} // namespace orv::estate::workforce
