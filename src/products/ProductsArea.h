#pragma once
#include "toolkit/AreaRegistry.h"

// What the products area offers the rest of the program.
namespace orv::products {

// The products area's named queries (products and their authorisations,
// fertilisers with their stock, product movements): its query family.
void registerProductsQueries(DBData& data);

// The products queries and the forms other areas open, into the program's
// registry.
void registerProductsArea(AreaRegistry& areas);

} // namespace orv::products
