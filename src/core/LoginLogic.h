#pragma once
#include <QString>
#include <functional>

namespace orv {

// What the login dialog reads, checks and decides, without a screen.
class LoginLogic {
public:
    enum class UpdateState { On, Off };

    struct VersionCheck {
        bool reached = false;        // false: the update server could not be asked
        UpdateState state = UpdateState::Off;
        QString notice;              // text of the version notice
        QString installed;           // first three parts of the program's version
        QString published;           // first three parts of the server's, or "ND"
        QString error;
    };

    // "2.3.4.17" -> "2.3.4"
    static QString firstThreeParts(const QString& version);

    // Asks "/status" of the update server and decides whether the login may go on.
    VersionCheck checkVersion() const;
    // The decision itself, from the server's answer (tests call it directly).
    static VersionCheck decide(const QString& statusJson, const QString& installedVersion, const QString& computerName);

    // The OK button is shown for these names whatever the version says.
    static bool revealsOk(const QString& userName);

    // Checks the typed credentials against the account database. On success
    // the session's account is set and true is returned; on failure the
    // message "Accesso NON Possibile" is shown with its reason.
    bool controllaAccesso(const QString& userName, const QString& password);
    // The reason line of the last failure (empty after a success).
    QString lastFailure() const { return m_failure; }

    // "Dati Accesso Dimenticati": mails the user name to the account's address.
    void forgottenCredentials(const QString& userName);

    // Downloads the setup program from the update server into Tmp/, checks its
    // published SHA-256 and starts the updater. True when the updater was started.
    bool downloadVersion(const QString& fileName, const QString& destination,
                         const std::function<bool(qint64, qint64)>& progress = {});

    // Where the updater is started (tests replace it).
    std::function<bool(const QString& program, const QStringList& args)> startUpdater;

private:
    QString m_failure;
};

} // namespace orv
