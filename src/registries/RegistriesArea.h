#pragma once
#include "toolkit/AreaRegistry.h"

// What the registries area offers the rest of the program.
namespace orv::registries {

// The main menu's registries tile.
constexpr int kRegistriesTile = 100;

// The master-data browser, opened by the registries tile.
FormFactory anagraficheForm();

// The browser's own named queries: the registries area's query family.
void registerRegistriesQueries(DBData& data);

// The registries tile, the query family and the work-type editor's opener,
// into the program's registry.
void registerRegistriesArea(AreaRegistry& areas);

} // namespace orv::registries
