#pragma once
#include <QString>

namespace orv {

// A name taken from data (a company name, a file name from outside) reduced
// to a plain file name: no folders, no "..", no characters that mean
// something to a shell or a file system.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("file"));

// folder + "/" + safeFileName(name): the result always lies inside folder.
QString safeJoin(const QString& folder, const QString& name);

// True when path, once made absolute and cleaned, lies inside folder.
bool isInside(const QString& folder, const QString& path);

} // namespace orv
