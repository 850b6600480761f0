/*
 * Finds a shipped file, preferring the installed copy to the source tree's.
 */
#include "ProgramResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orv {

QString programResource(const QString& rel) {
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/orvantia/") + rel);
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    // Not checked for existence, so callers must handle a missing file.
    return QDir(QStringLiteral(ORVANTIA_SOURCE_DIR)).filePath(rel);
}

} // namespace orv
