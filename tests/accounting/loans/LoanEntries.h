#pragma once
// A loan plan's entry as the loans tab fills it (a "MUTUO" from 31 January 2025), for the
// loans tab's tests.
#include "accounting/loans/LoanPlan.h"

#include <QDate>
#include <QString>

namespace orv::test {

inline accounting::loans::PlanEntry loanEntry(const char* total, const char* rate, int perYear, int years, int n) {
    accounting::loans::PlanEntry e;
    e.kind = accounting::loans::kMutuo;
    e.start = QDate(2025, 1, 31);
    e.total = QString::fromLatin1(total);
    e.rate = QString::fromLatin1(rate);
    e.perYear = QString::number(perYear);
    e.years = QString::number(years);
    e.totalInstalments = QString::number(n);
    return e;
}

} // namespace orv::test
