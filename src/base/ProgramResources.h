#pragma once
// Files the program ships beside it (the FatturaPA schema and stylesheet, the
// municipality archive, the report layouts): where an installed program or a
// build tree finds them. Used by the installer and the e-invoice files.
#include <QString>

namespace orv {

// The path of a shipped file given relative to the program's data folders
// ("data/...", "reports"): the installed copy under ../share/orvantia beside
// the program, else the source tree's copy.
QString programResource(const QString& rel);

} // namespace orv
