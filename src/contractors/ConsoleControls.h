#pragma once
// The small control makers of the contractors console's tabs and forms: a
// date picker with its calendar and a combo sized between its width and 220.
#include "toolkit/editors/NamedWidgets.h"
#include "toolkit/editors/Periods.h"

#include <QComboBox>
#include <QDateEdit>
#include <algorithm>

namespace orv::contractors {

inline QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* d = named(new QDateEdit(parent), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The year lists of the console's tabs, of the per-unit works and of the
// billing tab: six years back and two ahead of the current year (on
// 15.12.2026 "2028" down to "2020").
inline constexpr int kContractorYearsBack = 6;
inline constexpr int kContractorYearsAhead = 2;
inline QStringList contractorYears(const QDate& today) {
    return yearList(today, kContractorYearsBack, kContractorYearsAhead);
}

inline QComboBox* combo(QWidget* parent, const char* name, int width = 150) {
    auto* c = named(new QComboBox(parent), name);
    c->setMinimumWidth(width);
    c->setMaximumWidth(std::max(width, 220));
    return c;
}

} // namespace orv::contractors
