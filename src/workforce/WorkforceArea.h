#pragma once
// What the workforce area offers the rest of the program: the main menu's
// "Risorse Umane" tile with the human-resources console and the area's
// named queries (operator hours, contractor works, the console's lists),
// and the "Lavorazioni" tile with the operations window.
#include "toolkit/AreaRegistry.h"

namespace orv::workforce {

constexpr int kWorkforceTile = 102;
// The operations window: work types, planned works, works register, statistics.
constexpr int kOperationsTile = 103;

FormFactory humanResourcesForm();
FormFactory operationsForm();

// The area's named queries: SQLOreOPE, SQLLavo, SQLOperatoriEU, SQLLuoghiAzDove.
void registerWorkforceQueries(DBData& data);

void registerWorkforceArea(AreaRegistry& areas);

} // namespace orv::workforce
