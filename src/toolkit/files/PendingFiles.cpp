/*
 * Stages a new file beside its target and later moves it there. Bytes are copied under a ".part"
 * name, renamed to the pending name once complete, and renamed again by the swap. The sweep finds
 * leftovers by these suffixes alone.
 */
#include "toolkit/files/PendingFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {
const QString kPendingSuffix = QStringLiteral(".in_attesa");
const QString kPartSuffix = QStringLiteral(".part");
} // namespace

QString pendingFileName(const QString& target) { return target + kPendingSuffix; }

QString copyPending(const QString& source, const QString& target) {
    if (target.isEmpty() || !QFileInfo(source).isFile())
        return {};
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString pending = pendingFileName(target);
    const QString part = pending + kPartSuffix;
    // QFile::copy never overwrites, so a leftover part would make it fail.
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return {};
    // The older pending copy goes only after the new one is complete: for a.pdf,
    // a.pdf.in_attesa.part becomes a.pdf.in_attesa.
    QFile::remove(pending);
    if (!QFile::rename(part, pending)) {
        QFile::remove(part);
        return {};
    }
    return pending;
}

bool swapInPending(const QString& pending, const QString& target) {
    if (!QFileInfo::exists(pending))
        return false;
    // QFile::rename refuses an existing destination, so target must go first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::rename(pending, target);
}

int removeStalePendingFiles(const QString& folder) {
    int removed = 0;
    // The first pattern misses names ending in ".part", hence the second.
    QDirIterator it(folder, {QStringLiteral("*") + kPendingSuffix, QStringLiteral("*") + kPendingSuffix + kPartSuffix},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFile::remove(it.next()))
            ++removed;
    return removed;
}

} // namespace orv
