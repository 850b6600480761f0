#pragma once
#include "toolkit/AreaRegistry.h"

// What the harvest area offers the rest of the program.
namespace orv::harvest {

// The main menu's harvest tile ("Raccolta - Disciplinari").
constexpr int kHarvestTile = 109;

// The harvest window, opened by the harvest tile.
FormFactory harvestWindowForm();

// The colour rule of the regulation grid: "Q.li Tot" and "€ Tot" lime
// without a reduced yield, red with one; every other cell white.
GridRule regulationGridRule();

// The harvest tile, the regulation queries and the regulation grid's
// colours, into the program's registry.
void registerHarvestArea(AreaRegistry& areas);

} // namespace orv::harvest
