#include "Catalogue.h"

#include "data/DBData.h"

namespace orv::queries {

void registerAll(DBData& data) { Q_UNUSED(data); }

} // namespace orv::queries
