#pragma once
#include <QStringList>
#include <QVariantMap>

// The writes of the device editor that the editor framework has no helper
// for: a new HARDWARE row under an id already taken from its generator.
namespace orv::monitoring::devicedb {

// Inserts the device of the signed-in account with this id and the given
// columns (code constants), every value bound.
void insertDevice(qint64 id, const QStringList& columns, const QVariantMap& values);

} // namespace orv::monitoring::devicedb
