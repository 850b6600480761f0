#include "toolkit/files/ReplacingFile.h"

#include "toolkit/files/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace orv {

ReplacingFile::ReplacingFile(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo info(m_target);
    if (info.isSymLink())
        m_target = QFileInfo(info.symLinkTarget()).absoluteFilePath();
}

ReplacingFile::~ReplacingFile() {
    dropTemporary();
}

void ReplacingFile::fail(QFileDevice::FileError error, int systemError) {
    m_error = error;
    m_systemText = systemError ? qt_error_string(systemError) : m_file.errorString();
}

bool ReplacingFile::open() {
    const QFileInfo target(m_target);
    if (target.isDir()) {
        fail(QFileDevice::OpenError, EISDIR);
        return false;
    }
    // A name of its own in the target's folder (so that putting it in place
    // is a rename within one disk), made only if it is not there yet.
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_file.setFileName(m_target + QLatin1Char('.') +
                           QString::number(QRandomGenerator::global()->generate(), 36));
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (target.exists())
                m_file.setPermissions(target.permissions());
            return true;
        }
        if (m_file.errorString() != qt_error_string(EEXIST))
            break;
    }
    fail(QFileDevice::OpenError, 0);
    m_file.setFileName(QString());
    return false;
}

bool ReplacingFile::commit() {
    if (!m_file.isOpen()) {
        if (m_error == QFileDevice::NoError)
            fail(QFileDevice::WriteError, EBADF);
        return false;
    }
    if (m_file.error() == QFileDevice::NoError)
        m_file.flush();
    if (m_file.error() != QFileDevice::NoError) {
        fail(m_file.error(), 0);
        dropTemporary();
        return false;
    }
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        fail(m_file.error(), 0);
        dropTemporary();
        return false;
    }
    // One rename replaces the earlier file: never a moment without either.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(m_file.fileName()).toStdString(),
                            QFile::encodeName(m_target).toStdString(), ec);
    if (ec) {
        fail(QFileDevice::RenameError, ec.value());
        dropTemporary();
        return false;
    }
    m_file.setFileName(QString());
    return true;
}

void ReplacingFile::cancel() {
    dropTemporary();
}

void ReplacingFile::dropTemporary() {
    if (m_file.fileName().isEmpty())
        return;
    m_file.close();
    QFile::remove(m_file.fileName());
    m_file.setFileName(QString());
}

QString ReplacingFile::errorReason() const {
    if (m_error == QFileDevice::NoError)
        return fileErrorReason(m_file.error(), m_file.errorString(), m_target);
    return fileErrorReason(m_error, m_systemText, m_target);
}

} // namespace orv
