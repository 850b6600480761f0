#pragma once
#include "toolkit/AreaRegistry.h"

// What the notebook area offers the rest of the program.
namespace orv::notebook {

constexpr int kNotebookTile = 104;

void registerNotebookArea(AreaRegistry& areas);

} // namespace orv::notebook
