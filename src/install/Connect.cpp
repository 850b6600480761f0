/*
 * Opens the databases of one account in two stages: the installer's parameters give the account
 * and reference links, then the account's row gives the paths of main and storage.
 */
#include "Connect.h"

#include "Installer.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "queries/Catalogue.h"
#include "toolkit/AreaRegistry.h"

#include <QSqlQuery>

namespace orv {

void ensureQueriesRegistered() {
    static bool done = false;
    if (done)
        return;
    done = true;
    queries::registerQueryFamilies(AreaRegistry::current());
}

void connectAccountDatabases(int account) {
    ensureQueriesRegistered();
    DBData& d = DBData::instance();
    d.connect(DbRole::Account, Installer::accountDbParams());
    d.connect(DbRole::Reference, Installer::referenceDbParams());
    // This read needs the account link opened just above, so the order matters.
    QSqlQuery q = d.read(DbRole::Account,
                         QStringLiteral("SELECT DB_MAIN_PATH, DB_STORAGE_PATH FROM ACCOUNT WHERE COD_ACCOUNT = :A"),
                         {{QStringLiteral("A"), account}});
    // An unknown account number stops here, before the main and storage links are touched.
    if (!q.next())
        throw DbError(QStringLiteral("Account %1 non trovato").arg(account));
    ConnectionParams mainP;
    mainP.path = Installation::current().resolve(q.value(0).toString());
    ConnectionParams storP;
    storP.path = Installation::current().resolve(q.value(1).toString());
    d.connect(DbRole::Main, mainP);
    d.connect(DbRole::MainAux, mainP);
    d.connect(DbRole::Storage, storP);
    // Set last, so a failed connection leaves the session's account unchanged.
    Session::current().accountUtente = account;
}

} // namespace orv
