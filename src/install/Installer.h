#pragma once
#include "data/Db.h"

#include <QList>
#include <QString>
#include <functional>

namespace orv {

class Installation;

// What orvantia-setup does: lay out an installation folder and add accounts.
class Installer {
public:
    // Writes orvantia.ini (with a new installation key), the Firebird
    // configuration, the account database and the reference database. The
    // municipalities are loaded from comuniCsv when it is given.
    static void createInstallation(const QString& folder, const QString& comuniCsv = {});

    // Makes a new installation in a temporary folder beside folder, runs
    // build on it (createInstallation, accounts, ...) and only when build
    // returns moves it into place. When build throws, everything made is
    // removed and the exception goes on. An existing installation in folder
    // is an error and stays untouched. Throws DbError.
    static void buildInstallation(const QString& folder, const std::function<void(const QString& building)>& build);

    // Empty when the installation in folder is complete: settings file,
    // account and reference databases and the databases of every embedded
    // account open; with account > 0 that account must exist. Otherwise the
    // reason, in Italian.
    static QString checkInstallation(const QString& folder, int account = 0);

    struct AccountSpec {
        int number = 0;
        QString shortName;
        QString username;
        QString password;       // stored as a salted hash
        QString email;
        // Where the account's databases live: no host means embedded files
        // under db_clienti/<number>/ of the installation.
        ConnectionParams server;
        QString url;            // web-service host; empty: the installation's default
    };
    // Adds the account row, creates the main database in its base shape and
    // the storage database. Throws DbError; what it made before the failure
    // is removed (databases, folder), the account database is unchanged.
    static void addAccount(const QString& folder, const AccountSpec& acct);

    // Adds a supervisor that may start the program on any account.
    static void addSupervisor(const QString& folder, int id, const QString& shortName, const QString& password);

    // Copies the report layouts (*.rtm) that are missing into the
    // installation's "Reports" folder; layouts already there are kept.
    static int installReports(const QString& folder, const QString& sourceFolder = {});

    // Copies the program's pictures (tiles, icons, home slots) into the
    // installation's "ProgramImages" folder, sub-folders included. Pictures
    // that are missing are added and the program's own are brought up to
    // date; other files there are left alone.
    static int installProgramImages(const QString& folder, const QString& sourceFolder = {});

    // The municipality archive that ships with the program.
    static QString shippedComuniArchive();

    // Loads the ANPR municipality archive into COMUNI_IT; returns the rows written.
    static int loadComuni(const QSqlDatabase& reference, const QString& csvPath);

    // Connection to the account or reference database as the settings say
    // (development or production servers, chosen by "Sviluppo_db.txt").
    static ConnectionParams accountDbParams();
    static ConnectionParams referenceDbParams();

private:
    static void addAccountSteps(Installation& inst, const AccountSpec& acct, QList<std::function<void()>>& undo);
};

} // namespace orv
