#pragma once
#include "toolkit/AreaRegistry.h"

// What the registries area offers the rest of the program.
namespace orv::registries {

void registerRegistriesArea(AreaRegistry& areas);

} // namespace orv::registries
