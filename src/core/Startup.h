#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orv {

// What start-up shows on the way: the splash, the login, the main window.
class StartupView {
public:
    virtual ~StartupView() = default;
    virtual void progress(const QString& text, int position) = 0;
    // Shows the login; true when it closed with OK (the account is then set).
    // May throw: start-up swallows the error and goes on with the account check.
    virtual bool runLogin() = 0;
    virtual void setServerLabel(const QString& text) { Q_UNUSED(text); }
    virtual void setupTiles() {}
    virtual void applyStyle(const QString& styleName) { Q_UNUSED(styleName); }
    // Start-up cannot go on: what is wrong and what to do, and the engine's
    // own text (may be empty) as a detail.
    virtual void startupError(const QString& message, const QString& detail);
};

// The program's start-up: connections, login or supervisor, account row,
// schema upgrade, shared queries and the account stamp.
class Startup {
public:
    explicit Startup(StartupView& view);

    // What keeps the program from starting before anything is opened or
    // made: the installation folder, its orvantia.ini and its account
    // database file. Empty message when all is there.
    struct Problem {
        QString message;
        QString detail;
        bool ok() const { return message.isEmpty(); }
    };
    static Problem checkInstallation();
    // The closing sentence of every installation message.
    static QString setupHint();

    static QString supervisorFromArgs(const QStringList& args);
    // The account number of "--account=", 0 when missing or not a number.
    static int accountFromArgs(const QStringList& args);

    // Account database, login (or supervisor), account row, main database.
    // False means the program ends.
    bool tryConnection(const QString& supervisorId, const QStringList& args);
    // Reference and storage databases, schema upgrade, styles, shared queries,
    // account stamp. False when the schema could not be brought up to date.
    bool formInitialization();
    // The steps of the main window's first show.
    void firstShow();

    // Both phases, as the program block runs them.
    bool run(const QStringList& args);

    QString serverLabel() const { return m_serverLabel; }
    // The process exit code after a failed start: 0 when the user ended it
    // (login cancelled), 1 when the installation could not be used.
    int exitCode() const { return m_exitCode; }
    QVariantMap accountRow() const { return m_row; }

    // What the splash says while another computer upgrades the database,
    // with the time waited ("Altro PC aggiorna il database: attendo 1:05").
    static QString upgradeWaitText(int waitedMs);

    // Server label rule: protocol in capitals, " M.DEV"/" M.PROD"/" M.LOCAL",
    // then " S.DEV"/" S.PROD".
    static QString serverLabelFor(const QString& protocol, const QString& mainServer, const QString& storageServer);

private:
    bool authenticateSupervisor(const QString& supervisorId, QString* shortName);
    bool readAccountRow(int account);
    void connectFromRow(const QString& prefix, int role);

    StartupView& m_view;
    QVariantMap m_row;
    QString m_serverLabel;
    int m_exitCode = 0;
};

// Folders the program works in, relative to the working folder, in the
// order they are made.
QStringList workingFolders(int year);

} // namespace orv
