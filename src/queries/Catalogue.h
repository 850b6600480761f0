#pragma once
#include <QStringList>

namespace orv {
class DBData;
namespace queries {

// Registers every named query of the program into the data module.
void registerAll(DBData& data);
// Names of the queries registerAll registers, in registration order.
QStringList allNames();

} // namespace queries
} // namespace orv
