/*
 * Locates the installation folder and gives typed access to the ini settings in it, through one
 * process-wide object made on first use. Lookups go through QSettings and fall back to the
 * caller's default, while relative paths are resolved against the installation folder, not the
 * process's current one. Before a sync, and before the settings object is destroyed, a settings
 * file that does not exist yet is created with owner-only rights.
 */
#include "Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace orv {

namespace {
std::unique_ptr<Installation>& currentSlot() {
    static std::unique_ptr<Installation> inst;
    return inst;
}

// The settings file holds passwords and the installation key: only its
// owner reads it. A new file is made with those rights before the first
// write, so that it is never readable by others even for a moment.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An existing file keeps the permissions it has, and nothing is created when the parent folder is
// missing.
void prepareOwnerOnly(const QString& path) {
    if (!QFileInfo::exists(path) && QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.setPermissions(kOwnerOnly);
    }
}
}

Installation::Installation(const QString& folder)
    : m_folder(QDir(folder).absolutePath()),
      m_settings(std::make_unique<QSettings>(QDir(m_folder).filePath(kIniName), QSettings::IniFormat)) {}

// The body runs before m_settings is destroyed, so the file already exists with its rights when
// QSettings writes. The test for keys avoids leaving an empty file behind for a folder without
// settings.
Installation::~Installation() {
    // Values set and not yet written are written when the settings go.
    if (m_settings && !m_settings->allKeys().isEmpty())
        prepareOwnerOnly(iniPath());
}

// The environment variable wins even when its folder holds no settings file. The program's folder
// can be asked for only once a QCoreApplication exists.
QString Installation::locateFolder() {
    const QByteArray env = qgetenv(kEnvVar);
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env)).absolutePath();
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(QDir(appDir).filePath(kIniName)))
            return appDir;
    }
    return QDir::currentPath();
}

Installation& Installation::current() {
    auto& slot = currentSlot();
    if (!slot)
        slot = std::make_unique<Installation>(locateFolder());
    return *slot;
}

// Replacing the slot destroys the previous installation, so references obtained earlier from
// current() must not be used afterwards.
void Installation::setCurrent(const QString& folder) {
    currentSlot() = std::make_unique<Installation>(folder);
}

bool Installation::hasCurrent() { return currentSlot() != nullptr; }

QString Installation::iniPath() const { return QDir(m_folder).filePath(kIniName); }

QString Installation::workFolder() const {
    const QString w = text(QStringLiteral("Installation/WorkFolder"));
    return w.isEmpty() ? m_folder : resolve(w);
}

QString Installation::resolve(const QString& path) const {
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir(m_folder).absoluteFilePath(path);
}

QVariant Installation::value(const QString& key, const QVariant& def) const {
    return m_settings->value(key, def);
}

QString Installation::text(const QString& key, const QString& def) const {
    return m_settings->value(key, def).toString();
}

int Installation::number(const QString& key, int def) const {
    bool ok = false;
    const int n = m_settings->value(key).toInt(&ok);
    return ok ? n : def;
}

// The default serves only a missing key: a value outside the list, such as "no" or an empty text,
// is false even when def is true.
bool Installation::flag(const QString& key, bool def) const {
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return def;
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes") ||
           s == QLatin1String("si") || s == QLatin1String("on");
}

void Installation::setValue(const QString& key, const QVariant& v) { m_settings->setValue(key, v); }

void Installation::sync() {
    prepareOwnerOnly(iniPath());
    m_settings->sync();
}

bool Installation::marker(const QString& fileName) const {
    return flag(QStringLiteral("Markers/") + fileName, false);
}

QString Installation::firebirdConfigFolder() const {
    return QDir(m_folder).filePath(QStringLiteral("firebird"));
}

} // namespace orv
