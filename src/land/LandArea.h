#pragma once
#include "toolkit/AreaRegistry.h"

// What the land area offers the rest of the program.
namespace orv::land {

// The main menu's land tile.
constexpr int kLandTile = 101;

// The land browser, opened by the land tile.
FormFactory landBrowserForm();
// The attachment dialog behind OpenDocumentiSel.
FormFactory documentiSelForm();

// The land records' named queries (companies, places, farm units, plots,
// vine rows, crop types, the crop plan): the land area's query family.
void registerLandQueries(DBData& data);

// The land tile, the attachment dialog and the land queries, into the
// program's registry.
void registerLandArea(AreaRegistry& areas);

} // namespace orv::land
