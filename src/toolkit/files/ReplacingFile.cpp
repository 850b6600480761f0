#include "toolkit/files/ReplacingFile.h"

#include "toolkit/files/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace orv {

namespace {

std::atomic<bool> g_unnamed{true};

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Whether the user may write the file: what the system answers, and for the
// administrator, whom the system lets write anything, whether the file is
// writable at all (a read-only file stays read-only for every user).
bool userMayWrite(const QString& path) {
    const QByteArray p = encoded(path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return true;   // gone meanwhile: nothing to keep
    if (::geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::access(p.constData(), W_OK) == 0 || errno != EACCES;
}

// The mark a hidden file of the pattern carries from its making: an extended
// attribute that holds its own name, so that only a file this program made
// is ever taken for a leftover, never a user's file of the same shape (nor a
// copy of a leftover under another name). A filesystem that holds no such
// attributes keeps its leftovers for the user to remove.
const char kMark[] = "user.orvantia.temporary";

bool markOwn(int fd, const QByteArray& name) {
    return ::fsetxattr(fd, kMark, name.constData(), size_t(name.size()), 0) == 0;
}

bool markedOwn(int fd, const QByteArray& name) {
    char value[512];
    const ssize_t n = ::fgetxattr(fd, kMark, value, sizeof value);
    return n == name.size() && QByteArray::fromRawData(value, int(n)) == name;
}

// The files of a print stopped while it was written (its process killed):
// hidden files of the pattern with the mark of their own, no longer locked
// by a writer.
void removeLeftovers(const QString& folder) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*.orvtmp")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!ReplacingFile::isOwnTemporary(name))
            continue;
        const QByteArray path = encoded(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {}, now {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && markedOwn(fd, encoded(name)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::stat(path.constData(), &now) == 0 &&
            now.st_ino == held.st_ino && now.st_dev == held.st_dev)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The file a path names through every level of link (a link to a link, a
// link in a folder reached through a link), whether it exists or is still
// to be made; empty for a chain of links that never ends.
QString finalTarget(const QString& path) {
    const auto real = [](const QString& p) {
        char* resolved = ::realpath(encoded(p).constData(), nullptr);
        const QString out = resolved ? QFile::decodeName(resolved) : QString();
        std::free(resolved);
        return out;
    };
    QString at = QFileInfo(path).absoluteFilePath();
    for (int level = 0; level < 40; ++level) {
        const QFileInfo info(at);
        const QString canonical = real(at);
        if (!canonical.isEmpty())
            return canonical;   // it exists: the system resolved every level
        // Not there (yet): a link to a file to be made, or a new file.
        const QString folder = real(info.absolutePath());
        const QString here = folder.isEmpty() ? info.absolutePath() : folder;
        char to[4096];
        const ssize_t n = ::readlink(encoded(at).constData(), to, sizeof to - 1);
        if (n <= 0)
            return QDir(here).filePath(info.fileName());
        at = QDir::cleanPath(QDir(here).absoluteFilePath(QFile::decodeName(QByteArray(to, int(n)))));
    }
    return QString();
}

} // namespace

void ReplacingFile::setUnnamedFiles(bool allowed) {
    g_unnamed = allowed;
}

bool ReplacingFile::isOwnTemporary(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\..+\.[0-9a-z]{1,13}\.orvtmp$)"));
    return pattern.match(fileName).hasMatch();
}

ReplacingFile::ReplacingFile(const QString& target) : m_target(finalTarget(target)) {
    if (m_target.isEmpty()) {
        m_target = QFileInfo(target).absoluteFilePath();
        m_error = QFileDevice::OpenError;
        m_systemText = qt_error_string(ELOOP);
    }
}

ReplacingFile::~ReplacingFile() {
    dropTemporary();
}

void ReplacingFile::fail(QFileDevice::FileError error, int systemError) {
    m_error = error;
    m_systemText = systemError ? qt_error_string(systemError) : m_file.errorString();
}

QString ReplacingFile::temporaryName(const QString& folder) const {
    // Hidden, and short enough for any filesystem whatever the target's name:
    // the target's name cut to 120 bytes as the system writes it (a name of
    // 255 bytes at most), at a whole letter.
    const QString name = QFileInfo(m_target).fileName();
    QString head;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString letter = name.mid(i, n);
        bytes += encoded(letter).size();
        if (bytes > 120)
            break;
        head += letter;
        i += n;
    }
    return folder + QStringLiteral("/.") + head + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".orvtmp");
}

bool ReplacingFile::openUnnamed(const QString& folder) {
#ifdef O_TMPFILE
    // Linked into the folder through the process's own view of it.
    if (!g_unnamed || !QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
        return false;
    const int fd = ::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;   // the named way tells why, if it fails too
    ::flock(fd, LOCK_EX);
    m_fd = fd;
    m_unnamed = true;
    return true;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

bool ReplacingFile::openNamed(const QString& folder) {
    // A name of its own in the target's folder (so that putting it in place
    // is a rename within one disk), made only if it is not there yet, and
    // locked before anything is written: the lock tells a later sweep that
    // its writer is still at work.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = temporaryName(folder);
        const QByteArray path = encoded(name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            fail(QFileDevice::OpenError, errno);
            return false;
        }
        // A sweep that took it for a leftover between its making and its
        // lock has removed it: made again under another name.
        struct stat held {}, now {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::stat(path.constData(), &now) != 0 ||
            now.st_ino != held.st_ino || now.st_dev != held.st_dev) {
            ::close(fd);
            continue;
        }
        markOwn(fd, encoded(QFileInfo(name).fileName()));
        m_fd = fd;
        m_named = name;
        return true;
    }
    fail(QFileDevice::OpenError, EEXIST);
    return false;
}

bool ReplacingFile::open() {
    if (m_error != QFileDevice::NoError)
        return false;   // a chain of links that never ends
    const QFileInfo target(m_target);
    if (target.isDir()) {
        fail(QFileDevice::OpenError, EISDIR);
        return false;
    }
    // A file the user may not write is refused as its folder would be.
    if (target.exists() && !userMayWrite(m_target)) {
        fail(QFileDevice::OpenError, EACCES);
        return false;
    }
    // A file with a second name (a hard link) is refused: put in its place,
    // the new file would have this name only and the other name would keep
    // the earlier bytes; written over in place, a failure half way would
    // spoil it under both names.
    struct stat named {};
    if (::stat(encoded(m_target).constData(), &named) == 0 && S_ISREG(named.st_mode) && named.st_nlink > 1) {
        m_error = QFileDevice::OpenError;
        m_reason = QStringLiteral("il file ha anche un altro nome (un collegamento fisico) e non si può sostituire");
        return false;
    }
    const QString folder = target.absolutePath();
    removeLeftovers(folder);
    if (!openUnnamed(folder) && !openNamed(folder))
        return false;
    struct stat st {};
    if (target.exists() && ::stat(encoded(m_target).constData(), &st) == 0) {
        ::fchmod(m_fd, st.st_mode & 07777);
        // Only the administrator may give the file to its owner; anyone else
        // keeps it as the system gives it.
        if (::fchown(m_fd, st.st_uid, st.st_gid) != 0 && errno == EPERM)
            static_cast<void>(::fchown(m_fd, uid_t(-1), st.st_gid));
    }
    if (!m_file.open(m_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        fail(QFileDevice::OpenError, 0);
        dropTemporary();
        return false;
    }
    return true;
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
    const QString folder = QFileInfo(m_target).absolutePath();
    if (m_unnamed) {
        // A name beside the target first (a link cannot replace a file),
        // still locked: a sweep leaves it alone.
        const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_fd);
        for (int attempt = 0; attempt < 16 && m_named.isEmpty(); ++attempt) {
            const QString name = temporaryName(folder);
            markOwn(m_fd, encoded(QFileInfo(name).fileName()));
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encoded(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_named = name;
            } else if (errno != EEXIST) {
                fail(QFileDevice::RenameError, errno);
                dropTemporary();
                return false;
            }
        }
        if (m_named.isEmpty()) {
            fail(QFileDevice::RenameError, EEXIST);
            dropTemporary();
            return false;
        }
    }
    // One rename replaces the earlier file: never a moment without either.
    if (::rename(encoded(m_named).constData(), encoded(m_target).constData()) != 0) {
        fail(QFileDevice::RenameError, errno);
        dropTemporary();
        return false;
    }
    m_named.clear();
    ::close(m_fd);
    m_fd = -1;
    m_unnamed = false;
    return true;
}

void ReplacingFile::cancel() {
    dropTemporary();
}

void ReplacingFile::dropTemporary() {
    m_file.close();
    if (!m_named.isEmpty())
        ::unlink(encoded(m_named).constData());
    m_named.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_unnamed = false;
}

QString ReplacingFile::errorReason() const {
    if (!m_reason.isEmpty())
        return m_reason;
    if (m_error == QFileDevice::NoError)
        return fileErrorReason(m_file.error(), m_file.errorString(), m_target);
    return fileErrorReason(m_error, m_systemText, m_target);
}

} // namespace orv
