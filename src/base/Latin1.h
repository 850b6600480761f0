#pragma once
// A name written in the code (a column, a table, a field of a row's map) as a
// QString: the one helper the areas' logic and statement files call for it.
#include <QString>

namespace orv {

inline QString latin1(const char* name) { return QString::fromLatin1(name); }

} // namespace orv
