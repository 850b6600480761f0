#pragma once
#include <QString>

namespace orv {

// A name taken from data (a company name, a file name from outside) reduced
// to a plain file name: no folders, no "..", no characters that mean
// something to a shell or a file system, at most 255 bytes in UTF-8 (a longer
// name is cut at a character boundary, its extension kept).
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("file"));

// folder + "/" + safeFileName(name), or empty when that entry is a symbolic
// link that leads out of folder: a non-empty result always lies inside it.
QString safeJoin(const QString& folder, const QString& name);

// True when path lies inside folder, both taken with every symbolic link
// resolved (a link inside folder that points elsewhere is outside).
bool isInside(const QString& folder, const QString& path);

} // namespace orv
