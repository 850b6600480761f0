#pragma once
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace orv {

// An installation is a folder with the settings file "orvantia.ini" and the
// embedded databases. Everything that names a server, a port, a user, a
// password or a web host is read from here, never from the code.
class Installation {
public:
    static constexpr const char* kEnvVar = "ORVANTIA_HOME";
    static constexpr const char* kIniName = "orvantia.ini";

    explicit Installation(const QString& folder);
    ~Installation();

    // The installation in use: $ORVANTIA_HOME, else the folder of the program
    // when it holds an orvantia.ini, else the current folder.
    static QString locateFolder();
    static Installation& current();
    static void setCurrent(const QString& folder);
    static bool hasCurrent();

    QString folder() const { return m_folder; }
    QString iniPath() const;
    // The program's working folder (Tmp, Images_DB, FattureElettroniche ...).
    QString workFolder() const;
    // A path relative to the installation folder made absolute; absolute paths stay.
    QString resolve(const QString& path) const;

    QVariant value(const QString& key, const QVariant& def = {}) const;
    QString text(const QString& key, const QString& def = {}) const;
    int number(const QString& key, int def = 0) const;
    bool flag(const QString& key, bool def = false) const;
    void setValue(const QString& key, const QVariant& v);
    void sync();

    // The old maker's marker files became switches of the settings file,
    // under their own names ("Sviluppo_db.txt", "nover.txt", ...).
    bool marker(const QString& fileName) const;

    // Folder of the private Firebird configuration (ServerMode = SuperClassic).
    QString firebirdConfigFolder() const;

private:
    QString m_folder;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace orv
