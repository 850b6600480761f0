#pragma once

namespace orv {
class DBData;
namespace queries {

// Registers every named query of the program into the data module.
void registerAll(DBData& data);

} // namespace queries
} // namespace orv
