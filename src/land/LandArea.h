#pragma once
#include "toolkit/FormOpen.h"

// What the land area offers the rest of the program.
namespace orv::land {

// The main menu's land tile.
constexpr int kLandTile = 101;

// The land browser, opened by the land tile.
FormFactory landBrowserForm();
// The attachment dialog behind OpenDocumentiSel.
FormFactory documentiSelForm();

} // namespace orv::land
