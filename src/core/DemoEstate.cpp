/*
 * Connects the databases of one account and can fill them with a demo estate. The account database
 * opens first because its ACCOUNT row holds the paths of the main and storage databases. Writing
 * the estate then upgrades the schema and builds everything in one transaction.
 */
#include "DemoEstate.h"

#include "Installer.h"
#include "Startup.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/Estate.h"
#include "schema/SchemaUpgrade.h"

#include <QSqlQuery>

namespace orv {

void connectAccountDatabases(int account) {
    ensureQueriesRegistered();
    DBData& d = DBData::instance();
    d.connect(DbRole::Account, Installer::accountDbParams());
    d.connect(DbRole::Reference, Installer::referenceDbParams());
    QSqlQuery q = d.read(DbRole::Account,
                         QStringLiteral("SELECT DB_MAIN_PATH, DB_STORAGE_PATH FROM ACCOUNT WHERE COD_ACCOUNT = :A"),
                         {{QStringLiteral("A"), account}});
    if (!q.next())
        throw DbError(QStringLiteral("Account %1 non trovato").arg(account));
    ConnectionParams mainP;
    mainP.path = Installation::current().resolve(q.value(0).toString());
    ConnectionParams storP;
    storP.path = Installation::current().resolve(q.value(1).toString());
    d.connect(DbRole::Main, mainP);
    // Main and MainAux are two connections to the same database.
    d.connect(DbRole::MainAux, mainP);
    d.connect(DbRole::Storage, storP);
    Session::current().accountUtente = account;
}

void writeDemoEstate(const QString& folder, int account) {
    // The stored paths are resolved against the current installation, so it must be set before
    // connecting.
    Installation::setCurrent(folder);
    connectAccountDatabases(account);
    schema::UpdateDatabaseSchema(account);
    estate::Writer w(account);
    DBData& d = DBData::instance();
    d.startTransaction();
    try {
        estate::buildEstate(w, estate::EstateSize::Demo, Clock::today());
        d.commit();
    } catch (...) {
        // The rollback comes before the shutdown because it needs the connection; the caller still
        // receives the exception.
        d.rollback();
        DBData::shutdown();
        throw;
    }
    DBData::shutdown();
}

} // namespace orv
