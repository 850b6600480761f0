#pragma once
// The estate written area by area with a word on each step, for the demo of
// orvantia-setup, which shows what it is doing.
#include "estate/Estate.h"

#include <QString>
#include <functional>

namespace orv::estate {

// buildEstate, telling each area's step ("Terreni", "Anagrafiche" ...) before
// it is written.
void buildEstate(Writer& w, EstateSize size, const QDate& today, const std::function<void(const QString&)>& step);

} // namespace orv::estate
