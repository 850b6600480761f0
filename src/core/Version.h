#pragma once
#include <QString>

namespace orv {

// The program's own version: four numbers joined by points.
inline QString programVersion() { return QStringLiteral(ORVANTIA_VERSION); }

} // namespace orv
