#pragma once
#include "toolkit/AreaRegistry.h"

// What the products area offers the rest of the program.
namespace orv::products {

void registerProductsArea(AreaRegistry& areas);

} // namespace orv::products
