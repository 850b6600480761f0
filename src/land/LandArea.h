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

// The land tile and the attachment dialog, into the program's registry.
void registerLandArea(AreaRegistry& areas);

} // namespace orv::land
