#pragma once
// The harvest days of the current account.
#include <QDate>
#include <optional>
#include <utility>

namespace orv::harvest {

// The first and last DATA_RACCOLTO of the deliveries of a year (by
// ANNO_DISCIPLINARE); nullopt when the year has no delivery with a day.
// Throws DbError.
std::optional<std::pair<QDate, QDate>> harvestDays(int year);

} // namespace orv::harvest
